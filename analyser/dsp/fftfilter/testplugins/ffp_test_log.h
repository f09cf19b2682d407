// Test support: the record in which the test plug-ins note every call they get. The test program
// keeps it (exported under the name FfpTestHostLog); a plug-in finds it through the host handle
// of its context, so the notes outlive the plug-in library.
#pragma once

#include <atomic>

constexpr int FFP_TEST_WHERE_SLOTS = 16;

struct T_FfpTestLog {
  std::atomic<int> Init, Exit, Spectrum, TimeDomain, Display, Draw, Timer, Exec;
  std::atomic<int> Where[FFP_TEST_WHERE_SLOTS];         // FFP_ProcessTimeDomain2 calls per `where`
  std::atomic<int> WhereCount[FFP_TEST_WHERE_SLOTS];    // n of the last such call
  std::atomic<double> WhereRate[FFP_TEST_WHERE_SLOTS];  // SampleRate seen in that call
  std::atomic<int> WhereTimeSec[FFP_TEST_WHERE_SLOTS];
  std::atomic<int> WhereTimeNanosec[FFP_TEST_WHERE_SLOTS];
  std::atomic<int> SpectrumBins;   // nBins of the last FFP_ProcessSpectrum
  std::atomic<int> BlockCounter;   // BlockCounter seen by the last FFP_ProcessSpectrum
  std::atomic<int> LayoutVersion;  // as seen in FFP_Init
  std::atomic<int> StructSize;
  std::atomic<int> HostCode;
  std::atomic<int> FlagsAtInit;
  std::atomic<int> CosineTableOk;   // the table held cos(2 pi i / 32768)
  std::atomic<int> OwnModuleOk;     // PluginModule was set
  std::atomic<int> Corrupt;         // 1: the next spectrum call writes past the frame's end
  std::atomic<int> DrawPhases;      // bit n: FFP_OnDrawSpectrum was called in phase n
  std::atomic<int> DrawParts;       // bit n: ... for display part n
  std::atomic<double> DrawFreqMin;  // FreqMin and FreqMax of the last drawing record
  std::atomic<double> DrawFreqMax;
};

extern "C" T_FfpTestLog FfpTestHostLog;

// Sets every note back to 0.
void FfpTestLog_Reset();
