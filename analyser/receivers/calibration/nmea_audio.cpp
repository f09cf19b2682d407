// NMEA through the audio input: the serial characters that a GPS receiver sends between its
// pulses, restored from the samples of the window before a pulse, decoded as 8N1 and handed to
// the NMEA decoder, the NMEA log and the GPS window's live list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "analyser/receivers/calibration/catmull_rom.h"
#include "analyser/receivers/calibration/pulse_det.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/gps/nmea_live_ring.h"
#include "analyser/receivers/gps/nmea_log.h"

namespace {

constexpr int kMinWindow = 1000;
constexpr int kSkippedOutputs = 200;
constexpr int kExcursionsBeforePeak = 100;
// Samples at the window's end that belong to the pulse's edge rather than to the serial data:
// neither the amplitude nor the characters are taken from them.
constexpr int kPulseMargin = 20;

// The signal at a fractional position, by the cubic through the four samples around it.
double SampleAt(const float* x, double position, int first, int end) {
  const int i = std::clamp(static_cast<int>(std::floor(position)), first + 1, end - 3);
  return CatmullRom(x[i - 1], x[i], x[i + 1], x[i + 2], position - i);
}

// The amplitude of the serial data: the largest jump of a high-pass that forgets most of its
// negative excursions, taken once more than 100 jumps were seen.
float SerialAmplitude(const float* x, int start, int end, double samplePeriod, double r) {
  const double k = 0.01 / (0.01 + samplePeriod);
  double lowPass = x[start], previous = lowPass, highPass = 0.0, peak = 0.0;
  int excursions = 0;
  bool above = false;
  for (int i = start, n = 0; i < end; ++i, ++n) {
    lowPass += 0.5 * (x[i] - lowPass);
    highPass = (highPass + lowPass - previous) * k;
    previous = lowPass;
    if (highPass < 0.0) highPass *= 0.25;
    if (n < kSkippedOutputs) continue;
    if (!above && highPass > 1.1 * r) above = true;
    if (above && highPass < 0.9 * r) {
      above = false;
      ++excursions;
    }
    if (excursions > kExcursionsBeforePeak) peak = std::max(peak, highPass);
  }
  return static_cast<float>(peak);
}

struct T_Polarity {
  double factor = 1.0;  // -1: the data are inverted
  int at = -1;          // sample that decided
  double lastHighPass = 0.0;
};

T_Polarity FindPolarity(const float* x, int start, int end, double bitPeriod, double samplePeriod,
                        double r) {
  T_Polarity p;
  const double k = bitPeriod / (bitPeriod + samplePeriod);
  double highPass = 0.0;
  for (int i = start + 1; i < end; ++i) {
    highPass = (highPass + x[i] - x[i - 1]) * k;
    p.lastHighPass = highPass;
    if (highPass > r || highPass < -r) {
      p.factor = highPass > r ? -1.0 : 1.0;
      p.at = i;
      return p;
    }
  }
  return p;
}

// Restores the line level: the idle line near a, the data between about 0 and a.
void RestoreLine(T_PulseDet* det, const float* x, int first, int end, double factor, double a,
                 double startBaseline, float* plot) {
  T_PulseDetState& d = *det;
  const double alpha = d.SamplePeriod / (d.SamplePeriod + 200.0 * d.BitPeriod);
  for (int i = 0; i < d.BufferLength; ++i) d.SerialBuffer[i] = static_cast<float>(a);
  double s = startBaseline;
  for (int i = first; i < end; ++i) {
    const double v = factor * x[i] + s;
    s += alpha * (a - s);
    if (v > a) s -= 0.25 * (v - a);
    if (v < 0.0) s += 0.1 * -v;
    d.SerialBuffer[i] = static_cast<float>(factor * x[i] + s);
    if (plot != nullptr) plot[i] = d.SerialBuffer[i];
  }
}

// 8N1 characters of the restored line from `start` on.
std::string ReadCharacters(T_PulseDet* det, int start, int first, int end, double t,
                           bool showIndices) {
  T_PulseDetState& d = *det;
  const float* y = d.SerialBuffer;
  const double b = d.BitPeriod / d.SamplePeriod;
  std::string text;
  bool firstEdge = true;
  for (int i = std::max(start, first + 2);
       i < end - kPulseMargin && text.size() < PULSEDET_MAX_CHARS;) {
    // A start edge: the line falls below the threshold here (inside a low run, as after a
    // framing error, noise alone must not start a character).
    if (y[i] >= t || y[i - 1] < t) {
      ++i;
      continue;
    }
    if (firstEdge && showIndices) d.FirstCharIndex = i;
    firstEdge = false;
    const double mean = 0.25 * (y[i - 2] + y[i - 1] + y[i] + y[i + 1]);
    double mu = 0.0;
    if (!CatmullRomRoot(y[i - 2] - mean, y[i - 1] - mean, y[i] - mean, y[i + 1] - mean, &mu) ||
        mu < -0.2 || mu > 1.2) {
      ++i;
      continue;
    }
    const double edge = i - 1 + mu;
    int bits = 0;
    bool stopHigh = false;
    for (int k = 0; k < 10; ++k) {
      const double at = edge + (k + 0.5) * b;
      const bool high = SampleAt(y, at, first, end) > t;
      if (k >= 1 && k <= 8 && high) bits |= 1 << (k - 1);
      if (k == 9) stopHigh = high;
    }
    if (stopHigh) text.push_back(static_cast<char>(bits));
    int next = static_cast<int>(edge + 9.5 * b);
    for (int back = 0; back < 2 && next - 1 > i && y[next - 1] >= t; ++back) --next;
    if (showIndices) d.LastCharIndex = next;
    i = std::max(next, i + 1);
  }
  return text;
}

bool HasDateAndTime(const T_PulseDetState& d) {
  T_GpsDecoderState s;
  if (d.GpsDecoder != nullptr) {
    s = *d.GpsDecoder;
  } else {
    GpsDec_ReadState(&s);
  }
  return s.dateValid && s.timeValid;
}

// The text sentence by sentence, each cut off at the start of the next.
int ParseSentences(T_PulseDet* det, const std::string& text, double pulseTime) {
  T_PulseDetState& d = *det;
  int result = 0;
  for (size_t at = text.find('$'); at != std::string::npos;) {
    const size_t next = text.find('$', at + 1);
    const std::string sentence =
        text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    NmeaLive_Offer(sentence.c_str());
    const char* cursor = sentence.c_str();
    const int kind = GpsDec_ParseSentence(&cursor, d.GpsDecoder);
    if (kind == GPSDEC_NONE) {
      ++d.NmeaParseErrors;
      break;
    }
    if ((kind == GPSDEC_RMC || kind == GPSDEC_GGA) && HasDateAndTime(d)) {
      result = 1;
      if (d.GpsDecoder != nullptr) d.GpsDecoder->receptionTime = pulseTime;
    }
    at = next;
  }
  return result;
}

}  // namespace

int PulseDet_DecodeNmea(T_PulseDet* det, const float* x, double pulseTime, int first, int end) {
  T_PulseDetState& d = *det;
  if (d.BitPeriod <= d.SamplePeriod || d.SamplePeriod <= 0.0 || end - first < kMinWindow) return 0;
  if (d.BufferLength <= 0 || first < 0 || end > d.BufferLength) return 0;
  if (d.BitPeriod / d.SamplePeriod < 2.0) {
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_POOR, PULSE_TEXT_TOO_FEW_SAMPLES, false,
                    "Too few samples per bit, can't decode NMEA !");
    return 0;
  }
  const double r = std::max(0.25 * d.UpperThreshold, -0.25 * d.LowerThreshold);
  int start = first;
  while (start < end && std::fabs(x[start]) >= r) ++start;
  if (start >= end - kMinWindow / 10) return 0;
  d.NmeaAmplitude = SerialAmplitude(x, start, end - kPulseMargin, d.SamplePeriod, r);
  const T_Polarity polarity = FindPolarity(x, start, end, d.BitPeriod, d.SamplePeriod, r);
  if (polarity.at >= 0) start = std::max(polarity.at - 2, first);
  const double h = d.NmeaAmplitude;
  const double t = 0.5 * h;
  const double a = 1.01 * h;
  std::unique_lock<std::mutex> plotGuard(det->PlotLock, std::try_to_lock);
  const bool show = plotGuard.owns_lock() && !det->PauseDisplay.load(std::memory_order_relaxed);
  if (show) d.SerialThreshold = static_cast<float>(t);
  if (t < 0.01) {
    SrCalStatus_Set(&d.Line, SRCAL_STATUS_POOR, PULSE_TEXT_SERIAL_TOO_LOW, false,
                    "Amplitude of serial data too low !");
    return 0;
  }
  float* plot = show && d.ScopeOption == PULSEDET_SCOPE_SYNCD_PROCESSED ? d.PlotBuffer : nullptr;
  RestoreLine(det, x, first, end, polarity.factor, a, a - polarity.lastHighPass, plot);
  const std::string text = ReadCharacters(det, start, first, end, t, show);
  plotGuard.unlock();
  if (text.empty()) return 0;
  NmeaLog_Write(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  return ParseSentences(det, text, pulseTime);
}
