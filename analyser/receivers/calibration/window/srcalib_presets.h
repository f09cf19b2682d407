// The calibration window's lists and the presets a chosen reference brings: the known
// transmitters and signals, the algorithm names, and the exact "Alpha" frequencies.
#pragma once

#include <string>

inline constexpr int SRCALIB_REFERENCES = 20;
extern const char* const SRCalib_References[SRCALIB_REFERENCES];
extern const char* const SRCalib_AlgorithmNames[5];

// What choosing a reference sets; a field left empty (or negative) stays as it is.
struct T_RefPreset {
  bool known = false;  // the reference matched a row of the preset table
  int algorithm = -1;
  std::string periodicity;  // texts as the edits get them ("" clears the field)
  std::string updateCycle;
  std::string bandwidth;
  std::string ppmLimit;  // "" leaves the limit
};

// The preset for a reference of the value (Hz), whose text may name "MSK" and a bit rate.
T_RefPreset SRCalib_PresetFor(double value, const std::string& text);
// The exact fraction for a value equal to one of the rounded "Alpha" figures, else the value.
double SRCalib_ExactReference(double value);
// The bit rate after "MSK" in the text, 0 when there is none.
double SRCalib_MskBitRate(const std::string& text);
