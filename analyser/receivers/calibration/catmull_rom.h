// The Catmull-Rom cubic through four neighbouring points, by which the pulse detector, its NMEA
// decoder and the scope interpolate between samples.
#pragma once

// The cubic through p0..p3 between p1 (t = 0) and p2 (t = 1).
double CatmullRom(double p0, double p1, double p2, double p3, double t);
// Its root within 0..1 by regula falsi (tolerance 1e-10, at most 50 steps); false when p1 and p2
// have the same sign.
bool CatmullRomRoot(double p0, double p1, double p2, double p3, double* root);
