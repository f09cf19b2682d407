// The log that the test libraries write into: one line per call, and the samples they were sent.
// The test program exports the two C functions; the libraries find them at run time.
#pragma once

#include <string>
#include <vector>

extern "C" void AioTestLog_Add(const char* line);
extern "C" void AioTestLog_Samples(const float* values, int count);

void AioTestLog_Clear();
std::vector<std::string> AioTestLog_Lines();
std::vector<float> AioTestLog_Written();
// The lines that begin with `prefix`, in order.
std::vector<std::string> AioTestLog_LinesStartingWith(const std::string& prefix);
