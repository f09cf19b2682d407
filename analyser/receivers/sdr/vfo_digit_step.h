// The VFO edit of both receiver panels: its text format, and stepping the digit right of the
// caret with the cursor keys or the mouse wheel.
#pragma once

#include <string>

inline constexpr int VFO_KEY_UP = 38;
inline constexpr int VFO_KEY_DOWN = 40;

// n Hz as "%2ld.%06ld" of the MHz and the Hz within them.
std::string VfoText(long hz);

struct T_VfoStep {
  long hz;           // the new frequency
  std::string text;  // in the VFO format
  int caret;         // before the same digit as before the step
};

// One step of the digit right of the caret (the decimal point skipped) for the key: the text
// (at most 38 characters used) read as MHz within 0..maxTypedMHz, else the VFO frequency, is the
// start. False when the key is not Up or Down (nothing consumed); true when consumed, with *step
// filled only when the result lies within 0..maxHz (check step->text empty otherwise).
bool VfoDigitStep(const std::string& text, int caret, int key, double vfoHz, double maxTypedMHz,
                  long maxHz, T_VfoStep* step);

// The VFO text as a frequency in Hz when it holds MHz within 0..maxMHz; -1 otherwise.
long VfoTextToHz(const std::string& text, double maxMHz);
