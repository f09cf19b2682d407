#include "analyser/main/main_window_fixture.h"

#include <sys/stat.h>

#include <cstring>

#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"

void MainWindowTest::SetUp() {
  std::strcpy(DataFilesFolder, data.path().c_str());
  StartupState.szIpcFolder = data.file("ipc");
  mkdir(StartupState.szIpcFolder.c_str(), 0700);
  StartupState.iInstanceNr = 0;
  StartupState.fTerminating = 0;
  SPECMAIN_Peers = T_SpecMainPeers();
  ASSERT_TRUE(StartupState.hInstanceMutex.take(StartupState.szIpcFolder, "Audalyx", 0));
  form = new TAudalyx();
  form->FormCreate();
  form->show();
}

void MainWindowTest::TearDown() {
  MConfig.ConfirmExit = 0;
  form->fCloseWithoutSaving = 1;
  form->close();
  delete form;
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
