/*
 * Draws the waterfall's time grid line with its label, and works out the text and the time it
 * needs from the display's settings. DrawWaterfallTimeScale picks the font, has FormatTimeLabel
 * write the text, appends the GPS position if wanted and then draws by the waterfall's
 * orientation. User-written expressions run in the script interpreter, whose selected spectrum is
 * a global; it is replaced for the length of one evaluation and then put back. Labels share one
 * buffer size, TIME_LABEL_SIZE, terminator included.
 */
#include "analyser/display/waterfall_time_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/label_font.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kShortLines = 2;  // TimeGridStyle: lines of at most 20 pixels
constexpr int kShortLength = 20;
constexpr int kPositionInLabels = 0x10;  // GPS_RECEIVER Options
constexpr int kSecondsPerDay = 86400;

// Goes by address, not content: a copy of the second display's settings would count as analyser 0.
int AnalyserOf(const T_SpectrumDisplayConfig* cfg) { return cfg == &UConfig.Display[1] ? 1 : 0; }

// Evaluations that read the spectrum: it becomes the interpreter's spectrum source meanwhile.
class CSpectrumSourceScope {
 public:
  // previous_ is saved in the initialiser list, before the body replaces the global source. A null
  // spectrum leaves the current source alone, and the destructor then restores nothing.
  explicit CSpectrumSourceScope(const T_SPECTRUM* spectrum)
      : spectrum_(const_cast<T_SPECTRUM*>(spectrum)),
        previous_(CLI_SelectedSpectrum),
        active_(spectrum != nullptr) {
    if (active_) CLI_SetSpectrumSource(&spectrum_, nullptr);
  }
  ~CSpectrumSourceScope() {
    if (active_) CLI_SelectedSpectrum = previous_;
  }

 private:
  T_SPECTRUM* spectrum_;
  T_CLI_SpectrumSource previous_;
  bool active_;
};

void UserTimeLabel(double t, const T_SpectrumDisplayConfig* cfg, const T_SPECTRUM* spectrum,
                   char* destination) {
  const char* pattern = cfg->UserTimeLabel;
  // The pattern itself decides: a date template or a number format is filled in directly, and
  // anything else is evaluated as a string expression.
  switch (CLI_FormatKind(pattern)) {
    case CLI_FORMAT_DATE_TIME:
      UTL_FormatDateAndTime(pattern, t, destination);
      return;
    case CLI_FORMAT_NUMERIC:
      CLI_FormatNumber(pattern, t, destination, TIME_LABEL_SIZE);
      return;
    default:
      break;
  }
  // Must stand before the evaluation and live until the function returns, so that the expression
  // reads this spectrum and later scripts find their own source again.
  const CSpectrumSourceScope source(spectrum);
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_EVAL, pattern);
  context->x = t;
  const int result = CLI_EvalStringExpression(context, destination, TIME_LABEL_SIZE);
  CLI_ReleaseContext(context);
  // A failed evaluation shows in the label instead of a time: result -3 gives "err-3".
  if (result < 0) std::snprintf(destination, TIME_LABEL_SIZE, "err%d", result);
}

void AppendPosition(const T_SPECTRUM* spectrum, char* text) {
  // Options carries two things: bit 4 switches the position on, the low four bits choose its
  // format. With 0x12 the position is written in format 2, with 0x02 it is left out.
  if (spectrum == nullptr || !(UConfig.Gps.Options & kPositionInLabels) ||
      !SPECDISP_Peers.FormatLatLon)
    return;
  char position[TIME_LABEL_SIZE] = "";
  // The peer takes integers, 360000 to the unit, cut toward zero: 52.5 becomes 18900000. Even 180
  // gives 64800000, well inside an int.
  SPECDISP_Peers.FormatLatLon(UConfig.Gps.Options & 0xF,
                              static_cast<int>(spectrum->dblGpsLat * 360000),
                              static_cast<int>(spectrum->dblGpsLon * 360000), position);
  SafeStrCat(text, " ", TIME_LABEL_SIZE);
  SafeStrCat(text, position, TIME_LABEL_SIZE);
}

}  // namespace

void FormatTimeLabel(double unixTime, const T_SpectrumDisplayConfig* cfg,
                     const T_SPECTRUM* spectrum, char destination[TIME_LABEL_SIZE]) {
  // Terminated first, so label kinds without a case below leave an empty string, which the drawing
  // code takes as "no label".
  destination[0] = '\0';
  const long long seconds = static_cast<long long>(std::trunc(unixTime));
  switch (cfg->WaterTimeLabel) {
    case 1: {
      // The grid's spacing sets the decimals: at 125.3 s a 5 s grid gives "05", a 0.5 s grid "5.3"
      // and a 0.05 s grid "5.30".
      const double interval = GetTimeGridInterval(AnalyserOf(cfg));
      if (interval >= 1)
        std::snprintf(destination, TIME_LABEL_SIZE, "%02d", static_cast<int>(seconds % 60));
      else
        std::snprintf(destination, TIME_LABEL_SIZE, interval >= 0.1 ? "%.1lf" : "%.2lf",
                      std::fmod(unixTime, 60));
      break;
    }
    case 2:
      // Whole hours and minutes are taken modulo the day: 45296 s gives 12 hours and 754 % 60 = 34
      // minutes, so "12:34".
      std::snprintf(destination, TIME_LABEL_SIZE, "%02d:%02d",
                    static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60));
      break;
    case 3:
      // The remainder is taken before the cast, so the int holds at most 86399 whatever the date.
      UTL_FormatHHMMSS(static_cast<int>(seconds % kSecondsPerDay), destination, ':');
      break;
    case 4:
      UserTimeLabel(unixTime, cfg, spectrum, destination);
      break;
    default:
      break;
  }
}

double EvalSpectrumTimeExpression(int a, const T_SpectrumDisplayConfig* cfg,
                                  const T_SPECTRUM* spectrum) {
  (void)a;
  const double time = spectrum ? spectrum->dblUnixTime : 0;
  // A setting that is empty or starts with a blank or control character means no expression. The
  // unsigned cast keeps characters above 127 from counting as negative and so as blank.
  if (static_cast<unsigned char>(cfg->TimeGridSource[0]) <= ' ') return time;
  const CSpectrumSourceScope source(spectrum);
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_EVAL, cfg->TimeGridSource);
  const double value = CLI_EvalWithXYZ(context, time, 0, 0);
  CLI_ReleaseContext(context);
  // Callers get 0 as an ordinary number and never see the interpreter's marker for a missing
  // value.
  return value == CLI_NO_VALUE ? 0 : value;
}

int DrawWaterfallTimeScale(const T_SpectrumDisplayConfig* cfg, T_Bitmap* bitmap, int lineIndex,
                           const T_SPECTRUM* spectrum, double unixTime) {
  if (bitmap == nullptr || bitmap->isNull()) return 1;
  int strips = 1;
  int stripSize = 0;
  GetStripLayout(cfg, bitmap->width(), bitmap->height(), &strips, &stripSize);
  const int lineWidth = std::clamp(cfg->WaterLineWidth, 1, 2);
  T_LabelStyle style{};
  char text[TIME_LABEL_SIZE] = "";
  int height = 1;
  // The font is set even if the text turns out empty, because the returned height comes from it.
  if (cfg->WaterTimeLabel != 0) {
    height = SetLabelFont(cfg, nullptr, &style);
    FormatTimeLabel(unixTime, cfg, spectrum, text);
    AppendPosition(spectrum, text);
  }
  CPlotCanvas canvas(bitmap);
  SetGridPen(cfg, &canvas, cfg->TimeGridStyle);
  const int width = bitmap->width();
  if (cfg->SpectrumOrient == 0) {
    const int y = lineIndex * lineWidth;
    // A line outside the picture is not drawn, yet the label height is still returned. The bottom
    // row is left out too.
    if (bitmap->height() <= 2 || y < 0 || y >= bitmap->height() - 1) return height;
    int right = std::min(stripSize - 2, width - 1);
    // The last column is capped at 19, so short lines cover columns 0 to 19.
    if (cfg->TimeGridStyle == kShortLines) right = std::min(right, kShortLength - 1);
    canvas.MoveTo(0, y);
    canvas.LineTo(right + 1, y);
    if (text[0]) DrawLabelText(bitmap, style, 2, y + 1, text, 0);
  } else if (cfg->SpectrumOrient == 1) {
    const int e = std::min(stripSize - 2, bitmap->height() - 1);
    const int x = width - lineIndex * lineWidth - 2;
    if (x < 0 || x >= width - 1) return height;
    const int top = cfg->TimeGridStyle == kShortLines ? std::max(e - kShortLength, 0) : 0;
    canvas.MoveTo(x, top);
    canvas.LineTo(x, e + 1);
    // The text is turned by 90 degrees and starts near the strip's lower end, moved left by its
    // height so that it stands beside the grid line.
    if (text[0]) DrawLabelText(bitmap, style, x - height, e - 2, text, 90);
  }
  return height;
}
