// Test support of the display area: a known settings state, spectra from value lists, a palette
// whose entries tell their index, a fake file analysis that fixes the sample rate, and the
// numpy model of the waterfall colours.
#pragma once

#include <string>
#include <vector>

#include "analyser/common/bitmap.h"
#include "analyser/spectrum/spectrum_record.h"

// Zeroed settings with one analyser input connected, line width 1, every display channel
// showing 0..4000 Hz and -100..0 dB; the display module initialised; no peers.
void ResetDisplayTestState();

// Pretends that a file of the given rate is analysed (0: no file analysis).
void SetAnalysedFileRate(double rate);

// A float_array (or complex_array) record of the values (pairs for complex), bin 0 at
// offsetHz, binWidth apart. The caller deletes it.
T_SPECTRUM* MakeValueSpectrum(const std::vector<float>& values, double binWidth,
                              double offsetHz = 0, int dataType = SPEC_DT_FLOAT_ARRAY);

// Adjusted palette (a, channel): entry i = red i, green 255 - i, blue (37 i) mod 256.
void FillTestPalettes();
uint32_t TestPaletteEntry(int index);  // 0x00BBGGRR

// Runs the numpy model of testdata/waterfall_model.py on the key=value lines and the values
// (one float per line after the line "values"), and gives the expected pixel colours as
// 0x00RRGGBB words, one per pixel.
std::vector<uint32_t> ModelLineColours(const std::string& parameters,
                                       const std::vector<float>& values);

// Runs testdata/<script> with the (already quoted) arguments and the text on its standard input;
// gives its output, or fails the test and gives "" when it did not exit with 0.
std::string RunDisplayModel(const std::string& script, const std::string& arguments,
                            const std::string& input = "");
// The numbers of a text, in order.
std::vector<double> ParseNumbers(const std::string& text);
// The lines waiting in the message log, taken out of it.
std::vector<std::string> TakeMessages();
// A fresh folder under /tmp, removed by the caller.
std::string MakeTempFolder();

// The colours of row y (or column x when `column`) as 0x00RRGGBB words, from `start` on.
std::vector<uint32_t> BitmapRun(const T_Bitmap& bitmap, int fixed, int start, int count,
                                bool column = false);
