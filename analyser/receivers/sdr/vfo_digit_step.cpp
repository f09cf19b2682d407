/*
 * Steps a VFO text by reading it into whole hertz, adding or taking a power of ten picked by the
 * caret's distance from the end, and formatting the result anew.
 */
#include "analyser/receivers/sdr/vfo_digit_step.h"

#include <cctype>
#include <cstdio>

#include "analyser/scripting/cli_eval_entries.h"

std::string VfoText(long hz) {
  char text[40];
  std::snprintf(text, sizeof text, "%2ld.%06ld", hz / 1000000, hz % 1000000);
  return text;
}

long VfoTextToHz(const std::string& text, double maxMHz) {
  const double mhz = CLI_EvalExpressionString(8, text.substr(0, 38).c_str(), -1.0);
  if (mhz < 0 || mhz > maxMHz) return -1;
  // Adding a half rounds to the nearest hertz, as the product can fall just short of a whole
  // number.
  return static_cast<long>(mhz * 1000000 + 0.5);
}

bool VfoDigitStep(const std::string& text, int caret, int key, double vfoHz, double maxTypedMHz,
                  long maxHz, T_VfoStep* step) {
  if (key != VFO_KEY_UP && key != VFO_KEY_DOWN) return false;
  step->text.clear();
  const std::string t = text.substr(0, 38);
  int digits = 0;  // at the end of the text
  while (digits < static_cast<int>(t.size()) &&
         std::isdigit(static_cast<unsigned char>(t[t.size() - 1 - digits])))
    ++digits;
  long h = VfoTextToHz(t, maxTypedMHz);
  if (h < 0) h = static_cast<long>(vfoHz);
  const int right = static_cast<int>(t.size()) - caret;  // characters right of the caret
  int n = right - 1;
  // "10.123456" with the caret at 2 has 7 characters to the right and 6 end digits, so n drops
  // from 6 to 5: 100 kHz.
  if (right - 1 >= digits) --n;  // the decimal point lies right of the caret
  if (n < 0) n = 0;
  long weight = 1;
  for (int k = 0; k < n; ++k) weight *= 10;
  h += key == VFO_KEY_UP ? weight : -weight;
  if (h < 0 || h > maxHz) return true;
  step->hz = h;
  step->text = VfoText(h);
  step->caret = static_cast<int>(step->text.size()) - n - 1 - (n > 5 ? 1 : 0);
  return true;
}
