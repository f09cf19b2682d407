// Test support of the plot engine: numbered records, the python reader and writer of plot files
// (testdata/plot_file_layout.py), the message log, and bitmaps drawn off-screen and saved.
#pragma once

#include <string>
#include <vector>

#include "analyser/common/bitmap.h"
#include "analyser/plots/plot_sample.h"

// Record i of the tests, as the python script makes it: time 1.7e9 + i; channel c (of
// `channels`) valid with avg i + c / 4, min avg - 1, max avg + 1; the other samples empty.
T_PlotRecord NumberedRecord(int i, int channels);

// True when channel c of the record holds the values NumberedRecord(i) gave it.
bool HoldsNumberedValues(const T_PlotRecord& record, int i, int channel);

// The path of a file in the area's testdata folder.
std::string PlotTestData(const std::string& name);

// Runs the python layout script with the arguments; its output, python's own error included.
std::string RunLayoutScript(const std::string& arguments, int* exitCode = nullptr);

// The value behind "key=" in key=value lines ("" when missing).
std::string ValueOfKey(const std::string& output, const std::string& key);

// Runs /usr/bin/python3 on a script given as text, with the arguments.
std::string RunPython(const std::string& script, const std::string& arguments,
                      int* exitCode = nullptr);

// The lines the message log holds now (drained).
std::vector<std::string> DrainMessageLog();

// True when one of the lines contains the text.
bool AnyLineContains(const std::vector<std::string>& lines, const std::string& text);

// Saves the bitmap as PNG beside the test program (for a look at it) and gives the path.
std::string SaveTestPicture(const T_Bitmap& bitmap, const std::string& name);

// The pixel at (x, y) as a 0x00BBGGRR colour.
unsigned PixelColour(const T_Bitmap& bitmap, int x, int y);
