/*
 * Moves and scales the scope's view by rewriting HorzScalePercent and DispZoomedStart in
 * UConfig.TDScope, which the cursor functions then use to map a pixel back to a sample and a time.
 * The highest start allowed depends on the scale in force, the plot width and TDS.displaySize. A
 * press on the overview bar yields a grab offset that the caller hands back with later drag moves.
 * Presets overwrite the scope settings and in some cases those of the sound input too. The status
 * and cursor texts only read the shared state.
 */
#include "analyser/plots/scopes/tds_navigation.h"

#include <algorithm>
#include <string>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/unit_format.h"
#include "analyser/plots/plot_descriptor.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/scopes/tds_drawing.h"
#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/settings/user_config.h"

namespace {

T_TDScopeConfig& Cfg() { return UConfig.TDScope; }

// Samples that fit across the plot, rounded down: 1000 pixels at 200 % show 500 samples. The scale
// must not be zero, so callers first replace or clamp tiny values.
int ScreenSamplesAt(int plotWidth, double scale) {
  return static_cast<int>(plotWidth * 100.0 / scale);
}

// The limit is worked out from the stored scale, so a new scale has to be stored before this is
// called.
void LimitStart(int plotWidth) {
  Cfg().DispZoomedStart = std::clamp(Cfg().DispZoomedStart, 0, TDS_MaxStart(plotWidth));
}

// Runs before the preset's own settings, which may override these: the Loran preset raises
// Averages to 64 and changes a DisplayStyle.
void CommonPreset(T_TDScopeConfig& c) {
  c.Active = 1;
  c.DebugMode = 0;
  c.Averages = 1;
  c.PeakDetect = 0;
  for (T_TDScopeChannel& ch : c.Channels) {
    ch.ShowWhat = 7;
    ch.DisplayStyle = 1;
  }
}

void Ranges(T_TDScopeConfig& c, double min, double max, int log) {
  for (T_TDScopeChannel& ch : c.Channels) {
    ch.AmplMin = min;
    ch.AmplMax = max;
    ch.LogScale = log;
  }
  c.Channels[0].ZeroDecibelValue = 100;
}

void TwoChannelTrigger(T_TDScopeConfig& c, int mode) {
  c.TriggerMode = mode;
  c.TriggerSlope = 0;
  c.TriggerSource = 1;
  c.TriggerCoupling = 0;
  c.PretriggerPercent = 50;
  c.TriggerLevel = 0;
  c.TriggerSyncTime = 0.1;
}

}  // namespace

// 1000 pixels over 200000 samples give 0.5 %. The bounds on both inputs keep the division defined
// while the buffer size is still 0 or the plot has no width yet.
double TDS_MinScale(int plotWidth, int displaySize) {
  const double w = std::clamp(plotWidth, 10, 5000);
  return std::max(w * 100.0 / std::max(displaySize, 100), 0.01);
}

int TDS_MaxStart(int plotWidth) {
  double scale = Cfg().HorzScalePercent;
  // A scale near zero, as in cleared settings, counts as 100 % and keeps the division finite. The
  // other readers of the stored scale use the same rule.
  if (scale < 0.01) scale = 100.0;
  // With 200000 samples and 1000 on the screen the last start is 199000. When the whole buffer
  // fits, the result is 0 and the view cannot move.
  return std::max(0, TDS.displaySize - ScreenSamplesAt(plotWidth, scale));
}

void TDS_ZoomIn(int plotWidth, int bandLeft, int bandWidth) {
  double factor = 2.0;
  int edge = 0;
  if (bandWidth > 0 && plotWidth > 20) {
    // A band 100 pixels wide on a plot of 1000 gives factor 10, so the band fills the plot as long
    // as the scale stays within its limits.
    factor = static_cast<double>(plotWidth) / bandWidth;
    edge = bandLeft;
  }
  const double minScale = TDS_MinScale(plotWidth, TDS.displaySize);
  const double s0 = std::max(Cfg().HorzScalePercent, minScale);
  const double scale = std::clamp(s0 * factor, minScale, 2000.0);
  // The band was marked at the old scale, so its edge is converted with s0, not with the new
  // scale: pixel 200 at 50 % lies 400 samples after the old start.
  const int start = Cfg().DispZoomedStart + static_cast<int>(edge * 100.0 / s0);
  Cfg().HorzScalePercent = scale;
  // The limit uses the new scale, because fewer samples on the screen allow a later start.
  Cfg().DispZoomedStart =
      std::clamp(start, 0, std::max(0, TDS.displaySize - ScreenSamplesAt(plotWidth, scale)));
}

double TDS_SnapScale(double s) {
  struct Window {
    double low, high, value;
  };
  static constexpr Window kWindows[] = {{1600, 2400, 2000}, {800, 1200, 1000}, {400, 600, 500},
                                        {250, 350, 300},    {160, 240, 200},   {80, 120, 100},
                                        {40, 60, 50},       {15, 25, 20},      {8, 12, 10},
                                        {4, 6, 5},          {1.5, 2.5, 2},     {0.8, 1.2, 1}};
  // The windows do not overlap and exclude their ends, so at most one matches and a value between
  // them stays as it is. Zooming out from 100 gives 75, which is kept, then 56.25, which becomes
  // 50.
  for (const Window& w : kWindows) {
    if (s > w.low && s < w.high) return w.value;
  }
  return s;
}

void TDS_ZoomOut(int plotWidth) {
  const double minScale = TDS_MinScale(plotWidth, TDS.displaySize);
  Cfg().HorzScalePercent =
      std::clamp(TDS_SnapScale(Cfg().HorzScalePercent * 0.75), minScale, 2000.0);
  // The first sample stays in place unless the longer screen would now run past the buffer's end;
  // then it is pulled back.
  LimitStart(plotWidth);
}

void TDS_ResetZoom() {
  Cfg().HorzScalePercent = 100;
  Cfg().DispZoomedStart = 0;
}

void TDS_Scroll(int plotWidth, int direction) {
  double scale = Cfg().HorzScalePercent;
  if (scale < 0.01) scale = 100.0;
  // Evaluated from left to right in integers: 1000 samples on the screen move the view by 900, and
  // the remaining tenth stays visible for orientation.
  Cfg().DispZoomedStart += direction * ScreenSamplesAt(plotWidth, scale) * 9 / 10;
  LimitStart(plotWidth);
}

namespace {

// The result is a start in samples, not a pixel. Scaling the last start by the pre-trigger share
// puts the point at that share of the buffer at the same share of the screen: with 200000 samples,
// 1000 shown and 50 %, the start is 99500 and sample 100000 appears in the middle.
int TriggerColumn(int plotWidth) {
  const int maxStart = TDS_MaxStart(plotWidth);
  return std::clamp(maxStart * Cfg().PretriggerPercent / 100, 0, maxStart);
}

}  // namespace

void TDS_CenterOnTrigger(int plotWidth) { Cfg().DispZoomedStart = TriggerColumn(plotWidth); }

T_TdsNavigationEnabled TDS_NavigationEnabled(int plotWidth) {
  const double scale = Cfg().HorzScalePercent;
  const int start = Cfg().DispZoomedStart;
  // The values are matched by position, so their order must follow the fields of
  // T_TdsNavigationEnabled. The exact comparison with 100.0 works because a reset stores exactly
  // that value.
  return {scale > TDS_MinScale(plotWidth, TDS.displaySize), scale != 100.0, start > 0,
          start < TDS_MaxStart(plotWidth), start != TriggerColumn(plotWidth)};
}

// An unknown preset number gets only the common settings.
void TDS_ApplyPreset(int preset, double frequency) {
  T_TDScopeConfig& c = Cfg();
  CommonPreset(c);
  switch (preset) {
    case TDS_PRESET_TWO_CHANNEL:
    case TDS_PRESET_LISSAJOUS:
      c.NrOfChannels = 2;
      c.Mode = preset == TDS_PRESET_TWO_CHANNEL ? 0 : 1;
      c.Decimation = 1;
      c.HorzScalePercent = 100;
      TwoChannelTrigger(c, preset == TDS_PRESET_TWO_CHANNEL ? 1 : 0);
      Ranges(c, -100, 100, 0);
      TDS_CheckTaps();
      break;
    case TDS_PRESET_PHASE_METER:
      // Two channels are used when the input delivers two or when the processing chain handles
      // both.
      c.NrOfChannels =
          (UConfig.SoundThread.ADC_Channels >= 2 || UConfig.SoundThread.ChainBothChannels != 0) ? 2
                                                                                                : 1;
      c.Mode = 3;
      c.Decimation = frequency >= 700 ? 4096 : 9216;
      c.HorzScalePercent = 100;
      c.TriggerMode = 0;
      c.Channels[0].RefFrequency = frequency;
      Ranges(c, -200, 0, 1);
      TDS_CheckTaps();
      UConfig.SampleRateDivisor = 1;
      break;
    case TDS_PRESET_LORAN:
      c.NrOfChannels = 1;
      c.Mode = 0;
      c.Decimation = 1;
      c.Averages = 64;
      c.UseMovingAverage = 1;
      c.HorzScalePercent = 25;
      c.TriggerMode = 2;
      c.TriggerSlope = 0;
      c.TriggerSource = 0;
      c.TriggerCoupling = 0;
      c.PretriggerPercent = 50;
      c.TriggerLevel = 0;
      c.TriggerSyncTime = 0.07499;
      Ranges(c, -100, 100, 0);
      // Only the first channel differs from the common display style, so this has to follow
      // CommonPreset.
      c.Channels[0].DisplayStyle = 2;
      UConfig.SampleRateDivisor = 1;
      // The input is switched to one channel at 48000 only if the connected tap runs below 40000
      // or the input has two or more channels. Otherwise it is left alone and no settings change
      // is announced.
      if (SOUND_GetNominalSampleRate(static_cast<uint8_t>(c.Channels[0].ConnectTo)) < 40000 ||
          UConfig.SoundThread.ADC_Channels >= 2) {
        UConfig.SoundThread.ADC_Channels = 1;
        UConfig.SampleRate = 48000;
        if (PLOTS_Peers.SetAllSettingsChanged != nullptr) PLOTS_Peers.SetAllSettingsChanged();
      }
      break;
  }
}

void TDS_OverviewSpan(int plotWidth, int barWidth, int* left, int* right) {
  const int size = std::max(1, TDS.displaySize);
  double scale = Cfg().HorzScalePercent;
  if (scale < 0.01) scale = 100.0;
  // 64 bits keep the product with the bar width from overflowing. On a bar of 202 pixels over
  // 200000 samples, start 50000 with 1000 shown gives 51 to 52, which is then widened to 53 so
  // that it can still be seen and grabbed.
  const int64_t start = Cfg().DispZoomedStart;
  const int64_t screen = ScreenSamplesAt(plotWidth, scale);
  *left = static_cast<int>(start * (barWidth - 2) / size + 1);
  *right = static_cast<int>(std::min<int64_t>(start + screen, size) * (barWidth - 2) / size + 1);
  *right = std::max(*right, *left + 2);
}

namespace {

bool OverviewMovable(int plotWidth, int barWidth) {
  return barWidth > 10 && TDS_MaxStart(plotWidth) > 0;
}

// The view starts at x rather than being centred on it: x 50 on a bar of 200 pixels over 200000
// samples gives 50000. A drag can bring x below 0 or past the bar, which the clamp absorbs. The
// bar width must not be 0, which OverviewMovable ensures for both callers.
void JumpTo(int plotWidth, int barWidth, int x) {
  Cfg().DispZoomedStart = static_cast<int>(static_cast<int64_t>(TDS.displaySize) * x / barWidth);
  Cfg().DispZoomedStart = std::clamp(Cfg().DispZoomedStart, 0, TDS_MaxStart(plotWidth));
}

}  // namespace

int TDS_OverviewPress(int plotWidth, int barWidth, int x) {
  if (!OverviewMovable(plotWidth, barWidth)) return -1;
  int left = 0, right = 0;
  TDS_OverviewSpan(plotWidth, barWidth, &left, &right);
  // This distance from the left edge comes back as the drag offset, so the shown part does not
  // jump under the mouse. The -1 of a jump makes TDS_OverviewDrag ignore the moves that follow.
  if (x >= left && x <= right) return x - left;
  JumpTo(plotWidth, barWidth, x);
  return -1;
}

void TDS_OverviewDrag(int plotWidth, int barWidth, int x, int offset) {
  if (!OverviewMovable(plotWidth, barWidth) || offset < 0) return;
  JumpTo(plotWidth, barWidth, x - offset);
}

T_TdsHit TDS_HitTest(const T_Plot* plot, int x, int y) {
  const int top = plot->plotTop[0], bottom = plot->plotBottom[0];
  // Tested first, so the corners below the Y axes count as area 4 and not as an axis.
  if (y > bottom) return {x >= plot->plotLeft && x <= plot->plotRight ? 1 : 4, 0};
  if (x >= plot->plotLeft && x <= plot->plotRight) return {0, 0};
  const int h = std::max(1, bottom - top);
  // With top 0 and bottom 400, y below 100 is part 2 and y above 300 is part 3. Points above the
  // plot's top also fall into part 2.
  const int part = y < top + h / 4 ? 2 : y > bottom - h / 4 ? 3 : 1;
  return {x < plot->plotLeft ? 2 : 3, part};
}

bool TDS_WheelStep(const T_Plot* plot, int x, int y, int notches) {
  const T_TdsHit hit = TDS_HitTest(plot, x, y);
  if (notches == 0) return false;
  if (hit.area == 1) {
    const int plotWidth = plot->plotRight - plot->plotLeft;
    double scale = Cfg().HorzScalePercent;
    if (scale < 0.01) scale = 100.0;
    const int before = Cfg().DispZoomedStart;
    // At least one sample a notch, because at a high zoom a tenth of the screen rounds down to 0
    // and the wheel would do nothing.
    Cfg().DispZoomedStart += notches * std::max(ScreenSamplesAt(plotWidth, scale) / 10, 1);
    LimitStart(plotWidth);
    // At either end of the buffer the limit can cancel the step, which then counts as no movement.
    return Cfg().DispZoomedStart != before;
  }
  if (hit.area != 2 && hit.area != 3) return false;
  T_TDScopeChannel& c = Cfg().Channels[hit.area == 2 ? 0 : 1];
  // Both ends get the same shift, so the span is kept: -100 to 100 becomes -80 to 120 after one
  // notch up.
  const double shift = notches * 0.1 * (c.AmplMax - c.AmplMin);
  c.AmplMin += shift;
  c.AmplMax += shift;
  return shift != 0.0;
}

double TDS_TimeAtX(const T_Plot* plot, int x, bool* inside) {
  double scale = Cfg().HorzScalePercent;
  if (scale < 0.01) scale = 100.0;
  const double sample = (x - plot->plotLeft) * 100.0 / scale + Cfg().DispZoomedStart;
  *inside = sample >= 0 && sample < TDS.displaySize;
  // Time counts from the buffer's first sample. The first sample also gives 0, so callers need the
  // flag to tell it from a point outside.
  return *inside ? sample * Cfg().Decimation / TDS_DisplayRate() : 0.0;
}

std::string TDS_CursorText(const T_Plot* plot, int x, int y) {
  std::string text = "X:" + std::to_string(x - plot->plotLeft) + " Y:" + std::to_string(y);
  bool inside = false;
  const double t = TDS_TimeAtX(plot, x, &inside);
  if (!inside) return text;
  char value[40];
  UTL_FormatValueWithUnit(value, 20, 6 | UNIT_FORMAT_BLANK, UNIT_s, t);
  text += std::string("  T:") + value + "  ";
  double scale = Cfg().HorzScalePercent;
  if (scale < 0.01) scale = 100.0;
  const int row = static_cast<int>((x - plot->plotLeft) * 100.0 / scale) + Cfg().DispZoomedStart;
  const CPlotSampleArray& a = TDS.displayArrays[TDS.front];
  const T_PlotSample* samples = a.RowSamples(row);
  // Offset between the channels in a record: 1 with one value per channel, 2 with amplitude and
  // phase, so the second channel's amplitude is then at index 2.
  const int stride = TDS.samplesPerRecord / 2;
  // A missing row leaves the text with position and time only.
  for (int ch = 0; ch < TDS_GetChannelsUsed() && samples != nullptr; ++ch) {
    CLI_FormatNumber("###0.0###", samples[ch * stride].avg, value, sizeof value);
    text += " Ch" + std::to_string(ch + 1) + ":" + value;
  }
  return text;
}

const char* TDS_ShortStatusText(int code) {
  // The order must follow the TDS_STATUS_ values, since the code is used directly as the index.
  static constexpr const char* kTexts[] = {"STOPPED", "Collecting", "Scanning",
                                           "Armed",   "Auto",       "Triggered"};
  return code >= 0 && code <= 5 ? kTexts[code] : "Unhealthy";
}

std::string TDS_LongStatusText(int code) {
  std::string text;
  switch (code) {
    case 0:
      text = "STOPPED or collecting samples";
      break;
    case 1:
      // 500 records in the ring with 2000 wanted show 25 %. Without a pre-trigger part 0 is shown
      // instead of dividing by zero.
      text = "Collecting samples, pre-trigger filled by " +
             std::to_string(TDS.pretriggerSamples > 0 ? TDS.ringFilled * 100 / TDS.pretriggerSamples
                                                      : 0) +
             " %";
      break;
    case 2:
      text = "Scanning (non-triggered)";
      break;
    case 3:
      text = "Armed (enough samples collected, waiting for trigger)";
      break;
    case 4:
      text = "Auto (running w/o trigger event)";
      break;
    case 5:
      text = "Triggered (trigger event detected)";
      break;
    default:
      return "Unhealthy";
  }
  // Added to the text of codes 0 to 5; an unknown code has already returned.
  if (UConfig.TDScope.Decimation > 4) text += "; Avoid trigger mode with decimation";
  return text;
}
