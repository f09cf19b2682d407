/*
 * Exports spectra as lines of separated text, appended to a disk file or a communication channel.
 * The automatic path starts in FftExport_OnExportStep, which fetches the newest spectra and passes
 * them to FftExport_OnNewSpectrum; that applies the size limit, opens the file if needed and has
 * FftExport_WriteSpectrum write a header and a data line. FftExport_FormatLine builds the text
 * without using the export state or the settings. The other steps share FFTEXPORT_State, where fd
 * is -1 while nothing is open, so FftExport_Init has to run before them.
 */
#include "analyser/automation/fft_export.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "analyser/automation/export.h"
#include "analyser/automation/output_file.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/units.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

T_FftExportState FFTEXPORT_State;

namespace {

constexpr int kContextSlot = 5;
constexpr int kMsgErrors = 1, kMsgWarnings = 2, kMsgFileActions = 8;
constexpr int kFieldRoom = 32;  // a field never starts with less room than this left
constexpr int kNameShown = 20;
constexpr int kStatusShort_ms = 15000, kStatusLong_ms = 30000;
const char kTooLong[] = "[LINE TOO LONG!]";

T_FftExportConfig& Options() { return UConfig.FftExport; }

bool ShowsFileActions() { return (UConfig.Interpreter.MsgDisplay & kMsgFileActions) != 0; }
// Each of the three bits is enough: with MsgDisplay 1 failures are printed but file actions are
// not, with 8 both are, with 4 neither.
bool ShowsProblems() {
  return (UConfig.Interpreter.MsgDisplay & (kMsgErrors | kMsgWarnings | kMsgFileActions)) != 0;
}

void Status(const char* text, int time_ms) {
  if (Export_Peers.ShowStatus) Export_Peers.ShowStatus(text, time_ms);
}

// Truncated toward zero, held at the limits of 64 bits; NaN gives 0.
long long Truncate(double x) {
  if (std::isnan(x)) return 0;
  // The bounds lie just inside the 64-bit range, because converting a double outside that range to
  // an integer is undefined.
  if (x >= 9.2e18) return std::numeric_limits<long long>::max();
  if (x <= -9.2e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(x);
}

bool IsDecibel(const T_SPECTRUM* s) { return (s->iScaleUnit & 0x18) == 8; }

// The line being built in a block of fixed room: every field is cut to the room that is left.
class LineBlock {
 public:
  LineBlock(size_t room, char separator) : room_(room), separator_(separator) {}
  void Field(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    // vsnprintf returns the length the whole field would have had, so the append below is limited
    // to what fitted. The separator, too, is added only while there is room.
    const size_t left = room_ > text_.size() ? room_ - text_.size() : 0;
    std::vector<char> buffer(left + 1);
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n > 0) text_.append(buffer.data(), std::min(static_cast<size_t>(n), left));
    if (text_.size() < room_) text_ += separator_;
  }
  bool RoomForAField() const { return room_ - std::min(room_, text_.size()) >= kFieldRoom; }
  // The mark and the line end go beyond room_, so even a cut line ends in CR LF.
  void EndTooLong() { text_ += std::string(kTooLong) + "\r\n"; }
  void End() {
    // Field puts a separator after each value; the last one is taken off so that the line does not
    // end in an empty column.
    if (!text_.empty() && text_.back() == separator_) text_.pop_back();
    text_ += "\r\n";
  }
  std::string& text() { return text_; }

 private:
  size_t room_;
  char separator_;
  std::string text_;
};

bool HasElevation() {
  return Export_Peers.DirectionFinderHasElevation && Export_Peers.DirectionFinderHasElevation();
}

// The fields of one bin of one channel; k counts the exported bins.
void BinFields(LineBlock& line, int flags, const T_SPECTRUM* s, int bin, int k,
               const char* suffix) {
  const bool header = flags & FFTEXPORT_LINE_HEADER;
  const bool integers = flags & FFTEXPORT_LINE_INTEGERS;
  const double scale = IsDecibel(s) ? 10.0 : 1e6;  // centibel, else millionths
  const char* unit = UTL_GetUnitName(s->iScaleUnit, 0);
  auto valueTitle = [&] {
    // Scaled decibel integers are no longer in the unit's own size, so their title is "ampl"
    // instead of the unit name.
    if (integers && IsDecibel(s)) {
      line.Field("ampl%d%s", k, suffix);
    } else {
      line.Field("%s%d%s", unit, k, suffix);
    }
  };
  if (s->iDataType == SPEC_DT_FLOAT_ARRAY) {
    // A bin may hold several components; the index steps over all of them and the first one is
    // exported.
    const double v = SpectrumFloats(s)[static_cast<size_t>(bin) * s->iCompsPerBin];
    if (header) return valueTitle();
    return integers ? line.Field("%lld", Truncate(v * scale)) : line.Field("%5.1lf", v);
  }
  if (s->iDataType == SPEC_DT_COMPLEX_ARRAY) {
    const float* c = SpectrumFloats(s) + static_cast<size_t>(bin) * s->iCompsPerBin;
    if (header) {
      line.Field("Re%d%s", k, suffix);
      return line.Field("Im%d%s", k, suffix);
    }
    if (integers) {
      line.Field("%lld", Truncate(c[0] * 1e6));
      return line.Field("%lld", Truncate(c[1] * scale));
    }
    line.Field("%.4lE", static_cast<double>(c[0]));
    return line.Field("%.4lE", static_cast<double>(c[1]));
  }
  const T_RdfBin& r = reinterpret_cast<const T_RdfBin*>(SpectrumValueBytes(s))[bin];
  const bool elevation = HasElevation();
  if (header) {
    valueTitle();
    line.Field("azim%d%s", k, suffix);
    if (elevation) line.Field("elev%d%s", k, suffix);
    return;
  }
  // The angles are stored in tenths: 1234 is written as it is here, and as 123.4 in the text form
  // below.
  if (integers) {
    line.Field("%lld", Truncate(r.fltAmplitude * scale));
    line.Field("%d", r.i16Azimuth);
    if (elevation) line.Field("%d", r.i16SecondAngle);
    return;
  }
  line.Field("%.4lE", static_cast<double>(r.fltAmplitude));
  line.Field("%5.1lf", r.i16Azimuth / 10.0);
  if (elevation) line.Field("%5.1lf", r.i16SecondAngle / 10.0);
}

// Accepts both kinds of slash and cuts the name for the status line: "/data/run/spec.txt" gives
// "spec.txt".
std::string WithoutFolder(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; p++) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return std::string(name).substr(0, kNameShown);
}

// Runs at each opening, so a name given as an expression can lead to another file each time. If
// the evaluation fails, the configured text itself is the name.
void EvaluateFileName() {
  T_FftExportState& s = FFTEXPORT_State;
  T_CLI_Context* context = CLI_GetContext(kContextSlot, Options().FftExportFileName);
  context->string_mode = CLI_STRING_QUOTE_ESCAPES | CLI_STRING_PLAIN_FALLBACK;
  if (CLI_EvalStringExpression(context, s.fileName, sizeof s.fileName) < 0) {
    std::snprintf(s.fileName, sizeof s.fileName, "%s", Options().FftExportFileName);
  }
  CLI_ReleaseContext(context);
}

void OpenFile() {
  T_FftExportState& s = FFTEXPORT_State;
  s.size = 0;
  EvaluateFileName();
  FftExport_ShowFileName();
  const T_OutputFile opened = OutputFile_Open(s.fileName);
  // A file that cannot be created is tried at every spectrum: its failure is reported once, and
  // its recovery whatever the message filter says.
  if (opened.fd < 0) {
    if (!s.openFailureShown && ShowsProblems()) {
      CLI_PrintTimestamped(0, 0, "Could not create FFT Export file \"%s\"", s.fileName);
    }
    s.openFailureShown = 1;
    return;
  }
  // Has to be worked out before the flag is cleared in the next line, or a recovery would go
  // unreported when file actions are filtered out.
  const bool report = ShowsFileActions() || s.openFailureShown;
  s.openFailureShown = 0;
  s.fd = opened.fd;
  s.size = opened.size;
  if (!opened.diskFile) {
    if (report) {
      CLI_PrintTimestamped(0, 0, "Opened Communication Channel for export to \"%s\"", s.fileName);
    }
  } else if (s.size == 0) {
    if (report) CLI_PrintTimestamped(0, 0, "Created FFT export file \"%s\"", s.fileName);
    Status("Created FFT-export", kStatusShort_ms);
  } else {
    if (report) {
      CLI_PrintTimestamped(0, 0, "Opened FFT export file \"%s\", size=%d", s.fileName,
                           static_cast<int>(s.size));
    }
    Status("Opened FFT-export", kStatusShort_ms);
  }
}

void CloseQuietly() {
  if (FFTEXPORT_State.fd >= 0) ::close(FFTEXPORT_State.fd);
  FFTEXPORT_State.fd = -1;
}

}  // namespace

void FftExport_Init() {
  std::memset(&FFTEXPORT_State, 0, sizeof FFTEXPORT_State);
  // Zero is a valid descriptor, so the cleared state would otherwise pass for an open file.
  FFTEXPORT_State.fd = -1;
}

int FftExport_FormatLine(int flags, const T_SPECTRUM* first, const T_SPECTRUM* second,
                         int fileFormat, int separator, int bins, double firstFrequency,
                         const char* timeFormat, std::string* out) {
  out->clear();
  if (first == nullptr || fileFormat != 0) return 0;
  const int type = first->iDataType;
  if (type != SPEC_DT_FLOAT_ARRAY && type != SPEC_DT_COMPLEX_ARRAY && type != SPEC_DT_RDF_SPECTRUM)
    return 0;
  const double width = first->dblBinWidth_Hz;
  // Written as a negation so that a NaN width is rejected along with zero and negative ones.
  if (!(width > 0)) return 0;
  // A second channel of another data type is left out and the line is built as for one channel.
  if (second != nullptr && second->iDataType != type) second = nullptr;
  const double start = (firstFrequency - first->dblOffset_Hz) / width;
  // Rounds down to the bin at or below the wanted frequency: offset 100 Hz, width 0.5 Hz and a
  // start of 110.3 Hz give 20.6, hence bin 20. A start below the first bin, or NaN, gives bin 0;
  // the cap keeps the conversion to int in range.
  const int f = start > 0 ? static_cast<int>(std::min(start, 1e9)) : 0;
  int last = first->iNrOfBins - 1;
  if (second != nullptr) last = std::min(last, second->iNrOfBins - 1);
  // The sum is taken in 64 bits because f plus a large bins could overflow an int. From bin 20,
  // 100 bins end at 119; a start beyond the last bin leaves count 0 and a line with just the
  // leading fields.
  last = static_cast<int>(std::min<long long>(last, f + static_cast<long long>(bins) - 1));
  const int count = std::max(last - f + 1, 0);
  const int channels = second != nullptr ? 2 : 1;
  const size_t w = type == SPEC_DT_FLOAT_ARRAY ? 9 : 2 * 13;
  // Room for the usual field widths plus 256 for the leading fields: 100 float bins of two
  // channels get 100 * 2 * 9 + 256 = 2056 characters.
  LineBlock line(static_cast<size_t>(count) * channels * w + 256, static_cast<char>(separator));
  const bool header = flags & FFTEXPORT_LINE_HEADER;
  const bool integers = flags & FFTEXPORT_LINE_INTEGERS;
  if (timeFormat != nullptr && timeFormat[0] != '\0') {
    if (header) {
      line.Field("%s", timeFormat);
    } else {
      // The time text may be at most twice as long as its format.
      std::vector<char> time(2 * std::strlen(timeFormat) + 1);
      UTL_FormatDateAndTime(timeFormat, first->dblUnixTime, time.data());
      line.Field("%s", time.data());
    }
  }
  // The frequency of the bin really used, not the requested one: 110.0 Hz in the example above.
  const double frequency = f * width + first->dblOffset_Hz;
  if (header) {
    line.Field("%s", integers ? "BW_mHz" : "BW_Hz");
    line.Field("%s", integers ? "F1_mHz" : "F1_Hz");
  } else if (integers) {
    line.Field("%lld", Truncate(width * 1000.0));
    line.Field("%lld", Truncate(frequency * 1000.0));
  } else {
    line.Field("%5.4lf", width);
    line.Field("%5.4lf", frequency);
  }
  for (int bin = f, k = 0; bin <= last; bin++, k++) {
    for (int c = 0; c < channels; c++) {
      // Checked before each channel of each bin, so a cut line can end between the two channels of
      // a bin. It still counts as a result and gets written.
      if (!line.RoomForAField()) {
        line.EndTooLong();
        *out = std::move(line.text());
        return static_cast<int>(out->size());
      }
      // With two channels the titles alternate, such as "ampl0a", "ampl0b", "ampl1a"; a single
      // channel gets no letter.
      const char* suffix = channels == 1 ? "" : (c == 0 ? "a" : "b");
      BinFields(line, flags, c == 0 ? first : second, bin, k, suffix);
    }
  }
  line.End();
  *out = std::move(line.text());
  return static_cast<int>(out->size());
}

int FftExport_WriteSpectrum(bool header, const T_SPECTRUM* first, const T_SPECTRUM* second) {
  T_FftExportState& s = FFTEXPORT_State;
  const T_FftExportConfig& o = Options();
  if (s.fd < 0 || o.FftExportFormat != 0) return 0;
  int flags = header ? FFTEXPORT_LINE_HEADER : 0;
  if (o.FftExportOptions & FFTEXPORT_INTEGERS) flags |= FFTEXPORT_LINE_INTEGERS;
  if (o.FftExportOptions & FFTEXPORT_FIRST_CHANNEL_ONLY) second = nullptr;
  std::string line;
  if (FftExport_FormatLine(flags, first, second, o.FftExportFormat, o.FftExportSeparator,
                           o.FftExportMaxNrBins, o.FftExportStartFreqHz, o.FftExportTimeFormat,
                           &line) <= 0)
    return 0;
  const ssize_t written = OutputFile_WriteWhole(s.fd, line);
  if (written != static_cast<ssize_t>(line.size())) {
    // errno has to be read before another call can change it. A full channel stays open and loses
    // this line; any other failure, a partial write included, closes the file so that the next
    // spectrum opens it again.
    const bool channelBusy = written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (!channelBusy) CloseQuietly();
    if (!s.writeFailureShown && ShowsProblems()) {
      CLI_PrintTimestamped(0, 0, "Could not write FFT export file \"%s\"", s.fileName);
    }
    // Keeps a lasting failure to one message; the next successful write clears it.
    s.writeFailureShown = 1;
    return 0;
  }
  s.writeFailureShown = 0;
  // Channel bytes count as well, which keeps a header from being repeated on a channel and makes
  // the size limit apply to it.
  s.size += written;
  if (Export_Peers.ShowSizes) Export_Peers.ShowSizes();
  return 1;
}

// Returns 1 if the data line was written. A null first spectrum writes nothing, yet the file is
// still opened.
int FftExport_OnNewSpectrum(const T_SPECTRUM* first, const T_SPECTRUM* second) {
  T_FftExportState& s = FFTEXPORT_State;
  const T_FftExportConfig& o = Options();
  const bool newFile = o.FftExportOptions & FFTEXPORT_NEW_FILE_AT_LIMIT;
  const int limit = o.FftExportMaxFileSize;
  if (limit > 0) {
    // Closed once the file passed the limit (a whole kilobyte more would double a 1 kB limit).
    if (s.fd >= 0 && s.size > static_cast<int64_t>(limit) * 1024) {
      // Without the new-file option this flag stops later spectra from opening the file again;
      // FftExport_Init clears it. With the option, control goes on to OpenFile, which evaluates
      // the name afresh.
      s.limitReached = 1;
      FftExport_Close();
      Status("FFT-export STOP!", kStatusLong_ms);
      if (!newFile) return 0;
    } else if (s.fd < 0 && s.limitReached && !newFile) {
      return 0;
    }
  }
  if (s.fd < 0) OpenFile();
  if (s.fd < 0) return 0;
  // The size after opening decides, so a file that already has content gets no second header. If
  // the header could not be written because a channel was full, it is tried again at the next
  // spectrum.
  if (s.size <= 2 && o.FftExportHeaders > 0) FftExport_WriteSpectrum(true, first, second);
  return FftExport_WriteSpectrum(false, first, second);
}

void FftExport_OnExportStep() {
  const int options = Options().FftExportOptions;
  if ((options & FFTEXPORT_ACTIVE) && !(options & FFTEXPORT_BY_COMMAND)) {
    const auto newest = Export_Peers.NewestSpectrum;
    FftExport_OnNewSpectrum(newest ? newest(0) : nullptr, newest ? newest(1) : nullptr);
  } else if (FFTEXPORT_State.fd >= 0) {
    FftExport_Close();
  }
}

void FftExport_Close() {
  if (FFTEXPORT_State.fd < 0) return;
  CloseQuietly();
  // The name is kept in the state after closing, so it can still be shown.
  const std::string text = "Closed FFT-export " + WithoutFolder(FFTEXPORT_State.fileName);
  Status(text.c_str(), kStatusShort_ms);
  if (ShowsFileActions()) CLI_PrintTimestamped(0, 0, "Closed FFT export file .");
}

void FftExport_ShowFileName() {
  Status(WithoutFolder(FFTEXPORT_State.fileName).c_str(), kStatusShort_ms);
}
