// The export window off-screen: Apply takes its controls into the live definition and closes a
// renamed file, Cancel restores the definition, "Test #1 ->" shows the line of file 1, the
// command lines' tests and the FFT page.
#include "analyser/automation/export_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "analyser/automation/export.h"
#include "analyser/automation/fft_export.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Gives each test a zeroed definition with two columns, of which the second depends on x1 from the
// command line, and file names in a temporary folder.
class ExportFormTest : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    CLI_Peers = T_CLI_Peers{};
    CLI_RegisterCommandParts();
    Export_RegisterComponents();
    CLI_Init();
    Export_Init();
    // Must come before the window is made, because its constructor installs the callbacks that
    // this assignment would wipe out.
    Export_Peers = T_Export_Peers{};
    T_ExpressionExportConfig& d = UConfig.ExpressionExport;
    // Zeroing leaves both files inactive and all bytes defined, which the checksum comparison in
    // Apply depends on.
    std::memset(&d, 0, sizeof d);
    d.NrOfColumns = 2;
    d.SeparatorChr = 9;
    std::snprintf(d.FileName, 256, "%s/one.txt", folder_.path().c_str());
    std::snprintf(d.FileName2, 256, "%s/two.txt", folder_.path().c_str());
    std::snprintf(d.Columns[0].Title, 21, "A");
    std::snprintf(d.Columns[0].Exprs, 81, "6*7");
    std::snprintf(d.Columns[0].Format, 34, "0");
    std::snprintf(d.Columns[1].Title, 21, "B");
    std::snprintf(d.Columns[1].Exprs, 81, "x1+0.5");
    std::snprintf(d.Columns[1].Format, 34, "0.0");
    std::snprintf(d.CmdAfterSpectrum, 256, "x1=2");
    // Showing the window loads the controls and takes the copies for Cancel, so the definition has
    // to be complete by now.
    form_ = TExportForm::Instance(nullptr, 0);
    form_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    // Deleting the window closes its export files and resets the pointer behind Instance, so the
    // next test gets a new window with newly installed callbacks.
    delete form_;
    CLI_Exit();
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
  }
  platform::files::TempFolder folder_;
  std::unique_ptr<T_UserConfig> saved_;
  TExportForm* form_ = nullptr;
};

TEST_F(ExportFormTest, ApplyTakesTheControlsCancelRestoresTheDefinition) {
  EXPECT_EQ(form_->windowTitle(), "Audalyx  -  File Export Format");
  EXPECT_EQ(form_->SG_FileFormat->rowCount(), 5) << "at least five rows shown";
  form_->Btn_TestClick(0);
  // 6*7 in format "0" gives 42; the command sets x1 to 2, so the second column gives 2.5. The tab
  // between them is shown as two spaces.
  EXPECT_EQ(form_->Ed_TestResult->text(), "42  2.5");
  EXPECT_EQ(form_->SG_FileFormat->item(1, 5)->text(), "2.5");

  form_->SG_FileFormat->item(0, 2)->setText("1+1");
  form_->Ed_SeparatorCode->setText("x");
  form_->Chk_Active1->setChecked(true);
  EXPECT_EQ(UConfig.ExpressionExport.Active, 1) << "the box switches the file at once";
  // The timer call opens the active file. The check that follows makes sure it is open, or the
  // later test for a closed file would prove nothing.
  Export_OnTimer();
  ASSERT_GE(EXPORT_State.files[0].fd, 0);
  form_->Ed_FileName1->setText(QString::fromStdString(folder_.path() + "/renamed.txt"));
  form_->Btn_ApplyClick();
  const T_ExpressionExportConfig& d = UConfig.ExpressionExport;
  EXPECT_STREQ(d.Columns[0].Exprs, "1+1");
  EXPECT_EQ(d.SeparatorChr, 9) << "the default for a field that does not parse";
  EXPECT_EQ(EXPORT_State.files[0].fd, -1) << "the renamed file is closed";
  EXPECT_STREQ(d.FileName, (folder_.path() + "/renamed.txt").c_str());

  // The second showing takes a new copy for Cancel, in which the title is still "A" but the
  // expression is already "1+1".
  form_->close();
  form_->show();
  QCoreApplication::processEvents();
  form_->SG_FileFormat->item(0, 1)->setText("changed");
  form_->Btn_ApplyClick();
  EXPECT_STREQ(d.Columns[0].Title, "changed");
  // The changed title had been applied, so this shows that Cancel reaches back to the showing and
  // not merely to the last Apply.
  form_->Btn_CancelClick();
  EXPECT_STREQ(d.Columns[0].Title, "A") << "Cancel restores the definition of the showing";

  // A file switched on by its box since the showing is off again after Cancel, and closed.
  form_->show();
  QCoreApplication::processEvents();
  form_->Chk_Active2->setChecked(true);
  Export_OnTimer();
  ASSERT_GE(EXPORT_State.files[1].fd, 0);
  form_->Btn_CancelClick();
  EXPECT_EQ(d.Active & 2, 0);
  EXPECT_EQ(EXPORT_State.files[1].fd, -1);
}

// The settings count as changed (to be saved) only when Apply changed the definition.
TEST_F(ExportFormTest, ApplyMarksTheSettingsChangedWhenTheDefinitionChanged) {
  CFG_UpdateRequest = 0;
  // The controls have just been loaded from the definition, so writing them back must reproduce it
  // byte for byte.
  form_->Btn_ApplyClick();
  EXPECT_EQ(CFG_UpdateRequest & CFG_UPDATE_UNSAVED, 0u) << "nothing edited";
  form_->SG_FileFormat->item(1, 3)->setText("0.00");
  form_->Btn_ApplyClick();
  EXPECT_EQ(CFG_UpdateRequest & CFG_UPDATE_UNSAVED, CFG_UPDATE_UNSAVED) << "a format edited";

  // A write interval of any precision is shown whole, so an Apply without edits keeps it.
  UConfig.ExpressionExport.WriteIntervalSec = 1234567.25;
  // The window is already visible and does not notice a change made directly in the configuration,
  // so the controls are loaded by hand.
  form_->LoadControls();
  CFG_UpdateRequest = 0;
  form_->Btn_ApplyClick();
  EXPECT_EQ(UConfig.ExpressionExport.WriteIntervalSec, 1234567.25);
  EXPECT_EQ(CFG_UpdateRequest & CFG_UPDATE_UNSAVED, 0u);
}

TEST_F(ExportFormTest, CommandLineTestsAndTheFftPage) {
  // The field is tested without an Apply, so the stored command stays empty here.
  form_->Ed_CmdBeforeWrite->setText("y=1");
  form_->TestCommandLine(form_->Ed_CmdBeforeWrite);
  EXPECT_EQ(form_->Ed_TestResult2->text(), "ok.");
  form_->Ed_CmdBeforeWrite->setText("no_such(");
  form_->TestCommandLine(form_->Ed_CmdBeforeWrite);
  EXPECT_TRUE(form_->Ed_TestResult2->text().startsWith("Error: "));
  form_->Ed_CmdAfterSpectrum->setText("no_such(");
  // This test applies the controls first, so the broken command typed above is the one that runs,
  // and its error replaces the line of file 2.
  form_->Btn_TestClick(1);
  EXPECT_TRUE(form_->Ed_TestResult->text().startsWith("Error in command sequence: "));

  form_->ShowFftPage();
  // An empty field does not parse as a number and takes the default of 1024 bins.
  form_->Ed_FftNrBins->setText("");
  form_->Ed_FftSeparator->setText("44");
  // Index 2 stands for the bit 2 << 2 = 8, which has to agree with FFTEXPORT_INTEGERS.
  form_->Chk_FftOption[2]->setChecked(true);  // integers
  form_->Btn_ApplyClick();
  EXPECT_EQ(UConfig.FftExport.FftExportMaxNrBins, 1024);
  EXPECT_EQ(UConfig.FftExport.FftExportSeparator, 44);
  EXPECT_EQ(UConfig.FftExport.FftExportOptions & FFTEXPORT_INTEGERS, FFTEXPORT_INTEGERS);
  FFTEXPORT_State.limitReached = 1;
  form_->ShowSizes();
  EXPECT_EQ(form_->Lab_FftSize->styleSheet(), "color: red");
  // The flag is cleared in the toggled handler, which runs only if the box really changes, so it
  // has to be off before this line.
  form_->Chk_FftActive->setChecked(true);
  EXPECT_EQ(FFTEXPORT_State.limitReached, 0) << "Active clears the limit flag";
}

// F1 opens the topic of the focused field: the command lines' own for the before-write command,
// the window's for the others.
TEST_F(ExportFormTest, F1OnTheBeforeWriteCommandOpensTheCommandsTopic) {
  // The numbers must match the help contexts that the window sets: 1500 for the window, 1650 for
  // the before-write field.
  static T_HelpTopic topics[] = {
      {1500, "export.htm", "window"}, {1650, "interpr.htm", "commands"}, {0, "", ""}};
  HELP_SetHtmlBrowser("true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  // The command fields are on the second page; a field on a page that is not showing cannot take
  // the focus.
  form_->PageControl->setCurrentIndex(1);
  form_->activateWindow();
  // Key presses depend on focus, which a field gets only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
  // The first field is repeated at the end to show that its own topic comes back after the
  // window's topic was opened.
  const std::pair<QWidget*, const char*> cases[] = {
      {form_->Ed_CmdBeforeWrite, "interpr.htm#commands"},
      {form_->Ed_CmdAfterWrite, "export.htm#window"},
      {form_->Ed_CmdBeforeWrite, "interpr.htm#commands"}};
  for (const auto& [field, page] : cases) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_NE(std::string(HELP_GetLastCommandLine()).find(page), std::string::npos)
        << field->objectName().toStdString() << ": " << HELP_GetLastCommandLine();
  }
  // Takes back the help settings, which are global and would otherwise reach later tests.
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
}

}  // namespace
