// The main timer's own state in one record: the tick counters, the pass's guard and time budget,
// the countdowns and latches of the per-tick duties, what the status line and the clock showed
// last, and the values the change detection compares against. GUI thread.
#pragma once

#include <cstdint>

#include "analyser/common/cpu_load.h"
#include "analyser/display/display_state.h"
#include "analyser/settings/user_config.h"

inline constexpr int MAIN_STREAM_NO_RECONNECT = -1;

// Hooks of windows and modules the pass serves that are not built into the program yet; an
// empty entry is skipped (the duty has nothing to do).
struct T_MainTimerHooks {
  void (*AudioViaTcpOnTimer)() = nullptr;
  void (*HttpServerOnTimer)(double now) = nullptr;
  int (*ScheduleCheckDue)(int localSecond) = nullptr;  // seconds to its next event, -1 none
  int (*PeriodicActionsCheckDue)(int utcSecond, double now) = nullptr;  // 0 due now
  // The two non-modal questions; the answer comes back through OnOverloadAnswer and
  // OnSampleRateAnswer (1 Yes, 0 No or Cancel).
  void (*AskOverload)(const char* text) = nullptr;
  void (*AskSampleRate)(const char* text) = nullptr;
  // Whether another window of this program has the focus (the hot keys of the macro buttons
  // fire only then while the main window is inactive) and whether a key code is down in it.
  bool (*OtherWindowOfOursFocused)() = nullptr;
  bool (*KeyDown)(int virtualKey) = nullptr;
  void (*CheckMacroButtonHotkeys)(int hotkey) = nullptr;
  // The sample-rate calibrator's difference between GPS time and PC time (s) and the age of its
  // last measurement (s); 0 while it has none. Empty: the GPS decoder's own difference is taken.
  int (*CalibratorClockDifference)(double* seconds, double* age) = nullptr;
};
extern T_MainTimerHooks MainTimerHooks;

struct T_MainTimerState {
  int iGlobalTicks = 0;  // every tick, also during the countdown
  int iTimerTicks = 0;   // every tick; above 16383 it becomes 255
  bool fInTimer = false;
  double dblBudgetDeadline = 0;  // high-resolution seconds
  double dblLastPassStart = 0;
  int64_t llTickInterval_us = 0;
  int iGpsClockCountdown = 0;
  int fGpsClockRefused = 0;
  int iGpsUpdateSent = -1;  // the GPS decoder's position update last sent to the map program
  int iHotkeyLatch[16] = {};
  int iStreamReconnect = MAIN_STREAM_NO_RECONNECT;
  int fWebStreamPanelOpenedAutomatically = 0;
  int64_t llSecondShown = -1;
  int iNextEventShown = -1;
  int fOverloadShown = 0;
  int fSampleRateAsked = 0;
  long lAskedRate = 0;
  int iRecorderStatusShown = -1;
  int iCaptionCountdown_ms = 0;
  int iFilePosShown = -1, iFileLenShown = -1, iPlaylistIndexShown = -1;
  int iCondAccumulator_ms = 0;
  // Second half.
  // The first analyser's FFT and display records as the pass saw them last (compared byte for
  // byte; nothing seen before the first pass, which therefore counts as a change).
  bool fRecordsSeen = false;
  T_FftConfig FftSeen{};
  T_SpectrumDisplayConfig DisplaySeen{};
  double dblCalibratedRateSeen = -1;
  int64_t llCapacitySeen = -1;
  int iChannelShown = -1;
  double dblDecoderFreqSeen[4] = {};     // the digital-mode channels' frequencies (Hz)
  int iDigitalFilterSeen[2] = {-1, -1};  // StartDigitalFilter, DigitalFilterBypass
  int iRigVfoChangesSeen = 0;            // the radio's frequency reports last applied
  int iSlowDutyCounter = 0;
  int iFlushCounter = 0;
  int iFlushes = 0;  // how often the buffer file was flushed
  int iStopIndicatorSeen = 0;
  int iAcquisitionShown = -2;
  int iStatusTime_ms[SPECDISP_STATUS_SLOTS] = {};  // display time per slot, 0 no limit
  int iRotationIndex = 0;
  int iButtonCapacity = 40;  // characters the progress button shows
  int64_t llFileSecondsShown = -1;
  int iLoggedKbShown = -1;
  int iGraphHold_ms = 0;
  int iCpuLoad = 0;           // percent of all processors, read by the web receiver
  T_CpuTimes CpuTimesSeen{};  // the processors' counters at the last reading
  int iScopePointsSeen = -1;  // the radio scope's point count last seen
  int iRunsDone = 0;          // passes that reached their end
  // The pass's own stopwatch, summed since the start (nanoseconds): every pass after the
  // countdown, the analysis step inside it (the live pump or the file's tick) and the handing of
  // the changed display pictures to the screen, so that the rest, the timer's bookkeeping, can be
  // told apart from the signal's work and the painting.
  int64_t llPassTime_ns = 0;
  int64_t llAnalysisTime_ns = 0;
  int64_t llDisplayTime_ns = 0;
  // Whether the main window could be seen (shown, not minimised) on the last pass; true until a
  // pass looked, so that code called without the timer shows what it makes.
  bool fWindowSeen = true;
  double dblNextFrame = 0;    // high-resolution seconds: when the next display frame is due
  double dblRefreshRate = 0;  // Hz, of the main window's screen (0: not asked yet)
};

// What the pass may do for the screen, decided once at its start and handed to the duties:
// work whose only output is on screen (captions, read-outs, the pictures handed to the labels)
// runs only while the window can be seen; what changes continuously (the captions of changing
// macro buttons) only on a display frame, at most once per refresh of the screen.
struct T_ScreenPass {
  bool seen = true;    // the main window can be seen
  bool again = false;  // ... and could not on the pass before: bring everything up to date
  bool frame = true;   // a display frame is due
};
// The screen part of a pass starting at `now` (high-resolution seconds); remembers what it found
// in MainTimer. `refreshRate` is the screen's refresh in Hz (0 or less: 60).
T_ScreenPass MainTimer_ScreenPass(bool seen, double now, double refreshRate);
extern T_MainTimerState MainTimer;

// A status slot with a display time (0: without limit).
void MainTimer_ShowStatus(int slot, const char* text, int time_ms);
// A short notice for the user (a result, a failure): shown at once in the status line for 10 s.
void MainTimer_ShowNotice(const char* text);
// The answers of the two non-modal questions.
void MainTimer_OnOverloadAnswer(int yes);
void MainTimer_OnSampleRateAnswer(int yes);
