// Timer1 (10 ms): the start-up countdown 7..0, then on every tick the pass of duties: its first
// half (audio and network housekeeping, command line, streams, hot keys, the sound thread's
// resume, clock, actions, warnings, recorder icon and the analysis step) and its second half
// (change detection, repaints, status line, slow duties).
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/circuit/script_flags.h"
#include "analyser/audio/device/seven_bit_packets.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/buffer_preview.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_duties.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/radio_control_panel.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/startup_steps.h"
#include "analyser/main/svc_control.h"
#include "analyser/main/timer_key_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/window_message.h"
#include "analyser/main/window_proc.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/web/owrx_template.h"

T_MainTimerState MainTimer;
T_MainTimerHooks MainTimerHooks;

namespace {

void Splash(const char* text) { SplashScreen_SetTexts(nullptr, text); }

// Countdown step 3: allocates the spectrum buffer, loads the notes and attaches the waterfall
// preview. The progress texts are set before the slow calls because the allocation can take
// seconds.
void OpenSpectrumBuffers(TAudalyx* form) {
  Splash("opening spectrum buffers");
  form->ProgressButton->setText("Opening Buffer");
  form->Img_Timescale->setText("Opening spectrum buffer, may take a couple of seconds..");
  // The 64-bit type makes the products below 64-bit as well: 4096 MB is 4294967296 bytes, more
  // than 32 bits can hold.
  const int64_t mb = 1 << 20;
  // A null file name tells the allocation that no buffer file is configured.
  const char* file = MConfig.UseFileAsSpectrumBuffer ? MConfig.SpectrumBufferFileName : nullptr;
  MainObjects.SpectrumBuffer.Allocate(MConfig.MaxSpectrumBufferSize_RAM_MB * mb, file,
                                      FftModeToSpectrumType(GetDisplayFftMode(0, 0)),
                                      UConfig.MaxSpectrumBufferFftBins,
                                      MConfig.MaxSpectrumBufferFileSizeMB * mb, 0);
  // Emptied first, so that no older notes remain if the file cannot be read.
  MainObjects.SpecEventLog.ClearAll();
  MainObjects.SpecEventLog.LoadFromFile("SpecEventLog.txt");
  // The capacity comes from the waterfall's bitmap, which must exist by now. The analyser state
  // and the preview get the same number and so agree on the count of lines.
  const int capacity = GetWaterfallLineCapacity(MainObjects.Display.Img_Waterfall.Bitmap, 0);
  SpecDispState.Analysers[0].iLineCapacity = capacity;
  Splash("init waterfall preview");
  MainPreview_Attach(form, capacity);
  form->ProgressButton->setText("Buffer-Init done");
  Splash("Buffer-Init done");
  form->Img_Timescale->setText("Opening spectrum buffer done.");
}

// Step 2: the built-in HTTP server, when its settings enable it (block lists first).
void StartHttpServer() {
  // Options and bandwidth limit are handed over even when the server is disabled; the test for the
  // enable flag comes after that.
  const unsigned options = static_cast<unsigned>(MConfig.HttpServerOptions);
  HttpSrv_SetOptions(options, MConfig.HttpBandwidthLimit);
  if (!(options & HTTPSRV_OPT_ENABLED)) return;
  HttpSrv_LoadIpBlockLists();
  HttpSrv_LoadAutoBlacklist();
  char config[256];
  const int length =
      std::snprintf(config, sizeof config, "%s/%s", MConfig.WebPageDir, HTTP_WEBRX_CONFIG_NAME);
  // snprintf returns the length the whole path needs, not what it stored. A path of 255 characters
  // fits with its terminator; from 256 on it would be cut short, and loading is skipped.
  if (length > 0 && length < static_cast<int>(sizeof config)) OWRX_LoadConfig(config);
  if (HttpSrv_StartOnPort(MConfig.HttpPortNr, MainMessageWindow, MConfig.WebPageDir,
                          WM_HTTP_SERVER)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "Started built-in HTTP server on port %d .",
                            HttpSrv_GetListenPort());
  } else {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Couldn't start QX's HTTP server !");
  }
}

// Step 2, after the window states were restored: a visible watch window draws its plotter.
void RedrawWatchPlotter() {
  // Both the hook and the window it returns may be null; in either case there is nothing to
  // redraw.
  TWatchForm* watch = SPECMAIN_Peers.WatchWindow ? SPECMAIN_Peers.WatchWindow() : nullptr;
  if (watch != nullptr && watch->isVisible()) watch->RedrawPlotter();
}

// The last countdown step. Clearing iGuiUpdateNesting has to stay at the end: while it is not
// zero, Timer1Timer returns before its duties, so none of them runs in the middle of this step.
void EndOfInitialisation(TAudalyx* form) {
  MainTimer_ShowStatus(1, nullptr, 0);
  form->Img_Timescale->setText("End of initialisation.");
  SplashScreen_Hide();
  ApplyFilterConfig();
  char info[81];
  UTL_ShortenString(info, UConfig.InfoText, 80, 70);
  MainTimer_ShowStatus(2, info, 0);
  Startup_StartStreamsAndPlaylist(form);
  form->iGuiUpdateNesting = 0;  // the controls' change handlers act from now on
}

}  // namespace

// Decides whether this pass may draw. With 60 Hz and a frame at 10.000 s the next is due at
// 10.0167 s: the tick at 10.010 draws nothing, the one at 10.020 does. The next time counts from
// now and not from the missed one, so a delay causes no burst of frames. A window that has just
// reappeared draws at once, and an unknown refresh rate counts as 60 Hz.
T_ScreenPass MainTimer_ScreenPass(bool seen, double now, double refreshRate) {
  T_ScreenPass pass;
  pass.seen = seen;
  pass.again = seen && !MainTimer.fWindowSeen;
  // Stored after pass.again was computed, which needs the state of the previous pass.
  MainTimer.fWindowSeen = seen;
  pass.frame = seen && (pass.again || now >= MainTimer.dblNextFrame);
  if (pass.frame) MainTimer.dblNextFrame = now + 1 / (refreshRate > 0 ? refreshRate : 60.0);
  return pass;
}

// Runs one start-up step per timer tick, so the event loop gets its turn between steps. The
// counter is decremented first: a start value of 8 runs cases 7 down to 0. Later steps build on
// earlier ones, so their order matters.
void TAudalyx::CountdownStep() {
  --iStartupCountdown;
  char text[32];
  std::snprintf(text, sizeof text, "init timer = %d", iStartupCountdown);
  Splash(text);
  switch (iStartupCountdown) {
    case 7:
      if (SoundDev == nullptr) {
        Splash("creating CSound object");
        SoundDev = new CSound();
      }
      if (const int errors = SBP_SelfTest(); errors != 0) {
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                                "Seven-Bit-Packetizer: %d error(s) detected in the unit test !",
                                errors);
      }
      break;
    case 6:
      Splash("Redirecting message handlers");
      WindowProcState.fInstalled = 1;
      // A filter on the application object sees events before the objects they are meant for.
      qApp->installEventFilter(new TAppMessageHook(this));
      MainTimer_InstallKeyState(this);
      SVC_Init();
      break;
    case 5:
      if (UConfig.HideBorderAndMenus) ShowMenusAndBorder(false);
      dblStartTime = TIM_GetCurrentUnixDateAndTime();
      // The thread is created only if the settings ask for it, the hook is present and no thread
      // exists yet. A missing SoundThreadExists hook counts as no thread.
      if (UConfig.SoundThread.StartSoundThread && SPECMAIN_Peers.CreateSoundThread &&
          !(SPECMAIN_Peers.SoundThreadExists && SPECMAIN_Peers.SoundThreadExists())) {
        SPECMAIN_Peers.CreateSoundThread();
        Splash("Back in main..");
      }
      break;
    case 4:
      Startup_ShowWindowsThatWereOpen();
      break;
    case 3:
      OpenSpectrumBuffers(this);
      break;
    case 2:
      // A negative result is reported as a positive code, -5 as 5. The start-up goes on
      // regardless, including the attempt to start the HTTP server.
      if (const int r = INET_Init(); r < 0) {
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                                "Self-test error in INET_Init, code %d. PLEASE REPORT !", -r);
      }
      StartHttpServer();
      SpecMain_StopAudioViaTcpServer();
      Startup_ScanPlugins();
      if (RadioControlPanelWasOpen()) ShowRadioControlPanel(0);
      Startup_LoadCompensationFiles();
      Startup_NameNextCapture(this);
      AdaptConfig();
      Startup_TakeFileInputSettings();
      RestoreWindowStatesFromConfig();
      RedrawWatchPlotter();
      break;
    case 1:
      ScriptFlags_Set(SCRIPT_FLAG_INIT_EVENTS, 0xFFFF);
      // Cleared before the initialising event is raised, so whatever handles the event finds this
      // flag already off.
      CLI_RunnerFlags.initialising = 0;
      ConditionalActions_RaiseEvent(COND_EVENT_INITIALISING);
      // Drops events that earlier steps may have raised, so that they do not trigger actions once
      // the regular passes begin.
      for (const int event : {COND_EVENT_TERMINATING, COND_EVENT_NEW_STRIP, COND_EVENT_NEW_SPECTRUM,
                              COND_EVENT_REC_STARTED, COND_EVENT_REC_STOPPED})
        ConditionalActions_ClearEvent(event);
      break;
    case 0:
      EndOfInitialisation(this);
      break;
    default:
      break;
  }
}

// Each tick either runs one countdown step or one pass of duties, never both. A pass is skipped
// while controls are being updated, during termination or while another pass is still running.
void TAudalyx::Timer1Timer() {
  ++MainTimer.iGlobalTicks;
  // Wraps to 255 instead of 0, so the small values of the first ticks do not come back: 16383 is
  // followed by 255, then 256.
  if (++MainTimer.iTimerTicks > 16383) MainTimer.iTimerTicks = 255;
  iTimerTicks = MainTimer.iTimerTicks;
  if (iStartupCountdown > 0 && !StartupState.fTerminating) {
    CountdownStep();
    return;
  }
  if (iGuiUpdateNesting != 0 || StartupState.fTerminating || MainTimer.fInTimer) return;
  // A duty that runs an event loop, such as a dialog, can let the next tick in before this pass
  // has ended; the flag turns that tick away.
  MainTimer.fInTimer = true;
  const double start = TIM_ReadHighResTimer_sec();
  MainTimer.llTickInterval_us = static_cast<int64_t>((start - MainTimer.dblLastPassStart) * 1e6);
  MainTimer.dblLastPassStart = start;
  // Gives the pass 50 ms, or 100 ms when the timer itself runs at 100 ms or slower.
  MainTimer.dblBudgetDeadline = start + (Timer1->interval() >= 100 ? 0.1 : 0.05);
  // Qt still calls a minimised window visible, hence the second test.
  const bool seen = isVisible() && !isMinimized();
  // Asking for the screen's refresh costs more than the rest of the screen's part of a pass:
  // asked again every 256th tick only (a window moved to another screen).
  if (seen && (MainTimer.dblRefreshRate <= 0 || (MainTimer.iTimerTicks & 255) == 0))
    MainTimer.dblRefreshRate = screen()->refreshRate();
  const T_ScreenPass screenPass = MainTimer_ScreenPass(seen, start, MainTimer.dblRefreshRate);
  // The first half can call off the second by returning false. There is no early return here,
  // because the time account and the reset of fInTimer below must follow in both cases; a flag
  // left set would block later passes.
  if (TimerFirstHalf(this)) TimerSecondHalf(this, screenPass);
  // Adds up over the passes, in nanoseconds.
  MainTimer.llPassTime_ns += static_cast<int64_t>((TIM_ReadHighResTimer_sec() - start) * 1e9);
  MainTimer.fInTimer = false;
}
