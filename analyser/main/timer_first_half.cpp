// The first half of the main timer's pass, in its order.
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_start.h"
#include "analyser/display/windows/second_spectrogram.h"
#include "analyser/main/adapt_config.h"
#include "analyser/common/clock.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/main/analyser_pump.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/automation_wiring.h"
#include "analyser/main/command_line.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_duties.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/shutdown.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/rig_scope_spectra.h"
#include "analyser/main/status_icons.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/receivers/gps/gps_decoder.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/playlist_form.h"
#include "analyser/streams/windows/webstream_form.h"

namespace {

bool SoundThreadExists() {
  return SPECMAIN_Peers.SoundThreadExists && SPECMAIN_Peers.SoundThreadExists();
}
int StopIndicator() {
  return SPECMAIN_Peers.SoundThreadStopIndicator ? SPECMAIN_Peers.SoundThreadStopIndicator() : 0;
}

bool EndEarly() { return StartupState.fTerminating != 0; }

// Step 3: the PC clock from GPS, at most every 5 s. A difference of more than 600 s plus the
// configured offset, from either source, is never applied (a wrong fix must not move the clock
// by hours); a refusal of the system is reported once and not tried again.
void GpsClock(int interval) {
  if (MainTimer.iGpsClockCountdown > 0) --MainTimer.iGpsClockCountdown;
  if (!(UConfig.Gps.Options & 0x200) || MainTimer.iGpsClockCountdown > 0 || GpsDec_ClockSetFailed())
    return;
  T_GpsDecoderState gps;
  GpsDec_ReadState(&gps);
  if (!gps.timeValid || !gps.dateValid) return;
  double difference = gps.clockDifference;
  double calibrator = 0, age = 0;
  if (MainTimerHooks.CalibratorClockDifference &&
      MainTimerHooks.CalibratorClockDifference(&calibrator, &age) && age < 10)
    difference = calibrator;
  const double offset = UConfig.Gps.SecondsAddedToGPStoSyncSystemTime;
  if (std::fabs(difference) > 600 + offset) return;
  MainTimer.iGpsClockCountdown = 5000 / interval;
  if (TIM_SetSystemTimeUTC(TIM_GetCurrentUTC_sec() - difference + offset)) return;
  if (!MainTimer.fGpsClockRefused) DEBUG_Printf("SetSystemTime refused to set date and time !");
  MainTimer.fGpsClockRefused = 1;
  GpsDec_SetClockSetFailed(true);
}

// Step 4: each new GPS position goes to the map program, unless a file is analysed.
void GpsTrack() {
  if (!(UConfig.Gps.Options & 0x40) || Analysis.iFileInputMode != FILE_INPUT_NONE) return;
  double lat = 0, lon = 0, masl = 0, kmh = 0;
  int update = 0;
  GpsDec_GetPosition(nullptr, &lat, &lon, &masl, &kmh, &update, nullptr, nullptr);
  if (update == MainTimer.iGpsUpdateSent) return;
  MainTimer.iGpsUpdateSent = update;
  char command[200];
  SendGpsTrackPoint(lat, lon, masl, kmh, command, sizeof command);
}

// The sound thread's report that it read the analysed file or stream to its end.
void LatchEndOfInput() {
  if (Analysis.iFileInputMode >= FILE_INPUT_CHAIN_NO_PLAYBACK &&
      SoundModule.FileInputRunState.load() == 3)
    Analysis.fEndOfInput = 1;
}

// Step 9: a command-line step waits for the end of an audio file, stream or serial input.
bool InputAllowsCommandLine() { return !IsFileOrStreamInput() || Analysis.fEndOfInput.load() != 0; }

// Step 14: the lines the sound thread and the stream readers left in the message ring go into
// the web-stream panel's log, oldest first (copied under the ring's lock, logged outside it).
void DrainMessageRing() {
  if (AnalysisInputHooks.StreamLog == nullptr || Webstream_State.logPaused) return;
  std::vector<T_SoundThdLine> lines;
  {
    std::lock_guard<std::mutex> lock(SoundThdRing.Mutex);
    int write = SoundThdRing.iWrite;
    if (write < 0 || write >= SOUNDTHD_RING_LINES) write = 0;
    int& read = SoundThdRing.iRead;
    if (read < 0 || read >= SOUNDTHD_RING_LINES) read = 0;
    for (; read != write; read = (read + 1) % SOUNDTHD_RING_LINES)
      lines.push_back(SoundThdRing.Lines[read]);
  }
  for (const T_SoundThdLine& line : lines) AnalysisInputHooks.StreamLog(line.level, line.text);
}

void EndOfInput(TAudalyx* form) {
  T_AnalysisState& s = Analysis;
  if (!IsFileOrStreamInput() || !s.fEndOfInput.load() || s.fEndOfInputHandled || s.fPlaybackPaused)
    return;
  const bool stream = SoundModule.InputKind.load() == SOUND_IN_STREAM;
  if (stream && (UConfig.WebStreams.Options & 0x1000)) {
    if (MainTimer.iStreamReconnect > 0) return;
    CloseAnalysedInput("conn reset");
    if (!Webstream_IsPanelVisible()) MainTimer.fWebStreamPanelOpenedAutomatically = 1;
    Webstream_ShowPanel(form);
    StreamClientMessageCallback(1, "Input stream broke down, auto re-connect in ~ 10 seconds...");
    MainTimer.iStreamReconnect = 10000 / form->Timer1->interval();
    return;
  }
  if (PlayNextListEntry(&AudioPlaylist, FILE_INPUT_ANALYSE_AND_PLAY)) {
    s.fEndOfInput = 0;
  } else if (!RestartPlaylist()) {
    CloseAudioInputFile();
    SoundModule.InputRunning = 0;
    s.fEndOfInputHandled = 1;
  }
}

// Step 18: the playlist window follows the analysed file's position, length and entry.
void FileStatus() {
  C_AnyAudioFileIO& f = SoundModule.InputFile;
  int position = 0, length = 0;
  {
    // The sound thread reads the file (and moves its position) under this lock.
    std::lock_guard<std::recursive_mutex> lock(SoundModule.Thread.InputFileLock);
    const double rate = f.GetSampleRate();
    if (!f.IsInputOpen() || rate <= 1) return;
    position = static_cast<int>(f.GetParameterByID(4) / rate);
    length = static_cast<int>(f.GetParameterByID(5) / rate);
  }
  if (position == MainTimer.iFilePosShown && length == MainTimer.iFileLenShown &&
      AudioPlaylist.CurrentIndex == MainTimer.iPlaylistIndexShown)
    return;
  MainTimer.iFilePosShown = position;
  MainTimer.iFileLenShown = length;
  MainTimer.iPlaylistIndexShown = AudioPlaylist.CurrentIndex;
  AudioPlaylist.ElapsedSeconds = position;
  AudioPlaylist.TotalSeconds = length;
  AudioPlaylist.Playing = Analysis.fPlaybackPaused ? 0 : 1;
  UpdatePlaylistWindowStatus(&AudioPlaylist);
}

// Step 19: a broken stream is connected again (a request served by a later pass) unless the
// user stopped it in the panel.
void Reconnection() {
  if (MainTimer.iStreamReconnect <= 0 || --MainTimer.iStreamReconnect != 0) return;
  if (Webstream_State.stopRequested || !(UConfig.WebStreams.Options & 0x1000)) return;
  MainTimer.iStreamReconnect = MAIN_STREAM_NO_RECONNECT;
  StreamClientMessageCallback(0, "Trying to reconnect");
  Webstream_SetStatus(1);
}

// Step 20: hot keys fire only while another window of this program has the focus (the main
// window's own keys go through its message hook); a held combination fires once.
bool HotkeyActive(const T_MacroButton& b) { return (b.Options & 0x8) && b.Hotkey != 0; }

void MacroHotkeys(TAudalyx* form) {
  // Asking the window system for the focus costs more than the rest of the pass's bookkeeping:
  // only when a button has a hot key.
  if (std::none_of(MacroButtons, MacroButtons + CFG_MACRO_BUTTONS, HotkeyActive)) return;
  if (form->isActiveWindow()) return;
  const T_MainTimerHooks& h = MainTimerHooks;
  if (!h.OtherWindowOfOursFocused || !h.OtherWindowOfOursFocused() || !h.KeyDown) return;
  for (int i = 0; i < CFG_MACRO_BUTTONS; ++i) {
    const T_MacroButton& b = MacroButtons[i];
    if (!HotkeyActive(b)) continue;
    const bool down = (!(b.Hotkey & 0x100) || h.KeyDown(0x10)) &&
                      (!(b.Hotkey & 0x200) || h.KeyDown(0x11)) &&
                      (!(b.Hotkey & 0x400) || h.KeyDown(0x12)) && h.KeyDown(b.Hotkey & 0xFF);
    int& latch = MainTimer.iHotkeyLatch[i];
    if (down && latch == 0) {
      latch = 1;
      if (h.CheckMacroButtonHotkeys) h.CheckMacroButtonHotkeys(b.Hotkey);
    } else if (!down) {
      latch = 0;
    }
  }
}

void ResumeSoundThread(int ticks) {
  if (!SoundThreadExists() || (ticks & 3) != 3 || ticks <= 40) return;
  if (SPECMAIN_Peers.SoundThreadSuspended && !SPECMAIN_Peers.SoundThreadSuspended()) return;
  if (SPECMAIN_Peers.ResumeSoundThread) SPECMAIN_Peers.ResumeSoundThread();
}

void Clock(TAudalyx* form) {
  MainClock = TIM_GetCurrentUnixDateAndTime();
  const int64_t second = static_cast<int64_t>(std::floor(MainClock));
  if (second == MainTimer.llSecondShown) return;
  MainTimer.llSecondShown = second;
  const int64_t local = second + static_cast<int64_t>(TIM_TimeZoneOffset_sec.load());
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>((local / 3600) % 24),
                static_cast<int>((local / 60) % 60), static_cast<int>(local % 60));
  form->Lab_TimeNow->setText(text);
}

int ScheduledAndPeriodicActions() {
  int r = -1;
  const int utc = static_cast<int>(std::fmod(std::floor(MainClock), 86400.0));
  if (UConfig.Schedule.Enabled && MainTimerHooks.ScheduleCheckDue) {
    const int local =
        static_cast<int>(std::fmod(utc + TIM_TimeZoneOffset_sec.load() + 86400, 86400));
    const int next = MainTimerHooks.ScheduleCheckDue(local);
    if (next >= 0) r = next;
  }
  if (UConfig.PeriodicActions.TimerActive && MainTimerHooks.PeriodicActionsCheckDue) {
    const int n = MainTimerHooks.PeriodicActionsCheckDue(utc, MainClock);
    if (n == 0) {
      for (const char* action : UConfig.PeriodicActions.Actions) {
        if (action[0] == '\0') continue;
        if (UConfig.Interpreter.MsgDisplay & 0x10)
          ErrorHistory_AddMessage(9, 0, -1, "Executing periodic macro \"%s\"", action);
        T_CLI_Context* context = CLI_GetContext(3, action);
        context->now_override = MainClock;
        CLI_ExecuteLine(context);
      }
    }
    if (r < 0 || (n >= 0 && n < r)) r = n;
  }
  return r;
}

void NextEvent(int n) {
  char text[40];
  if (n > 0 && n < 3540) {
    if (n != MainTimer.iNextEventShown) {
      MainTimer.iNextEventShown = n;
      MainTimer_ShowStatus(11, NextEventText(n, text, sizeof text), 0);
    }
  } else if (MainTimer.iNextEventShown >= 0) {
    MainTimer.iNextEventShown = -1;
  }
}

// Steps 29 and 30: questions that do not stop the pass; the answer comes back later.
void SoundThreadQuestions() {
  const bool overloaded =
      SPECMAIN_Peers.SoundThreadOverloaded && SPECMAIN_Peers.SoundThreadOverloaded();
  if (overloaded && !MainTimer.fOverloadShown) {
    MainTimer.fOverloadShown = 1;
    if (MainTimerHooks.AskOverload)
      MainTimerHooks.AskOverload(
          "The PC seems to be overloaded at the moment,\r\nor another serious problem occurred.\r\n"
          "Audio processing has been turned off\r\nautomatically.\r\nDo you dare to turn it on "
          "again ?\r\n");
  }
  const long rate = SPECMAIN_Peers.RequiredSampleRate ? SPECMAIN_Peers.RequiredSampleRate() : 0;
  if (rate > 0 && !MainTimer.fSampleRateAsked) {
    MainTimer.fSampleRateAsked = 1;
    MainTimer.lAskedRate = rate;
    char text[400];
    std::snprintf(text, sizeof text,
                  "The process sampling rate must be changed to %ld samples/second\r\nto match the "
                  "external audio source.\n\n\rAt the moment, the audio process runs at %ld "
                  "samples/second.\n\n\rSwitch to the new sample rate now ?",
                  rate, static_cast<long>(std::lround(SoundModule.ProcessingSampleRate.load())));
    if (MainTimerHooks.AskSampleRate) MainTimerHooks.AskSampleRate(text);
  }
}

void RecorderIcon(TAudalyx* form) {
  int s = SPECMAIN_Peers.GetRecorderStatus ? SPECMAIN_Peers.GetRecorderStatus() : 5;
  // A recording started by hand blinks the icon.
  if ((s == 0 || s == 5) && SoundModule.OutputFile.IsOutputOpen() &&
      (MainTimer.iGlobalTicks & 0x10))
    s = 6;
  if (s == MainTimer.iRecorderStatusShown) return;
  MainTimer.iRecorderStatusShown = s;
  ShowRecorderStatus(form, s);
}

// On every 8th tick each visible monitor scope draws the samples the sound thread left in its
// slot (the slot is free again for the thread once drawn).
void MonitorScopes(int ticks) {
  if ((ticks & 7) != 0 || SPECMAIN_Peers.MonitorScope == nullptr) return;
  for (int index = 0; index < 2; ++index) {
    TMonitorScope* scope = SPECMAIN_Peers.MonitorScope(index);
    if (scope != nullptr && scope->isVisible()) scope->ShowSlot();
  }
}

void AnalysisWork(TAudalyx* form) {
  RestartFileAnalysisIfRequested();
  if (Analysis.iFileInputMode == FILE_INPUT_ANALYSE) {
    if (!Analysis.fPlaybackPaused) AnalyseAudioFileTick(&MainObjects.Display);
    return;
  }
  if (SoundThreadExists() && StopIndicator() == 0) {
    if (SPECMAIN_Peers.ServiceRecorderAndStreamOutput)
      SPECMAIN_Peers.ServiceRecorderAndStreamOutput();
    MonitorScopes(MainTimer.iTimerTicks);
  }
  if (!UConfig.Display[0].SpectrumActive) return;
  if (UConfig.RigControlFlags & 0x2) {
    ShowRigScopeSpectra(form, &MainObjects.Display);
  } else {
    UpdateLiveAnalysis(&MainObjects.Display);
  }
}

void AnalysisStep(TAudalyx* form) {
  const double start = TIM_ReadHighResTimer_sec();
  AnalysisWork(form);
  MainTimer.llAnalysisTime_ns += static_cast<int64_t>((TIM_ReadHighResTimer_sec() - start) * 1e9);
}

}  // namespace

const char* NextEventText(int n, char* buffer, int size) {
  if (n <= 0 || n >= 3540) {
    buffer[0] = '\0';
  } else if (n < 60) {
    std::snprintf(buffer, size, "Event in %d sec", n);
  } else {
    std::snprintf(buffer, size, "Event in %d min", (n + 59) / 60);
  }
  return buffer;
}

bool TimerFirstHalf(TAudalyx* form) {
  const int interval = form->Timer1->interval();
  if (SPECMAIN_Peers.CheckAudioSettings) SPECMAIN_Peers.CheckAudioSettings();
  if (MainTimerHooks.AudioViaTcpOnTimer) MainTimerHooks.AudioViaTcpOnTimer();
  LatchEndOfInput();
  GpsClock(interval);
  GpsTrack();
  IPC_ProcessReceivedMessages();
  if (EndEarly()) return false;
  if (MainTimerHooks.HttpServerOnTimer) MainTimerHooks.HttpServerOnTimer(MainClock);
  if (CmdLine.fPlaylistFromCommandLine) {
    CmdLine.fPlaylistFromCommandLine = 0;
    SplashScreen_SetTexts(nullptr, "Preparing audio file player");
    if (OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE_AND_PLAY, 1, 0) &&
        SPECMAIN_Peers.UpdateAudioSettings)
      SPECMAIN_Peers.UpdateAudioSettings();
  }
  if (CmdLine.iWaitIndex > 0) {
    if (InputAllowsCommandLine()) ProcessCommandLine(1);
  } else if ((CmdLine.fQuitRequest || ShutdownState.fCloseRequest) && InputAllowsCommandLine()) {
    CmdLine.fQuitRequest = 0;
    ShutdownState.fCloseRequest = 0;
    form->close();
    return false;
  }
  if (EndEarly()) return false;
  if (CmdLine.fNoMenuRequest) {
    CmdLine.fNoMenuRequest = 0;
    form->ShowMenusAndBorder(false);
  }
  CommandLine_RunQueuedCommands();
  ServiceWebStreamRequest(form);
  DrainMessageRing();
  {
    // The sound thread reads the stream (and counts what it read) under this lock.
    std::lock_guard<std::recursive_mutex> lock(SoundModule.Thread.InputFileLock);
    Webstream_UpdateStatus(SoundModule.InputFile);
  }
  if (ErrorHistory_OpenRequest.exchange(0)) DebugWindow_ShowPage(DEBUG_PAGE_ERROR_HISTORY);
  SOUND_LookUpAudioMsgTarget();  // the window the sound thread sends its audio to
  EndOfInput(form);
  FileStatus();
  Reconnection();
  MacroHotkeys(form);
  if (StartupState.iSplashTime_ms > 0) {
    StartupState.iSplashTime_ms -= interval;
    if (StartupState.iSplashTime_ms <= 0) {
      StartupState.iSplashTime_ms = -1;
      SplashScreen_Hide();
    }
  }
  ResumeSoundThread(MainTimer.iTimerTicks);
  Clock(form);
  SerialPorts_OnMainTimerTick(MainTimer.iTimerTicks);  // keying timer start, S-meter reads
  const int due = ScheduledAndPeriodicActions();
  Automation_OnMainTimer();
  if (UConfig.ConditionalActions.Active & 0x1) {
    MainTimer.iCondAccumulator_ms += interval;
    if (MainTimer.iCondAccumulator_ms >= UConfig.ConditionalActions.EvalIntv) {
      MainTimer.iCondAccumulator_ms = 0;
      RunConditionalActions();
    }
  }
  NextEvent(due);
  SoundThreadQuestions();
  RecorderIcon(form);
  if (MainTimer.iCaptionCountdown_ms > 0) {
    MainTimer.iCaptionCountdown_ms -= interval;
    if (MainTimer.iCaptionCountdown_ms <= 0) form->PaintCaptionText();
  }
  AnalysisStep(form);
  // The second analyser's window made its line in its own timer; the interpreter reads it here.
  StoreSecondAnalyserSpectrum(ScndGram.spectrum);
  return true;
}

void MainTimer_OnOverloadAnswer(int yes) {
  if (yes) {
    if (SPECMAIN_Peers.ClearSoundThreadOverload) SPECMAIN_Peers.ClearSoundThreadOverload();
    MainTimer.fOverloadShown = 0;
  } else if (SPECMAIN_Peers.TerminateSoundThread) {
    SPECMAIN_Peers.TerminateSoundThread();
  }
}

void MainTimer_OnSampleRateAnswer(int yes) {
  if (!yes || MainTimer.lAskedRate <= 0) return;
  UConfig.SampleRate = static_cast<int32_t>(MainTimer.lAskedRate);
  RequestAdaptConfig();
}
