#include "analyser/dsp/filters/remez_designer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>

#include "analyser/common/tracked_heap.h"

thread_local char RemezMessage[256];

namespace {

constexpr int kGridDensity = 16;    // grid points per extremal frequency
constexpr int kMaxIterations = 40;  // exchange iterations before giving up on convergence
constexpr int kMaxGridSize = 2000;  // a larger grid means the request makes no sense
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The work memory of one design; every array comes from the tracked heap and is freed when the
// design returns, whichever way it returns.
struct RemezWork {
  double* grid = nullptr;     // grid frequencies, G + 1
  double* desired = nullptr;  // desired response on the grid, G + 1
  double* weight = nullptr;   // weight on the grid, G + 1
  double* error = nullptr;    // weighted error on the grid, G + 1
  int* ext = nullptr;         // grid indices of the extremal frequencies, r + 2
  double* taps = nullptr;     // sampled optimal response, r + 2
  double* x = nullptr;        // cos(2 pi f) at the extremal frequencies, r + 2
  double* y = nullptr;        // response values at the extremal frequencies, r + 2
  double* ad = nullptr;       // barycentric weights, r + 2
  int* found = nullptr;       // extrema found by one search, 2 r

  ~RemezWork() {
    for (void* p : {(void*)grid, (void*)desired, (void*)weight, (void*)error, (void*)ext,
                    (void*)taps, (void*)x, (void*)y, (void*)ad, (void*)found})
      UTL_free(p);
  }

  // False when a block cannot be had (the tracked heap counts sizes in int).
  bool Allocate(int gridSize, int r) {
    const int64_t gridBytes = (int64_t)(gridSize + 1) * sizeof(double);
    const int64_t extremalBytes = ((int64_t)r + 2) * sizeof(double);
    if (2 * extremalBytes > std::numeric_limits<int>::max()) return false;
    grid = (double*)UTL_NamedMalloc("RemezGri", (int)gridBytes);
    desired = (double*)UTL_NamedMalloc("Remez_D", (int)gridBytes);
    weight = (double*)UTL_NamedMalloc("Remez_W", (int)gridBytes);
    error = (double*)UTL_NamedMalloc("Remez_E", (int)gridBytes);
    ext = (int*)UTL_NamedMalloc("RemezExt", (int)(((int64_t)r + 2) * sizeof(int)));
    taps = (double*)UTL_NamedMalloc("RemezTap", (int)extremalBytes);
    x = (double*)UTL_NamedMalloc("Remez_x", (int)extremalBytes);
    y = (double*)UTL_NamedMalloc("Remez_y", (int)extremalBytes);
    ad = (double*)UTL_NamedMalloc("Remez_a", (int)extremalBytes);
    found = (int*)UTL_NamedMalloc("RemezEx1", (int)(2 * (int64_t)r * sizeof(int)));
    if (!grid || !desired || !weight || !error || !ext || !taps || !x || !y || !ad || !found)
      return false;
    for (int i = 0; i <= gridSize; i++) grid[i] = desired[i] = weight[i] = error[i] = 0.0;
    return true;
  }
};

// The problem as the exchange sees it.
struct RemezProblem {
  int numtaps;
  bool evenSymmetry;  // bandpass type; differentiator and Hilbert are odd-symmetric
  int r;              // number of extremal frequencies minus one
  int gridSize;       // G, the points of the dense grid in use
  double delta;       // grid step
};

// Truncates toward zero; a value that is not a number counts as 0 and the result saturates,
// so absurd band edges end in the grid-size checks instead of undefined conversions.
int64_t TruncateSaturated(double v) {
  if (!(v == v)) return 0;
  if (v >= 1e15) return (int64_t)1e15;
  if (v <= -1e15) return -(int64_t)1e15;
  return (int64_t)v;
}

int ClampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return (int)v;
}

int PredictGridSize(int r, int numband, const double* bands) {
  int64_t size = 0;
  for (int b = 0; b < numband; b++)
    size += TruncateSaturated(2.0 * r * kGridDensity * (bands[2 * b + 1] - bands[2 * b]) + 0.5);
  return ClampToInt(size);
}

// Fills the grid band by band and returns the number of points written (at most capacity).
int BuildGrid(const RemezProblem& p, int numband, const double* bands, const double* desired,
              const double* weights, RemezWork& w, int capacity) {
  int j = 0;
  for (int b = 0; b < numband; b++) {
    double lower = bands[2 * b];
    const double upper = bands[2 * b + 1];
    // sin() vanishes at 0: an odd-symmetric response cannot be asked for there
    if (!p.evenSymmetry && b == 0 && lower < p.delta) lower = p.delta;
    const int64_t k = TruncateSaturated((upper - lower) / p.delta + 0.5);
    const int first = j;
    for (int64_t i = 0; i < k && j < capacity; i++, j++) {
      w.grid[j] = lower + (double)i * p.delta;
      w.desired[j] = desired[b];
      w.weight[j] = weights[b];
    }
    if (j > first) w.grid[j - 1] = upper;  // a band without points must not move another's
  }
  return j;
}

// A differentiator's desired gain is the slope of its response (gain per unit of frequency),
// and where it is not zero the error is weighted relative to the desired response.
void MakeDifferentiator(const RemezProblem& p, RemezWork& w) {
  for (int i = 0; i < p.gridSize; i++) {
    if (w.desired[i] > 0.0001) w.weight[i] /= w.grid[i];
    w.desired[i] *= w.grid[i];
  }
}

// Rewrites desired response and weight so that the exchange works on a plain cosine
// polynomial whatever the symmetry and the parity of the length.
void ToCosinePolynomialForm(const RemezProblem& p, RemezWork& w) {
  const bool oddLength = p.numtaps % 2 != 0;
  if (p.evenSymmetry && oddLength) return;
  for (int i = 0; i < p.gridSize; i++) {
    const double f = w.grid[i];
    double c;
    if (p.evenSymmetry)
      c = std::cos(std::numbers::pi * f);
    else if (oddLength)
      c = std::sin(kTwoPi * f);
    else
      c = std::sin(std::numbers::pi * f);
    w.desired[i] /= c;
    w.weight[i] *= c;
  }
}

int ClampIndex(int i, int size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

bool InGrid(int i, int size) { return i >= 0 && i < size; }

// x, barycentric weights and the response values at the current extremal frequencies.
void ComputeParameters(const RemezProblem& p, RemezWork& w) {
  const int r = p.r;
  for (int i = 0; i <= r; i++)
    w.x[i] = InGrid(w.ext[i], p.gridSize) ? std::cos(kTwoPi * w.grid[w.ext[i]]) : 0.0;

  // Interleaved passes keep the running product from over- or underflowing for large r.
  const int ld = (r - 1) / 15 + 1;
  for (int i = 0; i <= r; i++) {
    double product = 1.0;
    for (int j = 0; j < ld; j++)
      for (int k = j; k <= r; k += ld)
        if (k != i) product *= 2.0 * (w.x[i] - w.x[k]);
    if (std::fabs(product) < 0.00001) product = 0.00001;
    w.ad[i] = 1.0 / product;
  }

  double numerator = 0.0, denominator = 0.0, sign = 1.0;
  for (int i = 0; i <= r; i++) {
    const int e = ClampIndex(w.ext[i], p.gridSize);
    double wt = w.weight[e];
    if (std::fabs(wt) < 1e-30) wt = 1e-30;
    numerator += w.ad[i] * w.desired[e];
    denominator += sign * w.ad[i] / wt;
    sign = -sign;
  }
  const double delta = std::fabs(denominator) > 1e-30 ? numerator / denominator : 1e30;

  sign = 1.0;
  for (int i = 0; i <= r; i++) {
    const int e = ClampIndex(w.ext[i], p.gridSize);
    const double wt = w.weight[e] < 1e-30 ? 1e-30 : w.weight[e];
    w.y[i] = w.desired[e] - sign * std::min(delta, 1e30) / wt;
    sign = -sign;
  }
}

// The response of the current cosine polynomial at frequency f (barycentric Lagrange form).
double InterpolateResponse(const RemezProblem& p, const RemezWork& w, double f) {
  const double c = std::cos(kTwoPi * f);
  double numerator = 0.0, denominator = 0.0;
  for (int i = 0; i <= p.r; i++) {
    const double d = c - w.x[i];
    if (std::fabs(d) < 1e-7) return w.y[i];
    const double t = w.ad[i] / d;
    denominator += t;
    numerator += t * w.y[i];
  }
  return numerator / denominator;
}

void ComputeError(const RemezProblem& p, RemezWork& w) {
  for (int i = 0; i < p.gridSize; i++)
    w.error[i] = w.weight[i] * (w.desired[i] - InterpolateResponse(p, w, w.grid[i]));
}

bool IsExtremum(const double* e, int i, int size) {
  const bool hasLeft = i > 0, hasRight = i + 1 < size;
  if (hasLeft && hasRight)
    return (e[i] >= e[i - 1] && e[i] > e[i + 1] && e[i] > 0.0) ||
           (e[i] <= e[i - 1] && e[i] < e[i + 1] && e[i] < 0.0);
  if (!hasLeft && !hasRight) return e[i] != 0.0;
  const double neighbour = hasLeft ? e[i - 1] : e[i + 1];
  return (e[i] > 0.0 && e[i] > neighbour) || (e[i] < 0.0 && e[i] < neighbour);
}

// Drops one entry from the list of extrema so that the remaining ones alternate in sign and
// the weakest go first.
void RemoveOneExtremum(const double* e, int* found, int& count, int surplus) {
  int smallest = 0;
  bool alternates = true;
  for (int j = 1; j < count; j++) {
    if (std::fabs(e[found[j]]) < std::fabs(e[found[smallest]])) smallest = j;
    if ((e[found[j]] > 0.0) == (e[found[j - 1]] > 0.0)) {
      alternates = false;
      break;
    }
  }
  if (alternates && surplus == 1)
    smallest = std::fabs(e[found[count - 1]]) < std::fabs(e[found[0]]) ? count - 1 : 0;
  for (int j = smallest; j + 1 < count; j++) found[j] = found[j + 1];
  count--;
}

// New extremal frequencies from the local extrema of the error. When fewer than r + 1 are found
// the remaining ones keep their previous indices.
void SearchExtrema(const RemezProblem& p, RemezWork& w) {
  int count = 0;
  for (int i = 0; i < p.gridSize && count < 2 * p.r; i++)
    if (IsExtremum(w.error, i, p.gridSize)) w.found[count++] = i;
  while (count > p.r + 1) RemoveOneExtremum(w.error, w.found, count, count - (p.r + 1));
  for (int i = 0; i < count; i++) w.ext[i] = w.found[i];
}

bool Converged(const RemezProblem& p, const RemezWork& w) {
  double largest = 0.0, smallest = std::numeric_limits<double>::max();
  for (int i = 0; i <= p.r; i++) {
    const double e = InGrid(w.ext[i], p.gridSize) ? std::fabs(w.error[w.ext[i]]) : 0.0;
    largest = std::max(largest, e);
    smallest = std::min(smallest, e);
  }
  return largest > 1e-50 && (largest - smallest) / largest < 0.0001;
}

// Moves the extremal frequencies, starting evenly spread over the grid, until the weighted
// error has (nearly) the same size at all of them. False when that did not happen in time.
bool RunExchange(const RemezProblem& p, RemezWork& w) {
  for (int i = 0; i <= p.r; i++) w.ext[i] = (int)((int64_t)i * (p.gridSize - 1) / p.r);
  for (int iteration = 0; iteration < kMaxIterations; iteration++) {
    ComputeParameters(p, w);
    ComputeError(p, w);
    SearchExtrema(p, w);
    if (Converged(p, w)) return true;
  }
  return false;
}

// Samples the optimal response at the N/2 + 1 frequencies k/N and undoes the cosine-form factor.
void SampleResponse(const RemezProblem& p, RemezWork& w) {
  const int n = p.numtaps;
  const bool oddLength = n % 2 != 0;
  for (int i = 0; i <= n / 2; i++) {
    double c = 1.0;
    if (p.evenSymmetry && !oddLength)
      c = std::cos(std::numbers::pi * i / n);
    else if (!p.evenSymmetry)
      c = oddLength ? std::sin(kTwoPi * i / n) : std::sin(std::numbers::pi * i / n);
    w.taps[i] = InterpolateResponse(p, w, (double)i / n) * c;
  }
}

// Impulse response of a linear-phase filter from its amplitude response a[k] at k/N.
void FrequencySample(int n, bool evenSymmetry, const double* a, double* h) {
  const double m = (n - 1) / 2.0;
  const bool oddLength = n % 2 != 0;
  const int last = oddLength ? (n - 1) / 2 : n / 2 - 1;
  for (int t = 0; t < n; t++) {
    const double x = kTwoPi * (t - m) / n;
    double v;
    if (evenSymmetry) {
      v = a[0];
      for (int k = 1; k <= last; k++) v += 2.0 * a[k] * std::cos(k * x);
    } else {
      v = oddLength ? 0.0 : a[n / 2] * std::sin(std::numbers::pi * (t - m));
      for (int k = 1; k <= last; k++) v += 2.0 * a[k] * std::sin(k * x);
    }
    h[t] = v / n;
  }
}

int Report(int result, const char* message) {
  std::snprintf(RemezMessage, sizeof RemezMessage, "%s", message);
  return result;
}

int RefuseSmallGrid(int gridSize) {
  std::snprintf(RemezMessage, sizeof RemezMessage,
                "Suspiciously small gridsize (%d). Results may be invalid.", gridSize);
  return REMEZ_GRID_TOO_SMALL;
}

}  // namespace

int RemezDesign(double* h, int numtaps, int numband, const double* bands, const double* desired,
                const double* weights, int type) {
  RemezMessage[0] = '\0';
  RemezProblem p{};
  p.numtaps = numtaps;
  p.evenSymmetry = type == REMEZ_BANDPASS;
  p.r = numtaps / 2;
  if (numtaps % 2 != 0 && p.evenSymmetry) p.r++;

  // No taps or no bands leave nothing to design: the grid counts as empty.
  int gridSize = (numtaps < 1 || numband < 1) ? 0 : PredictGridSize(p.r, numband, bands);
  if (gridSize < numband || gridSize < 1) return RefuseSmallGrid(gridSize);
  if (gridSize > kMaxGridSize)
    return Report(REMEZ_GRID_TOO_LARGE, "Suspiciously large gridsize. Results are invalid.");
  if (!p.evenSymmetry) gridSize--;
  p.delta = 0.5 / (kGridDensity * p.r);

  RemezWork w;
  if (!w.Allocate(gridSize, p.r))
    return Report(REMEZ_NO_MEMORY, "Not enough memory for the work arrays.");
  const int filled = BuildGrid(p, numband, bands, desired, weights, w, gridSize + 1);
  p.gridSize = std::min(gridSize, filled);
  if (p.gridSize < 1) return RefuseSmallGrid(p.gridSize);
  if (!p.evenSymmetry && numtaps % 2 != 0 && w.grid[p.gridSize - 1] > 0.5 - p.delta)
    w.grid[p.gridSize - 1] = 0.5 - p.delta;

  if (type == REMEZ_DIFFERENTIATOR) MakeDifferentiator(p, w);
  ToCosinePolynomialForm(p, w);

  if (!RunExchange(p, w)) Report(1, "Reached maximum iteration count. Results may be bad.");

  ComputeParameters(p, w);
  SampleResponse(p, w);
  FrequencySample(numtaps, p.evenSymmetry, w.taps, h);
  return 1;
}
