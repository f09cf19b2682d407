// The main unit's guards and the small services it offers other modules: the integrity check of
// the user settings and the first interpreter spectrum, the line tracker, the evaluation of one
// conditional action's condition, and the callbacks of the socket layer and the rig control.
#pragma once

#include <atomic>
#include <cstdint>

struct T_SPECTRUM;

struct T_SpecMainGuards {
  std::atomic<int> iLastLine{0};  // where the GUI thread last passed (see SPECMAIN_PASSED)
  int iIntegrityFailures = 0;     // failures found since start
  int iCondErrorMessages = 0;     // condition error messages written since start (at most 20)
  // The interpreter's first spectrum reference, checked by CheckIntegrity; null while none.
  T_SPECTRUM** ppFirstInterpreterSpectrum = nullptr;
  // Shows a condition's error text in the periodic-actions window while that window is open.
  void (*ShowConditionError)(const char* text) = nullptr;
};
extern T_SpecMainGuards SpecMainGuards;

#define SPECMAIN_PASSED() SpecMainGuards.iLastLine.store(__LINE__, std::memory_order_relaxed)

// Checks and repairs the settings' guard words, the first interpreter spectrum and the
// waterfall's automatic speed; the first failure of the run is logged as "PANIC:" (debug run
// log and message log, level 20).
void CheckIntegrity(char module, int position);

// Evaluates the condition of conditional action `action` (interpreter slot 4); bit 16 of
// *options records a failure, so each run of failures is reported once. True when not 0.
bool SpecMain_EvalConditionalActionCondition(int action, const char* condition, int32_t* options);

// 0 for the device classes of the SDR-IQ/SDR-14 (-2) and the Perseus (-3), else 1.
int SpecMain_IsSoundcardInput(int deviceClass);
// Stops the audio-via-TCP server when it runs.
void SpecMain_StopAudioViaTcpServer();

// The socket layer's hooks as this program answers them (errors and progress go to the message
// log; data arriving at a server connection is read and dropped).
struct T_WsockHooks;
extern const T_WsockHooks SpecMain_WsockHooks;
