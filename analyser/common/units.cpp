/*
 * Converts between a normalised amplitude, where 1 is full scale, and the display units, using the
 * calibrated full-scale voltage and input impedance. Single values go through ToUnit and its
 * inverse UTL_UnitToNormalized, and UTL_ConvertUnit chains the two. UTL_ConvertSampleBlock does
 * the same for arrays, with a vector path for decibels. The last part reads a prefix and unit from
 * text and returns the factor and the kind that the conversions take.
 */
#include "analyser/common/units.h"

#include <cmath>
#include <cstring>

#include "analyser/common/float_log.h"

// constinit guarantees initialisation at compile time, so the values are valid even for code that
// runs before main.
constinit T_UnitsCalibration UnitsCalibration;

namespace {

// The result for zero, negative and NaN input, so that no infinity or NaN reaches the caller.
constexpr double kDecibelOfNothing = -200.0;

struct T_Calibration {
  double vfs;  // full-scale peak voltage, V
  double r;    // input impedance, ohms
};

// Takes a copy of both values, so that one conversion, or a whole block, works with the same
// numbers even if another thread changes the calibration meanwhile.
T_Calibration CurrentCalibration() {
  return {AdcFullScaleInputVoltage.load(std::memory_order_relaxed),
          AdcInputImpedance.load(std::memory_order_relaxed)};
}

double Decibel20(double x) { return x > 0.0 ? 20.0 * std::log10(x) : kDecibelOfNothing; }
double Decibel10(double x) { return x > 0.0 ? 10.0 * std::log10(x) : kDecibelOfNothing; }

// dBµV refers to the full-scale voltage only when that is known.
double MicrovoltScale(const T_Calibration& c) { return c.vfs > 0.0 ? 1e6 * c.vfs : 1e6; }

// The voltage of 1 mW into the input impedance.
double MilliwattVolts(const T_Calibration& c) { return std::sqrt(c.r * 0.001); }

// Keeps the sign of a negative power, which has no real root: -4 gives -2.
double SignedSquareRoot(double x) { return std::copysign(std::sqrt(std::fabs(x)), x); }

// With vfs = 1 V and r = 50 ohms, the amplitude 1 is 1 V or 0 dBV. In dBm it is compared with
// sqrt(50 * 0.001) = 0.2236 V, which gives 13.01 dBm. Kinds that are not listed pass through
// unchanged.
double ToUnit(double v, T_UnitKind kind, const T_Calibration& c) {
  switch (kind) {
    case UNIT_PERCENT:
      return 100.0 * v;
    case UNIT_V:
      return v * c.vfs;
    case UNIT_P_NRM:
      return (v * c.vfs) * (v * c.vfs) / c.r;
    case UNIT_P_FS:
      return v * v;
    case UNIT_dB:
    case UNIT_dBV:
      return Decibel20(v * c.vfs);
    case UNIT_dBfs:
      return Decibel20(v);
    case UNIT_dBuV:
      return Decibel20(v * MicrovoltScale(c));
    case UNIT_dBm:
      return Decibel20(v * c.vfs / MilliwattVolts(c));
    default:
      return v;
  }
}

}  // namespace

const char* UTL_GetUnitName(T_UnitKind kind, int dBfsFlag) {
  switch (kind) {
    case UNIT_V_NRM:
      return "";
    case UNIT_PERCENT:
      return "%";
    case UNIT_V:
      return "V";
    case UNIT_P_NRM:
      return "W";
    case UNIT_P_FS:
      return "Wn";
    case UNIT_dB:
      return "dB";
    case UNIT_dBfs:
      return dBfsFlag ? "dBfs" : "dB";
    case UNIT_dBV:
      return "dBV";
    case UNIT_dBuV:
      // The micro sign here and the degree sign below are single bytes, so strlen equals the
      // number of characters shown. The parser further down compares with the same byte values.
      return "dB\xB5V";
    case UNIT_dBm:
      return "dBm";
    case UNIT_deg:
      return "\xB0";
    case UNIT_Hz:
      return "Hz";
    case UNIT_s:
    case UNIT_TIME_s:
      return "s";
    case UNIT_S_per_s:
      return "S/s";
    default:
      // Negative kinds have no unit text; other unknown ones show "?".
      return kind < 0 ? "" : "?";
  }
}

double UTL_NormalizedToUnit(double v, T_UnitKind kind) {
  return ToUnit(v, kind, CurrentCalibration());
}

// The inverse of ToUnit for amplitudes above 0. The sign is lost in the power units, whose forward
// conversion squares, and a decibel value always comes back as a positive amplitude.
double UTL_UnitToNormalized(double x, T_UnitKind kind) {
  T_Calibration c = CurrentCalibration();
  switch (kind) {
    case UNIT_PERCENT:
      return x / 100.0;
    case UNIT_V:
      return x / c.vfs;
    case UNIT_P_NRM:
      return SignedSquareRoot(x * c.r) / c.vfs;
    case UNIT_P_FS:
      return SignedSquareRoot(x);
    case UNIT_dB:
    case UNIT_dBV:
      return std::pow(10.0, x / 20.0) / c.vfs;
    case UNIT_dBfs:
      return std::pow(10.0, x / 20.0);
    case UNIT_dBuV:
      return std::pow(10.0, x / 20.0) / MicrovoltScale(c);
    case UNIT_dBm:
      return MilliwattVolts(c) * std::pow(10.0, x / 20.0) / c.vfs;
    default:
      return x;
  }
}

// p is a normalised power, the square of the amplitude, hence the square roots for the amplitude
// units and 10 log10 for the decibels.
double UTL_PowerToUnit(double p, T_UnitKind kind) {
  if (!(p >= 1e-100)) p = 1e-100;  // also a NaN
  // Together with the lower limit this keeps the decibel results between -1000 and 1000, before
  // the dBµV offset.
  if (p > 1e100) p = 1e100;
  T_Calibration c = CurrentCalibration();
  switch (kind) {
    case UNIT_PERCENT:
      return 100.0 * std::sqrt(p);
    case UNIT_V:
      return c.vfs > 0.0 ? std::sqrt(p) * c.vfs : std::sqrt(p);
    case UNIT_P_NRM:
    case UNIT_P_FS:
      return p;
    case UNIT_dB:
    case UNIT_dBfs:
    case UNIT_dBV:
    case UNIT_dBm:
      // No calibration enters here: p = 0.01 gives -20 for each of these four kinds.
      return Decibel10(p);
    // The same level as the amplitude of sqrt(p) in dBµV.
    case UNIT_dBuV:
      // With a full scale of 1 V, p = 0.01 gives -20 + 120 = 100 dBµV.
      return Decibel10(p) + Decibel20(MicrovoltScale(c));
    default:
      return std::sqrt(p);
  }
}

double UTL_ConvertUnit(double value, T_UnitKind fromKind, T_UnitKind toKind) {
  // Equal kinds return the value untouched, without rounding and without the sign loss of the way
  // through the amplitude.
  if (fromKind == toKind) return value;
  // Example: 50 per cent becomes 0.5, which is -6.02 in dBfs.
  double normalised = fromKind == UNIT_V_NRM ? value : UTL_UnitToNormalized(value, fromKind);
  return UTL_NormalizedToUnit(normalised, toKind);
}

namespace {

// Up to one vector F of values (`bytes` of them) of a decibel block: 20 log10(s * scale) as the
// logarithm of s in float precision plus the scale's decibels, `offset`. A value not above
// `floor` gives `nothing`.
template <typename F, typename I>
__attribute__((always_inline)) inline void DecibelsOfVector(const float* source, float* destination,
                                                            size_t bytes, float offset, float floor,
                                                            float nothing) {
  constexpr float kDecibelsPerNeper = 8.685889638065037f;  // 20 / ln 10
  // Lanes that the copy below does not fill hold 1, a harmless input for the logarithm; their
  // results are not copied out.
  F s = F{} + 1.0f;
  // memcpy accepts any alignment and, for the rest of a block, fewer bytes than a full vector.
  std::memcpy(&s, source, bytes);
  F log;
  LogOfFloats<F, I>(s, log);
  const F none = F{} + nothing;
  // Chooses lane by lane. The logarithm was also taken of zeros and negative values, and those
  // results are dropped here; a NaN fails the comparison and gives `nothing` too.
  const F d = s > floor ? kDecibelsPerNeper * log + offset : none;
  std::memcpy(destination, &d, bytes);
}

// 20 log10(s * scale) of a block, a vector F at a time (the analyser converts every bin of every
// spectrum; with logf on each value this took three times as long), within a few float steps of
// the double computation (1.5e-5 dB at -180 dB).
template <typename F, typename I>
__attribute__((always_inline)) inline void DecibelsOfBlock(double scale, float floor, float nothing,
                                                           int count, const float* source,
                                                           float* destination) {
  constexpr int kWidth = sizeof(F) / sizeof(float);
  // Since log(s * scale) = log(s) + log(scale), the scale costs one logarithm for the whole block.
  // It must be positive and finite, which the caller sees to.
  const float offset = static_cast<float>(20.0 * std::log10(scale));
  int i = 0;
  // Each vector is read completely before its result is written, so source and destination may be
  // the same array.
  for (; i + kWidth <= count; i += kWidth)
    DecibelsOfVector<F, I>(source + i, destination + i, sizeof(F), offset, floor, nothing);
  if (i < count) {
    // Ten values at a width of 8 leave 2, so 8 bytes are read and written and nothing behind the
    // arrays is touched.
    const size_t rest = static_cast<size_t>(count - i) * sizeof(float);
    DecibelsOfVector<F, I>(source + i, destination + i, rest, offset, floor, nothing);
  }
}

#if defined(__x86_64__)
// The same compiled for AVX2: eight floats per instruction instead of four, the same values.
__attribute__((target("avx2"))) void DecibelBlockAvx2(double scale, float floor, float nothing,
                                                      int count, const float* source,
                                                      float* destination) {
  DecibelsOfBlock<T_Float8, T_Int8>(scale, floor, nothing, count, source, destination);
}
#endif

void DecibelBlock(double scale, float floor, float nothing, int count, const float* source,
                  float* destination) {
#if defined(__x86_64__)
  // Asked at run time, because the AVX2 version would stop with an illegal instruction on a
  // processor without it.
  if (__builtin_cpu_supports("avx2"))
    return DecibelBlockAvx2(scale, floor, nothing, count, source, destination);
#endif
  DecibelsOfBlock<T_Float4, T_Int4>(scale, floor, nothing, count, source, destination);
}

// The scale of the decibel units whose value is 20 log10(v * scale), 0 for the other units.
double DecibelScale(T_UnitKind kind, const T_Calibration& c) {
  switch (kind) {
    case UNIT_dBV:
      return c.vfs;
    case UNIT_dBfs:
      return 1.0;
    case UNIT_dBuV:
      return MicrovoltScale(c);
    case UNIT_dBm:
      return c.vfs / MilliwattVolts(c);
    // UNIT_dB ends here as well: the block conversion treats it beforehand, with a floor of its
    // own.
    default:
      return 0.0;
  }
}

}  // namespace

void UTL_ConvertSampleBlock(T_UnitKind kind, int count, const float* source, float* destination) {
  if (!source || !destination) return;
  T_Calibration c = CurrentCalibration();
  // The kinds that ToUnit changes, apart from UNIT_dB, which has its own branch below.
  bool converted =
      (kind >= UNIT_PERCENT && kind <= UNIT_P_FS) || (kind >= UNIT_dBfs && kind <= UNIT_dBm);
  const double decibelScale = DecibelScale(kind, c);
  if (kind == UNIT_dB) {
    // The two limits belong together: 20 log10(1e-30) = -600, so silence gets the level of the
    // floor. That is lower than the -200 a single value gets from ToUnit. A full scale below 1e-30
    // is taken as 1.
    DecibelBlock(c.vfs < 1e-30 ? 1.0 : c.vfs, 1e-30f, -600.0f, count, source, destination);
  } else if (decibelScale > 0.0 && std::isfinite(decibelScale)) {
    DecibelBlock(decibelScale, 0.0f, static_cast<float>(kDecibelOfNothing), count, source,
                 destination);
  } else if (converted) {
    for (int i = 0; i < count; ++i) {
      destination[i] = static_cast<float>(ToUnit(source[i], kind, c));
    }
  } else if (source != destination) {
    for (int i = 0; i < count; ++i) destination[i] = source[i];
  }
}

// Gives the decibels to add to a dBfs value to get the unit: with 1 V and 50 ohms, 0 for dBV and
// 13.01 for dBm.
double UTL_GetDecibelOffsetOfUnit(T_UnitKind kind) {
  T_Calibration c = CurrentCalibration();
  // Brings every kind into 0..31, negative ones too, where % alone would stay negative: -1 becomes
  // 31, and a kind 32 higher is treated like the kind itself.
  switch ((kind % 32 + 32) % 32) {
    case UNIT_dBV:
      return Decibel20(c.vfs);
    case UNIT_dBuV:
      return Decibel20(c.vfs * 1e6);
    case UNIT_dBm:
      return Decibel20(c.vfs / MilliwattVolts(c));
    default:
      return 0.0;
  }
}

// Zero, negative values and NaN give -300 here, not the -200 of the unit conversions. The way back
// turns -300 into 1e-15, not into 0.
double UTL_ValueToDecibel(double x) { return x > 0.0 ? 20.0 * std::log10(x) : -300.0; }

double UTL_DecibelToValue(double dB) { return std::pow(10.0, dB / 20.0); }

namespace {

// Upper and lower case differ: "M" is 1e6 and "m" is 1e-3. The result 0 means that c is no prefix.
double PrefixFactor(char c) {
  switch (c) {
    case 'T':
      return 1e12;
    case 'G':
      return 1e9;
    case 'M':
      return 1e6;
    case 'k':
      return 1e3;
    case 'm':
      return 1e-3;
    case 'u':
      return 1e-6;
    case 'n':
      return 1e-9;
    case 'p':
      return 1e-12;
    case 'f':
      return 1e-15;
    default:
      return 0.0;
  }
}

// The kind of the unit behind "dB" at p; moves p behind what belongs to it.
int DecibelKind(const char*& p) {
  switch (*p) {
    case 'f':
      // p[1] may be read because p[0] is not the NUL. Both "dBf" and "dBfs" are accepted.
      p += p[1] == 's' ? 2 : 1;
      return UNIT_dBfs;
    case 'F':
      p += p[1] == 'S' ? 2 : 1;
      return UNIT_dBfs;
    case 'V':
      ++p;
      return UNIT_dBV;
    case 'm':
      ++p;
      return UNIT_dBm;
    case 'u':
    case '\xB5':
      // The "V" may be missing, so "dBu" is read as dBµV.
      p += p[1] == 'V' ? 2 : 1;
      return UNIT_dBuV;
    default:
      return UNIT_dB;
  }
}

// The unit at p; moves p behind what was consumed.
int UnitKindAt(const char*& p) {
  switch (*p) {
    case '%':
      ++p;
      return UNIT_PERCENT;
    case 'V':
      ++p;
      return UNIT_V;
    case 'W':
      if (p[1] == 'n') {
        p += 2;
        return UNIT_P_FS;
      }
      ++p;
      return UNIT_P_NRM;
    case 'H':
      // An "H" without "z" is not consumed, so the caller's cursor stays in front of it.
      if (p[1] != 'z') return 0;
      p += 2;
      return UNIT_Hz;
    case 'S':
      // "S/s" as the unit is written, and "S/S".
      if (p[1] != '/' || (p[2] != 's' && p[2] != 'S')) return 0;
      p += 3;
      return UNIT_S_per_s;
    case 's':
      ++p;
      return UNIT_s;
    case '\xB0':
      ++p;
      return UNIT_deg;
    case 'd':
      ++p;
      // At this point the "d" is already consumed, even when no "B" follows.
      if (*p != 'B') return 0;
      ++p;
      return DecibelKind(p);
    case '?':
      ++p;
      return 0;
    // Nothing is consumed, so text behind a bare number or prefix stays for the caller.
    default:
      return UNIT_V_NRM;
  }
}

}  // namespace

// Reads " kHz" as factor 1e3 and UNIT_Hz and leaves the cursor behind the "z". A prefix without a
// unit, such as "m", gives 1e-3 and UNIT_V_NRM.
int UTL_ParseUnitWithPrefix(const char** cursor, double* factor) {
  // Set before the first return, so the caller has a usable factor even without a text.
  if (factor) *factor = 1.0;
  if (!cursor || !*cursor) return UNIT_V_NRM;
  const char* p = *cursor;
  while (*p == ' ') ++p;
  // The prefix can be tested first because no unit known to UnitKindAt begins with a prefix
  // letter; "dBm", for one, begins with "d".
  double prefix = PrefixFactor(*p);
  if (prefix != 0.0) {
    ++p;
    if (factor) *factor = prefix;
  }
  int kind = UnitKindAt(p);
  *cursor = p;
  return kind;
}
