/*
 * Turns one spectrum into either a polyline or a series of filled rectangles, walking the pixel
 * columns of a display part from the low-frequency end. T_ValueReader hides how each data type
 * stores its amplitudes, PixelOf maps an amplitude to a pixel, and T_CurveState carries what one
 * column leaves for the next. Line points are collected during the walk and drawn together at its
 * end, while filled areas are painted as the walk proceeds. The bin cursor runs on between
 * columns, so a bin lying between two visited columns still counts towards the later one.
 */
#include "analyser/display/spectrum_curve.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include <QPoint>

#include "analyser/common/error_history.h"
#include "analyser/common/units.h"
#include "analyser/display/amplitude_extremes.h"
#include "analyser/display/amplitude_scale.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/graph_amplitude_range.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

// Start value of the reduction; a column whose minimum still holds it took in no value.
constexpr double kNone = 1e10;
constexpr int kMaxColumns = 4095;

// How the values of one data type are read.
struct T_ValueReader {
  const T_SPECTRUM* spectrum;
  int type;
  int unit;  // of the channel's FFT parameter set

  // The index counts floats for plain and complex data, so a complex pair starts at i, but whole
  // bin structures for the direction-finder and reassigned types.
  double At(int i) const {
    switch (type) {
      case SPEC_DT_COMPLEX_ARRAY: {
        const float* f = SpectrumFloats(spectrum);
        return std::sqrt(double(f[i]) * f[i] + double(f[i + 1]) * f[i + 1]);
      }
      case SPEC_DT_RDF_SPECTRUM:
        return reinterpret_cast<const T_RdfBin*>(SpectrumValueBytes(spectrum))[i].fltAmplitude;
      case SPEC_DT_REASSIGNED_SPECTRUM:
        return reinterpret_cast<const T_ReassignedBin*>(SpectrumValueBytes(spectrum))[i].fltPower;
      default:
        return SpectrumFloats(spectrum)[i];
    }
  }
  // The extremes in the channel's unit.
  double Converted(double v) const {
    // Runs after the reduction, on two values per column instead of on every bin, which gives the
    // same extremes only while the conversions keep the order of the values.
    if (type == SPEC_DT_COMPLEX_ARRAY && unit != UNIT_V_NRM) return UTL_NormalizedToUnit(v, unit);
    if (type == SPEC_DT_REASSIGNED_SPECTRUM) return UTL_PowerToUnit(v, unit);
    return v;
  }
};

bool CheckSpectrum(const T_SPECTRUM* spectrum) {
  if (!SpectrumIsValid(spectrum)) {
    ErrorHistory_AddMessage(20, 0, -1, "Plot: Invalid SPECTRUM !");
    return false;
  }
  switch (spectrum->iDataType) {
    case SPEC_DT_UNUSED:
      return false;
    case SPEC_DT_FLOAT_ARRAY:
    case SPEC_DT_COMPLEX_ARRAY:
    case SPEC_DT_RDF_SPECTRUM:
    case SPEC_DT_REASSIGNED_SPECTRUM:
      return true;
    default:
      ErrorHistory_AddMessage(20, 0, -1, "Plot: Unsupported SPECTRUM data type !");
      return false;
  }
}

int PixelOf(double value, double offset, float scale, float base) {
  // With scale -1 and base 0, a level of -50 gives pixel 50, and +20 gives -20, which becomes 0.
  // The cap at 1e9 keeps the conversion to int defined; the caller clips to the bitmap's far edge.
  const double p = (value + offset) * scale + base;
  if (!(p > 0)) return 0;  // NaN too
  return static_cast<int>(std::min(p, 1e9));
}

// Where the curve and the fill go: one point per column, the previous step's corner.
struct T_CurveState {
  std::vector<QPoint>* points = nullptr;
  size_t capacity = 0;
  // Three columns before the first one, so column 0 already counts as a step and not as a dense
  // column.
  int lastDrawnColumn = -3;
  bool havePrevious = false;
  QPoint previous;
  bool haveFill = false;
  QPoint fillPoint;  // x and y of the previous fill column
  uint32_t fillColour = 0;
  int lastColumn = -1;  // the last column in range, and where it lies
  QPoint lastPlace;

  void Add(int x, int y) {
    if (points->size() < capacity) points->emplace_back(x, y);
  }
};

}  // namespace

void PlotSpectrumCurve(T_Bitmap* bitmap, int penColour, const T_SpectrumDisplayConfig* cfg,
                       const T_FreqAxis* axis, int part, int partSelector, int drawingOptions,
                       int trackRange, const T_SPECTRUM* spectrum, double offset, int valueCount) {
  if (bitmap == nullptr || bitmap->isNull() || spectrum == nullptr || cfg == nullptr) return;
  if (!CheckSpectrum(spectrum)) return;
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, bitmap->width(), bitmap->height(), partSelector, &layout);
  SelectLayoutPart(&layout, part);
  const int n = std::min(layout.CurSize, kMaxColumns);
  if (n < 2) return;

  const int comps = std::max(spectrum->iCompsPerBin, 1);
  // Never read beyond the record, whatever count the caller passes.
  valueCount = std::clamp(valueCount, 0, spectrum->iNrOfBins * comps);
  const int channel = std::clamp(part, 0, CFG_FFT_CHANNELS - 1);
  const T_ValueReader reader{spectrum, spectrum->iDataType,
                             FftSettings(0).Params[GetFftConfigChannel(0, channel)].PhysicalUnit};

  double amplMin = 0;
  double amplMax = 0;
  int unit = 0;
  // Pixels follow the graph's bounds (automatic or configured); colours the configured range.
  GetGraphAmplitudeRange(cfg, part, &amplMin, &amplMax, &unit);
  float scale = 0;
  float base = 0;
  int span = 0;
  GetAmplitudeScale(bitmap->width(), bitmap->height(), static_cast<float>(amplMin),
                    static_cast<float>(amplMax), &scale, &base, &span);
  double colourScale = 0;
  double colourOffset = 0;
  GetColourIndexScale(part, &colourScale, &colourOffset);
  const T_LogPalette* palette = GetPaletteTable(0, ClampPaletteIndex(0, part));

  std::vector<QPoint> points;
  try {
    // A column adds at most two points: a corner and its level, or its maximum and its minimum.
    // Add stops at this size, so the vector never reallocates during the walk.
    points.reserve(2 * static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    return;
  }
  T_CurveState state;
  state.points = &points;
  state.capacity = 2 * static_cast<size_t>(n);
  CPlotCanvas canvas(bitmap);
  const bool vertical = cfg->SpectrumOrient != 0;
  const bool mirror = cfg->SpectrumMirror != 0;
  const int partEnd = layout.CurStart + layout.CurSize - 1;
  const int step = (drawingOptions & CURVE_COARSE) ? 4 : 1;
  int lastBin = -1;
  int reduceFrom = -1;
  for (int c = 0; c < n; c += step) {
    const int b = PixelToBin(axis, c) * comps;
    if (b > valueCount) break;
    if (b < 0 || b == valueCount) continue;
    const bool newBin = b != lastBin;
    lastBin = b;
    // The first column in range starts at its own bin, so bins left of the part do not enter its
    // extremes.
    if (reduceFrom < 0) reduceFrom = b;
    state.lastColumn = c;
    double vMax = -kNone;
    double vMin = kNone;
    // At 10 Hz per pixel and 5 Hz per bin, column 3 lies on bin 6 and reduces bins 5 and 6. A NaN
    // loses both comparisons and so drops out.
    if (newBin) {
      // Stepping by components leaves the extra components of a bin out of the reduction.
      for (; reduceFrom <= b; reduceFrom += comps) {
        const double v = reader.At(reduceFrom);
        vMax = std::max(vMax, v);
        vMin = std::min(vMin, v);
      }
    }
    // Reached when the column lies in the bin already taken, or met nothing but NaN. Only the
    // position along the frequency axis matters here, for extending the last level after the loop.
    if (vMin >= kNone) {
      state.lastPlace =
          vertical
              ? QPoint(0, mirror ? layout.CurStart + c : partEnd - c)
              : QPoint(mirror ? layout.CurStart + layout.CurSize - c - 1 : layout.CurStart + c, 0);
      continue;
    }
    vMax = reader.Converted(vMax);
    vMin = reader.Converted(vMin);
    // The observed range takes the values before the offset is added.
    if (trackRange) {
      TrackAmplitudeExtremes(vMin);
      TrackAmplitudeExtremes(vMax);
    }
    const bool last = c + step >= n;
    int x = 0;
    int y = 0;
    int yMin = 0;
    if (vertical) {
      x = std::min(PixelOf(vMax, offset, scale, base), bitmap->width() - 1);
      yMin = std::min(PixelOf(vMin, offset, scale, base), bitmap->width() - 1);
      y = mirror ? layout.CurStart + c : partEnd - c;
      if (y < layout.CurStart || y > partEnd) break;
    } else {
      x = mirror ? layout.CurStart + layout.CurSize - c - 1 : layout.CurStart + c;
      if (x < layout.CurStart || x > partEnd) break;
      y = std::min(PixelOf(vMax, offset, scale, base), bitmap->height() - 1);
      yMin = std::min(PixelOf(vMin, offset, scale, base), bitmap->height() - 1);
    }

    if (!(drawingOptions & CURVE_FILLED)) {
      // Columns less than 3 pixels apart are joined directly, wider gaps become steps. With bins 5
      // pixels wide at rows 20 and 60 the points are (0,20), (3,20), (3,60): the old level is held
      // up to the new bin's column. Coarse mode moves 4 columns at a time and so gives steps.
      if (c - state.lastDrawnColumn < 3 || (drawingOptions & CURVE_FULL_EXTENT)) {
        state.Add(x, y);
        if ((drawingOptions & CURVE_FULL_EXTENT) && yMin != y) {
          if (vertical)
            state.Add(yMin, y);
          else
            state.Add(x, yMin);
        }
      } else if (newBin || last) {
        if (state.havePrevious) {
          if (vertical)
            state.Add(state.previous.x(), y);
          else
            state.Add(x, state.previous.y());
        }
        // The first bin's level starts the curve, so its step is drawn too.
        state.Add(x, y);
      }
      state.previous = QPoint(x, y);
      state.havePrevious = true;
    } else if (newBin || last) {
      // An area is painted once the next bin's column is known, with the level and colour of the
      // previous one. Minimum and maximum are needed because positions can run backwards along the
      // axis.
      if (state.haveFill) {
        canvas.brushColour = state.fillColour;
        const QPoint p = state.fillPoint;
        if (vertical) {
          const int top = std::min(p.y(), y);
          const int bottom = std::max(p.y(), y);
          if (cfg->SpectrumStyleNPos == 1)
            canvas.FillRect(p.x(), top, bitmap->width(), bottom);
          else
            canvas.FillRect(0, top, p.x() + 1, bottom);
        } else {
          const int left = std::min(p.x(), x);
          const int right = std::max(p.x(), x);
          canvas.FillRect(left, p.y(), right, bitmap->height());
        }
      }
      state.haveFill = true;
      state.fillPoint = QPoint(x, y);
      // With a range of -100 to 0 dB, -40 dB gives 60 x 255 / 100 = 153. Levels outside the range
      // take the first or last colour.
      const double index = (vMax + offset) * colourScale + colourOffset;
      const int entry = static_cast<int>(std::clamp(index, 0.0, 255.0));
      state.fillColour = palette->palPalEntry[entry] & 0xFFFFFF;
    }
    state.lastDrawnColumn = c;
  }
  if (drawingOptions & CURVE_FILLED) return;
  // The last bin's level runs on to the last column in range, as the first one's starts at
  // the first column.
  if (state.havePrevious && state.lastColumn > state.lastDrawnColumn &&
      state.lastColumn - state.lastDrawnColumn >= 3 && !(drawingOptions & CURVE_FULL_EXTENT)) {
    // When the last bin starts at column 393 and reaches to 397, this point adds the flat stretch
    // between them.
    if (vertical)
      state.Add(state.previous.x(), state.lastPlace.y());
    else
      state.Add(state.lastPlace.x(), state.previous.y());
  }
  if (points.size() <= 2) return;
  canvas.pen = T_PlotPen{static_cast<uint32_t>(penColour) & 0xFFFFFF,
                         std::max<int>(cfg->SpectrumPenWidth, 1), PLOT_PEN_SOLID};
  canvas.MoveTo(points[0].x(), points[0].y());
  for (size_t i = 1; i < points.size(); ++i) canvas.LineTo(points[i].x(), points[i].y());
}
