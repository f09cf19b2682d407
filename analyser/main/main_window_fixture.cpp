/*
 * Brings a real main window up for a test and takes it down again. SetUp runs PrepareStart, which
 * points the global data folder, start-up state and peers at the test's temporary folder and takes
 * the instance number, and then Open, which builds the window from that state. The globals outlive
 * a single test, so PrepareStart has to come before Open each time.
 */
#include "analyser/main/main_window_fixture.h"

#include <sys/stat.h>

#include <cstring>

#include "analyser/main/main_timer_state.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"
#include "analyser/testing/test_tools.h"

void MainWindowTest::SetUp() {
  PrepareStart();
  // A failed ASSERT_TRUE returns from PrepareStart only, so the failure is asked for here;
  // otherwise a window would be made without its instance number.
  if (!HasFatalFailure()) Open();
}

void MainWindowTest::PrepareStart() {
  std::strcpy(DataFilesFolder, data.path().c_str());
  StartupState.szIpcFolder = data.file("ipc");
  mkdir(StartupState.szIpcFolder.c_str(), 0700);
  StartupState.iInstanceNr = instanceNumber;
  StartupState.fTerminating = 0;
  // Drops functions that an earlier test put into the peers, such as a TerminateSoundThread of its
  // own.
  SPECMAIN_Peers = T_SpecMainPeers();
  MainTimer.fWindowSeen = true;  // a window hidden by an earlier test's passes is seen again
  ASSERT_TRUE(
      StartupState.hInstanceMutex.take(StartupState.szIpcFolder, "Audalyx", instanceNumber));
}

void MainWindowTest::Open() {
  form = new TAudalyx();
  form->FormCreate();
  BeforeShow();
  if (showWindow) form->show();
}

void MainWindowTest::TearDown() {
  // Null when the instance number could not be taken or the test never called Open().
  if (form != nullptr) {
    MConfig.ConfirmExit = 0;
    form->fCloseWithoutSaving = 1;
    form->close();
    delete form;
    form = nullptr;
  }
  StartupState.hInstanceMutex.release();
}

QAction* MainWindowTest::Item(const char* name) {
  QAction* action = form->findChild<QAction*>(name);
  EXPECT_NE(action, nullptr) << name;
  return action;
}

int MainWindowTest::Execute(const char* line) {
  T_CLI_Context* context = CLI_GetContext(1, line);
  const int result = CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
  return result;
}

std::string MainWindowTest::IniValue(const std::string& file, const char* section,
                                     const char* key) {
  // Duplicate sections and keys are accepted, '%' stays literal, key names keep their case, and
  // latin-1 decodes every byte. read() returns the list of files it could read, so a missing file
  // makes `ok` empty and gives "<missing>".
  const std::string script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
      "c.optionxform = str\n"
      "ok = c.read(sys.argv[1], encoding='latin-1')\n"
      "s, k = sys.argv[2], sys.argv[3]\n"
      "sys.stdout.write(c[s][k] if ok and s in c and k in c[s] else '<missing>')\n";
  const CommandResult r = RunCommand("python3 -c " + ShellQuote(script) + " " + ShellQuote(file) +
                                     " " + ShellQuote(section) + " " + ShellQuote(key));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return r.output;
}
