/*
 * Evaluates a cubic between two samples and finds its zero crossing by shrinking a bracket around
 * it.
 */
#include "analyser/receivers/calibration/catmull_rom.h"

#include <cmath>

double CatmullRom(double p0, double p1, double p2, double p3, double t) {
  return 0.5 * ((2.0 * p1) + (-p0 + p2) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
}

bool CatmullRomRoot(double p0, double p1, double p2, double p3, double* root) {
  double lo = 0.0, hi = 1.0, flo = p1, fhi = p2;
  if (flo * fhi > 0.0) return false;
  double t = 0.0;
  for (int step = 0; step < 50; ++step) {
    // Equal ends leave nothing to divide by; with p1 = p2 = 0 the root is t = 0.
    t = fhi == flo ? lo : lo - flo * (hi - lo) / (fhi - flo);
    const double f = CatmullRom(p0, p1, p2, p3, t);
    if (std::fabs(f) < 1e-10) break;
    if ((f < 0.0) == (flo < 0.0)) {
      lo = t, flo = f;
    } else {
      hi = t, fhi = f;
    }
  }
  *root = t;
  return true;
}
