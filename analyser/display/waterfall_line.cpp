#include "analyser/display/waterfall_line.h"

#include <QColor>
#include <algorithm>
#include <cstring>

#include "analyser/common/tracked_heap.h"
#include "analyser/display/amplitude_bar.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/visual_agc.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/display/watch_traces.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kMinPartPixels = 5;
constexpr int kGapPixels = 3;  // drawn behind every part but the last, up to the separator

// Writes pixels in one of the bitmap's formats.
class CPixelWriter {
 public:
  // The picture is detached once for the line (asking it for a row per pixel cost more than
  // the pixel).
  explicit CPixelWriter(T_Bitmap* bitmap)
      : bitmap_(bitmap),
        bits_(Bitmap_BitsPerPixel(*bitmap)),
        data_(bitmap->bits()),
        stride_(bitmap->bytesPerLine()) {}

  void Put(int x, int y, const T_WaterfallPixel& p) {
    uchar* row = data_ + y * stride_;
    switch (bits_) {
      case 8:
        row[x] = p.index;
        break;
      case 15:
        Store16(row, x, (p.blue >> 3) | ((p.green << 2) & 0x3E0) | ((p.red << 7) & 0x7C00));
        break;
      case 16:
        Store16(row, x, (p.blue >> 3) | ((p.green << 3) & 0x7E0) | ((p.red << 8) & 0xF800));
        break;
      case 24:
        Store24(row + 3 * x, p);
        break;
      case 32: {
        // The byte behind the colour is the alpha of the 32-bit formats: opaque.
        uchar* q = row + 4 * x;
        q[0] = p.blue;
        q[1] = p.green;
        q[2] = p.red;
        q[3] = 0xFF;
        break;
      }
      default:
        bitmap_->setPixelColor(x, y, QColor(p.red, p.green, p.blue));
        break;
    }
  }

 private:
  static void Store16(uchar* row, int x, int value) {
    const uint16_t v = static_cast<uint16_t>(value);
    std::memcpy(row + 2 * x, &v, 2);
  }
  void Store24(uchar* q, const T_WaterfallPixel& p) const {
    if (bitmap_->format() == QImage::Format_RGB888) {
      q[0] = p.red;
      q[1] = p.green;
      q[2] = p.blue;
    } else {
      q[0] = p.blue;
      q[1] = p.green;
      q[2] = p.red;
    }
  }

  T_Bitmap* bitmap_;
  int bits_;
  uchar* data_;
  qsizetype stride_;
};

// Where the pixels of one part go for line `lineIndex`.
struct T_LinePlace {
  bool vertical;
  bool mirror;
  int lineWidth;
  int timePos;    // first row (horizontal axis) or column (vertical axis) of the line
  int freqLimit;  // last pixel along the frequency direction that may be written
  int timeLimit;  // last row or column inside the bitmap
};

T_LinePlace PlaceLine(const T_SpectrumDisplayConfig* cfg, const T_Bitmap& bitmap, int lineIndex) {
  T_LinePlace place;
  place.vertical = cfg->SpectrumOrient != 0;
  place.mirror = cfg->SpectrumMirror != 0;
  place.lineWidth = cfg->WaterLineWidth;
  const int widthLimit = std::min(bitmap.width() - 1, WATERFALL_MAX_LINE_PIXELS - 1);
  if (place.vertical) {
    place.timePos = widthLimit - lineIndex * place.lineWidth - (place.lineWidth - 1);
    place.freqLimit = bitmap.height() - 1;
    place.timeLimit = bitmap.width() - 1;
  } else {
    place.timePos = lineIndex * place.lineWidth;
    place.freqLimit = widthLimit;
    place.timeLimit = bitmap.height() - 1;
  }
  return place;
}

// Writes `length` pixels from `start` along the frequency direction, entry k of the buffer at
// start + k, or at start + n - 1 - k when `reversed`; pixels past the buffer's n entries (the
// gap) repeat the part's edge pixel.
void WritePart(CPixelWriter* writer, const T_LinePlace& place, int start, int length,
               const T_WaterfallPixel* buffer, int n, bool reversed) {
  const int end = std::min(start + length - 1, place.freqLimit);
  for (int pos = std::max(start, 0); pos <= end; ++pos) {
    const int k = std::min(pos - start, n - 1);
    const T_WaterfallPixel& pixel = buffer[reversed ? n - 1 - k : k];
    for (int t = 0; t < place.lineWidth; ++t) {
      const int timePos = place.timePos + t;
      if (timePos < 0 || timePos > place.timeLimit) continue;
      if (place.vertical)
        writer->Put(timePos, pos, pixel);
      else
        writer->Put(pos, timePos, pixel);
    }
  }
}

void DrawAmplitudeBar(CPixelWriter* writer, const T_LinePlace& place,
                      const T_FreqScaleLayout& layout, const T_SPECTRUM* spectrum,
                      T_WaterfallPixel* buffer) {
  const int start = layout.PartStart[FREQSCALE_BAR_PART];
  const int size = layout.PartSize[FREQSCALE_BAR_PART];
  // A vertical bar counts its positions from its far end.
  for (int k = 0; k < size; ++k) {
    const int position = place.vertical ? size - k : k;
    const uint32_t colour = AmplBarPixelColour(spectrum, &layout, position);
    buffer[k] =
        T_WaterfallPixel{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                         static_cast<uint8_t>(colour), 255};
  }
  WritePart(writer, place, start, size, buffer, size, false);
}

const T_SPECTRUM* PartSpectrum(int part, const T_SPECTRUM* const spectra[], int count,
                               const T_SPECTRUM* correlogram) {
  if (part == CFG_CORRELOGRAM_PART) return correlogram;
  if (spectra == nullptr || count < 1) return nullptr;
  if (part < count && spectra[part] != nullptr) return spectra[part];
  return spectra[0];
}

}  // namespace

void DrawWaterfallLine(int a, T_SpectrumDisplayConfig* displayCfg, T_Bitmap* bitmap, int lineIndex,
                       const T_SPECTRUM* const spectra[], int spectrumCount,
                       const T_SPECTRUM* correlogramSpectrum) {
  if (bitmap == nullptr || bitmap->isNull() || displayCfg == nullptr) return;
  displayCfg->WaterLineWidth = std::clamp(displayCfg->WaterLineWidth, 1, 2);
  CPixelWriter writer(bitmap);
  const T_LinePlace place = PlaceLine(displayCfg, *bitmap, lineIndex);
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(a, bitmap->width(), bitmap->height(), 0, &layout);
  const int lastInUse = GetFreqScaleCount(a);
  const T_SPECTRUM* first = spectrumCount > 0 && spectra ? spectra[0] : nullptr;
  const T_SPECTRUM* second = spectrumCount > 1 && spectra ? spectra[1] : nullptr;

  for (int part = 0; part < FREQSCALE_PARTS; ++part) {
    const int size = layout.PartSize[part];
    if (size < kMinPartPixels) continue;
    auto* buffer = static_cast<T_WaterfallPixel*>(
        UTL_NamedMalloc("RGBpixel", size * static_cast<int>(sizeof(T_WaterfallPixel)) + 4));
    if (buffer == nullptr) return;  // the rest of the line waits for memory
    if (part == FREQSCALE_BAR_PART) {
      DrawAmplitudeBar(&writer, place, layout, first, buffer);
    } else {
      const T_SPECTRUM* spectrum = PartSpectrum(part, spectra, spectrumCount, correlogramSpectrum);
      const double agc = VisualAgcOffset(displayCfg, spectrum, part);
      WaterfallColoursFromSpectrum(a, spectrum, second, displayCfg, agc, part, buffer, size);
      const int length = part < lastInUse ? size + kGapPixels : size;
      // A horizontal line runs up in frequency from the part's start, a vertical one from its
      // end; the mirror turns either round.
      const bool reversed = place.vertical != place.mirror;
      WritePart(&writer, place, layout.PartStart[part], length, buffer, size, reversed);
    }
    UTL_free(buffer);
  }
  const int barStart = layout.PartStart[FREQSCALE_BAR_PART];
  const int barSize = layout.PartSize[FREQSCALE_BAR_PART];
  if (barSize > 0 && displayCfg->AmplBarShowChannelsFromWatchWindow &&
      SpectrumHeaderIsSound(first)) {
    const int x = place.vertical ? place.timePos : barStart;
    const int y = place.vertical ? barStart : place.timePos;
    DrawWatchTraces(displayCfg, bitmap, x, y, barSize, first->dblUnixTime);
  }
}

QRect WaterfallLineRect(const T_SpectrumDisplayConfig* displayCfg, const T_Bitmap& bitmap,
                        int lineIndex) {
  const T_LinePlace place = PlaceLine(displayCfg, bitmap, lineIndex);
  const QRect line = place.vertical ? QRect(place.timePos, 0, place.lineWidth, bitmap.height())
                                    : QRect(0, place.timePos, bitmap.width(), place.lineWidth);
  return line & bitmap.rect();
}
