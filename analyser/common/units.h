// Units of the analyser's signal levels and the conversions between them. A normalised amplitude
// v is 1.0 at the converter's full scale; a power ratio p is v squared. The conversions use the
// converter's calibration (the user settings AdcFullScaleInputVoltage and AdcInputImpedance).
// Texts are Windows-1252 (the micro sign 0xB5, the degree sign 0xB0).
#pragma once

#include <atomic>

using T_UnitKind = int;
inline constexpr T_UnitKind UNIT_V_NRM = 1;     // normalised amplitude (no unit text)
inline constexpr T_UnitKind UNIT_PERCENT = 2;   // "%" of full scale
inline constexpr T_UnitKind UNIT_V = 3;         // "V" at the converter input
inline constexpr T_UnitKind UNIT_P_NRM = 4;     // "W" into the input impedance
inline constexpr T_UnitKind UNIT_P_FS = 5;      // "Wn", power relative to full scale
inline constexpr T_UnitKind UNIT_dB = 8;        // "dB"
inline constexpr T_UnitKind UNIT_dBfs = 9;      // "dBfs" (or "dB")
inline constexpr T_UnitKind UNIT_dBV = 10;      // "dBV"
inline constexpr T_UnitKind UNIT_dBuV = 11;     // "dBµV"
inline constexpr T_UnitKind UNIT_dBm = 12;      // "dBm"
inline constexpr T_UnitKind UNIT_deg = 16;      // "°"
inline constexpr T_UnitKind UNIT_Hz = 17;       // "Hz"
inline constexpr T_UnitKind UNIT_s = 18;        // "s"
inline constexpr T_UnitKind UNIT_TIME_s = 19;   // "s", formatted as "min" or "hrs" when long
inline constexpr T_UnitKind UNIT_S_per_s = 20;  // "S/s", samples per second

// The module's whole state: the calibration, set by the settings code (user settings
// "AdcFullScaleInputVoltage", volts, and "AdcInputImpedance", ohms). The names below stand for
// its fields.
struct T_UnitsCalibration {
  std::atomic<double> fullScaleInputVoltage{1.0};
  std::atomic<double> inputImpedance{600.0};
};

extern constinit T_UnitsCalibration UnitsCalibration;

inline std::atomic<double>& AdcFullScaleInputVoltage = UnitsCalibration.fullScaleInputVoltage;
inline std::atomic<double>& AdcInputImpedance = UnitsCalibration.inputImpedance;

// The unit text of a kind; kind 9 gives "dBfs" only when `dBfsFlag` is non-zero, else "dB".
// Kinds 0, 6, 7, 13..15 and unknown positive kinds give "?", negative kinds "".
const char* UTL_GetUnitName(T_UnitKind kind, int dBfsFlag);

// A normalised amplitude in the unit, a value in the unit as a normalised amplitude, and a power
// ratio in the unit. A decibel of a non-positive argument is -200; unknown kinds convert as the
// identity (a power ratio as its square root). The power ratio is held within 1e-100..1e100.
double UTL_NormalizedToUnit(double v, T_UnitKind kind);
double UTL_UnitToNormalized(double x, T_UnitKind kind);
double UTL_PowerToUnit(double p, T_UnitKind kind);

// A value of one unit in another, through the normalised amplitude.
double UTL_ConvertUnit(double value, T_UnitKind fromKind, T_UnitKind toKind);

// Normalised samples into the unit (source and destination may be the same array): kinds 2..5
// and 9..12 as UTL_NormalizedToUnit; kind 8 gives 20 log(s Vfs), with Vfs 1 when it is below
// 1e-30, and -600 for samples not above 1e-30; other kinds copy.
void UTL_ConvertSampleBlock(T_UnitKind kind, int count, const float* source, float* destination);

// The decibels that a dB unit lies above full scale (dBV, dBµV, dBm; 0 for the others); the
// kind is taken modulo 32.
double UTL_GetDecibelOffsetOfUnit(T_UnitKind kind);

// 20 log x, -300 for x not above 0; and back.
double UTL_ValueToDecibel(double x);
double UTL_DecibelToValue(double dB);

// Reads an optional SI prefix (T G M k m u n p f, stored in `factor` when given, else 1) and a
// unit at the cursor (blanks skipped) and gives its kind: "%" 2, "V" 3, "W" 4, "Wn" 5, "dB" 8,
// "dBf"/"dBfs"/"dBF"/"dBFS" 9, "dBV" 10, "dBu"/"dBuV"/"dBµ"/"dBµV" 11, "dBm" 12, "°" 16,
// "Hz" 17, "s" 18, "S/s" or "S/S" 20. No unit gives 1 and consumes nothing; "?" and a "d"
// without "B" are consumed and give 0, an "H" without "z" or an "S" without "/s" give 0
// unconsumed.
int UTL_ParseUnitWithPrefix(const char** cursor, double* factor);
