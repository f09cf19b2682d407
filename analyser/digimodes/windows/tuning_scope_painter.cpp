/*
 * Turns the points recorded in the shared block into one picture per call. PaintTuningScope claims
 * the block through scope_state, prepares a black or faded picture and passes a T_Frame to the one
 * painter that fits the kind. That painter draws and returns how many points it would like next
 * time. This number, limited, becomes scope_wanted, and only then is the block released for
 * recording.
 */
#include "analyser/digimodes/windows/tuning_scope_painter.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/fade_bitmap.h"
#include "analyser/common/rotated_text.h"

namespace {

const QColor TraceColours[DIGM_SCOPE_COMPONENTS] = {
    QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),   QColor(255, 255, 0),
    QColor(255, 0, 255), QColor(0, 255, 255), QColor(255, 127, 0), QColor(127, 0, 255)};
const QColor Grey(128, 128, 128);
const QColor MarkerColours[3] = {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)};

// What one picture may read of the block.
struct T_Frame {
  const T_DigimodeSharedBlock& sh;
  const T_DigimodeConfig& cfg;
  int count;  // points, 0..4096
  // W and H are the last column and row, so a 201 x 101 picture has W = 200 and H = 100.
  int width, height, W, H;
  double rate;  // points per second
  bool* drew;   // set by a picture that drew at least one point or bar
};

int Count(const T_DigimodeSharedBlock& sh) {
  return std::clamp(sh.scope_count, 0, DIGM_SCOPE_POINTS);
}

float Point(const T_Frame& f, int k, int component) { return f.sh.scope_points[k][component]; }

int ClampInt(double v, int lo, int hi) {
  // A NaN would pass through std::clamp, and its conversion to int is undefined. The clamp works
  // on doubles, so that 1e30 is limited before the conversion too.
  if (!(v == v)) return lo;  // NaN
  return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

// The largest magnitude of components 0 and 1, at least `floor`.
double Largest(const T_Frame& f, double floor) {
  // NaN points are ignored because a stands first and a < NaN is false. A floor above zero keeps
  // the division in Scaled defined.
  double a = floor;
  for (int k = 0; k < f.count; ++k)
    a = std::max({a, std::fabs(double(Point(f, k, 0))), std::fabs(double(Point(f, k, 1)))});
  return a;
}

int Traces(const T_Frame& f, QPainter& p) {
  const T_DigimodeConfig& cfg = f.cfg;
  const int pixelsPerDiv = std::max(cfg.ScopeHorzPixelPerDiv, 5);
  // With option bit 0 and a known symbol rate, one division lasts one symbol.
  const double d = (cfg.ScopeHorzOpt & 1) && cfg.symbol_rate > 0 ? 1.0 / cfg.symbol_rate
                                                                 : cfg.ScopeHorzSecPerDiv;
  // Pixels per point: 10 pixels per division of 0.1 s at 100 points per second give 10 / (0.1 *
  // 100) = 1.
  const double g = d > 0 ? pixelsPerDiv / (d * f.rate) : 1.0;
  if (cfg.ScopeHorzOpt & 2) {
    p.setPen(Grey);
    for (int x = 0; x < f.width; x += pixelsPerDiv) p.drawLine(x, 0, x, f.H);
  }
  const int n = std::clamp(f.sh.scope_components, 1, DIGM_SCOPE_COMPONENTS);
  for (int i = 0; i < n; ++i) {
    double lo = f.sh.scope_min[i], hi = f.sh.scope_max[i];
    if (f.sh.scope_mask & (1 << i)) {
      // The limits start reversed, so without points they fail the test below and -1..1 is used.
      lo = 1e30;
      hi = -1e30;
      for (int k = 0; k < f.count; ++k) {
        lo = std::min(lo, double(Point(f, k, i)));
        hi = std::max(hi, double(Point(f, k, i)));
      }
    }
    // Negated so that NaN limits from the block are replaced as well as equal or reversed ones.
    if (!(lo < hi)) {
      lo = -1.0;
      hi = 1.0;
    }
    // s is pixels per unit and z the row of the value zero.
    double s = f.H / (hi - lo);
    double z = s * hi;
    // Unless ScopeVertOpt bit 0 overlays the traces, each gets its own band: with H = 100, two
    // traces and limits -1..1, s is 25 and the zero lines lie at rows 25 and 75.
    if (!(cfg.ScopeVertOpt & 1) && n > 1) {
      s /= n;
      z = hi * s + i * f.H / static_cast<double>(n);
    }
    p.setPen(Grey);
    p.drawLine(0, ClampInt(z, 0, f.H), f.W, ClampInt(z, 0, f.H));
    p.setPen(TraceColours[i]);
    QPoint last;
    for (int k = 0; k < f.count; ++k) {
      const double x = k * g;
      if (x > f.W) break;
      const QPoint here(static_cast<int>(x), ClampInt(z - Point(f, k, i) * s, 0, f.H));
      *f.drew = true;
      if (k > 0)
        p.drawLine(last, here);
      else
        p.drawPoint(here);
      last = here;
    }
  }
  // As many points as fill the width: 201 at one pixel per point.
  return std::clamp(static_cast<int>(f.width / g), 10, DIGM_SCOPE_POINTS);
}

// Maps -a..a onto the full picture with zero at the centre and positive y upwards. For a = 2 and
// 201 x 101 pixels, the point (2, 0) lands on column 200, row 50.
QPoint Scaled(const T_Frame& f, double xValue, double yValue, double a) {
  return QPoint(ClampInt(xValue * f.W / (2 * a) + f.width / 2.0, 0, f.W),
                ClampInt(f.height / 2.0 - yValue * f.H / (2 * a), 0, f.H));
}

int XY(const T_Frame& f, QPainter& p) {
  const double a = Largest(f, 1.0);
  QPoint last;
  for (int k = 0; k < f.count; ++k) {
    const QPoint here = Scaled(f, Point(f, k, 0), Point(f, k, 1), a);
    if (k > 0) p.drawLine(last, here);
    *f.drew = true;
    last = here;
  }
  // The points that arrive in ScopeUpdateTime milliseconds: 500 ms at 1000 per second are 500. The
  // caller limits the result.
  return static_cast<int>(f.cfg.ScopeUpdateTime * f.rate * 0.001);
}

// Here component 1 runs horizontally and component 0 vertically, the reverse of XY.
int Vectors(const T_Frame& f, QPainter& p) {
  const double a = Largest(f, 1.0);
  const QPoint centre(f.width / 2, f.height / 2);
  for (int k = 0; k < f.count; ++k) {
    QPoint end = Scaled(f, Point(f, k, 1), Point(f, k, 0), a);
    if (k == 0) end.rx() = std::min(end.x() + 1, f.W);
    p.drawLine(centre, end);
    *f.drew = true;
  }
  return 10;
}

int PhaseVectors(const T_Frame& f, QPainter& p) {
  const double a = Largest(f, 0.000001);
  const double symbolRate = f.cfg.symbol_rate;
  // The symbol length in tenths of a point, at least 1. Counting in tenths keeps a fractional
  // length from drifting: at 10.5 points m is 105, and the pairs are points 0 and 10, 10 and 21,
  // 21 and 31.
  const int m =
      symbolRate > 0.01 ? std::max(static_cast<int>(10 * f.sh.scope_rate / symbolRate), 1) : 1;
  const QPoint centre(f.width / 2, f.height / 2);
  bool first = true;
  for (long j = m; j < 10L * f.count; j += m) {
    const int pk = static_cast<int>((j - m) / 10), qk = static_cast<int>(j / 10);
    if (qk >= f.count) break;
    const double p0 = Point(f, pk, 0), p1 = Point(f, pk, 1), q0 = Point(f, qk, 0),
                 q1 = Point(f, qk, 1);
    // The cross and dot products of two points one symbol apart: an unchanged phase points up, a
    // half turn down, and a quarter turn from component 0 towards component 1 points left.
    QPoint end = Scaled(f, p1 * q0 - p0 * q1, p0 * q0 + p1 * q1, a);
    if (first) end.rx() = std::min(end.x() + 1, f.W);
    first = false;
    p.drawLine(centre, end);
    *f.drew = true;
  }
  // Four symbols' worth of points, at least 20: m = 100 gives 40.
  return std::max(20, 4 * m / 10);
}

int Bars(const T_Frame& f, QPainter& p) {
  const int n = f.count;
  if (n < 1) return 10;
  // e is the gap and g the pitch from bar to bar: 8 bars on W = 200 give e = 10, g = 23 and bars
  // 13 pixels wide.
  const int e = std::min(10, f.W / (2 * n));
  const int g = (f.W - e) / n;
  double lo = f.sh.scope_min[0], hi = f.sh.scope_max[0];
  if ((f.sh.scope_mask & 1) || !(lo < hi)) {
    lo = 1e30;
    hi = -1e30;
    for (int k = 0; k < n; ++k) {
      lo = std::min(lo, double(Point(f, k, 0)));
      hi = std::max(hi, double(Point(f, k, 0)));
    }
  }
  // Bars that are all equal have no range; none is drawn, so drew stays false.
  if (hi > lo) {
    const double s = (f.H - 5) / (hi - lo);
    for (int i = 0; i < 3; ++i) {
      if (!f.sh.scope_marker_on[i]) continue;
      // A marker outside the range is left out, not moved to the edge.
      const double y = f.H - (f.sh.scope_marker[i] - lo) * s;
      if (y < 0 || y > f.H) continue;
      p.setPen(MarkerColours[i]);
      p.drawLine(0, static_cast<int>(y), f.W, static_cast<int>(y));
    }
    p.setPen(Grey);
    p.drawLine(0, f.H - 1, f.W, f.H - 1);
    T_FontDescription label{"Courier New", -12, 0};
    for (int k = 0; k < n; ++k) {
      const int left = e + k * g;
      // The limit H - 2 leaves even the lowest bar two rows high.
      const int top = ClampInt(f.H - (Point(f, k, 0) - lo) * s, 0, f.H - 2);
      QColor colour(ClampInt(Point(f, k, 1) * 255, 0, 255), ClampInt(Point(f, k, 2) * 255, 0, 255),
                    ClampInt(Point(f, k, 3) * 255, 0, 255));
      // A bar whose colour components are all zero would vanish on the black background.
      if (colour == Qt::black) colour = QColor(0, 255, 0);
      p.fillRect(QRect(QPoint(left, top), QPoint(left + g - e - 1, f.H - 1)), colour);
      *f.drew = true;
      if (g > 12) {
        char value[16];
        std::snprintf(value, sizeof value, "%d", static_cast<int>(Point(f, k, 0)));
        p.setPen(colour);
        DrawRotatedText(&p, value, &label, left + g / 2 - 10, top - 2, 90.0);
      }
    }
  }
  char text[256];
  // The block's text may lack a terminating NUL, so the copy adds its own.
  std::memcpy(text, f.sh.scope_text, 255);
  text[255] = '\0';
  if (text[0] != '\0') {
    QFont font("Liberation Mono");
    font.setPixelSize(27);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, f.width, f.height), Qt::AlignHCenter | Qt::AlignBottom,
               QString::fromLatin1(text));
  }
  return std::clamp(n, 1, DIGM_SCOPE_POINTS);
}

}  // namespace

bool TuningScope_PictureReady(const T_DigimodeSharedBlock& shared) {
  const int state =
      std::atomic_ref<const int32_t>(shared.scope_state).load(std::memory_order_acquire);
  // The acquire load above comes first, so that the counts are not read ahead of the state.
  return state >= DIGM_SCOPE_TIME_TRACE && state <= SCOPE_BARS &&
         shared.scope_count >= shared.scope_wanted;
}

void PaintTuningScope(T_DigimodeSharedBlock& sh, const T_DigimodeConfig& cfg, QImage& target,
                      double tapRate) {
  std::atomic_ref<int32_t> state(sh.scope_state);
  const int kind = state.load(std::memory_order_acquire);
  if (kind < DIGM_SCOPE_TIME_TRACE || kind > SCOPE_BARS || sh.scope_count < sh.scope_wanted) return;
  state.store(DIGM_SCOPE_DRAWING, std::memory_order_release);
  const int width = std::max(target.width(), 1), height = std::max(target.height(), 1);
  sh.scope_width = width;
  sh.scope_height = height;
  T_Bitmap picture;
  // With option bit 2 the new picture goes over the faded previous one, provided there is one.
  if ((cfg.ScopeHorzOpt & 4) && target.width() == width && target.height() == height &&
      !target.isNull()) {
    picture = target.convertToFormat(QImage::Format_RGB32);
    FadeBitmapToColor(&picture, 32, 0, 0, 0);
  } else {
    picture = QImage(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
  }
  double rate = sh.scope_rate;
  // Negated so that a NaN rate also falls back; the last value keeps the rate above zero for the
  // divisions in Traces.
  if (!(rate > 0.01)) rate = tapRate;
  if (!(rate > 0.01)) rate = 11025.0;
  bool drew = false;
  const T_Frame f{sh, cfg, Count(sh), width, height, width - 1, height - 1, rate, &drew};
  int wanted = 0;
  {
    // The inner block ends the painter before the picture is handed to target.
    QPainter p(&picture);
    p.setPen(QColor(0, 255, 0));
    switch (kind) {
      case DIGM_SCOPE_TIME_TRACE:
        wanted = Traces(f, p);
        break;
      case DIGM_SCOPE_XY_TRACE:
        wanted = XY(f, p);
        break;
      case DIGM_SCOPE_MSK_XY_TRACE:
        wanted = Vectors(f, p);
        break;
      case DIGM_SCOPE_PHASE_VECTORS:
        wanted = PhaseVectors(f, p);
        break;
      default:
        wanted = Bars(f, p);
        break;
    }
    if (!drew) p.drawText(2, p.fontMetrics().ascent() + 1, "no data ?");
  }
  sh.scope_count = 0;
  sh.scope_triggered = 0;
  // At least 1, since a wanted count of 0 would make an empty recording count as complete.
  sh.scope_wanted = std::clamp(wanted, 1, DIGM_SCOPE_POINTS - 1);
  target = picture;
  // This must stay last: the release store makes the reset counters visible before recording can
  // resume.
  state.store(DIGM_SCOPE_ARMED, std::memory_order_release);
}
