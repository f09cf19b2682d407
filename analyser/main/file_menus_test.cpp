// The File menu's settings files and reference spectrum, with the file dialogs answered as a
// person does, and the files read back by Python's configparser.
#include <sys/stat.h>

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "analyser/common/widgets/help_context.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/display/display_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/settings_files.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/test_tools.h"

namespace {

// The topic F1 opens in each of the menus' file dialogs.
int HelpContextOfDialog(const QString& title) {
  // These numbers have to match the ones the menu handlers pass to RunFileDialog. A title not
  // listed gives 0, so a renamed dialog shows up as a failed comparison in Answer.
  const std::pair<const char*, int> contexts[] = {{"Load settings from disk", 1800},
                                                  {"Save User Settings", 205},
                                                  {"Save All Settings", 205},
                                                  {"Load Reference Spectrum", 284},
                                                  {"Save Reference Spectrum", 100}};
  for (const auto& [t, context] : contexts)
    if (title == t) return context;
  return 0;
}

// Each test starts with a configurations folder, no recent files and the user settings kept apart
// from the machine's. The dialogs run inside trigger(), so a test queues its answers first and
// checks the outcome once trigger() has returned.
class FileMenus : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    mkdir(data.file("configurations").c_str(), 0755);
    ClearRecentSettingsFiles();
    UConfig.UserConfigAndMachineConfigInOneFile = 0;
  }
  // Answers the dialog of that name: checks its title and proposal (when given), then chooses
  // the file or, for "", cancels. `inside` runs before the choice (further answers queued there).
  void Answer(const char* dialog, const char* title, const std::string& proposal,
              const std::string& file, std::function<void(QFileDialog*)> inside = nullptr) {
    // Everything is captured by value, because the handler runs after Answer has returned and its
    // reference parameters may be gone. The titles are copied as mere pointers and so have to be
    // literals.
    WhenShown(dialog, [=](QWidget* w) {
      auto* d = static_cast<QFileDialog*>(w);
      EXPECT_EQ(d->windowTitle(), QString(title));
      EXPECT_EQ(HelpContext_For(d), HelpContextOfDialog(title)) << title;
      if (!proposal.empty()) EXPECT_EQ(d->selectedFiles().value(0).toStdString(), proposal);
      // Must come before accept(), which for an existing file asks about overwriting and does not
      // return until that box is answered.
      if (inside) inside(d);
      if (file.empty()) {
        d->reject();
        return;
      }
      d->selectFile(QString::fromStdString(file));
      // QFileDialog declares accept() protected, while it is public in QDialog. The call is
      // virtual, so the file dialog's own version runs, with its overwrite question.
      static_cast<QDialog*>(d)->accept();
      // After a No the dialog stays open, and trigger() would wait for ever. Rejecting it makes
      // the menu handler see a cancelled dialog.
      if (d->isVisible()) d->reject();  // the overwrite question was answered No
    });
  }
  // The next message box is answered with the button.
  static void AnswerBox(QMessageBox::StandardButton button, QString* text) {
    // The text is written through the pointer when the box appears, so the caller's string has to
    // live until then.
    WhenShown("QMessageBox", [=](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      *text = box->text();
      box->button(button)->click();
    });
  }
};

TEST_F(FileMenus, SaveAsProposesTheFileInUseThenWritesANewFileAndAsksBeforeOverwriting) {
  const std::string inUse = CFG_UserFileName();
  const std::string file = data.file("configurations/evening.usr");
  std::strcpy(UConfig.MenuText, "Evening");
  // Nothing has been loaded or saved yet, so the proposal is the settings file in use, put into
  // the configurations folder.
  Answer("SaveDialog1", "Save User Settings", data.file("configurations/" + inUse), file);
  Item("Menu_SaveSettings")->trigger();
  EXPECT_EQ(form->szLastSettingsFile, file);
  EXPECT_EQ(IniValue(file, "ABOUT", "MenuText"), "Evening");
  EXPECT_STREQ(MConfig.RecentFiles[0], file.c_str());

  // Both values change in memory only. The refused save must leave "Evening" in the file, and
  // "later.csv" can get there no earlier than with the third save.
  std::strcpy(UConfig.MenuText, "Later");
  std::strcpy(UConfig.FrequencyListFile, "later.csv");
  QString question;
  // The second save proposes the file of the first one, with its full path.
  Answer("SaveDialog1", "Save User Settings", file, file,
         [&](QFileDialog*) { AnswerBox(QMessageBox::No, &question); });
  Item("Menu_SaveSettings")->trigger();
  EXPECT_TRUE(question.contains("evening.usr")) << question.toStdString();
  EXPECT_EQ(IniValue(file, "ABOUT", "MenuText"), "Evening") << "No keeps the file";

  // One file for both kinds of settings also changes the dialog's title to "Save All Settings".
  UConfig.UserConfigAndMachineConfigInOneFile = 1;
  Answer("SaveDialog1", "Save All Settings", file, file,
         [&](QFileDialog*) { AnswerBox(QMessageBox::Yes, &question); });
  Item("Menu_SaveSettings")->trigger();
  EXPECT_EQ(IniValue(file, "GENERAL", "UserConfigAndMachineConfigInOneFile"), "1");
  // The name was set before the refused save, so finding it now proves that Yes really replaced
  // the file.
  EXPECT_NE(ReadWholeFile(file).find("later.csv"), std::string::npos);
}

TEST_F(FileMenus, CancelKeepsTheLastNameAndLoadsNothing) {
  const std::string file = data.file("configurations/both.usr");
  UConfig.UserConfigAndMachineConfigInOneFile = 1;
  std::strcpy(UConfig.FrequencyListFile, "both.csv");
  // The file holds "both.csv" while memory is set to "unchanged.csv" right after, so a load that
  // should not happen would be noticed.
  ASSERT_EQ(SaveSettingsFile(form, file.c_str()), 1);
  form->szLastSettingsFile = "configurations/kept.usr";
  std::strcpy(UConfig.FrequencyListFile, "unchanged.csv");

  // The kept name is relative but has a folder, so it is completed from the data folder without a
  // second "configurations/".
  Answer("SaveDialog1", "Save All Settings", data.file("configurations/kept.usr"), "");
  Item("Menu_SaveSettings")->trigger();
  Answer("OpenDialog1", "Load settings from disk", data.file("configurations/kept.usr"), "");
  Item("Menu_LoadSettings")->trigger();
  // The question of the machine part cancelled: nothing loaded, the name kept.
  Answer("OpenDialog1", "Load settings from disk", "", file, [](QFileDialog*) {
    // The question about the machine part follows the file dialog, so its answer is queued while
    // that dialog is still open.
    WhenShown("AskLoadMachineSettings", [](QWidget* w) {
      static_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click();
    });
  });
  Item("Menu_LoadSettings")->trigger();
  EXPECT_EQ(form->szLastSettingsFile, "configurations/kept.usr");
  EXPECT_STREQ(UConfig.FrequencyListFile, "unchanged.csv");
  // Neither a cancelled dialog nor a cancelled question may enter a file in the list.
  EXPECT_EQ(MConfig.RecentFiles[0][0], '\0');

  // No refuses the machine part alone: the user settings are still loaded, and the file becomes
  // the last name and the first recent file.
  Answer("OpenDialog1", "Load settings from disk", "", file, [](QFileDialog*) {
    WhenShown("AskLoadMachineSettings",
              [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
  });
  Item("Menu_LoadSettings")->trigger();
  EXPECT_EQ(form->szLastSettingsFile, file);
  EXPECT_STREQ(UConfig.FrequencyListFile, "both.csv");
  EXPECT_STREQ(MConfig.RecentFiles[0], file.c_str());
  // Sending the signal by hand refreshes the items without opening the menu. isVisible() of an
  // action is its own flag, so it can be checked with the menu closed.
  emit form->MI_File->aboutToShow();
  EXPECT_EQ(Item("MI_RecentFile0")->text().toStdString(), file);
  EXPECT_TRUE(Item("MI_RecentFile0")->isVisible());
  EXPECT_FALSE(Item("MI_RecentFile1")->isVisible());
  Item("MI_RecentFile_DeleteHistory")->trigger();
  EXPECT_EQ(MConfig.RecentFiles[0][0], '\0');
}

TEST_F(FileMenus, AReferenceThatDoesNotLoadKeepsTheNameAndTheCurve) {
  // Four bins of 0, -10, -20 and -30 dB, so the last bin tells this curve from a default one.
  T_SPECTRUM* curve = NewSpectrum(1, 1, 4);
  ASSERT_NE(curve, nullptr);
  curve->iNrOfBins = 4;
  for (int b = 0; b < 4; ++b) SpectrumFloats(curve)[b] = -10.0f * b;
  const std::string good = data.file("good.ref");
  ASSERT_EQ(SpecFile_Save(good.c_str(), curve), 1);
  const std::string bad = data.file("bad.ref");  // gone once chosen: it cannot be read
  // A copy of the good file, so that its disappearance is the one reason why loading fails.
  WriteWholeFile(bad, ReadWholeFile(good));
  DeleteSpectrum(&curve);

  // Cleared so that the 1 expected below can come from the load alone.
  UConfig.SpectrumRefVisible = 0;
  Answer("OpenDialog1", "Load Reference Spectrum", "", good);
  Item("Menu_LoadReference")->trigger();
  T_SPECTRUM* loaded = SpecDispState.pRefSpectrum;
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->iNrOfBins, 4);
  EXPECT_FLOAT_EQ(SpectrumFloats(loaded)[3], -30.0f);
  EXPECT_EQ(std::string(UConfig.SpectrumRefFileName), good);
  EXPECT_EQ(UConfig.SpectrumRefVisible, 1);

  UConfig.SpectrumRefVisible = 0;
  // Answer has no step after accept(). Here the file has to exist when the dialog takes it and be
  // gone before the menu handler reads it, so the dialog is answered directly.
  WhenShown("OpenDialog1", [&](QWidget* w) {
    auto* d = static_cast<QFileDialog*>(w);
    EXPECT_EQ(HelpContext_For(d), 284);
    d->selectFile(QString::fromStdString(bad));
    static_cast<QDialog*>(d)->accept();
    std::remove(bad.c_str());
  });
  Item("Menu_LoadReference")->trigger();
  // The failed load must leave the name, the cleared visible flag and the four bins of the first
  // file as they were.
  EXPECT_EQ(std::string(UConfig.SpectrumRefFileName), good);
  EXPECT_EQ(UConfig.SpectrumRefVisible, 0);
  ASSERT_NE(SpecDispState.pRefSpectrum, nullptr);
  EXPECT_EQ(SpecDispState.pRefSpectrum->iNrOfBins, 4);
  EXPECT_FLOAT_EQ(SpectrumFloats(SpecDispState.pRefSpectrum)[3], -30.0f);

  const std::string saved = data.file("saved.ref");
  Answer("SaveDialog1", "Save Reference Spectrum", good, saved);
  Item("Menu_SaveReference")->trigger();
  EXPECT_EQ(std::string(UConfig.SpectrumRefFileName), saved);
  // The bin count in the new file shows that the curve kept after the failed load is the one being
  // saved.
  EXPECT_NE(ReadWholeFile(saved).find("nr_of_bins=4"), std::string::npos);
}

// The reference curve's settings are the configuration dialog's frequency-response page.
TEST_F(FileMenus, TheReferenceSettingsOpenTheFrequencyResponsePage) {
  // ConfigDlg() is checked for null first, as the dialog has to have been created by this menu
  // item or earlier.
  Item("Menu_SpectrumRefSettings")->trigger();
  ASSERT_NE(ConfigDlg(), nullptr);
  ASSERT_TRUE(ConfigDlg()->isVisible());
  EXPECT_TRUE(ConfigDlg()->Control<QWidget>("TS_FreqResp")->isVisible());
  // Closed again so that the dialog does not stay on the screen after the test.
  ConfigDlg()->close();
}

}  // namespace
