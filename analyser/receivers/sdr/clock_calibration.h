// Calibrating a receiver's A/D clock against a known reference seen on the spectrum: the two
// questions and the confirmation of both panels, with the dialogs handed in so that the steps
// run without a window in tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Asks for a text (caption, prompt, initial text); false on Cancel.
using T_PromptFn = std::function<bool(const char* caption, const char* prompt,
                                      const std::string& initial, std::string* answer)>;
// Shows the lines under the caption; true for Yes.
using T_ConfirmFn = std::function<bool(const char* caption, const std::vector<std::string>& lines)>;

// A value with at least minDecimals and at most maxDecimals decimals ("#######0.0###" is 1, 4).
std::string FormatDecimals(double value, int minDecimals, int maxDecimals);

// The SDR-IQ's calibration: reference R (SDR_IQ RefFrequency), measured M, new clock
// R / M x AdcClockFrequency when M lies within 10 % of R; on Yes the clock is stored, sent to
// the receiver and, on an SDR-IQ, written into its EEPROM. Gives the new clock, or 0 when
// nothing changed.
double SdrIq_CalibrateClock(const T_PromptFn& prompt, const T_ConfirmFn& confirm);
// The Perseus's: the same steps on PERSEUS RefFrequency and AdcClockFrequency; Yes stores the
// clock and gives it to the control.
double Perseus_CalibrateClock(const T_PromptFn& prompt, const T_ConfirmFn& confirm);
