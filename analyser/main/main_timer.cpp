// Timer1 (10 ms): the start-up countdown, then the duties of every tick that this program has so
// far: messages from other instances, the command line's requests and queued commands, the
// splash window's timed texts, the resume of the sound thread and the clock.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QTimer>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/main/command_line.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/shutdown.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/svc_control.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/window_proc.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/audio_settings.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/inet_sockets.h"

namespace {

struct T_TimerState {
  bool fInTimer = false;
  int iResumeDone = 0;
  int64_t iSecondShown = -1;
};
T_TimerState TimerState;

void ShowClock(TAudalyx* form) {
  const double now = TIM_GetCurrentUnixDateAndTime();
  const int64_t second = static_cast<int64_t>(now);
  if (second == TimerState.iSecondShown) return;
  TimerState.iSecondShown = second;
  const QDateTime local = QDateTime::fromSecsSinceEpoch(second);
  form->Lab_TimeNow->setText(local.toString("hh:mm:ss"));
}

// The sound thread made suspended at start-up runs from tick 43 on.
void ResumeSoundThread(int ticks) {
  if (TimerState.iResumeDone || (ticks & 3) != 3 || ticks <= 40) return;
  if (SPECMAIN_Peers.SoundThreadExists == nullptr || !SPECMAIN_Peers.SoundThreadExists()) return;
  if (SPECMAIN_Peers.ResumeSoundThread) SPECMAIN_Peers.ResumeSoundThread();
  TimerState.iResumeDone = 1;
}

}  // namespace

void TAudalyx::CountdownStep() {
  --iStartupCountdown;
  char text[32];
  std::snprintf(text, sizeof text, "init timer = %d", iStartupCountdown);
  SplashScreen_SetTexts(nullptr, text);
  switch (iStartupCountdown) {
    case 7:
      if (SoundDev == nullptr) {
        SplashScreen_SetTexts(nullptr, "creating CSound object");
        SoundDev = new CSound();
      }
      break;
    case 6:
      SplashScreen_SetTexts(nullptr, "Redirecting message handlers");
      WindowProcState.fInstalled = 1;
      qApp->installEventFilter(new TAppMessageHook(this));
      SVC_Init();
      break;
    case 5:
      if (UConfig.HideBorderAndMenus) ShowMenusAndBorder(false);
      if (UConfig.SoundThread.StartSoundThread && SPECMAIN_Peers.CreateSoundThread &&
          !(SPECMAIN_Peers.SoundThreadExists && SPECMAIN_Peers.SoundThreadExists())) {
        SPECMAIN_Peers.CreateSoundThread();
        SplashScreen_SetTexts(nullptr, "Back in main..");
      }
      break;
    case 3:
      MainObjects.SpecEventLog.ClearAll();
      MainObjects.SpecEventLog.LoadFromFile("SpecEventLog.txt");
      break;
    case 2:
      if (const int r = INET_Init(); r < 0) {
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                                "Self-test error in INET_Init, code %d. PLEASE REPORT !", -r);
      }
      RestoreWindowStatesFromConfig();
      break;
    case 0:
      Img_Timescale->setText("End of initialisation.");
      SplashScreen_Hide();
      iGuiUpdateNesting = 0;  // the controls' change handlers act from now on
      break;
    default:
      break;
  }
}

void TAudalyx::Timer1Timer() {
  ++iTimerTicks;
  if (iStartupCountdown > 0 && !StartupState.fTerminating) {
    CountdownStep();
    return;
  }
  if (iGuiUpdateNesting != 0 || StartupState.fTerminating || TimerState.fInTimer) return;
  TimerState.fInTimer = true;
  IPC_ProcessReceivedMessages();
  if (StartupState.fTerminating) {
    TimerState.fInTimer = false;
    return;
  }
  if (CmdLine.iWaitIndex > 0) {
    ProcessCommandLine(1);
  } else if (CmdLine.fQuitRequest || ShutdownState.fCloseRequest) {
    CmdLine.fQuitRequest = 0;
    ShutdownState.fCloseRequest = 0;
    TimerState.fInTimer = false;
    close();
    return;
  }
  if (CmdLine.fNoMenuRequest) {
    CmdLine.fNoMenuRequest = 0;
    ShowMenusAndBorder(false);
  }
  CommandLine_RunQueuedCommands();
  if (ErrorHistory_OpenRequest.exchange(0)) DebugWindow_ShowPage(DEBUG_PAGE_ERROR_HISTORY);
  if (StartupState.iSplashTime_ms > 0) {
    StartupState.iSplashTime_ms -= Timer1->interval();
    if (StartupState.iSplashTime_ms <= 0) {
      StartupState.iSplashTime_ms = -1;
      SplashScreen_Hide();
    }
  }
  ResumeSoundThread(iTimerTicks);
  ShowClock(this);
  SerialPorts_OnMainTimerTick(iTimerTicks);  // keying timer start, S-meter reads
  TimerState.fInTimer = false;
}
