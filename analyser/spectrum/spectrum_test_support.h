// Test support of the spectrum area: records with values that tell their index, a reader of the
// records' and the buffer file's bytes written in python from the byte layout alone, the message
// log and the debug run log of a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyser/spectrum/spectrum_record.h"

// A float_array record of `bins` bins whose values, time and channel follow from `tag`:
// value[i] = tag * 10 + i, dblUnixTime = 1000 + tag, iChannel = tag % 2.
T_SPECTRUM* MakeNumberedSpectrum(int64_t tag, int bins);

// True when the record's values, time and channel are those MakeNumberedSpectrum gave `tag`.
bool HoldsNumberedValues(const T_SPECTRUM* spectrum, int64_t tag);

// Runs the python reader on a file: mode "record" prints the fields of the one record the file
// holds, mode "buffer" the header of a spectrum buffer file and every record from the end of the
// header to the first gap. One "key=value" line per field; python's own error on failure.
std::string DecodeWithPython(const std::string& mode, const std::string& path);

// The value of `key` in the reader's output ("" when missing); `occurrence` counts from 0.
std::string DecodedValue(const std::string& output, const std::string& key, int occurrence = 0);

// The lines the message log holds now (drained).
std::vector<std::string> DrainMessageLog();

// Runs `body` in a child process whose debug run log is a fresh file; gives the log's text.
std::string RunLogOfChild(void (*body)());

// The bytes of a record.
std::string RecordBytes(const T_SPECTRUM* spectrum);

// The path of a file of the area's testdata folder.
std::string TestDataFile(const std::string& name);
