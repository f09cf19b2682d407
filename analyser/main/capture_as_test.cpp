// "Capture Screen As" in the off-screen main window: the dialog's type and name from the last
// file, the question before an existing file is overwritten, the picture written otherwise.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/error_history.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"

namespace {

// Finds the first visible top-level widget of the type, or null. The dialogs are created inside
// the code under test, so the timers below have no other pointer to them.
template <typename T>
T* Shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) return found;
  return nullptr;
}

class CaptureAs : public MainWindowTest {};

TEST_F(CaptureAs, TheDialogTakesTypeAndNameFromTheLastFile) {
  const struct {
    const char* name;
    const char* suffix;
    const char* shown;
  } cases[] = {{"/tmp/shot.PNG", "png", "shot"},
               {"/tmp/shot.bmp", "bmp", "shot"},
               {"/tmp/shot.jpg", "jpg", "shot"},
               {"/tmp/shot.tiff", "jpg", "shot.tiff"}};
  for (const auto& c : cases) {
    QFileDialog dialog;
    SpecMain_PrepareImageSaveDialog(&dialog, "Capture Screen as File", c.name);
    EXPECT_EQ(dialog.defaultSuffix(), QString(c.suffix)) << c.name;
    // The title passed in already ends in "as File" and the dialog's pattern adds its own, hence
    // the doubled words.
    EXPECT_EQ(dialog.windowTitle(),
              QString("Save Capture Screen as File as File (BMP, PNG, or JPG)"));
    // While this option is off, Qt asks before it accepts an existing file.
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  }
}

TEST_F(CaptureAs, TheDialogOpensInTheStartUpFolderWithItsHelpTopic) {
  char saved[sizeof StartupState.szStartupDir];
  // The start-up folder is global state shared with other tests, so the whole buffer is copied and
  // put back.
  std::memcpy(saved, StartupState.szStartupDir, sizeof saved);
  const std::string folder = data.file("");
  std::snprintf(StartupState.szStartupDir, sizeof StartupState.szStartupDir, "%s", folder.c_str());
  QFileDialog dialog;
  SpecMain_PrepareImageSaveDialog(&dialog, "Capture Screen as File", "shot.png");
  // The dialog has taken its directory by now, so the old folder can return before the checks.
  std::memcpy(StartupState.szStartupDir, saved, sizeof saved);
  // Canonical paths resolve symbolic links and a trailing slash, so two spellings of one folder
  // compare equal.
  EXPECT_EQ(QDir(dialog.directory()).canonicalPath(),
            QDir(QString::fromStdString(folder)).canonicalPath())
      << "a relative name is written there";
  EXPECT_EQ(HelpContext_For(&dialog), 100);
}

TEST_F(CaptureAs, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  const std::string existing = data.file("old.jpg");
  WriteWholeFile(existing, "keep me");
  // Static, so the inner lambda can set it without a capture. The separate assignment resets it if
  // the test runs again in the same process, when the initialisation is not repeated.
  static bool asked;
  asked = false;
  // Triggering the action blocks in the dialog's exec, so the steps are queued beforehand and run
  // from the dialog's own event loop.
  QTimer::singleShot(0, [existing] {
    QFileDialog* dialog = Shown<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    // Both timers must be started before accept is invoked, because accept itself blocks in the
    // question box. At 50 ms the box is answered with No, and at 150 ms the file dialog, open
    // again, is rejected so that trigger can return.
    QTimer::singleShot(50, [] {
      if (QMessageBox* box = Shown<QMessageBox>()) {
        asked = true;
        box->button(QMessageBox::No)->click();
      }
    });
    QTimer::singleShot(150, [dialog] { dialog->reject(); });
    dialog->selectFile(QString::fromStdString(existing));
    // QFileDialog's accept is protected, so it is invoked by name. The direct call runs the same
    // check for an existing file as the Save button.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
  form->findChild<QAction*>("Menu_CaptureScreenAs")->trigger();
  EXPECT_TRUE(asked) << "the dialog asks before it overwrites";
  EXPECT_EQ(ReadWholeFile(existing), "keep me");
  // A new name: the displays are written as a JPEG picture.
  const std::string fresh = data.file("new.jpg");
  // No file of this name exists, so accept closes the dialog without a question and no further
  // timers are needed.
  QTimer::singleShot(0, [fresh] {
    QFileDialog* dialog = Shown<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(fresh));
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
  form->findChild<QAction*>("Menu_CaptureScreenAs")->trigger();
  // identify prints the format ImageMagick recognises in the written file.
  const CommandResult identify = RunCommand("identify -format %m " + ShellQuote(fresh));
  EXPECT_EQ(identify.exitCode, 0) << identify.output;
  EXPECT_EQ(identify.output, "JPEG");
  EXPECT_EQ(form->szCaptureAsFileName, fresh);
}

// "Capture screen NOW" writes the next picture of the sequence, named as its caption said, and
// the sequence number goes on.
TEST_F(CaptureAs, CaptureNowWritesTheNextPictureOfTheSequence) {
  T_ScreenCaptureConfig& c = UConfig.Capture;
  // The capture settings are global, so a copy is kept and put back at the end of the test.
  const T_ScreenCaptureConfig kept = c;
  std::snprintf(c.SequenceName, sizeof c.SequenceName, "%s", data.file("meteor").c_str());
  c.SequenceNr = 7;
  c.UseJpegFormat = 2;  // PNG
  // The menu is not opened here, so its signal is sent by hand to bring the caption up to date
  // before it is read.
  emit form->MI_File->aboutToShow();
  const QString caption = form->findChild<QAction*>("Menu_CaptureScreenNow")->text();
  // The number is written with two digits: sequence number 7 makes "meteor07.png".
  const std::string file = data.file("meteor07.png");
  EXPECT_NE(caption.indexOf(QString::fromStdString(file)), -1) << caption.toStdString();
  form->findChild<QAction*>("Menu_CaptureScreenNow")->trigger();
  const CommandResult identify = RunCommand("identify -format %m " + ShellQuote(file));
  EXPECT_EQ(identify.exitCode, 0) << identify.output;
  EXPECT_EQ(identify.output, "PNG");
  EXPECT_EQ(c.SequenceNr, 8);
  c = kept;
}

// The sequence of a fresh station points into "screenshots", which does not exist yet: the
// capture makes it. A file that cannot be written is reported as failed to the script and in the
// message log, and is not taken as the last capture.
TEST_F(CaptureAs, TheCaptureMakesItsFolderAndReportsAFileItCouldNotWrite) {
  T_ScreenCaptureConfig& c = UConfig.Capture;
  const T_ScreenCaptureConfig kept = c;
  c.UseJpegFormat = 1;
  c.SequenceNr = 0;
  std::snprintf(c.SequenceName, sizeof c.SequenceName, "%s",
                data.file("screenshots/deeper/capt").c_str());
  // Two folder levels are absent at this point, so this needs the whole chain to be created, not
  // just the last folder.
  ASSERT_EQ(Execute("capture"), 0);
  const std::string made = data.file("screenshots/deeper/capt00.jpg");
  EXPECT_EQ(RunCommand("identify -format %m " + ShellQuote(made)).output, "JPEG");
  char name[256];
  ASSERT_EQ(CLI_EvalToResultText("cap.fname", name, sizeof name), 0);
  EXPECT_EQ(std::string(name), made);

  // A plain file in the folder's place makes creating the folder fail whatever rights the test
  // runs with.
  WriteWholeFile(data.file("plain"), "a file where the folder would be");
  std::snprintf(c.SequenceName, sizeof c.SequenceName, "%s", data.file("plain/capt").c_str());
  T_ErrorHistoryEntry entry;
  // Empties the history, so the loop after the capture meets only entries logged from here on.
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
  EXPECT_EQ(Execute("capture"), CLI_ERR_FUNC_FAILED);
  // The first capture used number 00 and moved the sequence on, so this attempt is number 01.
  const std::string failed = data.file("plain/capt01.jpg");
  EXPECT_NE(std::string(CLI_LastErrorText).find(failed), std::string::npos) << CLI_LastErrorText;
  bool logged = false;
  // Other messages may be logged as well, so one matching entry among them is enough.
  while (ErrorHistory_GetNextEntry(&entry)) {
    logged =
        logged || std::string(entry.text).find("Could not capture the screen into \"" + failed) !=
                      std::string::npos;
  }
  EXPECT_TRUE(logged);
  ASSERT_EQ(CLI_EvalToResultText("cap.fname", name, sizeof name), 0);
  EXPECT_EQ(std::string(name), made) << "the last capture stays the one that was written";
  c = kept;
}

}  // namespace
