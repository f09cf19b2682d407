/*
 * Takes the program from process start to exit status. WinMain sets up Qt and catches what
 * RunProgram throws; RunProgram opens the splash screen, lets CheckForOtherInstance decide whether
 * to go on, then builds the forms and runs the event loop. StartupState carries the instance
 * number and the exit code between these steps.
 */
#include "analyser/main/program_entry.h"

#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "analyser/common/debug_run_log.h"
#include "analyser/main/ipc_messages.h"
#include "analyser/main/main_window.h"
#include "analyser/main/signal_pipe.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_box.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/startup_switches.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"
#include "platform/ipc/messenger.h"

namespace {

constexpr int kExitRefused = 1;

// Sends the forwarded text as a "cmd0" message to the running instance; true when it took it.
bool ForwardToRunningInstance(const std::string& text) {
  SplashScreen_SetTexts(nullptr, "passing cmds to 1st instance");
  const T_IpcWindow target = IPC_FindWindowByClass("TAudalyx");
  if (target.name[0] == '\0') return false;
  platform::ipc::Message m;
  m.message = platform::ipc::kCopyData;
  // Lowest byte first: 0x63 'c', 0x6D 'm', 0x64 'd', 0x30 '0'.
  m.data_word = 0x30646D63;  // "cmd0"
  m.data.assign(text.begin(), text.begin() + std::min<size_t>(text.size(), IPC_MAX_DATA));
  const auto result = platform::ipc::SendMessage(StartupState.szIpcFolder, target.name, m);
  // No reply, or an answer of 0 or less, counts as not taken.
  return result && *result > 0;
}

int RunProgram(QApplication& application) {
  if (!SplashScreen_OpenAndInitInstance(true)) return kExitRefused;
  SplashScreen_SetCaption("Loading Audalyx");
  SplashScreen_SetTexts("Starting Audalyx", "checking instance...");
  if (!CheckForOtherInstance()) {
    SplashScreen_ReleaseInstanceMutex();
    return StartupState.iExitCode;
  }
  if (DEBUG_IsLogfileActive()) {
    DEBUG_Printf("Executable: %s", StartupState.szProgramPath.c_str());
    DEBUG_Printf("Compiled  : %s", CFG_CompilationDate());
    DEBUG_Printf("Data Files: %s", DataFilesFolder);
  }
  SplashScreen_SetTexts("Loading Audalyx", "init application...");
  SplashScreen_SetTexts(nullptr, "creating main form...");
  auto* form = new TAudalyx();
  // The form deletes itself when closed, so it must come from new and is not deleted here.
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->FormCreate();
  CreateStartupForms(form);
  form->show();
  form->Timer1->start();
  const TSignalPipe signalPipe([](int) {
    if (Audalyx) Audalyx->CloseFromSignal();
  });
  SplashScreen_SetTexts(nullptr, "going to 'run' the application..");
  application.exec();
  // Read only after the event loop has ended, so a code set during shutdown still counts.
  return StartupState.iExitCode;
}

}  // namespace

bool CheckForOtherInstance() {
  std::string forwarded;
  // Instance 0 has nobody to forward to and goes on as a normal start, even with a text to
  // forward.
  if (StartupSwitches_ForwardedText(&forwarded) && StartupState.iInstanceNr > 0) {
    if (!ForwardToRunningInstance(forwarded)) {
      // No running instance took the command line: the start says so and fails.
      std::fprintf(stderr, "Audalyx: no running instance took the command line\n");
      StartupState.iExitCode = kExitRefused;
    }
    // Ends this start either way; a successful hand-over leaves iExitCode untouched.
    return false;
  }
  // Numbers count from 0, so the highest one allowed is STARTUP_MAX_INSTANCES - 1.
  if (StartupState.iInstanceNr >= STARTUP_MAX_INSTANCES) {
    ShowStartupBox("Too many instances already running");
    StartupState.iExitCode = kExitRefused;
    return false;
  }
  return true;
}

int WinMain(int argc, char** argv) {
  QApplication application(argc, argv);
  // Must follow the QApplication constructor, which on Unix adopts the user's locale; without it
  // printf and strtod could use a decimal comma.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setQuitOnLastWindowClosed(true);
  try {
    return RunProgram(application);
  } catch (const std::exception& e) {
    SplashScreen_SetTexts(nullptr, "EXCEPTION in WinMain() !");
    ShowStartupBox(e.what());
  } catch (...) {
    SplashScreen_SetTexts(nullptr, "Some OTHER EXCEPTION in WinMain() !");
  }
  return 0;
}
