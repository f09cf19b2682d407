/*
 * Repaints the scale bitmap of display 0, strip by strip and part by part. UpdateFreqScaleImage
 * settles the ranges and empties the click lists, then calls PaintPart for the parts the layout
 * gives pixels. PaintPart rebuilds the part's axis in the form and hands it to the scale and mark
 * painters, so the marks use the same axis as the labels.
 */
#include "analyser/display/freq_scale_image.h"

#include "analyser/display/amplitude_bar_scale.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_marker_images.h"
#include "analyser/display/freq_marks.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kListMarksOnScale = 0x20;  // FreqScaleOptions
constexpr int kAmplitudeBarScale = 0x2;  // AmplitudeBarOpts

void PaintPart(T_DisplayForm* form, const T_SpectrumDisplayConfig& cfg, int part, int strip,
               int size) {
  T_Bitmap* bitmap = &form->Img_FreqScale1.Bitmap;
  // There is one axis per part for all strips: each strip sets it up anew, so afterwards it is the
  // one of the last strip painted.
  T_FreqAxis* axis = &form->FreqAxes[part];
  InitFreqAxis(0, part, strip, size, 0, 0, axis);
  DrawFreqScale(0, &cfg, axis, part, strip, bitmap, 0, 1, 0, 0, cfg.FreqscaleBgColor,
                cfg.FreqscaleFgColor, -1, -1);
  if (cfg.FreqScaleOptions & kListMarksOnScale)
    DrawFreqListMarks(0, &cfg, axis, part, strip, bitmap, 0);
  for (int filter = 0; filter < 2; ++filter)
    if (UConfig.FftFilter[filter].FftFilterOptions & FFTFILT_OPT_SHOW_PASSBAND)
      DrawFilterEdgeMarks(0, &cfg, axis, part, strip, filter, bitmap);
  DrawDecoderMarks(0, &cfg, axis, part, strip, bitmap, 0);
}

}  // namespace

void UpdateFreqScaleImage(T_DisplayForm* form, int flags) {
  // The limiting comes first in the condition, so it runs even if the form has no callback set.
  if (LimitDisplayFreqRanges(form) && form->UpdateFrequencyControls)
    form->UpdateFrequencyControls(form->iSelectedChannel, flags);
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  T_Bitmap* bitmap = &form->Img_FreqScale1.Bitmap;
  // Emptied once ahead of the loops, because clearing per strip or part would lose the entries of
  // those before, and also without a bitmap, so that no old entry stays.
  for (int list : {HITLIST_SCALE_FREQ_LIST, HITLIST_SCALE_DECODERS, HITLIST_FILTER_EDGES})
    HitList_Clear(&SpecDispState.HitLists[list]);
  if (!bitmap->isNull()) {
    int strips = 1;
    int stripSize = 0;
    GetStripLayout(&cfg, bitmap->width(), bitmap->height(), &strips, &stripSize);
    if (strips > 1) bitmap->fill(PlotColourToRgb(static_cast<uint32_t>(cfg.WaterBadColor)));
    const int lastPart = GetFreqScaleCount(0);
    for (int strip = 0; strip < strips; ++strip) {
      T_FreqScaleLayout layout;
      GetFreqScaleLayout(0, bitmap->width(), bitmap->height(), strip, &layout);
      // lastPart is an index, hence <=. Disabled parts have size 0 and are skipped.
      for (int part = 0; part <= lastPart; ++part)
        if (layout.PartSize[part] > 0) PaintPart(form, cfg, part, strip, layout.PartSize[part]);
      // GetFreqScaleCount returns 4 at most, so the loop above never reaches the bar, part 5.
      if (IsAmplitudeBarShown(&cfg) && (cfg.AmplitudeBarOpts & kAmplitudeBarScale))
        DrawAmplitudeBarScale(0, &cfg, bitmap, strip, 0, 1, cfg.FreqscaleBgColor,
                              cfg.FreqscaleFgColor);
    }
  }
  UpdateFreqMarkerImages(form, 1);
  form->fScaleOutdated = false;
}
