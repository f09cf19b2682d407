// TCommandForm, the command window "Audalyx Command Window": the script editor whose lines the
// run engine runs one per 50 ms tick in the script slot, its gutter, and the message log into
// which the interpreter and the program write their reports. Made hidden at program start; the
// log keeps its last 5000 lines also while the window is hidden. GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "analyser/automation/command_log.h"
#include "analyser/automation/command_runner.h"
#include "analyser/common/bitmap.h"
#include "analyser/common/widgets/edit_gutter.h"

class QAction;
class QDialog;
class QLineEdit;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QTextEdit;
class QTimer;

class TCommandForm : public QWidget {
 public:
  TCommandForm(QWidget* owner, int instanceNumber);
  ~TCommandForm() override;

  // The one window: made on the first call (hidden), then the same.
  static TCommandForm* Instance(QWidget* owner, int instanceNumber);
  static TCommandForm* Existing();

  void Timer1Timer();
  void Btn_RunClick();
  void MI_RunClick();
  void Btn_StopClick();
  void MI_ContinueClick();
  void Btn_StepClick();
  void MI_RunFromLabelClick(int item);
  void Menu_RunClick();  // collects the labels into the Run menu

  // The command file: its lines replace the script (false when it cannot be read, the script then
  // stays); the script written as plain text (false when it cannot be written).
  bool LoadCommandFile(const std::string& path);
  bool SaveCommandFile(const std::string& path);
  // Searches the script behind the selection, with case; true when found (and selected).
  bool FindText(const QString& text);
  void MI_FindClick();     // opens the find dialog with the last search text
  bool FindDialog1Find();  // searches on for the dialog's text (Find again, F3)
  // The File menu's command files: chosen in a file dialog, the name kept in "CommandFileName".
  void Menu_LoadCommandsClick();
  void Menu_SaveCommandsClick();

  // A report for the log.
  void AddMessageLine(const char* text);
  void Btn_ClearMessagesClick();
  // The log popup for the log's line (from 0): its items' captions and states.
  void PM_MessagesPopup(int line);
  void MI_Messages_PauseOutputClick();
  void MI_Messages_FindErrorClick();
  // Toggles a bit of "MsgDisplay".
  void ToggleMessageDisplay(int bit);

  void SaveLayout();
  void RestoreLayout();
  // The first show places the window by "ShowWindowsInTaskBar" (read then, with the settings
  // loaded; the window is made at start-up before they are).
  void setVisible(bool visible) override;

  // The controls, for the shell and for tests.
  QTextEdit* Ed_Commands = nullptr;
  QTextEdit* Ed_Messages = nullptr;
  QLabel* Img_Sidebar = nullptr;
  QLabel* Lab_LineNr = nullptr;
  QLabel* Lab_Commands = nullptr;
  QLabel* Lab_CmdCursorPos = nullptr;
  QLabel* Lab_MsgCursorPos = nullptr;
  QPushButton* Btn_Run = nullptr;
  QPushButton* Btn_Stop = nullptr;
  QPushButton* Btn_Step = nullptr;
  QPushButton* Btn_ClearMessages = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTimer* Timer1 = nullptr;
  QDialog* FindDialog1 = nullptr;
  QLineEdit* Ed_FindText = nullptr;
  QMenu* Menu_Run = nullptr;
  QMenu* PM_Messages = nullptr;
  QAction* MI_Messages_PauseOutput = nullptr;
  QAction* MI_Messages_FindError = nullptr;
  std::array<QAction*, CMDWIN_LABEL_ITEMS> MI_RunFromLabel = {};
  QAction* MI_ScrollToExecutionPoint = nullptr;
  std::array<QAction*, 6> MI_MessageDisplay = {};

  CommandRunner& runner() { return *runner_; }
  CommandLog& log() { return log_; }
  T_EdGutter& gutter() { return *gutter_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus(QMenuBar* bar);
  void ShowLog();
  void RepaintGutter();
  void SizeGutterBitmap();
  void ShowGutter();
  // Each editor's caret as "line:column" (from 1) in its own caption.
  void UpdateCommandCursorPos();
  void UpdateMessageCursorPos();
  void MoveCaret(int line);

  std::unique_ptr<T_EdGutter> gutter_;
  std::unique_ptr<CommandRunner> runner_;
  T_Bitmap gutterBitmap_;
  unsigned shownGutterPaints_ = 0;  // the gutter's paintings when the side bar got its bitmap
  CommandLog log_;
  QPointer<QWidget> owner_;
  bool placed_ = false;
  bool firstShow_ = true;
  bool textChanged_ = false;
  bool creating_ = true;
  int popupLine_ = -1;
};
