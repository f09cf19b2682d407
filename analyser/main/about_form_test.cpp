// The about box off-screen: the build date and the two path lines, one box at a time.
#include "analyser/main/about_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"

namespace {

// AbtForm_Run blocks until the box is closed, so the checks on the open box sit in a callback set
// up beforehand. It copies the texts out, because the form no longer exists when they are
// compared.
TEST(AboutBox, ShowsTheBuildDateAndThePathsAndIsGoneAfterOk) {
  EnsureWidgetApplication();
  QWidget owner;
  const std::string program = StartupState.szProgramPath;
  StartupState.szProgramPath = "/opt/station/Audalyx/audalyx";
  // The program path and the data folder are globals of the whole test program; both are saved
  // here and put back before the first expectation.
  char data[sizeof DataFilesFolder];
  std::memcpy(data, DataFilesFolder, sizeof data);
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", "/srv/audalyx data");
  QString date, paths, title, info;
  int nested = 0;
  WhenShown("AbtForm", [&](QWidget* w) {
    auto* form = static_cast<TAbtForm*>(w);
    title = form->windowTitle();
    date = form->Lab_Compiled->text();
    paths = form->MemoPaths->toPlainText();
    info = form->Mem_Info->toPlainText();
    AbtForm_Run(&owner);  // a second box while one is shown: nothing
    // Counted while the first box is open: 1 means the nested call added none.
    nested = static_cast<int>(owner.findChildren<TAbtForm*>().size());
    // The click accepts the dialog, which ends exec and lets the outer AbtForm_Run return.
    form->Btn_OK->click();
  });
  AbtForm_Run(&owner);
  StartupState.szProgramPath = program;
  std::memcpy(DataFilesFolder, data, sizeof data);
  EXPECT_EQ(title, "About...");
  EXPECT_EQ(date, CFG_CompilationDate());
  EXPECT_EQ(paths, "Exec: /opt/station/Audalyx/audalyx\nData: /srv/audalyx data");
  EXPECT_TRUE(info.startsWith("Audalyx"));
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(AbtForm, nullptr);
  EXPECT_TRUE(owner.findChildren<TAbtForm*>().isEmpty());
}

}  // namespace
