/*
 * Turns a chosen reference into the texts and algorithm number that the window puts into its
 * fields. SRCalib_PresetFor compares the frequency with fixed values first, then looks for an MSK
 * bit rate in the text, and returns an unknown preset if both fail. The functions keep no state
 * and only read the constant tables.
 */
#include "analyser/receivers/calibration/window/srcalib_presets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

const char* const SRCalib_References[SRCALIB_REFERENCES] = {
    "1 Hz [GPS 1pps, see help]",  "5000.0000  [OCXO; GPS]",    "10000.0000 [OCXO; GPS]",
    "11904.7619 [\"Alpha\" f1]",  "12648.8095 [\"Alpha\" f2]", "14880.9524 [\"Alpha\" f3]",
    "15625.00000 [TV sync]",      "16400.0 [JXN, MSK200]",     "16800.0 [FTA, MSK100]",
    "18300.0 [HWU, MSK200]",      "19580.0 [GBZ, MSK200]",     "20270.0 [ICV, MSK200]",
    "20900.0 [FTA, MSK100]",      "22100.0 [GQD, MSK100]",     "23400.00006 [DHO38, MSK200]",
    "24000.0 [NAA, MSK200]",      "25200.0 [NML, MSK200]",     "60000.0 [MSF, time sigs]",
    "77500.0 [DCF77, time sigs]", "19000.0 [stereo pilot]",
};

// The algorithm numbers in the presets count along this list from 0: 3 is the GPS entry with NMEA,
// so the order matters.
const char* const SRCalib_AlgorithmNames[5] = {"Decimator + phase meter",
                                               "Goertzel filters (narrow bw)", "MSK demodulator",
                                               "GPS sync w/ NMEA decoder", "GPS sync without NMEA"};

namespace {

// 12 MHz, 12.75 MHz and 15 MHz divided by 1008, and the figures the list shows of them.
struct T_Alpha {
  double shown, exact;
};
constexpr T_Alpha kAlpha[] = {
    {11904.7619, 12e6 / 1008.0}, {12648.8095, 12.75e6 / 1008.0}, {14880.9524, 15e6 / 1008.0}};

bool Near(double a, double b) { return std::fabs(a - b) <= 0.01; }

}  // namespace

double SRCalib_MskBitRate(const std::string& text) {
  const size_t at = text.find("MSK");
  if (at == std::string::npos) return 0.0;
  // strtod stops at the first character that is no number, so "MSK200]" gives 200, and "MSK"
  // without digits gives 0.
  return std::strtod(text.c_str() + at + 3, nullptr);
}

double SRCalib_ExactReference(double value) {
  // Equality is intended: only the listed figure is replaced, and a frequency typed slightly
  // differently stays as entered.
  for (const T_Alpha& a : kAlpha)
    if (value == a.shown) return a.exact;
  return value;
}

T_RefPreset SRCalib_PresetFor(double value, const std::string& text) {
  T_RefPreset p;
  p.known = true;
  if (Near(value, 1.0)) {
    p.algorithm = 3;
    p.periodicity = "9600";
    p.updateCycle = "1";
    p.bandwidth = "1";
    return p;
  }
  for (double f : {5000.0, 10000.0, 15625.0, 19000.0}) {
    if (!Near(value, f)) continue;
    p.algorithm = 1;
    p.updateCycle = "10";
    p.bandwidth = "3.0";
    return p;
  }
  for (double f : {60000.0, 77500.0}) {
    if (!Near(value, f)) continue;
    p.algorithm = 1;
    p.updateCycle = "10";
    p.bandwidth = "1.0";
    return p;
  }
  for (const T_Alpha& a : kAlpha) {
    if (!Near(value, a.shown)) continue;
    p.algorithm = 1;
    p.periodicity = "0.27777777";
    p.updateCycle = "60";
    p.bandwidth = "1.5";
    p.ppmLimit = "5.0";
    return p;
  }
  const double bitRate = SRCalib_MskBitRate(text);
  if (bitRate > 0.0) {
    p.algorithm = 2;
    char number[32];
    std::snprintf(number, sizeof number, "%.15g", bitRate);
    p.periodicity = number;
    p.updateCycle = "10";
    // The bandwidth is one and a half times the bit rate, cut to a whole number: 100 gives "150".
    std::snprintf(number, sizeof number, "%d", static_cast<int>(bitRate * 3 / 2));
    p.bandwidth = number;
    return p;
  }
  return T_RefPreset{};
}
