// The sinc table and the 48-tap sinc interpolation between two samples.
#pragma once

constexpr int SINC_STEPS_PER_CROSSING = 128;
constexpr int SINC_ZERO_CROSSINGS = 24;
constexpr int SINC_TABLE_SIZE = SINC_STEPS_PER_CROSSING * SINC_ZERO_CROSSINGS + 1;  // 3073

// S[0] = 1, S[i] = sin(pi*i/128) / (pi*i/128).
extern double SincTable[SINC_TABLE_SIZE];

// The weights of SincInterpolate laid out for vector loops over the even and the odd samples
// of a signal: row k holds, in single precision, the weights of x[-23], x[-21] .. x[23] and
// of x[-22], x[-20] .. x[24] for the fraction k/128 (k = 0 .. 128).
constexpr int SINC_TAPS = 2 * SINC_ZERO_CROSSINGS;  // 48
struct alignas(64) T_SincPhase {
  float First[SINC_ZERO_CROSSINGS];   // taps 0, 2, .. 46 (x[-23 + 2t])
  float Second[SINC_ZERO_CROSSINGS];  // taps 1, 3, .. 47 (x[-22 + 2t])
};
extern T_SincPhase SincPhaseTable[SINC_STEPS_PER_CROSSING + 1];

// Fills both tables the first time it is called (the values never change, so later calls
// from any thread return at once and readers are never disturbed).
void SincTable_Init();

// Value at fraction d (clamped to 0..1) between x[0] and x[1], from x[-23] .. x[24],
// rounding d down to a 128th; no window on the sinc.
float SincInterpolate(const float* x, double d);
