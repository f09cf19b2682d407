/*
 * Builds one text from snapshots that the callbacks in T_DebugSources fill in. DebugReport_Misc
 * prepares a fresh structure for a source, calls its reader if there is one, and the helpers
 * append lines to the same string, so the order of calls is the order of the report. Sound device
 * and FFT channel lines are left out when their reader is absent or gives false. The processing,
 * display and spectrum lines are written regardless, then with the defaults of their structures.
 */
#include "analyser/common/misc_report.h"

#include <algorithm>

#include "analyser/common/number_pattern.h"
#include "analyser/common/report_lines.h"

namespace {

// Longer status and port texts are cut to these lengths. A substr from position 0 also accepts
// shorter and empty strings, so no length check is needed.
constexpr size_t kStatusLength = 80;
constexpr size_t kPortLength = 70;

// Taking the array by reference keeps its length in the type, so an array of another size does not
// compile. A blank follows each value, the last one included.
std::string Loops(const int32_t (&values)[DEBUG_LOOP_HISTORY]) {
  std::string text;
  for (int32_t value : values) text += ReportFormat("%ld ", static_cast<long>(value));
  return text;
}

std::string Buffer(int usage, int freeSpace, int used) {
  return ReportFormat("  Buf: %d %%, free: %d samples, used: %d samples ", usage, freeSpace, used);
}

void InputLines(std::string& report, const T_SoundDeviceState& d) {
  const T_SoundStreamStats& s = d.input;
  ReportLine(report, "Input: " + d.inputStatus.substr(0, kStatusLength) +
                         (d.inputOpen ? "" : " (not open)"));
  ReportLine(report, "  Raw: " + d.inputPort.substr(0, kPortLength));
  ReportLine(report, Buffer(d.inputUsagePercent, d.inputFreeSpace, d.inputSamplesWaiting));
  std::string io = "  I/O: ";
  // Two filters with different rules: this one also shows negative values, `positive` below drops
  // them. Both append to `io` by reference, so the order of the calls is the order on the line.
  auto nonZero = [&io](int32_t value, const char* format) {
    if (value != 0) io += ReportFormat(format, static_cast<long>(value));
  };
  auto positive = [&io](int32_t value, const char* format) {
    if (value > 0) io += ReportFormat(format, static_cast<long>(value));
  };
  nonZero(s.bytesSent, "%ld bytes sent, ");
  nonZero(s.bytesReceived, "%ld bytes rcvd, ");
  nonZero(s.packetsSent, "%ld packets sent, ");
  nonZero(s.packetsReceived, "%ld packets rcvd, ");
  positive(s.syncsReceived, "%ld SYNCs rcvd, ");
  positive(s.framesReceived, "%ld frames rcvd, ");
  positive(s.averageBytesPerFrame, "avrg %ld bytes/frame, ");
  positive(s.garbageBytes, "%ld garbage bytes, ");
  // With no counter to show, the line is still written and holds just its label.
  ReportLine(report, io);
  ReportLine(report, "       " + Loops(s.bytesPerLoop) + " bytes/loop .");
  ReportLine(report, ReportFormat("  Thd: %ld loops; ", static_cast<long>(s.loops)) +
                         Loops(s.microsecondsPerLoop) + " us/loop .");
  ReportLine(report, ReportFormat(" Rate: %ld byte/sec received, %ld byte/sec sent.",
                                  static_cast<long>(s.byteRateReceived),
                                  static_cast<long>(s.byteRateSent)));
}

// Mirrors InputLines with the sent figures in front of the received ones. Here the byte counters
// are shown even when they are 0.
void OutputLines(std::string& report, const T_SoundDeviceState& d) {
  const T_SoundStreamStats& s = d.output;
  ReportLine(report, "Output: " + d.outputStatus.substr(0, kStatusLength) +
                         (d.outputOpen ? "" : " (not open)"));
  ReportLine(report, "  Raw: " + d.outputPort.substr(0, kPortLength));
  ReportLine(report, Buffer(d.outputUsagePercent, d.outputFreeSpace, d.outputSamplesWaiting));
  std::string io = ReportFormat("  I/O: %ld bytes sent, %ld rcvd;", static_cast<long>(s.bytesSent),
                                static_cast<long>(s.bytesReceived));
  // What the "frames" counter means depends on the device: the same framesSent is labelled as
  // frames for UDP and as fragments for TCP, while the serial port shows packet and SYNC counters.
  // For another device kind no I/O line is added.
  if (d.outputDevice == SOUND_DEVICE_UDP) {
    ReportLine(report, io + ReportFormat(" %ld frames sent; avrg %d bytes/frame.",
                                         static_cast<long>(s.framesSent), s.averageBytesPerFrame));
  } else if (d.outputDevice == SOUND_DEVICE_TCP) {
    ReportLine(report, io + ReportFormat(" %ld TCP fragments sent; avrg %d bytes/fragment.",
                                         static_cast<long>(s.framesSent), s.averageBytesPerFrame));
  } else if (d.outputDevice == SOUND_DEVICE_SERIAL_PORT) {
    ReportLine(report, io + ReportFormat(" %ld packets sent, %ld rcvd, %ld SYNCs sent.",
                                         static_cast<long>(s.packetsSent),
                                         static_cast<long>(s.packetsReceived),
                                         static_cast<long>(s.syncsSent)));
  }
  ReportLine(report, ReportFormat("  Thd: %ld loops; ", static_cast<long>(s.loops)) +
                         Loops(s.microsecondsPerLoop) + " us/loop .");
  ReportLine(report, ReportFormat(" Rate: %ld byte/sec sent, %ld byte/sec received.",
                                  static_cast<long>(s.byteRateSent),
                                  static_cast<long>(s.byteRateReceived)));
}

// Writes the factors and their product: three stages of 2, 2 and 3 give "2*2*3 = 12".
std::string DecimatorChain(const T_FftBufferState& buffer) {
  // The clamp bounds the loop over `factors`, whatever count the source reports; a negative count
  // reads as no stages.
  int stages = std::clamp(buffer.stages, 0, DEBUG_MAX_DECIMATOR_STAGES);
  if (stages == 0) return "1 (off)";
  std::string chain;
  long product = 1;
  for (int i = 0; i < stages; ++i) {
    if (i > 0) chain += "*";
    chain += std::to_string(buffer.factors[i]);
    product *= buffer.factors[i];
  }
  return chain + " = " + std::to_string(product);
}

void ChannelLines(std::string& report, int channel, int fftLength, const T_FftBufferState& buffer,
                  double now) {
  int frames = buffer.framesBuffered;
  // Multiplying before dividing keeps the integer division from giving 0: 2048 frames of 8192 are
  // 204800 / 8192 = 25 percent. The value passes 100 when more frames are buffered than one FFT
  // takes, and an FFT length below 1 gives 0 instead of a division by zero.
  long percent = fftLength < 1 ? 0 : static_cast<long>(frames) * 100 / fftLength;
  // Channels count from 0 in the code and from 1 in the text.
  ReportLine(report, ReportFormat(" Channel #%d: %d points = %ld %% of FFT size (%d)", channel + 1,
                                  fftLength, percent, frames));
  ReportLine(report, "  FFT Decimator chain: M = " + DecimatorChain(buffer));
  ReportLine(report,
             "  Output sample rate : " + FormatPattern(buffer.decimatedRate, 1, 1, 3) + " Hz");
  ReportLine(report,
             ReportFormat("  Buffer usage       : %d of %d samples", frames, buffer.capacity));
  // Ages are differences to `now`, so the buffer's times must be on the same clock. The newest
  // sample has the smaller age and comes first; 7.5 seconds is written "07.5".
  ReportLine(report,
             "  Age of samples     : " + FormatPattern(now - buffer.newestFrameTime, 2, 1, 1) +
                 " .. " + FormatPattern(now - buffer.oldestFrameTime, 2, 1, 1) +
                 " sec (newest, oldest)");
}

}  // namespace

std::string DebugReport_Misc(const T_DebugSources& sources, const T_MiscReportSettings& settings,
                             double now) {
  std::string report;
  T_SoundDeviceState device{};
  // The reader is tested before it is called, and `device` is used only after it gave true.
  if (sources.ReadSoundDevice && sources.ReadSoundDevice(&device)) {
    InputLines(report, device);
    OutputLines(report, device);
  }

  T_ProcessingState processing{};
  // The result of the call is not looked at; the sample rate line follows in either case.
  if (sources.ReadProcessing) sources.ReadProcessing(&processing);
  ReportLine(report,
             "Processing sample rate: " + FormatPattern(processing.sampleRate, 4, 1, 3) + " Hz");

  ReportLine(report,
             ReportFormat("FFT-feeding buffer(s), %d channel(s) : ", settings.activeChannels));
  // The line above shows the configured count as it is, while the loop stops at
  // DEBUG_FFT_CHANNELS, the length of settings.fftLength. A count of 0 or less runs no pass.
  int channels = std::min(settings.activeChannels, DEBUG_FFT_CHANNELS);
  for (int channel = 0; channel < channels; ++channel) {
    // Declared inside the loop so that a channel never shows values left from the one before.
    T_FftBufferState buffer{};
    if (sources.ReadFftBuffer && sources.ReadFftBuffer(channel, &buffer)) {
      ChannelLines(report, channel, settings.fftLength[channel], buffer, now);
    }
  }

  T_DisplayState display{};
  if (sources.ReadDisplay) sources.ReadDisplay(&display);
  ReportLine(report, "Waterfall scroll interval: " +
                         FormatPattern(display.scrollInterval, 1, 1, 3) + " sec");

  T_SpectrumBufferState spectra{};
  if (sources.ReadSpectrumBuffer) sources.ReadSpectrumBuffer(&spectra);
  ReportLine(report, "Spectrum Buffer : " + spectra.lastError);
  ReportLine(report, ReportFormat("  IndexOfLatestEntry : %d", spectra.latestIndex));
  ReportLine(report, ReportFormat("  IndexOfOldestEntry : %d", spectra.firstRamIndex));
  ReportLine(report, ReportFormat("  NumLinesBuffered   : %d,  max = %d", spectra.available,
                                  spectra.capacity));
  ReportLine(report, ReportFormat("  RAM usage in kByte : %d", spectra.memoryKB));

  // With a single file, userFile holds both parts and machineFile is not shown.
  if (settings.oneFile) {
    ReportLine(report, "Configuration file: " + settings.userFile +
                           " (contains USER- *and* MACHINE-settings)");
  } else {
    ReportLine(report, "Configuration files: Machine=" + settings.machineFile +
                           ", User=" + settings.userFile);
  }
  return report;
}
