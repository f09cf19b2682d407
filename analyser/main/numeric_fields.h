// Numbers in the edit fields of the main window's "Freq" page: written right-aligned with digit
// groups and the caret on a chosen digit, read back with SI letters ("1k5", "2.5M", "7,1M") and
// the power of ten of the digit at the caret; the VFO and display-range fields refreshed from the
// settings. GUI thread.
#pragma once

#include <string>

class QLineEdit;
class TAudalyx;

// The text SetNumericEditText writes: the value rounded (0.499 of the last decimal added), digit
// groups of three behind `group` (0: none), right-aligned in 10 characters, decimals + 11 with
// decimals.
std::string FormatNumericEditText(double value, int decimals, char group);
// Where the caret stands in such a text: `caret` digits left of the decimal point (or the end),
// a negative count right of it; at most before the last character.
int NumericEditCaretIndex(const std::string& text, int caret);
// The value of a field's text (at most 39 characters). G, M, k, m and u act as a decimal point
// with their scale; "," is the decimal point when the text holds no "."; any other character is
// skipped. *power gets the power of ten of the digit right of the caret index.
double ParseNumericEditText(const std::string& text, int caretIndex, int* power);

void SetNumericEditText(QLineEdit* edit, double value, int caret, int decimals, char group);
// The field's value; the step (10^power) of the digit at its caret into power and step.
double GetNumericEditValue(QLineEdit* edit, int* power, double* step);
// The font height by the field's width and text: width x 16 / (10 x length + 10), at most the
// field's height - 2, at least 9.
void FitEditFontToText(QLineEdit* edit);

// Ed_VFO, Ed_DispFc and Ed_DispSpan from the settings of display channel 0..5 (others: nothing);
// `initial` sends the VFO to the radio when the rig-control flags ask for it.
void UpdateFrequencyControls(TAudalyx* form, int channel, int initial);
void UpdateDisplayRangeEdits(TAudalyx* form, int channel);
// The radio reported a frequency: the VFO follows it when SDR Options bit 0x20 is set.
void ApplyVfoFromRig(TAudalyx* form, double frequency);
// 1 when the caller may go on (the channel's "One Pixel per FFT bin" is off, or turned off now).
int AskToTurnOffOnePixelPerBin(TAudalyx* form, int channel);
// 1 when the input device has a frequency the VFO field tunes.
int InputHasTunableFrequency();
