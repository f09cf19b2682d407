// Bandpass design from tabulated analog lowpass prototypes: every complex pole pair of the
// prototype is moved to the band by the lowpass-to-bandpass transform, which splits it into two
// pole pairs, and each of those becomes a two-pole digital resonator with gain 1 at the centre.
#pragma once

struct T_DspFilter;

// Results of DesignBandpassResonators besides 1 (success).
enum {
  BANDPASS_BAD_WIDTH_OR_RATE = -1,  // bandwidth or sample rate not above 0
  BANDPASS_BAD_QUALITY = -2,        // fc / bw not above 0, or more sections than the record holds
  BANDPASS_UNKNOWN_TYPE = -4,       // type outside 0 .. 7
  BANDPASS_NO_POLE_QUALITY = -10,   // the transformed pole has no real quality
  BANDPASS_NO_POLE_SPLIT = -11      // the transformed pole does not split into two frequencies
};

constexpr int BANDPASS_TYPE_COUNT = 8;

// An analog lowpass prototype normalised to a cutoff of 1 rad/s, as its complex pole pairs
// -sigma +- j omega in the order the designer uses them.
struct T_BandpassPrototype {
  const char* label;  // the circuit window's menu label; nullptr for a type without menu entry
  int poles;          // 8 or 10
  double sigma[5];
  double omega[5];
};

// The prototype of a type 0 .. 7, or nullptr.
const T_BandpassPrototype* BandpassPrototype(int type);

// Designs the bandpass into filter as a cascade of second-order sections, one per prototype
// pole (8 or 10), each with gain 1 at fc by the ideal resonator response.
//   fc: centre frequency, bw: bandwidth, fs: sample rate, all in Hz; type: prototype 0 .. 7.
// The delay line is kept. Returns 1, or a negative result above with filter left as it was.
int DesignBandpassResonators(double fc, double bw, double fs, int type, T_DspFilter* filter);
