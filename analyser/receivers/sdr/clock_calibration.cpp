/*
 * Runs the clock calibration of two receivers through one common routine that differs only in its
 * texts, its reference setting and its starting clock. Calibrate asks, checks and computes, and
 * returns 0 for every way out without a new clock. The two public functions store a positive
 * result in MConfig first and then hand it to the receiver control, if there is one. The reference
 * entered is written straight into UConfig, even when the calibration is then abandoned.
 */
#include "analyser/receivers/sdr/clock_calibration.h"

#include <cstdio>

#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

struct T_CalibrationTexts {
  const char* firstCaption;
  const char* firstPrompt;
  const char* secondCaption;
  const char* confirmCaption;
  // Builds the confirmation's lines from the new and the old clock.
  std::vector<std::string> (*lines)(double calculated, double previous);
};

std::vector<std::string> SdrIqLines(double n, double old) {
  return {"Write the new 'calibrated' sample rate", " to the SDR's EEPROM memory ?",
          " Calculated ADC clock: " + FormatDecimals(n, 0, 1) + " Hz .",
          " Previous ADC clock  : " + FormatDecimals(old, 0, 1) + " Hz ."};
}

std::vector<std::string> PerseusLines(double n, double old) {
  return {"Use the new 'calibrated' ADC clock frequency ?",
          " Calculated ADC clock: " + FormatDecimals(n, 0, 3) + " Hz .",
          " Previous ADC clock  : " + FormatDecimals(old, 0, 3) + " Hz ."};
}

// The common steps; gives the new clock or 0.
double Calibrate(const T_CalibrationTexts& t, double* reference, double clock,
                 const T_PromptFn& prompt, const T_ConfirmFn& confirm) {
  std::string entry;
  // Cancel here leaves the stored reference as it was.
  if (!prompt(t.firstCaption, t.firstPrompt, FormatDecimals(*reference, 1, 4), &entry)) return 0;
  const double r = CLI_EvalExpressionString(8, entry.c_str(), *reference);
  *reference = r;
  // The entry is already stored by now: a 0 ends the calibration but remains as the reference.
  if (r <= 0) return 0;
  std::string measured;
  // Shows the entry as typed, not its value: "1e7" stays "1e7".
  const std::string second = "Enter measured frequency (ideal:" + entry + ")";
  if (!prompt(t.secondCaption, second.c_str(), entry, &measured)) return 0;
  const double m = CLI_EvalExpressionString(8, measured.c_str(), r);
  // Written as a negated range so that a NaN is refused too. For a reference of 10000000 the
  // measurement must lie between 9000000 and 11000000.
  if (!(m > 0.9 * r && m < 1.1 * r)) return 0;
  // A reading above the reference means the clock is slower than assumed: 10000000 / 10000150 *
  // 66666667 gives about 66665667.
  const double n = r / m * clock;
  return confirm(t.confirmCaption, t.lines(n, clock)) ? n : 0;
}

}  // namespace

// Rounds to maxDecimals first, then strips trailing zeros down to minDecimals: 0.5 with 2 and 5
// goes from "0.50000" to "0.50".
std::string FormatDecimals(double value, int minDecimals, int maxDecimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", maxDecimals, value);
  std::string s = text;
  const size_t point = s.find('.');
  // Without a point, as with maxDecimals 0, trailing zeros belong to the number and must stay.
  if (point == std::string::npos) return s;
  size_t keep = s.size();
  while (keep > point + 1 + static_cast<size_t>(minDecimals) && s[keep - 1] == '0') --keep;
  if (keep == point + 1) --keep;  // no decimals left: no point either
  return s.substr(0, keep);
}

double SdrIq_CalibrateClock(const T_PromptFn& prompt, const T_ConfirmFn& confirm) {
  static const T_CalibrationTexts texts = {
      "Calibrate SDR ADC clock frequency", "Enter the nominal reference frequency",
      "Calibrate SDR ADC clock frequency", "SDR Clock Calibration", SdrIqLines};
  const double n = Calibrate(texts, &UConfig.SdrIq.RefFrequency, MConfig.SdrIqAdcClockFrequency,
                             prompt, confirm);
  if (n <= 0) return 0;
  MConfig.SdrIqAdcClockFrequency = n;
  // The setting above is kept even when no control exists to take the clock.
  if (SdrReceivers.sdr14 != nullptr) SdrReceivers.sdr14->SetClockFrequency(n, true);
  return n;
}

double Perseus_CalibrateClock(const T_PromptFn& prompt, const T_ConfirmFn& confirm) {
  static const T_CalibrationTexts texts = {
      "Calibrate SDR ADC clock frequency", "Enter reference frequency",
      "Calibrate Perseus ADC clock frequency", "SDR Clock Calibration", PerseusLines};
  double clock = MConfig.PerseusAdcClockFrequency;
  // A clock that is not set counts as 80 MHz for this calculation; the setting itself changes only
  // after Yes.
  if (clock <= 0) clock = 80000000.0;
  const double n = Calibrate(texts, &UConfig.Perseus.RefFrequency, clock, prompt, confirm);
  if (n <= 0) return 0;
  MConfig.PerseusAdcClockFrequency = n;
  if (SdrReceivers.perseus != nullptr) SdrReceivers.perseus->SetAdcClock(n);
  return n;
}
