/*
 * Maps direction-finder results to pixels through one function, RDF_AmplAzimuthToColor, in which
 * the azimuth picks the hue, the second angle the saturation and the amplitude the brightness. The
 * waterfall line and the compass disc both call it, so a bearing on the compass has the hue it has
 * in the waterfall. The compass reads the null directions from RdfSettings and the pattern from
 * RdfState, which RDF_CalcAntennaPattern fills. Dragging with the mouse writes new null directions
 * back into RdfSettings, where the next RDF_CalcAzimuthSpectrum call notices the change.
 */
#include "analyser/display/direction_colours.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyser/display/direction_finder.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/dsp/fft/dsp_maths.h"
#include "analyser/dsp/rate/nco.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

// The caller sets held before each RdfCompass_ShowAzimuthAt call; that function updates
// previousHeld and selectedNull itself, and so tells a new press from a continued drag.
T_RdfCompassState RdfCompassState;

namespace {

constexpr double kDegreesPerRadianTimes10 = 572.9577951308232;

float CosTenths(int tenths) {
  // The table holds 32768 steps per turn, so 900 tenths become index 8192. The mask wraps angles
  // beyond one turn, negative ones included.
  InitNcoCosineTable();
  return NcoCosineTable[static_cast<int>(tenths * 32768LL / 3600) & 0x7FFF];
}

float SinTenths(int tenths) {
  InitNcoCosineTable();
  const int index = static_cast<int>(tenths * 32768LL / 3600) & 0x7FFF;
  // A sine is the cosine a quarter turn earlier, and 8192 is a quarter of the table.
  return NcoCosineTable[(index - 8192) & 0x7FFF];
}

// Red sits in the lowest byte, the reverse of QRgb. The parts are not masked, so each must already
// lie in 0..255 or it spills into its neighbour.
uint32_t Rgb(int r, int g, int b, int flags = 0) {
  return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
         static_cast<uint32_t>(flags) << 24;
}

QRgb ScreenColour(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void DrawNullMarker(QPainter* p, int W, int H, float rho, double direction, QColor pen) {
  // Compass degrees run clockwise from the top, while cos and sin expect counterclockwise from the
  // right. Hence 90 - direction here, and the minus sign for y below because rows grow downwards.
  const double c = (90 - direction) * M_PI / 180;
  auto corner = [&](double radius, double angle) {
    return QPoint(static_cast<int>(W / 2 + 1 + std::cos(angle) * radius),
                  static_cast<int>(H / 2 + 1 - std::sin(angle) * radius));
  };
  const QPoint tip = corner(rho + 1, c);
  const QPoint a = corner(rho + 7, c + 0.06);
  const QPoint b = corner(rho + 7, c - 0.06);
  p->setPen(pen);
  p->drawLine(tip, a);
  p->drawLine(a, b);
  p->drawLine(b, tip);
}

}  // namespace

uint32_t RDF_AmplAzimuthToColor(const T_SpectrumDisplayConfig* cfg, float amplitude, int az,
                                int s) {
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(0, 0, &min, &max, &unit);
  // 127 is neutral for both settings: contrast gives a gain of 1, brightness a shift of 0. The
  // exponent makes contrast steep, half the value giving about a sixteenth of the gain.
  const float c = std::pow(cfg->Channels[0].ColorPalContrast / 127.0F, 4.0F);
  const float b = (cfg->Channels[0].ColorPalBrightness - 127) / 127.0F;
  double range = max - min;
  // Keeps the divisions below finite when both ends of the amplitude range coincide.
  if (range == 0) range = 1e-10;
  const auto g = static_cast<float>(127 * c / range);
  // Contrast pivots about the middle of the range, which stays at half level for any gain while
  // brightness is neutral. With a range of -100..0 and neutral settings g is 1.27 and o is 127, so
  // -50 gives L = 63.5.
  const auto o = static_cast<float>((-c * min / range - (c - 1) / 2 + (c + 1) / 2 * b) * 127);
  int l = s;
  // Folds the angle about 900, so 1000 counts as 800. A negative angle is moved up one turn, -100
  // becoming 3500, which has the same cosine as 100.
  if (l > 900) l = 1800 - l;
  if (l < 0) l += 3600;
  if (l < 0) l = 0;
  const float t = CosTenths(l);
  const float extra = RdfSettings.ExtraColourSat;
  // ExtraColourSat is the floor of the saturation: at 0.5 a second angle of 900, whose cosine is
  // 0, still gives q = 0.5.
  const float q = std::clamp(extra + (1 - extra) * t, 0.0F, 1.0F);
  // With this setup RDF_AzimuthOfPhase returns only 0..1799, so doubling spreads the half turn
  // over all hues. Opposite bearings therefore share one colour.
  if (RdfSettings.AntennaSetup == 1) az *= 2;
  const float L = std::clamp(amplitude * g + o, 0.0F, 127.0F);
  if (RdfSettings.ColourSchemeNr == 0) {
    int a = az + 225;
    if (a < 0) a += 3600;
    if (a < 0) a = 0;
    const float B = q * CosTenths(a);
    const float C = q * SinTenths(a);
    const float r3 = std::sqrt(3.0F);
    // The three values are cosines a third of a turn apart, limited to the saturation. With q = 0
    // all three parts equal L, a grey; the largest part is (1 + 1) * 127 = 254, which fits a byte.
    // For a = 0 and q = 1 only blue remains.
    const float tr = std::clamp(r3 * C - B, -q, q);
    const float tg = std::clamp(-B - r3 * C, -q, q);
    const float tb = std::clamp(2 * B, -q, q);
    return Rgb(static_cast<int>((tr + 1) * L), static_cast<int>((tg + 1) * L),
               static_cast<int>((tb + 1) * L));
  }
  int k = ((az < 0 ? az + 3600 : az) % 3600) / 14;
  // 256 entries of 14 tenths cover only 3584 of the 3600 tenths, so 3599 / 14 = 257 has to be
  // limited to entry 255.
  k = std::clamp(k, 0, 255);
  const uint32_t P = SpecDispState.Palettes[0][0].palPalEntry[k];
  // Blends the palette entry with a grey of level L. With q = 1 and L = 127 the entry comes out
  // unchanged; with q = 0 only the grey is left.
  const float a = (1 - q) * L;
  const float f = q * L / 127;
  auto channel = [&](int shift) {
    return static_cast<int>(std::min(255.0F, ((P >> shift) & 0xFF) * f + a));
  };
  return Rgb(channel(0), channel(8), channel(16), static_cast<int>(P >> 24));
}

int RDF_PaintWaterfallLine(int analyser, const T_SPECTRUM* rec, const T_SpectrumDisplayConfig* cfg,
                           int part, T_WaterfallPixel* px, int width) {
  if (rec == nullptr || rec->iDataType != SPEC_DT_RDF_SPECTRUM) return 0;
  T_FreqAxis axis;
  InitFreqAxis(analyser, part, 0, width - 1, rec->dblOffset_Hz, rec->dblBinWidth_Hz, &axis);
  const T_RdfBin* bins = SpectrumRdfBins(const_cast<T_SPECTRUM*>(rec));
  // -1 marks the first pixel, which has no predecessor and so looks at its own bin only.
  int previous = -1;
  for (int i = 0; i < width; ++i) {
    const int e = PixelToBin(&axis, i);
    if (e < 0 || e >= rec->iNrOfBins) {
      px[i] = {0, 0, 0, 0};
      // When the axis begins below the record, the first pixel inside it thus searches from bin 0.
      previous = 0;
      continue;
    }
    // Several bins may fall on one pixel, so the strongest one supplies both amplitude and angles;
    // averaging angles would blur bearings. The search starts at the previous pixel's bin and
    // stops just before this one's: from 10 to 14 it covers 10..13, and the next pixel takes up
    // 14. The step is negative where the axis runs backwards.
    const int p = previous < 0 ? e : previous;
    const int step = e >= p ? 1 : -1;
    int best = p;
    float top = -32767;
    for (int j = p;; j += step) {
      if (bins[j].fltAmplitude > top) {
        top = bins[j].fltAmplitude;
        best = j;
      }
      if (j + step == e || j == e) break;
    }
    const uint32_t c =
        RDF_AmplAzimuthToColor(cfg, top, bins[best].i16Azimuth, bins[best].i16SecondAngle);
    // Waterfall pixels are stored blue first, and blue is bits 16 to 23 of the colour.
    px[i] = {static_cast<uint8_t>((c >> 16) & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
             static_cast<uint8_t>(c & 0xFF), 0};
    previous = e;
  }
  return 1;
}

void RdfCompass_Init() { RdfCompassState = T_RdfCompassState{}; }

// Leaves room outside the circle for the ticks, which reach 1.2 times the radius, and for the
// markers and letters.
float RdfCompass_Radius(int w, int h) { return 0.35F * static_cast<float>(std::min(w, h)); }

double RdfCompass_AzimuthOfPoint(int x, int y, int w, int h) {
  // SafeAtan2 takes x before y, unlike std::atan2. A point to the left gives 180, then 90 - 180 =
  // -90, which is folded to 270.
  double a = 90 - SafeAtan2(x - w / 2, h / 2 - y) * 57.29577951308232;
  if (a > 360) a -= 360;
  if (a < 0) a += 360;
  return a;
}

void RdfCompass_ShowText(T_Bitmap* bitmap, const char* text) {
  if (bitmap == nullptr || bitmap->isNull()) return;
  QPainter painter(bitmap);
  painter.setFont(QFont("Liberation Sans", 8));
  // The opaque background wipes the previous read-out, so even a string of blanks serves to erase
  // it.
  painter.setBackgroundMode(Qt::OpaqueMode);
  painter.setBackground(QColor(0xC0, 0xC0, 0xC0));
  painter.setPen(Qt::black);
  painter.drawText(0, painter.fontMetrics().ascent(), QString::fromLatin1(text));
}

void RdfCompass_ShowAzimuthAt(T_Bitmap* bitmap, int x, int y) {
  if (bitmap == nullptr || bitmap->isNull()) return;
  // The same reduced size as in RdfCompass_Draw, so that pointer and picture share centre and
  // radius.
  const int w = bitmap->width() - 1;
  const int h = bitmap->height() - 1;
  const double a = RdfCompass_AzimuthOfPoint(x, y, w, h);
  const double d = std::hypot(x - w / 2.0, y - h / 2.0);
  const float R = RdfCompass_Radius(w, h);
  T_RdfCompassState& st = RdfCompassState;
  float* nulls[3] = {&RdfSettings.NullDirection, &RdfSettings.NullDirection2,
                     &RdfSettings.NullDirection3};
  // First call of a press: picks the closest null less than 10 degrees from the pointer. Only the
  // nulls in use, as counted by NullingCardioid, can be picked.
  if (st.held && !st.previousHeld) {
    int best = -1;
    double bestDistance = 10;
    for (int j = 0; j < 3 && j < RdfSettings.NullingCardioid; ++j) {
      double distance = std::fabs(*nulls[j] - a);
      if (distance > 360) distance -= 360;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = j;
      }
    }
    // The press must hit the band from R to R + 10 pixels, where the markers lie. Otherwise -1
    // stays for the whole press, and moving on to the ring later turns nothing.
    st.selectedNull = d >= R && d <= R + 10 ? best : -1;
  } else if (st.held && st.previousHeld && st.selectedNull >= 0 && st.selectedNull <= 2) {
    *nulls[st.selectedNull] = static_cast<float>(a);
  }
  char text[16];
  // During a drag the bearing stays visible wherever the pointer goes; without one, blanks erase
  // it outside the ring.
  if (d < R + 10 || (st.held && st.selectedNull >= 0))
    std::snprintf(text, sizeof text, "%03d\xB0", static_cast<int>(std::lround(a)));
  else
    std::snprintf(text, sizeof text, "        ");
  RdfCompass_ShowText(bitmap, text);
  st.previousHeld = st.held;
}

void RdfCompass_Draw(T_Bitmap* target, int left, int top, int width, int height) {
  if (target == nullptr || target->isNull()) return;
  if (width <= 0 || height <= 0) {
    left = top = 0;
    width = target->width();
    height = target->height();
  }
  // Everything is drawn on a separate bitmap and copied at the end, so the target never shows a
  // half-drawn compass and stays untouched outside the rectangle.
  T_Bitmap work(width, height, BITMAP_FORMAT);
  const int w = width - 1;
  const int h = height - 1;
  const float R = RdfCompass_Radius(w, h);
  const T_SpectrumDisplayConfig* cfg = &UConfig.Display[0];
  const auto level = static_cast<float>(cfg->Channels[0].AmplMax);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int dx = x - w / 2;
      const int dy = h / 2 - y;
      const float r = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      QRgb colour;
      if (r > R) {
        const bool tick = r <= 1.2F * R && (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy));
        colour = tick ? qRgb(0, 0, 0) : qRgb(0xC0, 0xC0, 0xC0);
      } else {
        // The angle may come out negative, down to about -900 in the upper left quarter;
        // RDF_AmplAzimuthToColor folds it.
        const int az =
            900 - static_cast<int>(FastAtan2f(static_cast<float>(dx), static_cast<float>(dy)) *
                                   kDegreesPerRadianTimes10);
        const int s =
            2.5F * r <= 1 ? static_cast<int>(std::acos(2.5F * r) * kDegreesPerRadianTimes10) : 0;
        colour = ScreenColour(RDF_AmplAzimuthToColor(cfg, level, az, s));
      }
      work.setPixel(x, y, colour);
    }
  }
  const int nulls = RdfSettings.NullingCardioid;
  if (nulls > 0) {
    for (int i = 0; i < RDF_PATTERN_POINTS; ++i) {
      const float p = RdfState.pattern[i];
      // Shows -40..0 dB as radius 0..R, so -20 dB lies at half the radius. Zero power gets -200 to
      // avoid the logarithm of 0 and is then skipped.
      const float d = p > 0 ? 10 * std::log10(p) : -200;
      if (!(d > -40)) continue;
      const float rho = std::min((d + 40) * R * 0.025F, R);
      if (!(rho > 1)) continue;
      const int x = static_cast<int>(w / 2 + std::sin(i * M_PI / 1800) * rho);
      const int y = static_cast<int>(h / 2 - std::cos(i * M_PI / 1800) * rho);
      if (x >= 0 && x < width && y >= 0 && y < height) work.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  {
    // The block ends this painter before the finished bitmap is copied to the target.
    QPainter painter(&work);
    painter.setFont(QFont("Liberation Sans", 8));
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(w / 2 + 4, ascent, "N");
    painter.drawText(w / 2 + 4, h - 12 + ascent, "S");
    int f = static_cast<int>(w / 2 - 1.2F * R);
    int y = h / 2 - 6;
    // Without 12 pixels left of the ticks, the letters move in to the circle's edge and below the
    // axis line. At 200 x 200 f is 15 and they stay outside; at 100 x 100 f would be 7, so it
    // becomes 14.
    if (f < 12) {
      f = static_cast<int>(w / 2 - R);
      y = h / 2 + 1;
    }
    if (f < 0) f = 0;
    painter.drawText(w - f + 3, y + ascent, "E");
    painter.drawText(f < 14 ? 2 : f - 12, y + ascent, "W");
    const float dirs[3] = {RdfSettings.NullDirection, RdfSettings.NullDirection2,
                           RdfSettings.NullDirection3};
    const QColor pens[3] = {QColor(0xAF, 0, 0), QColor(0, 0x7F, 0), QColor(0, 0, 0xCF)};
    for (int j = 0; j < 3 && j < nulls; ++j)
      DrawNullMarker(&painter, width, height, R, dirs[j], pens[j]);
  }
  QPainter onto(target);
  onto.drawImage(left, top, work);
}

void RdfColours_RegisterWithPeers() {
  SPECDISP_Peers.RdfAmplAzimuthToColor = [](double amplitude, int azimuth) {
    // Second angle 0 asks for full saturation, since this entry passes no second angle.
    return RDF_AmplAzimuthToColor(&UConfig.Display[0], static_cast<float>(amplitude), azimuth, 0);
  };
  SPECDISP_Peers.RdfCompassDraw = [](T_Bitmap* bitmap, int left, int top, int size) {
    RdfCompass_Draw(bitmap, left, top, size, size);
  };
  SPECDISP_Peers.RdfPaintWaterfallLine = RDF_PaintWaterfallLine;
}
