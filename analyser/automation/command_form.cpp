/*
 * Builds and runs the command window: a script editor with a gutter above a message list, with
 * menus, a find dialog and a popup menu. Buttons and menu items pass their requests to the
 * CommandRunner, which reads the script from the editor through callbacks and is driven by Timer1
 * while the window is open. Messages go into the log first and reach the editor through ShowLog
 * once the window is visible. The form publishes its runner and gutter in CMDWIN_State and
 * CLI_Peers, and its destructor withdraws them. File names, search text and layout live in
 * UConfig.
 */
#include "analyser/automation/command_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QDialog>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdio>
#include <functional>

#include "analyser/common/widgets/window_place.h"
#include "analyser/automation/command_runner_state.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/task_bar_window.h"
#include "analyser/common/window_text.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// Becomes null by itself when the form is destroyed, so Instance can then build a new one and
// Existing returns null.
QPointer<TCommandForm> Form;

constexpr int kHelpCommands = 1650, kHelpWindow = 1700, kHelpFlow = 1705, kHelpOpenFile = 1600;
constexpr int kGutterWidth = 36;

struct T_FilterItem {
  const char* caption;
  int bit;
};
// Each bit is a separate power of two in UConfig.Interpreter.MsgDisplay. The capture command tests
// the same word: 8 for its file messages, 1 and 2 for failing macros.
constexpr T_FilterItem kFilterItems[] = {
    {"..all errors", 1},   {"..all warnings", 2},       {"..debugging hints", 4},
    {"..file actions", 8}, {"..scheduled actions", 16}, {".. inter-application comms", 32},
};

// Lines count from 0; a number past the end gives an empty text, since Qt then returns an invalid
// block.
QString LineText(QTextEdit* edit, int line) {
  return edit->document()->findBlockByNumber(line).text();
}

// The control under its name, for the shell and for tests that find it by that name.
template <class T>
T* Named(T* control, const char* name) {
  control->setObjectName(name);
  return control;
}

// The menu is the connection's context object, so the handler is dropped together with the menu.
// The item is returned for callers that add a shortcut.
QAction* AddItem(QMenu* menu, const QString& name, const char* caption,
                 std::function<void()> click) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  QObject::connect(item, &QAction::triggered, menu, std::move(click));
  return item;
}

// The dialogs start at the command file: a name without a folder lies in the data-files folder.
QString CommandFileProposal() {
  // filePath returns an absolute name unchanged and puts only a relative one into the folder.
  return QDir(AnalyserTextToQString(DataFilesFolder))
      .filePath(AnalyserTextToQString(UConfig.Interpreter.CommandFileName));
}

void StoreCommandFileName(const QString& name) {
  std::snprintf(UConfig.Interpreter.CommandFileName, sizeof UConfig.Interpreter.CommandFileName,
                "%s", QStringToAnalyserText(name).c_str());
}

}  // namespace

// The order of construction matters: the gutter needs the editor, the runner needs the gutter, and
// the menu handlers use the runner. The timer is only set up here; showEvent starts it.
TCommandForm::TCommandForm(QWidget* owner, int instanceNumber)
    : QWidget(owner, Qt::Window), gutter_(std::make_unique<T_EdGutter>()), owner_(owner) {
  setObjectName("CommandForm");
  QString caption = "Audalyx Command Window";
  // Instance 0 has no number and instance 1 shows "[2]".
  if (instanceNumber > 0) caption += QString(" [%1]").arg(instanceNumber + 1);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);

  const QFont courier("Courier New", 10);
  Ed_Commands = new QTextEdit(this);
  Ed_Commands->setObjectName("Ed_Commands");
  // Pasted text loses its formatting, and without wrapping each script line takes exactly one row,
  // so the gutter can stand beside it.
  Ed_Commands->setAcceptRichText(false);
  Ed_Commands->setLineWrapMode(QTextEdit::NoWrap);
  Ed_Commands->setFont(courier);
  Ed_Messages = new QTextEdit(this);
  Ed_Messages->setObjectName("Ed_Messages");
  Ed_Messages->setReadOnly(true);
  Ed_Messages->setLineWrapMode(QTextEdit::NoWrap);
  Ed_Messages->setFont(courier);

  Img_Sidebar = Named(new QLabel(this), "Img_Sidebar");
  Img_Sidebar->setFixedWidth(kGutterWidth);
  Lab_LineNr = Named(new QLabel("Line", this), "Lab_LineNr");
  Lab_Commands = Named(new QLabel("Commands", this), "Lab_Commands");
  Lab_CmdCursorPos = Named(new QLabel("0:0", this), "Lab_CmdCursorPos");
  Lab_MsgCursorPos = Named(new QLabel("0:0", this), "Lab_MsgCursorPos");
  Btn_Run = Named(new QPushButton("Run", this), "Btn_Run");
  Btn_Run->setToolTip("Run the entire 'script' (F9)");
  Btn_Stop = Named(new QPushButton("Stop", this), "Btn_Stop");
  Btn_Stop->setToolTip("Stop running (F10)");
  Btn_Step = Named(new QPushButton("Step", this), "Btn_Step");
  Btn_Step->setToolTip("Single-step from cursor (F2)");
  Btn_ClearMessages = Named(new QPushButton("Clear", this), "Btn_ClearMessages");

  auto* commands = new QWidget(this);
  commands->setObjectName("Scb_Commands");
  auto* commandsLayout = new QVBoxLayout(commands);
  commandsLayout->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  head->addWidget(Lab_LineNr);
  head->addWidget(Lab_Commands, 1);
  head->addWidget(Lab_CmdCursorPos);
  head->addWidget(Btn_Run);
  head->addWidget(Btn_Stop);
  head->addWidget(Btn_Step);
  commandsLayout->addLayout(head);
  auto* editor = new QHBoxLayout;
  editor->setSpacing(0);
  editor->addWidget(Img_Sidebar);
  editor->addWidget(Ed_Commands, 1);
  commandsLayout->addLayout(editor, 1);
  auto* messages = new QWidget(this);
  messages->setObjectName("Scb_Messages");
  auto* messagesLayout = new QVBoxLayout(messages);
  messagesLayout->setContentsMargins(0, 0, 0, 0);
  auto* messagesHead = new QHBoxLayout;
  messagesHead->addWidget(new QLabel("Messages", this), 1);
  messagesHead->addWidget(Lab_MsgCursorPos);
  messagesHead->addWidget(Btn_ClearMessages);
  messagesLayout->addLayout(messagesHead);
  messagesLayout->addWidget(Ed_Messages, 1);
  Splitter1 = Named(new QSplitter(Qt::Vertical, this), "Splitter1");
  Splitter1->addWidget(commands);
  Splitter1->addWidget(messages);
  layout->addWidget(Splitter1, 1);

  // The gutter is given the address of gutterBitmap_. SizeGutterBitmap assigns a new bitmap to the
  // same member, so that address stays valid when the size changes.
  EdGutter_Init(gutter_.get(), &gutterBitmap_, Ed_Commands);
  // The runner gets the line count, the text of a line and a way to move the caret. It asks the
  // editor at each call, so edits made during a run are seen.
  CommandRunner::Script script{
      [this] { return Ed_Commands->document()->blockCount(); },
      [this](int line) { return QStringToAnalyserText(LineText(Ed_Commands, line)); },
      [this](int line) { MoveCaret(line); }};
  runner_ = std::make_unique<CommandRunner>(script, gutter_.get());
  BuildMenus(bar);

  PM_Messages = Named(new QMenu(this), "PM_Messages");
  MI_Messages_PauseOutput =
      Named(PM_Messages->addAction("Pause Message Output"), "MI_Messages_PauseOutput");
  MI_Messages_PauseOutput->setCheckable(true);
  MI_Messages_FindError =
      Named(PM_Messages->addAction("Find error location (try to..)"), "MI_Messages_FindError");
  connect(MI_Messages_PauseOutput, &QAction::triggered, this,
          [this] { MI_Messages_PauseOutputClick(); });
  connect(MI_Messages_FindError, &QAction::triggered, this,
          [this] { MI_Messages_FindErrorClick(); });

  Timer1 = Named(new QTimer(this), "Timer1");
  Timer1->setInterval(CMDWIN_TIMER_MS);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Btn_Run, &QPushButton::clicked, this, [this] { Btn_RunClick(); });
  connect(Btn_Stop, &QPushButton::clicked, this, [this] { Btn_StopClick(); });
  connect(Btn_Step, &QPushButton::clicked, this, [this] { Btn_StepClick(); });
  connect(Btn_ClearMessages, &QPushButton::clicked, this, [this] { Btn_ClearMessagesClick(); });
  // Text set by the program while creating_ is on does not count as an edit; showEvent relies on
  // this to decide whether the file may be loaded again.
  connect(Ed_Commands, &QTextEdit::textChanged, this, [this] {
    if (!creating_) textChanged_ = true;
  });
  connect(Ed_Commands, &QTextEdit::cursorPositionChanged, this,
          [this] { UpdateCommandCursorPos(); });
  connect(Ed_Messages, &QTextEdit::cursorPositionChanged, this,
          [this] { UpdateMessageCursorPos(); });
  connect(Ed_Commands->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this] { RepaintGutter(); });
  // Mouse, wheel and resize events of a text edit arrive at its viewport, so the filter is
  // installed there and not on the editor itself.
  Ed_Messages->viewport()->installEventFilter(this);
  Ed_Commands->viewport()->installEventFilter(this);
  resize(600, 500);
  // From here on, changes in the editor count as the user's edits.
  creating_ = false;
}

// The two globals would otherwise point to freed objects. They are cleared only if they still hold
// this form's runner and gutter, so another owner's entry is left alone.
TCommandForm::~TCommandForm() {
  if (CLI_Peers.CommandGutter == gutter_.get()) CLI_Peers.CommandGutter = nullptr;
  if (CMDWIN_State.active == runner_.get()) CMDWIN_State.active = nullptr;
}

// The owner and the number count only when the form is created; later calls return the existing
// form and ignore both.
TCommandForm* TCommandForm::Instance(QWidget* owner, int instanceNumber) {
  if (Form == nullptr) Form = new TCommandForm(owner, instanceNumber);
  return Form;
}

TCommandForm* TCommandForm::Existing() { return Form; }

void TCommandForm::BuildMenus(QMenuBar* bar) {
  QMenu* file = bar->addMenu("&File");
  AddItem(file, "Menu_LoadCommands", "&Open command file", [this] { Menu_LoadCommandsClick(); });
  AddItem(file, "Menu_SaveCommands", "&Save command file", [this] { Menu_SaveCommandsClick(); });
  AddItem(file, "Menu_Exit", "&Exit", [this] { close(); });
  QMenu* edit = bar->addMenu("&Edit");
  AddItem(edit, "MI_Find", "&Find", [this] {
    MI_FindClick();
  })->setShortcut(QKeySequence("Ctrl+F"));
  AddItem(edit, "MI_FindAgain", "Find &again", [this] {
    FindDialog1Find();
  })->setShortcut(QKeySequence("F3"));
  AddItem(edit, "MI_Copy", "&Copy", [this] { Ed_Commands->copy(); });
  AddItem(edit, "MI_Paste", "&Paste", [this] { Ed_Commands->paste(); });
  Menu_Run = bar->addMenu("&Run");
  Menu_Run->setObjectName("Menu_Run");
  AddItem(Menu_Run, "MI_SingleStep", "&Single Step from cursor", [this] {
    Btn_StepClick();
  })->setShortcut(QKeySequence("F2"));
  AddItem(Menu_Run, "MI_Run", "&Run", [this] { MI_RunClick(); })->setShortcut(QKeySequence("F9"));
  AddItem(Menu_Run, "MI_Stop", "&Stop", [this] {
    Btn_StopClick();
  })->setShortcut(QKeySequence("F10"));
  AddItem(Menu_Run, "MI_Continue", "&Continue", [this] {
    MI_ContinueClick();
  })->setShortcut(QKeySequence("F11"));
  QMenu* labels = Menu_Run->addMenu("Run from TEXT LABEL");
  for (int i = 0; i < CMDWIN_LABEL_ITEMS; i++) {
    MI_RunFromLabel[i] = AddItem(labels, QString("MI_RunFromLabel%1").arg(i + 1), "<no label>",
                                 [this, i] { MI_RunFromLabelClick(i); });
    // Disabled until Menu_RunClick finds a label for the item.
    MI_RunFromLabel[i]->setEnabled(false);
  }
  MI_ScrollToExecutionPoint =
      Menu_Run->addAction("Scroll to execution point while 'running' (aka 'Animate')");
  MI_ScrollToExecutionPoint->setObjectName("MI_ScrollToExecutionPoint");
  MI_ScrollToExecutionPoint->setCheckable(true);
  connect(MI_ScrollToExecutionPoint, &QAction::toggled, this,
          [this](bool on) { runner_->SetAnimate(on); });
  // The labels are collected just before the menu appears, so they match the script as it is
  // edited at that moment.
  connect(Menu_Run, &QMenu::aboutToShow, this, [this] { Menu_RunClick(); });
  QMenu* options = bar->addMenu("&Options");
  options->addAction("Message display:")->setEnabled(false);
  for (size_t i = 0; i < std::size(kFilterItems); i++) {
    const int bit = kFilterItems[i].bit;
    MI_MessageDisplay[i] = options->addAction(kFilterItems[i].caption, this,
                                              [this, bit] { ToggleMessageDisplay(bit); });
    MI_MessageDisplay[i]->setCheckable(true);
  }
  // The check marks are taken from the setting at each opening, so they also follow changes made
  // elsewhere.
  connect(options, &QMenu::aboutToShow, this, [this] {
    for (size_t i = 0; i < std::size(kFilterItems); i++)
      MI_MessageDisplay[i]->setChecked(UConfig.Interpreter.MsgDisplay & kFilterItems[i].bit);
  });
  QMenu* help = bar->addMenu("&Help");
  help->addAction("Interpreter Commands", [] { HELP_ShowHelpContext(kHelpCommands); });
  help->addAction("The Command Window", [] { HELP_ShowHelpContext(kHelpWindow); });
  help->addAction("Program Flow Control", [] { HELP_ShowHelpContext(kHelpFlow); });
}

// The window is placed before its first appearance, so it does not jump on the screen, and only
// once, so a later show keeps the position the user gave it.
void TCommandForm::setVisible(bool visible) {
  if (visible && !placed_) {
    placed_ = true;
    TaskBar_PlaceWindow(this, owner_);
  }
  QWidget::setVisible(visible);
}

void TCommandForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The command file replaces the script at the first show, and later only while the script holds
  // no edits of its own (they would be lost).
  const char* name = UConfig.Interpreter.CommandFileName;
  if ((firstShow_ || !textChanged_) && name[0] != '\0' &&
      QFile::exists(AnalyserTextToQString(name)))
    LoadCommandFile(name);
  firstShow_ = false;
  // Comes after the loading, so the first tick already works on the new script. ShowLog then
  // fetches the messages that were added while the window was hidden.
  runner_->SetShown(true);
  ShowLog();
  Timer1->start();
}

// A closed window's script pauses and nothing it shows changes: its timer rests until the next
// show (a minimised window keeps it, the script runs on).
void TCommandForm::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  runner_->SetShown(false);
  // Has to run before the base class hides the window: SaveLayout stores the position only while
  // the window is visible.
  SaveLayout();
  QWidget::closeEvent(event);
}

bool TCommandForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Ed_Messages->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      // The position is relative to the viewport, as cursorForPosition expects. The line found
      // there is passed on before the menu opens, so its captions already fit that line.
      const QTextCursor at = Ed_Messages->cursorForPosition(mouse->position().toPoint());
      PM_MessagesPopup(at.blockNumber());
      PM_Messages->popup(mouse->globalPosition().toPoint());
      return true;
    }
  }
  // The gutter keeps the editor's height: the panel resized, or scroll bars coming or going.
  if (watched == Ed_Commands->viewport() && event->type() == QEvent::Resize) RepaintGutter();
  if (watched == Ed_Commands->viewport() && event->type() == QEvent::Wheel) {
    // One notch of 120 scrolls three lines.
    const int lines = static_cast<QWheelEvent*>(event)->angleDelta().y() / -40;
    QScrollBar* bar = Ed_Commands->verticalScrollBar();
    // The scroll bar of a QTextEdit counts pixels, hence the factor of the line spacing.
    bar->setValue(bar->value() + lines * Ed_Commands->fontMetrics().lineSpacing());
    // Swallows the event; the editor would otherwise scroll a second time.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The line counts from 0. One outside the script leaves the caret where it is, which can happen
// when lines were deleted while the script runs.
void TCommandForm::MoveCaret(int line) {
  if (line < 0 || line >= Ed_Commands->document()->blockCount()) return;
  Edit_SetCaretLineCol(Ed_Commands, line, 0);
  Ed_Commands->ensureCursorVisible();
}

// Publishes runner and gutter before the tick, so commands executed in it find this window. The
// bitmap gets its size first because the tick may paint into it; a repaint still pending
// afterwards is done here, and ShowGutter then brings the result to the screen.
void TCommandForm::Timer1Timer() {
  CMDWIN_State.active = runner_.get();
  CLI_Peers.CommandGutter = gutter_.get();
  SizeGutterBitmap();
  runner_->Tick();  // paints the gutter when it asks for it
  Lab_Commands->setText(AnalyserTextToQString(runner_->caption().c_str()));
  if (gutter_->repaint) EdGutter_Paint(gutter_.get());
  ShowGutter();
}

void TCommandForm::Btn_RunClick() {
  CMDWIN_State.active = runner_.get();
  CLI_Peers.CommandGutter = gutter_.get();
  runner_->Run();
  RepaintGutter();
}

void TCommandForm::MI_RunClick() {
  CMDWIN_State.active = runner_.get();
  CLI_Peers.CommandGutter = gutter_.get();
  runner_->RunClean();
  RepaintGutter();
}

void TCommandForm::Btn_StopClick() { runner_->Stop(); }

void TCommandForm::MI_ContinueClick() {
  CMDWIN_State.active = runner_.get();
  runner_->Continue();
}

// Starts at the caret's line. The focus goes back to the editor, so the user can go on typing
// after clicking the button.
void TCommandForm::Btn_StepClick() {
  CMDWIN_State.active = runner_.get();
  CLI_Peers.CommandGutter = gutter_.get();
  runner_->StepFrom(Ed_Commands->textCursor().blockNumber());
  RepaintGutter();
  Ed_Commands->setFocus();
}

// The item is an index into the labels that Menu_RunClick collected when the menu was opened.
void TCommandForm::MI_RunFromLabelClick(int item) {
  CMDWIN_State.active = runner_.get();
  runner_->RunFromLabel(item);
}

// A negative line means that no label belongs to the item, which is then greyed out.
void TCommandForm::Menu_RunClick() {
  const auto captions = runner_->CollectLabels();
  for (int i = 0; i < CMDWIN_LABEL_ITEMS; i++) {
    MI_RunFromLabel[i]->setText(AnalyserTextToQString(captions[i].c_str()));
    MI_RunFromLabel[i]->setEnabled(runner_->labelLine(i) >= 0);
  }
}

// Returns false and leaves the editor untouched when the file cannot be opened; an empty file
// gives an empty script.
bool TCommandForm::LoadCommandFile(const std::string& path) {
  QFile file(AnalyserTextToQString(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) return false;
  std::string bytes = file.readAll().toStdString();
  // Plain text, one script line per line; CR LF or LF.
  std::string text;
  for (char c : bytes)
    if (c != '\r') text += c;
  // Drops one final line break: "a", CR LF, "b", CR LF becomes two lines instead of two and an
  // empty third.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const bool wasCreating = creating_;
  // setPlainText fires textChanged, which must not mark the loaded script as edited. The former
  // value is put back instead of false, so a load during construction does not end that phase
  // early.
  creating_ = true;
  Ed_Commands->setPlainText(AnalyserTextToQString(text.c_str()));
  creating_ = wasCreating;
  // The editor now equals the file, so the next show may load it again.
  textChanged_ = false;
  // The gutter's marks belong to lines of the previous script.
  EdGutter_Clear(gutter_.get());
  RepaintGutter();
  return true;
}

bool TCommandForm::SaveCommandFile(const std::string& path) {
  return RichEdit_SaveToFile(Ed_Commands, path.c_str()) != 0;
}

// With a selection the search starts at its end, so repeated calls step through the matches: in
// "abab", "ab" is found at 0 and then at 2. The next call returns false, because the search does
// not wrap around. Without a selection it starts at the top of the script, wherever the caret is.
// The text goes into the settings only after a match.
bool TCommandForm::FindText(const QString& text) {
  if (text.isEmpty()) return false;
  const QTextCursor from = Ed_Commands->textCursor();
  const QTextCursor found = Ed_Commands->document()->find(
      text, from.hasSelection() ? from.selectionEnd() : 0, QTextDocument::FindCaseSensitively);
  if (found.isNull()) return false;
  Ed_Commands->setFocus();
  Ed_Commands->setTextCursor(found);
  Ed_Commands->ensureCursorVisible();
  std::snprintf(UConfig.EditorFindText, sizeof UConfig.EditorFindText, "%s",
                QStringToAnalyserText(text).c_str());
  return true;
}

// The find dialog stays open beside the editor; its Find button searches on from the selection.
void TCommandForm::MI_FindClick() {
  // Built at the first use and kept; as a child of the form it is deleted with it.
  if (FindDialog1 == nullptr) {
    FindDialog1 = new QDialog(this);
    FindDialog1->setWindowTitle("Find");
    auto* layout = new QHBoxLayout(FindDialog1);
    Ed_FindText = new QLineEdit(FindDialog1);
    auto* find = new QPushButton("Find", FindDialog1);
    layout->addWidget(Ed_FindText, 1);
    layout->addWidget(find);
    connect(find, &QPushButton::clicked, this, [this] { FindDialog1Find(); });
    connect(Ed_FindText, &QLineEdit::returnPressed, this, [this] { FindDialog1Find(); });
  }
  Ed_FindText->setText(AnalyserTextToQString(UConfig.EditorFindText));
  FindDialog1->show();
  FindDialog1->raise();
}

// Before the dialog was first opened, the search text is the one kept in the settings.
bool TCommandForm::FindDialog1Find() {
  return FindText(Ed_FindText != nullptr ? Ed_FindText->text()
                                         : AnalyserTextToQString(UConfig.EditorFindText));
}

// Qt's own dialog, so that F1 in it opens the topic on command files.
void TCommandForm::Menu_LoadCommandsClick() {
  QFileDialog dialog(this, "Open a command file", CommandFileProposal(), "Text files (*.txt)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("txt");
  HelpContext_SetWindow(&dialog, kHelpOpenFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString name = dialog.selectedFiles().first();
  // The name goes into the settings first and is read back from there, so the next show uses the
  // same file.
  StoreCommandFileName(name);
  LoadCommandFile(UConfig.Interpreter.CommandFileName);
}

void TCommandForm::Menu_SaveCommandsClick() {
  QString name = QFileDialog::getSaveFileName(this, "Save command file", CommandFileProposal(),
                                              "Text files (*.txt)");
  if (name.isEmpty()) return;
  // "run" becomes "run.txt", while "run.cmd" keeps its own suffix.
  if (QFileInfo(name).suffix().isEmpty()) name += ".txt";
  StoreCommandFileName(name);
  SaveCommandFile(UConfig.Interpreter.CommandFileName);
}

// A hidden window only collects the text in its log; showEvent displays it later.
void TCommandForm::AddMessageLine(const char* text) {
  log_.Add(text);
  if (isVisible()) ShowLog();
}

// The log's new lines into the editor, which keeps no more lines than the log.
void TCommandForm::ShowLog() {
  const std::deque<std::string> lines = log_.TakeNew();
  if (lines.empty()) return;
  for (const std::string& line : lines) Ed_Messages->append(AnalyserTextToQString(line.c_str()));
  QTextDocument* document = Ed_Messages->document();
  // With 5 lines too many, the cursor selects from the start down to the beginning of the sixth
  // line, so the five oldest go together with their line breaks.
  const int excess = document->blockCount() - CMDLOG_MAX_LINES;
  if (excess > 0) {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
    cursor.removeSelectedText();
  }
  // Keeps the newest message in view.
  Ed_Messages->moveCursor(QTextCursor::End);
}

// Both are emptied together, since ShowLog only appends to the editor what the log hands out.
void TCommandForm::Btn_ClearMessagesClick() {
  Ed_Messages->clear();
  log_.Clear();
}

// Remembers the clicked line for MI_Messages_FindErrorClick, which runs after the menu has closed.
// The search item is enabled only if CommandLog_ErrorLine finds a script line in the text; an
// empty line or a negative number takes the second caption.
void TCommandForm::PM_MessagesPopup(int line) {
  popupLine_ = line;
  MI_Messages_PauseOutput->setChecked(log_.paused());
  char text[256] = "";
  if (line >= 0 && Edit_GetLineText(Ed_Messages, line, text, sizeof text) > 0) {
    MI_Messages_FindError->setText(
        QString("Find error in message line %1 (%2)").arg(line).arg(AnalyserTextToQString(text)));
    MI_Messages_FindError->setEnabled(CommandLog_ErrorLine(text) >= 0);
  } else {
    MI_Messages_FindError->setText("Find error in message line (cannot parse)");
    MI_Messages_FindError->setEnabled(false);
  }
}

void TCommandForm::MI_Messages_PauseOutputClick() {
  log_.SetPaused(!log_.paused());
  // After resuming, the log is shown at once instead of at the next message.
  if (!log_.paused() && isVisible()) ShowLog();
}

void TCommandForm::MI_Messages_FindErrorClick() {
  char text[256] = "";
  if (popupLine_ < 0 || Edit_GetLineText(Ed_Messages, popupLine_, text, sizeof text) <= 0) return;
  const int line = CommandLog_ErrorLine(text);
  // The script may have become shorter since the message was logged; the caret then stays where it
  // is.
  if (line < 0 || line >= Ed_Commands->document()->blockCount()) return;
  MoveCaret(line);
  Ed_Commands->setFocus();
}

// Flips the one bit: with 1 set, bit 8 gives 9, and a second click gives 1 again.
void TCommandForm::ToggleMessageDisplay(int bit) { UConfig.Interpreter.MsgDisplay ^= bit; }

void TCommandForm::SizeGutterBitmap() {
  // At least one row, because an image of height 0 would be null and could not be painted.
  const int height = std::max(Ed_Commands->viewport()->height(), 1);
  if (gutterBitmap_.width() == kGutterWidth && gutterBitmap_.height() == height) return;
  gutterBitmap_ = T_Bitmap(kGutterWidth, height, BITMAP_FORMAT);
  // A new bitmap holds no picture yet, so it has to be painted even if the script's state did not
  // change.
  gutter_->repaint = 1;
}

// Paints immediately instead of waiting for the next tick, so scrolling and resizing do not leave
// the gutter behind the text, and it works while the timer rests.
void TCommandForm::RepaintGutter() {
  SizeGutterBitmap();
  gutter_->repaint = 1;
  EdGutter_Paint(gutter_.get());
  ShowGutter();
}

// The side bar gets the gutter's bitmap after each painting only: a new pixmap costs its
// conversion and a layout pass of the window, 20 times a second while nothing changed.
void TCommandForm::ShowGutter() {
  if (gutter_->paints == shownGutterPaints_) return;
  shownGutterPaints_ = gutter_->paints;
  Img_Sidebar->setPixmap(QPixmap::fromImage(gutterBitmap_));
}

void TCommandForm::UpdateCommandCursorPos() {
  const QTextCursor c = Ed_Commands->textCursor();
  // Qt counts lines and columns from 0; the label starts at 1:1.
  Lab_CmdCursorPos->setText(QString("%1:%2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
}

void TCommandForm::UpdateMessageCursorPos() {
  const QTextCursor m = Ed_Messages->textCursor();
  Lab_MsgCursorPos->setText(QString("%1:%2").arg(m.blockNumber() + 1).arg(m.positionInBlock() + 1));
}

void TCommandForm::SaveLayout() {
  T_WindowPlacement& p = UConfig.CommandForm;
  // A minimised or maximised window would store a size that is not its normal one, so the last
  // normal placement is kept.
  if (isVisible() && !isMinimized() && !isMaximized()) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
    p.FormStyle = FORM_STYLE_NORMAL;
  }
  // Keeps what stands in the find dialog even if it was never found; without a dialog the stored
  // text stays.
  if (Ed_FindText != nullptr)
    std::snprintf(UConfig.EditorFindText, sizeof UConfig.EditorFindText, "%s",
                  QStringToAnalyserText(Ed_FindText->text()).c_str());
  const QList<int> sizes = Splitter1->sizes();
  // -1 stands for an unknown split, which RestoreLayout ignores.
  UConfig.CommandFormVSplit1 = sizes.isEmpty() ? -1 : sizes[0];
}

void TCommandForm::RestoreLayout() {
  T_WindowPlacement& p = UConfig.CommandForm;
  // The present geometry is the starting point that CFG_ApplyWindowPlacement adjusts with the
  // stored values.
  T_WindowGeometry g{x(), y(), width(), height()};
  CFG_ApplyWindowPlacement(p.Left, p.Top, p.Width, p.Height, &g);
  PlaceWindow(this, g.Left, g.Top, g.Width, g.Height);
  const int split = UConfig.CommandFormVSplit1;
  // Checked after the window has its size, because the limits depend on the height: at 500 a split
  // of 33 to 467 is accepted, so neither panel shrinks to 32 pixels or less.
  if (split > 32 && split < height() - 32) Splitter1->setSizes({split, height() - split});
  if (Ed_FindText != nullptr) Ed_FindText->setText(AnalyserTextToQString(UConfig.EditorFindText));
}
