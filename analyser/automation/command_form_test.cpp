// The command window off-screen: a command file run to its failing line, the log's ring of 5000
// lines kept while hidden, Pause holding lines, Find error jumping to the line a message names,
// and the case of the search.
#include "analyser/automation/command_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QSplitter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

double Variable(const char* name) {
  T_CLI_Context* context = CLI_GetContext(0, name);
  double value = -1;
  const int error = CLI_EvalDouble(context, &value);
  return error ? -1 : value;
}

// Counts the layout requests any widget gets while it lives.
struct LayoutRequests : QObject {
  LayoutRequests() { qApp->installEventFilter(this); }
  ~LayoutRequests() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::LayoutRequest;
    return false;
  }
  int count = 0;
};

class CommandFormTest : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    CLI_Peers = T_CLI_Peers{};
    CLI_RegisterCommandParts();
    CLI_Init();
    UConfig.Interpreter.MsgDisplay = 15;
    script_ = folder_.path() + "/script.txt";
    std::ofstream(script_, std::ios::binary) << "a=1\r\nb=2\r\nno_such_call(\r\nd=4\r\n";
    std::snprintf(UConfig.Interpreter.CommandFileName, 256, "%s", script_.c_str());
    form_ = TCommandForm::Instance(nullptr, 0);
    CLI_Peers.AddMessageLine = [](const char* text) {
      TCommandForm::Existing()->AddMessageLine(text);
    };
  }
  void TearDown() override {
    delete form_;
    CLI_Exit();
    CLI_Peers = T_CLI_Peers{};
    std::memcpy(&UConfig, saved_.get(), sizeof UConfig);
  }
  QString Messages() const { return form_->Ed_Messages->toPlainText(); }
  QAction* Item(const char* name) const {
    QAction* item = form_->findChild<QAction*>(name);
    EXPECT_NE(item, nullptr) << name;
    return item;
  }

  platform::files::TempFolder folder_;
  std::string script_;
  std::unique_ptr<T_UserConfig> saved_;
  TCommandForm* form_ = nullptr;
};

TEST_F(CommandFormTest, RunsTheCommandFileToItsFailingLineAndMarksIt) {
  form_->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->Ed_Commands->document()->blockCount(), 4) << "the file loaded at the first show";
  EXPECT_EQ(form_->windowTitle(), "Audalyx Command Window");
  // Edits of the script survive closing and showing the window again.
  form_->Ed_Commands->append("e=5");
  form_->close();
  form_->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->Ed_Commands->document()->blockCount(), 5) << "the edit is kept";
  form_->Btn_RunClick();
  for (int i = 0; i < 4; i++) form_->Timer1Timer();
  EXPECT_EQ(Variable("b"), 2.0);
  EXPECT_EQ(Variable("d"), -1.0);
  EXPECT_EQ(form_->Lab_Commands->text(), "Commands : STOPPED in line 3");
  EXPECT_LT(form_->gutter().lines[2].value, 0) << "the yellow triangle carries the error";
  EXPECT_EQ(form_->gutter().lines[1].value, 0);
  EXPECT_TRUE(Messages().contains("in cmd window line 3")) << Messages().toStdString();
  // The gutter bitmap shows the triangle: yellow pixels at the failing line's height.
  const QImage gutter = form_->Img_Sidebar->pixmap().toImage();
  const int lineHeight = form_->gutter().lineHeight;
  ASSERT_GT(lineHeight, 0);
  int yellow = 0;
  for (int y = 2 * lineHeight; y < 3 * lineHeight && y < gutter.height(); y++)
    for (int x = 0; x < gutter.width(); x++) {
      const QRgb p = gutter.pixel(x, y);
      yellow += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80;
    }
  EXPECT_GT(yellow, 5);
  // Ticks that change nothing leave the side bar's picture as it is: no layout pass follows.
  for (int i = 0; i < 4; i++) QCoreApplication::processEvents();  // each layer's request
  LayoutRequests requests;
  for (int i = 0; i < 3; i++) {
    form_->Timer1Timer();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(requests.count, 0);

  // Find error: the message names line 3, the caret goes there.
  const int messageLine = form_->Ed_Messages->document()->blockCount() - 1;
  form_->Ed_Commands->moveCursor(QTextCursor::Start);
  form_->PM_MessagesPopup(messageLine);
  EXPECT_TRUE(form_->MI_Messages_FindError->isEnabled());
  EXPECT_TRUE(form_->MI_Messages_FindError->text().startsWith(
      QString("Find error in message line %1 (").arg(messageLine)));
  form_->MI_Messages_FindErrorClick();
  EXPECT_EQ(form_->Ed_Commands->textCursor().blockNumber(), 2);
  form_->PM_MessagesPopup(messageLine + 5);
  EXPECT_EQ(form_->MI_Messages_FindError->text(), "Find error in message line (cannot parse)");
  EXPECT_FALSE(form_->MI_Messages_FindError->isEnabled());
}

TEST_F(CommandFormTest, TheLogKeepsItsLast5000LinesWhileHiddenAndPauseHoldsLines) {
  for (int i = 0; i < 5100; i++) CLI_Peers.AddMessageLine(("hidden " + std::to_string(i)).c_str());
  EXPECT_EQ(form_->Ed_Messages->document()->toPlainText(), "") << "nothing shown while hidden";
  form_->show();
  QCoreApplication::processEvents();
  QTextDocument* log = form_->Ed_Messages->document();
  ASSERT_EQ(log->blockCount(), 5000);
  EXPECT_EQ(log->firstBlock().text(), "hidden 100");
  EXPECT_EQ(log->lastBlock().text(), "hidden 5099");

  form_->MI_Messages_PauseOutputClick();
  CLI_Peers.AddMessageLine("held");
  EXPECT_EQ(log->lastBlock().text(), "hidden 5099");
  form_->PM_MessagesPopup(0);
  EXPECT_TRUE(form_->MI_Messages_PauseOutput->isChecked());
  form_->MI_Messages_PauseOutputClick();
  EXPECT_EQ(log->lastBlock().text(), "held");
  EXPECT_EQ(log->blockCount(), 5000);
  form_->Btn_ClearMessagesClick();
  EXPECT_EQ(Messages(), "");
}

TEST_F(CommandFormTest, SearchMatchesCaseAndStartsBehindTheSelection) {
  form_->show();
  QCoreApplication::processEvents();
  form_->Ed_Commands->setPlainText("print(1)\nPrint(2)\nprint(3)");
  form_->Ed_Commands->moveCursor(QTextCursor::Start);
  EXPECT_FALSE(form_->FindText("PRINT"));
  EXPECT_TRUE(form_->FindText("print"));
  EXPECT_EQ(form_->Ed_Commands->textCursor().blockNumber(), 0);
  EXPECT_TRUE(form_->FindText("print"));
  EXPECT_EQ(form_->Ed_Commands->textCursor().blockNumber(), 2) << "Print is no match";
  EXPECT_FALSE(form_->FindText("print")) << "to the end only";
  form_->MI_FindClick();
  EXPECT_EQ(form_->Ed_FindText->text(), "print") << "the dialog proposes the last search";
  form_->Ed_FindText->setText("Print");
  form_->Ed_Commands->moveCursor(QTextCursor::Start);
  emit form_->Ed_FindText->returnPressed();
  EXPECT_EQ(form_->Ed_Commands->textCursor().blockNumber(), 1);
  form_->SaveLayout();
  EXPECT_STREQ(UConfig.EditorFindText, "Print");

  const std::string saved = folder_.path() + "/saved.txt";
  ASSERT_TRUE(form_->SaveCommandFile(saved));
  form_->Ed_Commands->clear();
  ASSERT_TRUE(form_->LoadCommandFile(saved));
  EXPECT_EQ(form_->Ed_Commands->toPlainText(), "print(1)\nPrint(2)\nprint(3)");
  EXPECT_FALSE(form_->LoadCommandFile(folder_.path() + "/missing.txt"));
  EXPECT_EQ(form_->Ed_Commands->document()->blockCount(), 3) << "the script stays";
}

// "ShowWindowsInTaskBar" as it stands at the first show (the window is made before the settings
// are loaded): set, a window of its own; not set, a tool window of the main window.
TEST_F(CommandFormTest, FirstShowPlacesTheWindowByTheTaskBarSetting) {
  for (const int setting : {0, 1}) {
    SCOPED_TRACE(setting);
    QWidget owner;
    owner.show();
    UConfig.ShowWindowsInTaskBar = 1 - setting;
    QPointer<TCommandForm> window = new TCommandForm(&owner, 1);
    UConfig.ShowWindowsInTaskBar = setting;
    window->show();
    QCoreApplication::processEvents();
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->parentWidget(), setting ? nullptr : &owner);
    EXPECT_EQ(window->windowType(), setting ? Qt::Window : Qt::Tool);
    EXPECT_EQ(window->windowHandle()->transientParent(), setting ? nullptr : owner.windowHandle());
    // Closed and shown again it stays where it was placed.
    UConfig.ShowWindowsInTaskBar = 1 - setting;
    window->close();
    window->show();
    EXPECT_EQ(window->parentWidget(), setting ? nullptr : &owner);
    EXPECT_EQ(window->windowTitle(), "Audalyx Command Window [2]");
  }
}

// The menus' items by their names, triggered as a person would choose them.
TEST_F(CommandFormTest, TheNamedItemsDoWhatTheirMenusSay) {
  form_->show();
  QCoreApplication::processEvents();
  // The two panels of the splitter hold the editor and the log.
  auto* commands = form_->findChild<QWidget*>("Scb_Commands");
  auto* messages = form_->findChild<QWidget*>("Scb_Messages");
  ASSERT_NE(commands, nullptr);
  ASSERT_NE(messages, nullptr);
  EXPECT_EQ(form_->Splitter1->widget(0), commands);
  EXPECT_EQ(form_->Splitter1->widget(1), messages);
  EXPECT_TRUE(commands->isAncestorOf(form_->Ed_Commands));
  EXPECT_TRUE(messages->isAncestorOf(form_->Ed_Messages));

  // Find again before the find dialog was ever opened searches for the kept text.
  form_->Ed_Commands->setPlainText("x=1\nfirst: alpha=2\nsecond: beta=3\n  inner: w=4");
  std::snprintf(UConfig.EditorFindText, sizeof UConfig.EditorFindText, "beta=");
  form_->Ed_Commands->moveCursor(QTextCursor::Start);
  Item("MI_FindAgain")->trigger();
  EXPECT_EQ(form_->Ed_Commands->textCursor().selectedText(), "beta=");
  EXPECT_EQ(form_->Ed_Commands->textCursor().blockNumber(), 2);

  // Opening the Run menu fills the label items; the first two carry labels, the rest none.
  emit form_->Menu_Run->aboutToShow();
  EXPECT_EQ(Item("MI_RunFromLabel1")->text(), "first\t (line 2)");
  EXPECT_EQ(Item("MI_RunFromLabel2")->text(), "second\t (line 3)");
  for (const char* name :
       {"MI_RunFromLabel3", "MI_RunFromLabel4", "MI_RunFromLabel5", "MI_RunFromLabel6"}) {
    EXPECT_EQ(Item(name)->text(), "<no label>") << name;
    EXPECT_FALSE(Item(name)->isEnabled()) << name;
  }
  Item("MI_RunFromLabel2")->trigger();
  EXPECT_EQ(Variable("beta"), 3.0) << "the label's line runs at once";
  EXPECT_EQ(Variable("alpha"), -1.0) << "the line above it does not";
  EXPECT_TRUE(form_->runner().running());

  // Copy and Paste work on the script editor.
  QTextCursor cursor = form_->Ed_Commands->textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  form_->Ed_Commands->setTextCursor(cursor);
  Item("MI_Copy")->trigger();
  form_->Ed_Commands->moveCursor(QTextCursor::End);
  Item("MI_Paste")->trigger();
  EXPECT_EQ(form_->Ed_Commands->document()->lastBlock().text(), "  inner: w=4x=1");

  Item("Menu_Exit")->trigger();
  EXPECT_FALSE(form_->isVisible());
}

// Save and Open through their dialogs: a name without a folder lies in the data-files folder, a
// name without an extension gets ".txt", and the chosen name becomes "CommandFileName".
TEST_F(CommandFormTest, TheFileItemsSaveAndOpenCommandFiles) {
  char savedFolder[sizeof DataFilesFolder];
  std::memcpy(savedFolder, DataFilesFolder, sizeof savedFolder);
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", folder_.path().c_str());
  std::snprintf(UConfig.Interpreter.CommandFileName, 256, "script.txt");
  form_->show();
  QCoreApplication::processEvents();
  form_->Ed_Commands->setPlainText("p=7\nq=8");
  QString proposed, title;
  WhenShown("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    proposed = dialog->selectedFiles().value(0);
    title = dialog->windowTitle();
    dialog->selectFile(QString::fromStdString(folder_.path() + "/written"));
    static_cast<QDialog*>(dialog)->accept();
  });
  Item("Menu_SaveCommands")->trigger();
  EXPECT_EQ(title, "Save command file");
  EXPECT_EQ(proposed.toStdString(), script_);
  const std::string written = folder_.path() + "/written.txt";
  EXPECT_STREQ(UConfig.Interpreter.CommandFileName, written.c_str());
  std::ifstream file(written, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_TRUE(bytes.str().starts_with("p=7")) << bytes.str();
  EXPECT_NE(bytes.str().find("q=8"), std::string::npos) << bytes.str();

  form_->Ed_Commands->setPlainText("something else");
  WhenShown("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    title = dialog->windowTitle();
    dialog->selectFile(QString::fromStdString(script_));
    static_cast<QDialog*>(dialog)->accept();
  });
  Item("Menu_LoadCommands")->trigger();
  std::memcpy(DataFilesFolder, savedFolder, sizeof savedFolder);
  EXPECT_EQ(title, "Open a command file");
  EXPECT_EQ(form_->Ed_Commands->toPlainText(), "a=1\nb=2\nno_such_call(\nd=4");
  EXPECT_STREQ(UConfig.Interpreter.CommandFileName, script_.c_str());
}

// The open dialog asks for an existing file and opens its help topic on F1 from its name field;
// cancelled, it changes neither the name nor the script.
TEST_F(CommandFormTest, TheOpenDialogOpensItsHelpTopicOnF1) {
  static T_HelpTopic topics[] = {{1600, "interpr.htm", "cmdfile"}, {0, "", ""}};
  HELP_SetHtmlBrowser("true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  form_->show();
  QCoreApplication::processEvents();
  form_->Ed_Commands->setPlainText("kept=1");
  int fieldContext = -1;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  std::string opened;
  WhenShown("QFileDialog", [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    mode = dialog->fileMode();
    fieldContext = HelpContext_For(dialog->findChild<QLineEdit*>());
    if (auto* f1 = dialog->findChild<QShortcut*>("HelpF1")) emit f1->activated();
    opened = HELP_GetLastCommandLine();
    dialog->reject();
  });
  Item("Menu_LoadCommands")->trigger();
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(mode, QFileDialog::ExistingFile);
  EXPECT_EQ(fieldContext, 1600);
  EXPECT_NE(opened.find("help.invalid/interpr.htm#cmdfile"), std::string::npos) << opened;
  EXPECT_STREQ(UConfig.Interpreter.CommandFileName, script_.c_str());
  EXPECT_EQ(form_->Ed_Commands->toPlainText(), "kept=1");
}

// Each caret caption follows its own editor only, "0:0" until that editor's caret first moves.
TEST_F(CommandFormTest, EachCaretCaptionFollowsItsOwnEditor) {
  form_->show();
  QCoreApplication::processEvents();
  QTextCursor caret(form_->Ed_Commands->document()->findBlockByNumber(2));
  caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
  form_->Ed_Commands->setTextCursor(caret);
  EXPECT_EQ(form_->Lab_CmdCursorPos->text(), "3:4");
  EXPECT_EQ(form_->Lab_MsgCursorPos->text(), "0:0");
  form_->AddMessageLine("one");
  form_->AddMessageLine("two");
  EXPECT_EQ(form_->Lab_MsgCursorPos->text(), "2:4");
  EXPECT_EQ(form_->Lab_CmdCursorPos->text(), "3:4");
}

// The window's timer runs while the window is open, minimised too (its script goes on there), and
// rests while it is closed (the script pauses).
TEST_F(CommandFormTest, TheScriptRunsOnWhileMinimisedAndTheTimerRestsWhileClosed) {
  EXPECT_FALSE(form_->Timer1->isActive()) << "never shown";
  form_->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form_->Timer1->isActive());
  form_->Ed_Commands->setPlainText("u=1\nv=2\nw=3\nlast=4");
  form_->Btn_RunClick();
  form_->showMinimized();
  EXPECT_TRUE(QTest::qWaitFor([] { return Variable("last") == 4.0; }, 10000));
  EXPECT_TRUE(form_->Timer1->isActive());
  form_->close();
  EXPECT_FALSE(form_->Timer1->isActive());
  form_->show();
  EXPECT_TRUE(form_->Timer1->isActive());
}

// The gutter follows the editor's height when the window is resized, without waiting for a tick.
TEST_F(CommandFormTest, TheGutterFollowsTheEditorsHeightOnResize) {
  form_->show();
  QCoreApplication::processEvents();
  form_->Timer1->stop();
  for (const int height : {700, 420}) {
    SCOPED_TRACE(height);
    form_->resize(600, height);
    QCoreApplication::processEvents();
    const int editor = form_->Ed_Commands->viewport()->height();
    EXPECT_EQ(form_->Img_Sidebar->pixmap().height(), editor);
    EXPECT_EQ(form_->gutter().bitmap->height(), editor);
  }
}

// The restored layout brings back the search text also into a find dialog opened before.
TEST_F(CommandFormTest, RestoringTheLayoutRestoresTheSearchText) {
  form_->show();
  QCoreApplication::processEvents();
  form_->Ed_Commands->setPlainText("alpha=1\nbeta=2");
  form_->MI_FindClick();
  form_->Ed_FindText->setText("gamma");
  form_->FindDialog1->hide();
  std::snprintf(UConfig.EditorFindText, sizeof UConfig.EditorFindText, "beta=");
  form_->RestoreLayout();
  EXPECT_EQ(form_->Ed_FindText->text(), "beta=");
  form_->Ed_Commands->moveCursor(QTextCursor::Start);
  Item("MI_FindAgain")->trigger();
  EXPECT_EQ(form_->Ed_Commands->textCursor().selectedText(), "beta=");
}

// The buttons, found by their names and clicked, run, stop and single-step the script and clear
// the log; the captions beside them show the run state and the caret.
TEST_F(CommandFormTest, TheNamedButtonsRunStopStepAndClear) {
  form_->show();
  QCoreApplication::processEvents();
  form_->Timer1->stop();
  form_->Ed_Commands->setPlainText("u=1\nv=2\nw=3");
  auto click = [this](const char* name) {
    auto* button = form_->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  };
  auto* status = form_->findChild<QLabel*>("Lab_Commands");
  ASSERT_NE(status, nullptr);
  click("Btn_Run");
  EXPECT_EQ(Variable("u"), 1.0);
  EXPECT_EQ(Variable("v"), -1.0);
  form_->Timer1Timer();
  EXPECT_EQ(status->text(), "Commands : RUNNING in line 3");
  click("Btn_Stop");
  form_->Timer1Timer();
  EXPECT_FALSE(form_->runner().running());
  EXPECT_EQ(Variable("w"), -1.0);
  Edit_SetCaretLineCol(form_->Ed_Commands, 2, 0);
  click("Btn_Step");
  EXPECT_EQ(Variable("w"), 3.0);
  auto* caret = form_->findChild<QLabel*>("Lab_CmdCursorPos");
  ASSERT_NE(caret, nullptr);
  EXPECT_EQ(caret->text(), "3:1") << "the caret stays on the last line";
  form_->AddMessageLine("to be cleared");
  click("Btn_ClearMessages");
  EXPECT_EQ(Messages(), "");
  for (const char* name : {"Img_Sidebar", "Lab_LineNr", "Lab_MsgCursorPos"})
    EXPECT_NE(form_->findChild<QLabel*>(name), nullptr) << name;
  EXPECT_EQ(form_->findChild<QSplitter*>("Splitter1"), form_->Splitter1);
  EXPECT_EQ(form_->findChild<QMenu*>("PM_Messages"), form_->PM_Messages);
  EXPECT_EQ(Item("MI_Messages_PauseOutput"), form_->MI_Messages_PauseOutput);
  EXPECT_EQ(Item("MI_Messages_FindError"), form_->MI_Messages_FindError);
}

}  // namespace
