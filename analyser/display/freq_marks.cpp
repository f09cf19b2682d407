/*
 * Draws station, decoder and filter marks onto the frequency scale, the first two also onto the
 * spectrum graph, and records their clickable areas. Each Draw function fills a T_MarkPart through
 * SetUpPart, which fixes the part's pixels, orientation and axis, then places its frequencies with
 * Position and draws on a canvas over the bitmap. Clickable areas go to the hit lists in
 * SpecDispState, with an id for the list entry, decoder or filter mark. SetUpPart must succeed
 * first, since it leaves the part unfilled on failure. ReplaceBitmapColor stands apart and
 * recolours a picture in place.
 */
#include "analyser/display/freq_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analyser/display/channel_scope_mapping.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/mark_texts.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_painter.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/freq_list.h"

namespace {

constexpr int kMaxLabelsPerFrequency = 10;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kBlue = 0xFF0000;     // 0x00BBGGRR
constexpr uint32_t kDarkRed = 0x0000E0;  // RGB(224, 0, 0)
constexpr int kDecoders = 4;

// Where a part lies and how a frequency maps into it.
struct T_MarkPart {
  bool vertical, mirror, scaleMode, boxes;
  int start, size, end;  // along the frequency direction, end inclusive
  int width, height;
  double radio;   // the part's radio frequency
  double f1, f2;  // the axis' ends with the radio frequency
  // May point to local, whose address PartAxisOrLocal receives, so a copied T_MarkPart could still
  // refer to the one it was copied from.
  const T_FreqAxis* axis;
  T_FreqAxis local;
};

bool SetUpPart(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis, int part,
               int strip, const T_Bitmap& bitmap, bool graphMode, T_MarkPart* p) {
  if (bitmap.isNull() || part < 0 || part >= FREQSCALE_PARTS) return false;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(a, bitmap.width(), bitmap.height(), strip, &layout);
  SelectLayoutPart(&layout, part);
  if (layout.CurSize <= 0) return false;
  p->vertical = cfg->SpectrumOrient != 0;
  p->mirror = cfg->SpectrumMirror != 0;
  p->scaleMode = !graphMode;
  // Boxes belong to the scale only; without them Tick adds no click entry.
  p->boxes = p->scaleMode && (cfg->SpectrumStyleNPos == 0 || cfg->SpectrumStyleNPos == 4);
  p->start = layout.CurStart;
  p->size = layout.CurSize;
  p->end = layout.CurStart + layout.CurSize - 1;
  p->width = bitmap.width();
  p->height = bitmap.height();
  p->axis = PartAxisOrLocal(a, axis, part, strip, p->size, &p->local);
  // The correlogram shows lags, so no radio frequency applies. Elsewhere, 7000000 Hz with an axis
  // of 0 .. 3000 Hz makes f1 .. f2 run from 7000000 to 7003000 Hz, the range in which the
  // frequency list is searched.
  p->radio = part == CFG_CORRELOGRAM_PART ? 0 : CLI_GetVfoFrequency(a, part);
  p->f1 = p->axis->FMin + p->radio;
  p->f2 = p->axis->FMax + p->radio;
  return true;
}

// The position along the frequency direction of an audio frequency, or false off the part.
bool Position(const T_MarkPart& p, double audioHz, int* position) {
  // Mode 1, because callers pass frequencies with the radio frequency already taken off. On a part
  // of 500 pixels, pixel 100 becomes 399 when mirrored; a vertical part counts back from its end,
  // so unmirrored low frequencies lie at the bottom.
  int pixel = FreqToPixelWrapped(p.axis, audioHz, 1);
  if (p.mirror) pixel = p.size - 1 - pixel;
  if (pixel < 0 || pixel >= p.size) return false;
  *position = p.vertical ? p.end - pixel : p.start + pixel;
  return true;
}

void Line(CPlotCanvas* canvas, int x0, int y0, int x1, int y1) {
  canvas->MoveTo(x0, y0);
  canvas->LineTo(x1, y1);
  canvas->SetPixel(x1, y1, canvas->pen.colour);  // the end point belongs to the line
}

// The outline of left .. right, top .. bottom (inclusive) in the pen colour.
void Frame(CPlotCanvas* canvas, int left, int top, int right, int bottom) {
  Line(canvas, left, top, right, top);
  Line(canvas, right, top, right, bottom);
  Line(canvas, right, bottom, left, bottom);
  Line(canvas, left, bottom, left, top);
}

// The tick of a frequency and, where boxes are drawn, its small box; gives the box's click entry.
void Tick(CPlotCanvas* canvas, const T_MarkPart& p, int position, int listIndex, int id) {
  const T_SpectrumDisplayConfig& cfg = UConfig.Display[0];
  if (p.vertical)
    Line(canvas, 2, position, p.width - 1, position);
  else
    Line(canvas, position, 0, position, p.height - 2);
  if (!p.boxes) return;
  const int left = p.vertical ? p.width - 5 : position - 2;
  const int top = p.vertical ? position - 2 : 0;
  // FillRect leaves out its right and bottom edges while Frame includes them: a tick at 100 gets a
  // box over 98 .. 102, the 5 pixels entered for clicks. Drawn after the line, the box covers it.
  canvas->brushColour = static_cast<uint32_t>(cfg.FreqscaleBgColor);
  canvas->FillRect(left, top, left + 5, top + 5);
  Frame(canvas, left, top, left + 4, top + 4);
  HitList_Add(&SpecDispState.HitLists[listIndex], left, top, 5, 5, id);
}

// A label box filled with the graph's background and framed, entered in the click list.
void LabelBox(CPlotCanvas* canvas, int left, int top, int right, int bottom, int listIndex,
              int id) {
  canvas->brushColour = static_cast<uint32_t>(UConfig.Display[0].SpectrumBgColor);
  canvas->FillRect(left, top, right + 1, bottom + 1);
  Frame(canvas, left, top, right, bottom);
  HitList_Add(&SpecDispState.HitLists[listIndex], left, top, right - left + 1, bottom - top + 1,
              id);
}

void PrepareCanvas(CPlotCanvas* canvas) {
  const uint32_t colour = static_cast<uint32_t>(UConfig.Display[0].StationFreqColor) & 0xFFFFFF;
  SelectScaleFont(canvas);
  canvas->pen = T_PlotPen{colour, 1, PLOT_PEN_SOLID};
  canvas->font.colour = colour;
  canvas->transparentText = true;
}

// The labels drawn at one frequency, to write each once.
struct T_SeenLabels {
  // NaN equals nothing, so the first entry counts as a new frequency. Entries of equal frequency
  // must follow each other, because only the latest frequency is kept.
  double frequency = NAN;
  std::vector<std::string> labels;
  int stackedTo = 0;  // the normal graph's next free row below the top edge

  bool IsNewFrequency(double f) { return !(f == frequency); }
  void Restart(double f) {
    frequency = f;
    labels.clear();
    stackedTo = 0;
  }
  bool Seen(const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  }
  void Remember(const std::string& label) {
    if (static_cast<int>(labels.size()) < kMaxLabelsPerFrequency) labels.push_back(label);
  }
};

void GraphListLabel(CPlotCanvas* canvas, const T_MarkPart& p, int position, int h,
                    const std::string& text, int id, T_SeenLabels* seen) {
  const int tw = canvas->TextWidth(text.c_str());
  if (p.vertical) {
    const int top = position - h / 2;
    if (top <= p.start) return;
    const int left = p.width - tw - 5;
    LabelBox(canvas, left, top, p.width - 1, top + h - 1, HITLIST_GRAPH_FREQ_LIST, id);
    canvas->TextOut(left + 2, top, text.c_str());
    return;
  }
  // Rotated labels stand below one another from the top edge: a text 40 pixels long fills rows 0
  // .. 43 and the next box starts at 43, sharing the border. Labels too near the part's start are
  // left out and take no row.
  const int left = position - h / 2;
  if (left <= p.start) return;
  const int top = seen->stackedTo;
  LabelBox(canvas, left, top, left + h - 1, top + tw + 3, HITLIST_GRAPH_FREQ_LIST, id);
  canvas->TextOutRotated(left, top + tw + 2, text.c_str(), 90);
  seen->stackedTo = top + tw + 3;
}

bool FilterIsLive(int filter) {
  const T_SoundThreadConfig& sound = UConfig.SoundThread;
  // One bit per filter: with start bits 3 and bypass bits 2, filter 0 is live and filter 1 is not.
  return (sound.StartDigitalFilter >> filter & 1) && !(sound.DigitalFilterBypass >> filter & 1);
}

// The figures of one filter in the normal orientation (frequency along x) or turned.
struct T_EdgeFigure {
  const T_MarkPart* p;
  CPlotCanvas* canvas;
  int filter;
  int s;  // ramp width
  int d;  // offset of this filter's figures
  // Draws from (along0, across0) to (along1, across1): `across` in the normal picture's rows.
  void Segment(int along0, int across0, int along1, int across1) const {
    if (p->vertical)
      Line(canvas, Turn(across0), along0, Turn(across1), along1);
    else
      Line(canvas, along0, across0, along1, across1);
  }
  // A normal row as a column of the turned scale: the bottom (w) comes to 4 - d, the middle to
  // width / 2 - d.
  int Turn(int across) const {
    // Interpolates between the two fixed rows. For filter 0 in a picture 60 wide and 400 high, v
    // is 200 and w 396, x1 is 30 and x0 4; row 298 gives 30 + 98 * -26 / 196 = 17.
    const int w = Far();
    const int v = Middle();
    const int x0 = 4 - SidewaysD(), x1 = p->width / 2 - SidewaysD();
    // Both rows meet in a picture 8 high, at 4 for filter 0, and the division below would be by
    // zero.
    if (w == v) return x1;
    return x1 + (across - v) * (x0 - x1) / (w - v);
  }
  int SidewaysD() const { return filter * std::max(p->width / 10, 1); }
  int Middle() const { return d + p->height / 2; }
  int Far() const { return d + p->height - 4; }
  void Enter(int along0, int across0, int along1, int across1, int mark) const {
    int x0 = along0, x1 = along1, y0 = across0, y1 = across1;
    if (p->vertical) {
      x0 = Turn(across0);
      x1 = Turn(across1);
      y0 = along0;
      y1 = along1;
    }
    // Corners may come in either order, since mirroring and turning reverse directions; both count
    // as inside, hence the + 1. The id packs filter and mark, so mark 2 of filter 1 is 258.
    const int left = std::min(x0, x1), top = std::min(y0, y1);
    HitList_Add(&SpecDispState.HitLists[HITLIST_FILTER_EDGES], left, top, std::abs(x1 - x0) + 1,
                std::abs(y1 - y0) + 1, filter * 256 + mark);
  }
};

}  // namespace

void DrawFreqListMarks(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis, int part,
                       int strip, T_Bitmap* bitmap, int graphMode) {
  T_MarkPart p;
  if (bitmap == nullptr || !SetUpPart(a, cfg, axis, part, strip, *bitmap, graphMode, &p)) return;
  CPlotCanvas canvas(bitmap);
  PrepareCanvas(&canvas);
  const int h = canvas.TextHeight("Q");
  T_SeenLabels seen;
  // The walk stops at the first entry above f2, so it relies on the list's rising order of
  // frequency.
  for (const T_FreqListEntry* e = FreqList_FindAtOrAbove(p.f1); e && e->frequency <= p.f2;
       e = FreqList_GetNext(e)) {
    if (e->activity[0] == 'N') continue;
    // Several entries may share a frequency. The first one not skipped draws the tick and gives
    // its box the id; later ones add only labels, and on the scale nothing.
    const bool newFrequency = seen.IsNewFrequency(e->frequency);
    if (newFrequency) seen.Restart(e->frequency);
    int position = 0;
    if (!Position(p, e->frequency - p.radio, &position)) continue;
    if (newFrequency) Tick(&canvas, p, position, HITLIST_SCALE_FREQ_LIST, e->id);
    if (!graphMode) continue;
    const std::string label = FreqListEntryLabel(e);
    if (seen.Seen(label)) continue;
    seen.Remember(label);
    GraphListLabel(&canvas, p, position, h, label, e->id, &seen);
  }
}

void DrawDecoderMarks(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis, int part,
                      int strip, T_Bitmap* bitmap, int graphMode) {
  T_MarkPart p;
  if (!SPECDISP_Peers.DecoderFrequency || bitmap == nullptr ||
      !SetUpPart(a, cfg, axis, part, strip, *bitmap, graphMode, &p))
    return;
  CPlotCanvas canvas(bitmap);
  PrepareCanvas(&canvas);
  const int h = canvas.TextHeight("Q");
  for (int channel = 0; channel < kDecoders; ++channel) {
    double hz = 0;
    int position = 0;
    // No radio frequency is taken off here, as the decoders' frequencies are used directly on the
    // audio axis. A decoder whose callback gives false is left out.
    if (!SPECDISP_Peers.DecoderFrequency(channel, &hz) || !Position(p, hz, &position)) continue;
    Tick(&canvas, p, position, HITLIST_SCALE_DECODERS, channel);
    if (!graphMode) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%d", channel + 1);
    const int w = canvas.TextWidth(text) + 4;
    if (position - w / 2 <= p.start) continue;
    if (p.vertical) {
      const int top = position - w / 2;
      LabelBox(&canvas, p.width - w - 3, top, p.width - 2, top + h, HITLIST_GRAPH_DECODERS,
               channel);
      canvas.TextOutRotated(p.width - w - 1, top + w - 2, text, 90);
    } else {
      LabelBox(&canvas, position - w / 2, 3, position + w / 2, h + 2, HITLIST_GRAPH_DECODERS,
               channel);
      canvas.TextOut(position - w / 2 + 3, 3, text);
    }
  }
}

void DrawFilterEdgeMarks(int a, const T_SpectrumDisplayConfig* cfg, const T_FreqAxis* axis,
                         int part, int strip, int filter, T_Bitmap* bitmap) {
  T_MarkPart p;
  double lo = 0, hi = 0, zero = 0;
  if (filter < 0 || filter > 1 || bitmap == nullptr ||
      !SetUpPart(a, cfg, axis, part, strip, *bitmap, false, &p) ||
      !FilterCtrl_GetPassband(filter, &lo, &hi, &zero))
    return;
  double scale = 1, offset = 0;
  int points = 0;
  GetChannelScopeMapping(a, part, &scale, &offset, &points);
  int xZero = 0, xLo = 0, xHi = 0;
  const bool zeroShown = Position(p, zero * scale + offset, &xZero);
  const bool loShown = Position(p, lo * scale + offset, &xLo);
  const bool hiShown = Position(p, hi * scale + offset, &xHi);
  const double pixelsPerHz = p.size / std::max(p.axis->FMax - p.axis->FMin, 1e-6);
  // Half of FftFilterSW in pixels: 50 Hz on 500 pixels over 5000 Hz gives 25 * 0.1 + 0.5 = 3. The
  // limits keep the slope between 1 and 5 pixels wide.
  const int s = std::clamp(
      static_cast<int>(UConfig.FftFilter[filter].FftFilterSW * 0.5 * pixelsPerHz + 0.5), 1, 5);

  CPlotCanvas canvas(bitmap);
  const int hot = SpecDispState.iHotFilterMark;
  // Hot marks use the ids that Enter stores; mark 3 is the whole band and thickens each of the
  // filter's strokes.
  const bool bandHot = hot == filter * 256 + 3;
  const uint32_t colour = !FilterIsLive(filter) ? kGrey : (filter == 0 ? kBlue : kDarkRed);
  auto pen = [&](int mark) {
    canvas.pen = T_PlotPen{colour, (hot == filter * 256 + mark || bandHot) ? 3 : 1, PLOT_PEN_SOLID};
  };
  const T_EdgeFigure fig{&p, &canvas, filter, s, filter * std::max(p.height / 10, 1)};
  const int v = fig.Middle(), w = fig.Far();
  // Along the frequency direction the ramps point outwards: towards lower frequencies first.
  const int outwards = p.vertical != p.mirror ? 1 : -1;
  const int partLow = p.vertical != p.mirror ? p.end : p.start;  // where the lowest frequency lies
  const int partHigh = p.vertical != p.mirror ? p.start : p.end;
  if (zeroShown) {
    pen(0);
    if (p.vertical)
      Line(&canvas, 4 - fig.SidewaysD(), xZero, p.width - 2, xZero);
    else
      Line(&canvas, xZero, v - 2, xZero, p.height - 2);
    if (p.vertical)
      fig.Enter(xZero - 2, v, xZero + 2, v, 0);
    else
      fig.Enter(xZero - 2, v - 2, xZero + 2, p.height - 2, 0);
  }
  if (loShown) {
    pen(1);
    // With s = 3 and the edge at 120 in the plain horizontal case, the foot is at 117: a flat
    // piece from 113 to 117, the ramp up to 120, then the top across to the upper edge, or to the
    // end of the part when that edge is off it.
    const int foot = xLo + outwards * s;
    fig.Segment(foot + outwards * 4, w, foot, w);
    fig.Segment(foot, w, xLo, v);
    fig.Segment(xLo, v, hiShown ? xHi : partHigh, v);
    fig.Enter(foot + outwards * 4, w, xLo, v, 1);
  }
  if (hiShown) {
    pen(2);
    const int foot = xHi - outwards * s;
    fig.Segment(foot - outwards * 4, w, foot, w);
    fig.Segment(foot, w, xHi, v);
    // When the low edge is shown, it has already drawn the top.
    if (!loShown) fig.Segment(xHi, v, partLow, v);
    fig.Enter(foot - outwards * 4, w, xHi, v, 2);
  }
  if (loShown || hiShown)
    fig.Enter(loShown ? xLo : partLow, v - 2, hiShown ? xHi : partHigh, v + 2, 3);
}

void ReplaceBitmapColor(T_Bitmap* bitmap, uint32_t oldColour, uint32_t newColour) {
  if (bitmap == nullptr || bitmap->isNull()) return;
  const QRgb from = PlotColourToRgb(oldColour);
  const QRgb to = PlotColourToRgb(newColour);
  // The alpha byte is forced to full before comparing, so the colour alone decides; only exact
  // matches change, and blended shades keep their value.
  for (int y = 0; y < bitmap->height(); ++y)
    for (int x = 0; x < bitmap->width(); ++x)
      if ((bitmap->pixel(x, y) | 0xFF000000u) == from) bitmap->setPixel(x, y, to);
}
