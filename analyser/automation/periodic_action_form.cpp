/*
 * Lets the user edit, test and apply the periodic, scheduled and conditional actions and the
 * screen capture options in one window of five pages. The controls are filled from a working copy
 * of the configuration, work_, and stored back into it; Apply first refreshes that copy from
 * UConfig, stores the controls over it and then copies it back as a whole. The test buttons run
 * the text in the controls through the interpreter without applying it. While updating_ is above
 * 0, the program itself is filling controls and the change handlers do nothing. A timer polls
 * CondActionsView to show breaks, steps and watched values of the running conditional actions.
 */
#include "analyser/automation/periodic_action_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QMenu>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analyser/automation/capture.h"
#include "analyser/automation/cond_actions.h"
#include "analyser/automation/timed_actions.h"
#include "analyser/automation/timed_actions_state.h"
#include "analyser/common/bitmap.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/window_text.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/settings_state.h"
#include "platform/process/program_start.h"

namespace {

// Becomes null by itself when the window is deleted, for instance together with its owner, so
// Instance can then build a new one.
QPointer<TPeriodicActionForm> Form;

// Tests and the capture button, the evaluation under the mouse and the watch expression take
// separate interpreter contexts, so one does not overwrite the text another has in work.
constexpr int kActionSlot = 3;
constexpr int kConditionSlot = 4;
constexpr int kWatchSlot = 12;
constexpr int kRows = CFG_CONDITIONAL_ACTIONS;
constexpr int kDebugInterval_ms = 200;
constexpr int kHelpWindow = 1000, kHelpPerActions = 1650, kHelpConditions = 1007,
              kHelpCaptureMacros = 1665;

QString Q(const char* text) { return AnalyserTextToQString(text); }
std::string A(const QString& text) { return QStringToAnalyserText(text); }

// Cuts text that is too long at size - 1 bytes and always ends it with a zero; an empty text
// clears the field. The size must be that of the array, so callers pass sizeof of the field.
void CopyText(char* to, int size, const QString& text) {
  std::snprintf(to, size, "%s", A(text).c_str());
}

// Fractions of a second are cut off.
QString HHMMSS(double seconds) {
  char text[16];
  UTL_FormatHHMMSS(static_cast<int>(seconds), text, ':');
  return text;
}

// A time of day as hours, optionally ":" minutes, optionally ":" seconds, each a decimal number
// (blanks around them allowed); reading stops where none follows, keeping what was read so far
// ("7h05" is 7 hours, "abc" 0).
int ParseTimeOfDay(const QString& text) {
  const std::string s = A(text);
  static const int64_t kScale[] = {3600, 60, 1};
  const char* c = s.c_str();
  const char* const end = c + s.size();
  // Stops at the end of the text, so the caller has to test c against end before looking at the
  // character.
  auto skipBlanks = [&] {
    while (c < end && (*c == ' ' || *c == '\t')) c++;
  };
  int64_t seconds = 0;
  // "1:30" gives 1 * 3600 + 30 * 60 = 5400 seconds. The number must be followed by a colon for the
  // next part to be read; the parts are not limited to 59, so "0:90" is 5400 seconds as well.
  for (int i = 0; i < 3; i++) {
    skipBlanks();
    // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped here.
    if (c < end && *c == '+') c++;
    int32_t n = 0;
    const auto [next, error] = std::from_chars(c, end, n);
    // Also taken when the number does not fit in 32 bits; that part is then ignored and the sum so
    // far kept.
    if (error != std::errc()) break;
    seconds += n * kScale[i];
    c = next;
    skipBlanks();
    if (c == end || *c != ':') break;
    c++;
  }
  // The sum is kept in 64 bits, because an hour count near the 32-bit limit times 3600 would
  // overflow an int.
  return static_cast<int>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

QStringList MemoLines(const QPlainTextEdit* memo) {
  QString text = memo->toPlainText();
  // Splitting an empty text would give one empty line, not none. Blank lines inside the text are
  // kept, so a line's index is its position in the memo.
  if (text.isEmpty()) return {};
  return text.split('\n');
}

// The red part is in the lowest byte: 0x0000FF is red, 0x00FFFF yellow.
QColor Bgr(int colour) { return WindowsColourToQColor(static_cast<uint32_t>(colour)); }

// The cells of the conditional actions as the debugger colours them.
class CondActionsDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const T_CondActionsView& v = CondActionsView;
    QColor fill;
    // The flags pointer stands for the whole view: when it is null, none of the view's other
    // pointers is followed here.
    if (v.flags != nullptr && row < kRows) {
      const int flags = v.flags[row];
      const bool paused = *v.paused != 0;
      if (index.column() == 0) {
        // The row where execution stopped takes precedence over the row stepped last. When both
        // are the same row, the triangle drawn below adds the second colour.
        if (paused && row == *v.stopRow)
          fill = Bgr(0x00FFFF);
        else if (paused && row == *v.lastStepRow)
          fill = Bgr(0x00FFBF);
      } else if (index.column() == 1) {
        // A failed condition hides the true state. A true condition is coloured only while the
        // conditional actions are switched on.
        if (flags & CONDACT_CONDITION_FAILED)
          fill = Bgr(0x0000FF);
        else if ((flags & CONDACT_TRUE) && UConfig.ConditionalActions.Active != 0)
          fill = Bgr(0x008000);
      } else if (index.column() == 2 && (flags & CONDACT_REACTION_FAILED)) {
        fill = Bgr(0x0000FF);
      }
    }
    // Cells without a debugger colour get the normal drawing with selection and focus. Coloured
    // cells are painted by hand, because the base class would draw its own background over the
    // fill.
    if (!fill.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
    } else {
      painter->fillRect(option.rect, fill);
      painter->setPen(Qt::black);
      painter->drawText(option.rect.adjusted(1, 1, -1, -1), Qt::AlignVCenter | Qt::TextSingleLine,
                        index.data().toString());
    }
    // What follows, the half cell and the breakpoint dot, belongs to the number column and is
    // drawn over the text already there.
    if (index.column() != 0 || v.flags == nullptr || row >= kRows) return;
    if (*v.paused && row == *v.stopRow && row == *v.lastStepRow) {
      const QRect r = option.rect;
      // The three corners make the lower right half of the cell, so the upper left half keeps the
      // colour of the stop row.
      const QPolygon half({r.topRight(), r.bottomRight(), r.bottomLeft()});
      painter->setBrush(Bgr(0x00FFBF));
      painter->setPen(Qt::NoPen);
      painter->drawPolygon(half);
    }
    if (v.breakpoints[row]) {
      const QRect r = option.rect;
      const QPoint centre(r.right() - 6, r.top() + r.height() / 2);
      painter->setBrush(Qt::red);
      painter->setPen(QPen(Qt::black, 1));
      painter->drawEllipse(centre, 5, 5);
    }
  }
};

// Qt's own dialog for an existing text file, so that F1 in it opens its help topic; the chosen
// file, or empty.
QString OpenTextFile(QWidget* parent, const char* title, const QString& start, int helpContext) {
  QFileDialog dialog(parent, title, start, "Text Files (*.txt)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("TXT");
  HelpContext_SetWindow(&dialog, helpContext);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QLineEdit* TimeEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // The mask allows missing digits: an untouched field reads "::", which ParseTimeOfDay takes as
  // 0.
  edit->setInputMask("99:99:99");
  return edit;
}

QPlainTextEdit* Memo(QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  // Without wrapping, a line on the screen is one line of the text and so one stored action.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

// Runs the lines in order and goes on after a failing one. The result is "ok" or the error of the
// last line that failed; lines beyond the number that can be stored are not run.
QString ActionResult(const QStringList& lines) {
  QString result = "ok";
  for (int i = 0; i < lines.size() && i < CFG_PERIODIC_ACTIONS; i++) {
    const std::string line = A(lines[i]);
    // Cleared before each line, so that the detail text of an earlier error is not attached to a
    // later one.
    CLI_LastErrorText[0] = '\0';
    T_CLI_Context* context = CLI_GetContext(kActionSlot, line.c_str());
    const int e = CLI_ExecuteLine(context);
    if (e < 0) {
      result = Q(CLI_ErrorCodeToString(context, e));
      if (CLI_LastErrorText[0]) result += "(" + Q(CLI_LastErrorText) + ")";
    }
  }
  return result;
}

}  // namespace

// Builds all pages before anything is loaded into them; the values arrive with the first
// showEvent. updating_ is held up for the whole time, so signals from controls under construction
// do not store half-built pages.
TPeriodicActionForm::TPeriodicActionForm(QWidget* owner, int instanceNumber)
    : QWidget(owner, Qt::Window), work_(std::make_unique<T_UserConfig>(UConfig)) {
  ++updating_;
  setObjectName("PeriodicActionForm");
  QString caption = "Screen Capture, Periodic and Scheduled Actions";
  // The number counts from 0, and the first instance shows none: instance 1 is captioned "[2]".
  if (instanceNumber > 0) caption += QString(" [%1]").arg(instanceNumber + 1);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  layout->addWidget(PageControl, 1);
  PageControl->addTab(BuildPeriodicPage(), "Periodic Actions");
  PageControl->addTab(BuildSchedulePage(), "Scheduled Actions");
  PageControl->addTab(BuildConditionsPage(), "Conditional Actions");
  PageControl->addTab(BuildCapturePage(), "Screen Capture");
  PageControl->addTab(BuildMacrosPage(), "Capture Macros");
  auto* buttons = new QHBoxLayout;
  Btn_Ok = new QPushButton("Ok", this);
  Btn_Cancel = new QPushButton("Cancel", this);
  Btn_Help = new QPushButton("&Help", this);
  Btn_Apply = new QPushButton("&Apply", this);
  buttons->addStretch(1);
  for (QPushButton* b : {Btn_Ok, Btn_Cancel, Btn_Help, Btn_Apply}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(Btn_Ok, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_CancelClick(); });
  connect(Btn_Apply, &QPushButton::clicked, this, [this] { Btn_ApplyClick(); });
  connect(Btn_Help, &QPushButton::clicked, this, [this] {
    // The entries follow the order in which the tabs were added above; moving or adding a page
    // means changing this table and the count in the test below. No current page (-1) gives the
    // general topic.
    static const int kContexts[] = {1000, 1005, 1007, 1020, 1030};
    const int page = PageControl->currentIndex();
    HELP_ShowHelpContext(page >= 0 && page < 5 ? kContexts[page] : 1010);
  });
  HelpContext_SetWindow(this, kHelpWindow);
  HelpContext_Set(Mem_PerActions, kHelpPerActions);
  DebugTimer = new QTimer(this);
  DebugTimer->setInterval(kDebugInterval_ms);
  connect(DebugTimer, &QTimer::timeout, this, [this] { UpdateDebugControls(); });
  conditionsFile_ = std::string(CFG_GetSubdirPath("conditional_actions")) + "test1.txt";
  CAPTURE_State.recursion = 0;
  resize(760, 560);
  // Comes after the default size, which stays in force where no usable size was saved.
  RestorePosition();
  --updating_;
}

TPeriodicActionForm::~TPeriodicActionForm() = default;

// While the window exists, owner and instance number of a later call have no effect. The new
// window is not shown here; ShowPage does that.
TPeriodicActionForm* TPeriodicActionForm::Instance(QWidget* owner, int instanceNumber) {
  if (Form == nullptr) Form = new TPeriodicActionForm(owner, instanceNumber);
  return Form;
}

TPeriodicActionForm* TPeriodicActionForm::Existing() { return Form; }

QWidget* TPeriodicActionForm::BuildPeriodicPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_Periodic");
  auto* grid = new QGridLayout(page);
  Ed_From = TimeEdit(page);
  Ed_To = TimeEdit(page);
  Ed_Interval = TimeEdit(page);
  Chk_TimerActive = new QCheckBox("active", page);
  Mem_PerActions = Memo(page);
  Btn_TestPeriodicMacro = new QPushButton("Test ->", page);
  Ed_PeriodicTestResult = new QLineEdit(page);
  Lab_PA_CurrentTime = new QLabel(page);
  grid->addWidget(new QLabel("From", page), 0, 0);
  grid->addWidget(Ed_From, 0, 1);
  grid->addWidget(new QLabel("To", page), 0, 2);
  grid->addWidget(Ed_To, 0, 3);
  grid->addWidget(new QLabel("Interval", page), 0, 4);
  grid->addWidget(Ed_Interval, 0, 5);
  grid->addWidget(Chk_TimerActive, 0, 6);
  grid->addWidget(Lab_PA_CurrentTime, 0, 7);
  grid->addWidget(new QLabel("Example: capture ", page), 1, 0, 1, 8);
  grid->addWidget(Mem_PerActions, 2, 0, 1, 8);
  Lab_ScreenCaptLink = new QLabel("<a href=\"#\">Screen capture macros</a>", page);
  // The macros page is looked up by its object name at the click, because it is built after this
  // page and does not exist yet.
  connect(Lab_ScreenCaptLink, &QLabel::linkActivated, this, [this] {
    PageControl->setCurrentWidget(PageControl->findChild<QWidget*>("TS_CaptureMacros"));
  });
  grid->addWidget(Lab_ScreenCaptLink, 1, 6, 1, 2);
  grid->addWidget(Btn_TestPeriodicMacro, 3, 0);
  grid->addWidget(Ed_PeriodicTestResult, 3, 1, 1, 7);
  connect(Btn_TestPeriodicMacro, &QPushButton::clicked, this,
          [this] { Btn_TestPeriodicMacroClick(); });
  return page;
}

QWidget* TPeriodicActionForm::BuildSchedulePage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_Schedule");
  TS_Schedule = page;
  auto* grid = new QGridLayout(page);
  Chk_ScheduleActive = new QCheckBox("active", page);
  Ed_CountSkeds = new QSpinBox(page);
  Ed_CountSkeds->setRange(0, CFG_SCHEDULE_ENTRIES);
  Sg_Schedule = new QTableWidget(0, 3, page);
  Sg_Schedule->setHorizontalHeaderLabels({"Nr", "Time of day", "Action (macros)"});
  Sg_Schedule->verticalHeader()->hide();
  Sg_Schedule->horizontalHeader()->setStretchLastSection(true);
  // The viewport's resize events reach eventFilter, which then spreads the column widths.
  Sg_Schedule->viewport()->installEventFilter(this);
  Btn_TestScheduledAction = new QPushButton("Test line X ->", page);
  Ed_SchedTestResult = new QLineEdit(page);
  Lab_SA_CurrentTime = new QLabel(page);
  grid->addWidget(Chk_ScheduleActive, 0, 0);
  grid->addWidget(new QLabel("Number of entries", page), 0, 1);
  grid->addWidget(Ed_CountSkeds, 0, 2);
  grid->addWidget(Lab_SA_CurrentTime, 0, 3);
  grid->addWidget(Sg_Schedule, 1, 0, 1, 4);
  grid->addWidget(Btn_TestScheduledAction, 2, 0);
  grid->addWidget(Ed_SchedTestResult, 2, 1, 1, 3);
  // Connected after setRange, and LoadSchedule changes the value under updating_, so only a change
  // by the user has an effect.
  connect(Ed_CountSkeds, &QSpinBox::valueChanged, this, [this] { Ed_CountSkedsChange(); });
  // Qt counts rows from 0 and reports -1 for none; the handler works with the displayed number
  // from 1, so "none" arrives as 0 and is ignored.
  connect(Sg_Schedule, &QTableWidget::currentCellChanged, this,
          [this](int row) { Sg_ScheduleSelectCell(row + 1); });
  connect(Btn_TestScheduledAction, &QPushButton::clicked, this,
          [this] { Btn_TestScheduledActionClick(); });
  return page;
}

QWidget* TPeriodicActionForm::BuildConditionsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_CondActions");
  TS_CondActions = page;
  auto* grid = new QGridLayout(page);
  SG_ConditionalActions = new QTableWidget(kRows, 3, page);
  SG_ConditionalActions->setHorizontalHeaderLabels(
      {"Nr", "IF.. (event,condition)", "THEN.. (reaction, interpreter commands)"});
  SG_ConditionalActions->verticalHeader()->hide();
  SG_ConditionalActions->setFont(QFont("Courier New", 9));
  SG_ConditionalActions->setItemDelegate(new CondActionsDelegate(SG_ConditionalActions));
  // Every cell gets its item here, once. FillTable and StoreConditions use item(r, 1) and item(r,
  // 2) without a null check and depend on that.
  for (int r = 0; r < kRows; r++) {
    auto* nr = new QTableWidgetItem(QString::number(r + 1));
    // Enabled alone makes the number neither editable nor selectable.
    nr->setFlags(Qt::ItemIsEnabled);
    SG_ConditionalActions->setItem(r, 0, nr);
    SG_ConditionalActions->setItem(r, 1, new QTableWidgetItem);
    SG_ConditionalActions->setItem(r, 2, new QTableWidgetItem);
  }
  Chk_CA_Periodic = new QCheckBox("cyclic,", page);
  Chk_CA_on_FFT = new QCheckBox("on FFT", page);
  Ed_CondActEvalIntv = new QLineEdit(page);
  Btn_TestCondAction = new QPushButton("Test line X ->", page);
  Ed_CondTestResult = new QLineEdit(page);
  Btn_LoadConds = new QPushButton("Load", page);
  Btn_SaveConds = new QPushButton("Save", page);
  Btn_EditConds = new QPushButton("Edit", page);
  Btn_InitConds = new QPushButton("\"Init\"", page);
  Btn_CA_PauseContinue = new QPushButton("Pause", page);
  Btn_CA_SingleStep = new QPushButton("Step", page);
  Ed_WatchExpr = new QLineEdit(page);
  Ed_WatchResult = new QLineEdit(page);
  auto* row = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{
           Chk_CA_Periodic, Chk_CA_on_FFT, Ed_CondActEvalIntv, Btn_LoadConds, Btn_SaveConds,
           Btn_EditConds, Btn_InitConds, Btn_CA_PauseContinue, Btn_CA_SingleStep})
    row->addWidget(w);
  grid->addWidget(
      new QLabel("The conditions in this table are periodically checked , and commands executed "
                 "if TRUE.",
                 page),
      0, 0, 1, 4);
  grid->addLayout(row, 1, 0, 1, 4);
  grid->addWidget(SG_ConditionalActions, 2, 0, 1, 4);
  grid->addWidget(Btn_TestCondAction, 3, 0);
  grid->addWidget(Ed_CondTestResult, 3, 1, 1, 3);
  grid->addWidget(Ed_WatchExpr, 4, 0, 1, 2);
  grid->addWidget(Ed_WatchResult, 4, 2, 1, 2);
  connect(Chk_CA_Periodic, &QCheckBox::toggled, this, [this] { Chk_CA_CallingOptionsModified(); });
  connect(Chk_CA_on_FFT, &QCheckBox::toggled, this, [this] { Chk_CA_CallingOptionsModified(); });
  connect(SG_ConditionalActions, &QTableWidget::currentCellChanged, this,
          [this](int r) { SG_ConditionalActionsSelectCell(r + 1); });
  // Marks edits by the user; FillTable writes the same cells with updating_ raised and is not
  // counted. While the mark is set, LoadControls leaves the table as it is.
  connect(SG_ConditionalActions, &QTableWidget::itemChanged, this, [this] {
    if (updating_ == 0) gridEditing_ = true;
  });
  // The focus moving from the grid (or its cell editor) to another control of this window ends
  // the editing; a switch to another window keeps it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // A cell editor is a child of the grid's viewport, so the ancestor test counts it as part of
    // the grid.
    auto inGrid = [this](const QWidget* w) {
      return w == SG_ConditionalActions || SG_ConditionalActions->isAncestorOf(w);
    };
    if (old != nullptr && now != nullptr && now->window() == this && inGrid(old) && !inGrid(now))
      gridEditing_ = false;
  });
  connect(Btn_TestCondAction, &QPushButton::clicked, this, [this] { Btn_TestCondActionClick(); });
  // Without tracking, move events come only while a button is held, and the value under the mouse
  // would not be shown.
  SG_ConditionalActions->setMouseTracking(true);
  SG_ConditionalActions->viewport()->installEventFilter(this);
  SG_ConditionalActions->setContextMenuPolicy(Qt::CustomContextMenu);
  PM_ConditionalActions = new QMenu(this);
  PM_ConditionalActions->setObjectName("PM_ConditionalActions");
  MI_CA_ToggleBreakpoint = PM_ConditionalActions->addAction("toggle breakpoint");
  MI_CA_ToggleBreakpoint->setObjectName("MI_CA_ToggleBreakpoint");
  MI_CA_ToggleBreakpoint->setCheckable(true);
  MI_CA_HelpOnKeyword = PM_ConditionalActions->addAction("Help");
  MI_CA_HelpOnKeyword->setObjectName("MI_CA_HelpOnKeyword");
  connect(PM_ConditionalActions, &QMenu::aboutToShow, this,
          [this] { PM_ConditionalActionsPopup(); });
  connect(MI_CA_ToggleBreakpoint, &QAction::triggered, this,
          [this] { MI_CA_ToggleBreakpointClick(); });
  connect(MI_CA_HelpOnKeyword, &QAction::triggered, this, [this] { MI_CA_HelpOnKeywordClick(); });
  connect(SG_ConditionalActions, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) {
            // Set before popup(), since opening the menu emits aboutToShow, whose handler copies
            // the row.
            hoverRow_ = SG_ConditionalActions->rowAt(at.y());
            PM_ConditionalActions->popup(SG_ConditionalActions->viewport()->mapToGlobal(at));
          });
  connect(Btn_InitConds, &QPushButton::clicked, this, [this] { Btn_InitCondsClick(); });
  connect(Btn_CA_PauseContinue, &QPushButton::clicked, this,
          [this] { Btn_CA_PauseContinueClick(); });
  connect(Btn_CA_SingleStep, &QPushButton::clicked, this, [this] { Btn_CA_SingleStepClick(); });
  // The dialog starts in the folder of the conditional-actions file, on the file last opened for
  // editing when there is one.
  connect(Btn_LoadConds, &QPushButton::clicked, this, [this] {
    const QString folder = QFileInfo(Q(conditionsFile_.c_str())).path();
    const QString name =
        OpenTextFile(this, "Import \"Conditional Actions\" from textfile",
                     editedFile_.empty() ? folder : Q(editedFile_.c_str()), kHelpConditions);
    if (!name.isEmpty()) LoadConditionsFile(A(name));
  });
  // Shared by the Save and Edit buttons. The connections capture it by value, because this local
  // variable is gone when a button is clicked. Typing "rules" saves "rules.TXT"; a name with an
  // extension is kept.
  auto save = [this](const char* title, bool edit) {
    QString name =
        QFileDialog::getSaveFileName(this, title, Q(conditionsFile_.c_str()), "Text Files (*.txt)");
    if (name.isEmpty()) return;
    if (QFileInfo(name).suffix().isEmpty()) name += ".TXT";
    if (edit) {
      EditCondFile(A(name));
    } else {
      SaveCondFile(A(name));
    }
  };
  connect(Btn_SaveConds, &QPushButton::clicked, this,
          [save] { save("Export \"Conditional Actions\" as textfile", false); });
  connect(Btn_EditConds, &QPushButton::clicked, this,
          [save] { save("Save & Edit Conditional Actions - LOAD AGAIN later !", true); });
  return page;
}

QWidget* TPeriodicActionForm::BuildCapturePage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_ScreenCapture");
  auto* grid = new QGridLayout(page);
  Ed_SequenceIndex = new QLineEdit(page);
  Ed_SequenceName = new QLineEdit(page);
  Ed_SequenceName->setToolTip("Path and sequence file name, no extension");
  CB_ShowCaptureInfoAs = new QComboBox(page);
  // The order of the entries in this and the lists below is the stored number: LoadCapture and
  // StoreCapture exchange plain indexes, so an entry may be added at the end but not moved.
  CB_ShowCaptureInfoAs->addItems({"off (don't show info)", "in a solid box", "as small overlay"});
  Mem_InfoDefs = Memo(page);
  CB_CaptureInfoPos = new QComboBox(page);
  CB_CaptureInfoPos->addItems({"Left,Top", "Left,Bottom", "Right,Top", "Right,Bottom"});
  CB_CaptureStackHow = new QComboBox(page);
  CB_CaptureStackHow->addItems({"horizontal", "vertical"});
  Chk_ColorLegend = new QCheckBox("color legend", page);
  CHK_RDFcompass = new QCheckBox("RDF circle", page);
  CB_CaptureFileType = new QComboBox(page);
  CB_CaptureFileType->addItems({"BMP", "JPG", "PNG"});
  Ed_JpegQuality = new QLineEdit(page);
  Ed_JpegQuality->setMaximumWidth(60);
  Btn_CaptureNow = new QPushButton("Capture now", page);
  Btn_UpdPreview = new QPushButton("Upd. preview", page);
  Img_Preview = new QLabel(page);
  Img_Preview->setMinimumSize(240, 160);
  // A label has no click signal, so eventFilter catches the mouse press and renders the preview.
  Img_Preview->installEventFilter(this);
  Grp_ScreenCapture = new QGroupBox("Screen Capture options", page);
  Grp_ScreenCapture->setObjectName("Grp_ScreenCapture");
  auto* options = new QGridLayout(Grp_ScreenCapture);
  options->addWidget(new QLabel("File index", Grp_ScreenCapture), 0, 0);
  options->addWidget(Ed_SequenceIndex, 0, 1);
  options->addWidget(Ed_SequenceName, 0, 2);
  options->addWidget(CB_ShowCaptureInfoAs, 1, 0);
  options->addWidget(CB_CaptureInfoPos, 1, 1);
  options->addWidget(CB_CaptureStackHow, 1, 2);
  options->addWidget(Chk_ColorLegend, 2, 0);
  options->addWidget(CHK_RDFcompass, 2, 1);
  options->addWidget(Mem_InfoDefs, 3, 0, 1, 3);
  Grp_GraphicFileFormat = new QGroupBox("File Format", page);
  Grp_GraphicFileFormat->setObjectName("Grp_GraphicFileFormat");
  auto* format = new QHBoxLayout(Grp_GraphicFileFormat);
  format->addWidget(CB_CaptureFileType);
  format->addWidget(Ed_JpegQuality);
  Scb_Preview = new QScrollArea(page);
  Scb_Preview->setObjectName("Scb_Preview");
  Scb_Preview->setWidgetResizable(true);
  Scb_Preview->setWidget(Img_Preview);
  auto* below = new QHBoxLayout;
  below->addWidget(Grp_GraphicFileFormat);
  below->addWidget(Btn_CaptureNow);
  below->addStretch(1);
  grid->addWidget(Grp_ScreenCapture, 0, 0);
  grid->addWidget(Scb_Preview, 0, 1);
  grid->addLayout(below, 1, 0);
  grid->addWidget(Btn_UpdPreview, 1, 1, Qt::AlignRight);
  grid->setColumnStretch(0, 1);
  connect(Btn_CaptureNow, &QPushButton::clicked, this, [this] { Btn_CaptureNowClick(); });
  connect(Btn_UpdPreview, &QPushButton::clicked, this, [this] { UpdatePreview(); });
  // Loading the controls changes several of them in a row; the test keeps the preview from being
  // rendered for each, with the options half loaded.
  auto preview = [this] {
    if (updating_ == 0) UpdatePreview();
  };
  connect(Chk_ColorLegend, &QCheckBox::toggled, this, preview);
  connect(CHK_RDFcompass, &QCheckBox::toggled, this, preview);
  connect(CB_CaptureInfoPos, &QComboBox::currentIndexChanged, this, preview);
  connect(CB_CaptureStackHow, &QComboBox::currentIndexChanged, this, preview);
  // Switching the information on makes its definitions editable at once. The reverse, greying them
  // out, happens when LoadCapture next runs.
  connect(CB_ShowCaptureInfoAs, &QComboBox::currentIndexChanged, this, [this, preview](int i) {
    if (updating_ != 0) return;
    if (i != 0) Mem_InfoDefs->setEnabled(true);
    preview();
  });
  return page;
}

QWidget* TPeriodicActionForm::BuildMacrosPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_CaptureMacros");
  auto* layout = new QVBoxLayout(page);
  auto* head = new QHBoxLayout;
  Lab_CaptureMacros =
      new QLabel("These macros are  executed  after every \"capture\" command :", page);
  Lab_CaptureMacros->setObjectName("Lab_CaptureMacros");
  head->addWidget(Lab_CaptureMacros, 1);
  Btn_LoadCaptureMacros = new QPushButton("Load", page);
  head->addWidget(Btn_LoadCaptureMacros);
  layout->addLayout(head);
  Mem_MacrosAfterCapture = Memo(page);
  layout->addWidget(Mem_MacrosAfterCapture, 1);
  connect(Btn_LoadCaptureMacros, &QPushButton::clicked, this, [this] {
    const QString name = OpenTextFile(this, "Load Extension Macros for \"capture\"",
                                      Q(CFG_GetSubdirPath("configurations")), kHelpCaptureMacros);
    if (!name.isEmpty()) LoadCaptureMacros(A(name));
  });
  return page;
}

void TPeriodicActionForm::ShowPage(const char* page) {
  // The page is named by the object name its builder gave it. An unknown name keeps the current
  // page, and the window is shown all the same.
  if (QWidget* tab = PageControl->findChild<QWidget*>(page)) PageControl->setCurrentWidget(tab);
  show();
  raise();
}

// The working copy is taken when the window is shown, not each time it becomes active again:
// edits not yet applied survive a visit to another window or to one of this window's dialogs.
void TPeriodicActionForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormActivate();
  DebugTimer->start();
}

void TPeriodicActionForm::closeEvent(QCloseEvent* event) {
  DebugTimer->stop();
  // The placement goes straight into UConfig, not into work_, so it is kept after Cancel too.
  SavePosition();
  QWidget::closeEvent(event);
}

// Each pointer is tested before its viewport is asked for, because filters are installed while
// later pages are still being built. Only the press on the preview is consumed; the other events
// continue to their widgets.
bool TPeriodicActionForm::eventFilter(QObject* watched, QEvent* event) {
  if (SG_ConditionalActions && watched == SG_ConditionalActions->viewport() &&
      event->type() == QEvent::MouseMove) {
    SG_ConditionalActionsMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
  } else if (watched == Img_Preview && event->type() == QEvent::MouseButtonPress) {
    UpdatePreview();
    return true;
  } else if (event->type() == QEvent::Resize && Sg_Schedule && watched == Sg_Schedule->viewport()) {
    TS_ScheduleResize();
  } else if (event->type() == QEvent::Resize && SG_ConditionalActions &&
             watched == SG_ConditionalActions->viewport()) {
    TS_CondActionsResize();
  }
  return QWidget::eventFilter(watched, event);
}

// Finds the word under the mouse, evaluates it and shows its value in the result field. The word
// also goes into hoverWord_ for the help entry of the popup menu, whether or not it can be
// evaluated.
void TPeriodicActionForm::SG_ConditionalActionsMouseMove(const QPoint& at) {
  const T_CondActionsView& v = CondActionsView;
  const int state = v.resultState ? *v.resultState : CONDACT_RESULT_EMPTY;
  bool shown = false;
  hoverWord_.clear();
  const QModelIndex index = SG_ConditionalActions->indexAt(at);
  // An error shown in the result field blocks the evaluation, so moving the mouse does not wipe
  // the message.
  if (index.isValid() && index.column() >= 1 && state != 5 && state != CONDACT_RESULT_ERROR) {
    const std::string text = A(index.data().toString().left(1023));
    const QRect cell = SG_ConditionalActions->visualRect(index);
    const QFontMetrics metrics(SG_ConditionalActions->font());
    int c = 0;
    // Counts characters until the text up to and including character c reaches the mouse. With
    // characters 8 pixels wide and the mouse 20 pixels into the text, 8 and 16 are too short and
    // 24 is not, so c is 2, the third character.
    while (c < static_cast<int>(text.size()) &&
           metrics.horizontalAdvance(Q(text.substr(0, c + 1).c_str())) < at.x() - cell.left() - 1)
      c++;
    auto word = [](char ch) { return !CLI_IsDelimiter(static_cast<unsigned char>(ch)); };
    int start = c, end = c;
    // Past the end of the text or on a delimiter there is no word: start and end stay equal and
    // the name is empty.
    const bool onWord = c < static_cast<int>(text.size()) && word(text[c]);
    while (onWord && start > 0 && word(text[start - 1])) start--;
    while (onWord && end < static_cast<int>(text.size()) && word(text[end]) && end - start < 40)
      end++;
    const std::string name = text.substr(start, std::min(end - start, 80));
    hoverWord_ = name;
    // Numbers and operators are left out; only something that starts like a name is evaluated.
    if (!name.empty() && CLI_IsLetter(static_cast<unsigned char>(name[0]))) {
      T_CLI_Context* context = CLI_GetContext(kConditionSlot, name.c_str());
      context->option_word = 1;  // evaluated only: no component acts
      T_CLI_Value value{};
      if (CLI_EvalValue(context, &value) == CLI_OK) {
        if (v.resultState) *v.resultState = CONDACT_RESULT_VALUE;
        hoverExpression_ = name;
        FormatVariableValue(name.c_str(), &value);
        shown = true;
      }
      // Needed after a failed evaluation as well, since the value may hold a string.
      CLI_FreeValue(&value);
    }
  }
  if (shown) return;
  hoverExpression_.clear();
  // state is the one read at the start. Only a value shown by hovering is cleared; the result of a
  // test or a debugger message stays.
  if (state == CONDACT_RESULT_VALUE) {
    ShowResult("", CONDACT_BUTTON_FACE);
    if (v.resultState) *v.resultState = CONDACT_RESULT_EMPTY;
  }
}

// The time column takes 87 pixels and the action the rest, once the grid has room for it.
void TPeriodicActionForm::TS_ScheduleResize() {
  const int nr = Sg_Schedule->columnWidth(0);
  const int room = Sg_Schedule->viewport()->width() - nr - 30;
  // Below this width the columns stay as they are, which also keeps room - 87 well above 0. With a
  // viewport of 700 and a number column of 50, room is 620, and the action column gets 533.
  if (room <= 200) return;
  Sg_Schedule->setColumnWidth(1, 87);
  Sg_Schedule->setColumnWidth(2, room - 87);
}

// The condition and reaction columns share the room in their proportion (1 : 2 while narrow).
void TPeriodicActionForm::TS_CondActionsResize() {
  QTableWidget* grid = SG_ConditionalActions;
  const int room = grid->viewport()->width() - grid->columnWidth(0) - 30;
  if (room <= 200) return;
  int condition = grid->columnWidth(1), reaction = grid->columnWidth(2);
  if (condition + reaction <= 200) {
    condition = 1;
    reaction = 2;
  }
  // With a room of 600, the start proportion 1 : 2 gives 200 and 400, while columns the user has
  // made equal get 300 each. The second column takes the remainder, so rounding loses no pixel.
  const int first = static_cast<int>(std::lround(room * condition / double(condition + reaction)));
  grid->setColumnWidth(1, first);
  grid->setColumnWidth(2, room - first);
}

// Replaces the working copy by the running configuration and refills the pages from it. updating_
// is a counter and not a flag because LoadControls raises it again inside.
void TPeriodicActionForm::FormActivate() {
  ++updating_;
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  LoadControls();
  ClearPreview(true);
  --updating_;
}

void TPeriodicActionForm::LoadControls() {
  ++updating_;
  LoadPeriodic();
  LoadSchedule();
  const T_ConditionalActionsConfig& c = work_->ConditionalActions;
  // Bit 1 of Active means cyclic evaluation and bit 2 evaluation after a spectrum; StoreConditions
  // builds the same sum, so 3 is both.
  Chk_CA_Periodic->setChecked(c.Active & 1);
  Chk_CA_on_FFT->setChecked(c.Active & 2);
  Ed_CondActEvalIntv->setText(QString::number(c.EvalIntv));
  // Table texts under edit stay. Callers that want them replaced, such as Apply and loading a
  // file, clear gridEditing_ first.
  if (!gridEditing_) FillTable(true);
  LoadCapture();
  --updating_;
}

// The values go into work_ alone; UConfig changes only where a caller copies them on. One effect
// reaches the running actions directly: StoreConditions clears their row flags.
void TPeriodicActionForm::StoreControls() {
  StorePeriodic();
  StoreSchedule();
  StoreConditions();
  StoreCapture();
}

void TPeriodicActionForm::LoadPeriodic() {
  const T_PeriodicActionConfig& p = work_->PeriodicActions;
  Ed_From->setText(HHMMSS(p.Time_From));
  Ed_To->setText(HHMMSS(p.Time_To));
  Ed_Interval->setText(HHMMSS(p.TimeInterval));
  Chk_TimerActive->setChecked(p.TimerActive != 0);
  QStringList lines;
  // Empty entries are left out, so gaps between stored actions close up the next time the memo is
  // stored.
  for (const char* line : p.Actions)
    if (line[0] != '\0') lines << Q(line);
  Mem_PerActions->setPlainText(lines.join('\n'));
  Ed_PeriodicTestResult->clear();
}

void TPeriodicActionForm::StorePeriodic() {
  T_PeriodicActionConfig& p = work_->PeriodicActions;
  p.Time_From = ParseTimeOfDay(Ed_From->text());
  p.Time_To = ParseTimeOfDay(Ed_To->text());
  p.TimeInterval = ParseTimeOfDay(Ed_Interval->text());
  p.TimerActive = Chk_TimerActive->isChecked() ? 1 : 0;
  const QStringList lines = MemoLines(Mem_PerActions);
  // Runs over all entries, not over the lines: entries past the last line are emptied, and lines
  // past the last entry are dropped.
  for (int i = 0; i < CFG_PERIODIC_ACTIONS; i++)
    CopyText(p.Actions[i], sizeof p.Actions[i], i < lines.size() ? lines[i] : QString());
}

void TPeriodicActionForm::LoadSchedule() {
  T_ScheduleConfig& s = work_->Schedule;
  Chk_ScheduleActive->setChecked(s.Enabled != 0);
  // Limits the count in the working copy too, so a bad number from the configuration cannot make
  // the loop below leave the Entries array.
  s.NumEvents = std::clamp(s.NumEvents, 0, CFG_SCHEDULE_ENTRIES);
  Ed_CountSkeds->setValue(s.NumEvents);
  Sg_Schedule->setRowCount(s.NumEvents);
  for (int r = 0; r < s.NumEvents; r++) {
    const T_ScheduleEntry& e = s.Entries[r];
    QString time;
    // A negative time means "none" and shows as an empty cell. 45296 seconds give 12:34:56.
    if (e.Time >= 0)
      time = QString::asprintf("%02d:%02d:%02d", e.Time / 3600, e.Time / 60 % 60, e.Time % 60);
    auto* nr = new QTableWidgetItem(QString::number(r + 1));
    nr->setFlags(Qt::ItemIsEnabled);
    Sg_Schedule->setItem(r, 0, nr);
    Sg_Schedule->setItem(r, 1, new QTableWidgetItem(time));
    Sg_Schedule->setItem(r, 2, new QTableWidgetItem(Q(e.ActionCmd)));
  }
}

void TPeriodicActionForm::StoreSchedule() {
  T_ScheduleConfig& s = work_->Schedule;
  s.Enabled = Chk_ScheduleActive->isChecked() ? 1 : 0;
  s.NumEvents = std::clamp(Ed_CountSkeds->value(), 0, CFG_SCHEDULE_ENTRIES);
  // Entries without a row in the table are cleared. After the count is lowered from 5 to 3, the
  // store at that moment still sees five rows; the next one finds three and clears the other two.
  for (int r = 0; r < CFG_SCHEDULE_ENTRIES; r++) {
    const QTableWidgetItem* time = r < Sg_Schedule->rowCount() ? Sg_Schedule->item(r, 1) : nullptr;
    const QTableWidgetItem* action =
        r < Sg_Schedule->rowCount() ? Sg_Schedule->item(r, 2) : nullptr;
    const QString t = time ? time->text() : QString();
    // Fewer than three characters count as no time and give -1: "7" or "" switch the entry off,
    // while "7:5" is 7 hours 5 minutes, 25500 seconds.
    s.Entries[r].Time = t.size() < 3 ? -1 : ParseTimeOfDay(t);
    CopyText(s.Entries[r].ActionCmd, sizeof s.Entries[r].ActionCmd,
             action ? action->text() : QString());
  }
}

void TPeriodicActionForm::Btn_ApplyClick() {
  // Otherwise LoadControls at the end would skip the table, and texts cut to their field size
  // would not show.
  gridEditing_ = false;
  // Taken afresh from UConfig because the whole structure is copied back below: settings that
  // other parts of the program changed since the window was shown would else return to their old
  // values.
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  StoreControls();
  std::memcpy(&UConfig, work_.get(), sizeof UConfig);
  // The mark is set by an atomic OR, so other pending requests in the same word are kept.
  CFG_UpdateRequest.fetch_or(CFG_UPDATE_UNSAVED);
  TA_State.nextPeriodicDue = 0;
  // Shows what was really stored, for instance an evaluation interval raised from 20 to 50.
  LoadControls();
}

void TPeriodicActionForm::Btn_OKClick() {
  Btn_ApplyClick();
  close();
}

void TPeriodicActionForm::Btn_CancelClick() { close(); }

void TPeriodicActionForm::Btn_TestPeriodicMacroClick() {
  bool ok = false;
  const int index = Ed_SequenceIndex->text().toInt(&ok);
  if (ok) work_->Capture.SequenceNr = index;
  Ed_PeriodicTestResult->setText(ActionResult(MemoLines(Mem_PerActions)));
  Ed_SequenceIndex->setText(QString::number(work_->Capture.SequenceNr));
}

// The count takes effect at once: the other controls are refilled from the working copy, after
// they were stored into it (edits on the other pages would else be lost).
void TPeriodicActionForm::Ed_CountSkedsChange() {
  // LoadSchedule sets the count itself; without this test that would start another store while the
  // table is only partly filled.
  if (updating_ != 0) return;
  StoreControls();
  LoadControls();
}

void TPeriodicActionForm::Sg_ScheduleSelectCell(int row) {
  if (row < 1 || row > 200) return;
  scheduleRow_ = row;
  Btn_TestScheduledAction->setText(QString("Test line %1 ->").arg(row));
}

void TPeriodicActionForm::Btn_TestScheduledActionClick() {
  // The test uses the line as it stands in the table, applied or not, since StoreControls puts it
  // into the fresh copy. UConfig is not written.
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  StoreControls();
  if (scheduleRow_ < 1 || scheduleRow_ > CFG_SCHEDULE_ENTRIES) return;
  T_CLI_Context* context =
      CLI_GetContext(kActionSlot, work_->Schedule.Entries[scheduleRow_ - 1].ActionCmd);
  const int e = CLI_ExecuteLine(context);
  // Results of 0 and above are all shown as code 0.
  Ed_SchedTestResult->setText(Q(CLI_ErrorCodeToString(context, e < 0 ? e : 0)));
}

void TPeriodicActionForm::ShowScheduleError(const char* text) {
  Ed_SchedTestResult->setText(Q(text));
}

void TPeriodicActionForm::ShowCurrentTime(const char* text) {
  Lab_PA_CurrentTime->setText(Q(text));
  Lab_SA_CurrentTime->setText(Q(text));
}

// Shows the running state after it changed outside this window. It touches two controls only, so
// edits in the others survive.
void TPeriodicActionForm::ShowPeriodicSwitch() {
  ++updating_;
  Chk_TimerActive->setChecked(UConfig.PeriodicActions.TimerActive != 0);
  Ed_Interval->setText(HHMMSS(UConfig.PeriodicActions.TimeInterval));
  --updating_;
}

void TPeriodicActionForm::FillTable(bool force) {
  ++updating_;
  const T_ConditionalActionsConfig& c = work_->ConditionalActions;
  // A cell editor of the grid holds the focus while a cell is edited.
  const QWidget* focus = QApplication::focusWidget();
  // The editor of an open cell is a child of the grid with the focus of its own; the grid holding
  // the focus itself does not count as editing.
  const bool inEditor = focus != nullptr && focus != SG_ConditionalActions &&
                        SG_ConditionalActions->isAncestorOf(focus);
  const int editing = inEditor ? SG_ConditionalActions->currentRow() : -1;
  for (int r = 0; r < kRows; r++) {
    // Leaves the row alone in which the user is typing, unless the caller forces a complete
    // refill.
    if (!force && r == editing) continue;
    SG_ConditionalActions->item(r, 1)->setText(Q(c.If[r]));
    SG_ConditionalActions->item(r, 2)->setText(Q(c.Then[r]));
  }
  Ed_WatchExpr->setText(Q(c.WatchExpression));
  // The table now shows the rows, so the pending request to show changed ones is settled.
  if (CondActionsView.rowsChanged) *CondActionsView.rowsChanged = 0;
  --updating_;
}

void TPeriodicActionForm::StoreConditions() {
  T_ConditionalActionsConfig& c = work_->ConditionalActions;
  // The reverse of the bit tests in LoadControls.
  c.Active = (Chk_CA_Periodic->isChecked() ? 1 : 0) + (Chk_CA_on_FFT->isChecked() ? 2 : 0);
  bool ok = false;
  const int interval = Ed_CondActEvalIntv->text().toInt(&ok);
  // "20" becomes 50, the lower limit, and text that is not a whole number becomes 200.
  c.EvalIntv = ok ? std::max(interval, 50) : 200;
  for (int r = 0; r < kRows; r++) {
    CopyText(c.If[r], sizeof c.If[r], SG_ConditionalActions->item(r, 1)->text());
    CopyText(c.Then[r], sizeof c.Then[r], SG_ConditionalActions->item(r, 2)->text());
    // Text pasted into a cell may hold line breaks or tabs; they become blanks, as a condition or
    // reaction is one line.
    CLI_BlankControlChars(c.If[r], sizeof c.If[r]);
    CLI_BlankControlChars(c.Then[r], sizeof c.Then[r]);
  }
  // The flags tell how the former rows turned out and would colour the new texts wrongly.
  if (CondActionsView.flags) std::fill(CondActionsView.flags, CondActionsView.flags + kRows, 0);
  CopyText(c.WatchExpression, sizeof c.WatchExpression, Ed_WatchExpr->text());
}

// These two boxes take effect without Apply, and with them every other control, because the whole
// working copy is stored. Unlike Apply, this keeps gridEditing_, so a table under edit is not
// refilled.
void TPeriodicActionForm::Chk_CA_CallingOptionsModified() {
  if (updating_ != 0) return;
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  StoreControls();
  std::memcpy(&UConfig, work_.get(), sizeof UConfig);
  CFG_UpdateRequest.fetch_or(CFG_UPDATE_UNSAVED);
  TA_State.nextPeriodicDue = 0;
  LoadControls();
}

void TPeriodicActionForm::CallingOptionsSet(int active) {
  // Updated even while the window is hidden, so the working copy agrees with the value set
  // elsewhere.
  work_->ConditionalActions.Active = active;
  if (!isVisible()) return;
  // Without the guard, setting the boxes would call Chk_CA_CallingOptionsModified and apply all
  // unfinished edits.
  ++updating_;
  Chk_CA_Periodic->setChecked(active & 1);
  Chk_CA_on_FFT->setChecked(active & 2);
  --updating_;
}

void TPeriodicActionForm::SG_ConditionalActionsSelectCell(int row) {
  if (row < 1 || row > kRows) return;
  conditionRow_ = row;
  Btn_TestCondAction->setText(QString("Test line %1 ->").arg(row));
}

void TPeriodicActionForm::Btn_TestCondActionClick() {
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  StoreControls();
  // Rows count from 1 here, so 0 means that no row has been selected yet; the test function takes
  // the index from 0.
  if (conditionRow_ < 1) return;
  const T_CondResult r = CondActions_TestRow(work_->ConditionalActions, conditionRow_ - 1);
  ShowResult(r.text, r.colour);
}

bool TPeriodicActionForm::LoadConditionsFile(const std::string& path) {
  // Edits on the other pages are stored first, since LoadControls refills those pages as well.
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  StoreControls();
  std::vector<std::string> warnings;
  if (!CondActions_ReadFile(path.c_str(), &work_->ConditionalActions, &warnings)) {
    ShowResult("Could not open " + path, CONDACT_LIGHT_RED);
    return false;
  }
  conditionsFile_ = path;
  editedFile_.clear();
  // The table may have been under edit; without this the loaded rows would not appear in it.
  gridEditing_ = false;
  LoadControls();
  // Only the two columns go into the running configuration. The evaluation options and the other
  // pages still wait for Apply.
  std::memcpy(UConfig.ConditionalActions.If, work_->ConditionalActions.If,
              sizeof UConfig.ConditionalActions.If);
  std::memcpy(UConfig.ConditionalActions.Then, work_->ConditionalActions.Then,
              sizeof UConfig.ConditionalActions.Then);
  // Old results and errors do not belong to the new rows. The flags are cleared before the
  // initialising event is raised, so what that event leads to is not wiped.
  if (CondActionsView.flags) std::fill(CondActionsView.flags, CondActionsView.flags + kRows, 0);
  if (CondActionsView.RaiseInitialising) CondActionsView.RaiseInitialising();
  // The field has room for one text, so the first warning stands for all of them.
  if (!warnings.empty()) ShowResult(warnings.front(), CONDACT_LIGHT_RED);
  return true;
}

bool TPeriodicActionForm::SaveCondFile(const std::string& path) {
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  // Writes the rows as they stand in the table, including edits not yet applied.
  StoreControls();
  std::string error;
  if (!CondActions_WriteFile(path.c_str(), work_->ConditionalActions, &error)) {
    ShowResult("Could not write " + path + ": " + error, CONDACT_LIGHT_RED);
    return false;
  }
  // Remembered after a successful write only, so the dialogs keep proposing the last file that
  // worked.
  conditionsFile_ = path;
  return true;
}

bool TPeriodicActionForm::EditCondFile(const std::string& path) {
  if (!SaveCondFile(path)) return false;
  // The Load dialog then starts on this file; the changes made in the outside editor come back
  // only by loading it again.
  editedFile_ = path;
  platform::process::open_with_desktop(path);
  return true;
}

void TPeriodicActionForm::ShowResult(const std::string& text, int colour) {
  Ed_CondTestResult->setText(Q(text.c_str()));
  QPalette palette = Ed_CondTestResult->palette();
  // CONDACT_BUTTON_FACE is a marker and not a colour to convert: it stands for the button colour
  // of the current palette.
  palette.setColor(QPalette::Base, colour == CONDACT_BUTTON_FACE
                                       ? this->palette().color(QPalette::Button)
                                       : Bgr(colour));
  Ed_CondTestResult->setPalette(palette);
}

void TPeriodicActionForm::Btn_InitCondsClick() {
  ShowResult("", CONDACT_BUTTON_FACE);
  // The edited rows must be in UConfig before the initialisation starts, so it is called after
  // Apply.
  Btn_ApplyClick();
  CondActions_Init();
}

void TPeriodicActionForm::Btn_CA_PauseContinueClick() {
  const T_CondResult r = CondActions_PauseContinue();
  ShowResult(r.text, r.colour);
}

void TPeriodicActionForm::Btn_CA_SingleStepClick() {
  CondActions_SingleStep();
  // Yellow at once, without waiting for the next timer tick; UpdateDebugControls changes it again
  // when the step request changes.
  PaintButton(Btn_CA_SingleStep, true);
}

void TPeriodicActionForm::ToggleBreakpoint(int row) {
  if (CondActionsView.flags == nullptr || row < 0 || row >= kRows) return;
  // Tests the running row and not the text in the table: a condition typed but not applied cannot
  // take a breakpoint yet.
  if (UConfig.ConditionalActions.If[row][0] == '\0') return;
  CondActionsView.breakpoints[row] = !CondActionsView.breakpoints[row];
  // The dot is drawn by the delegate from the view's data. No item changes, so the grid has to be
  // told to repaint.
  SG_ConditionalActions->viewport()->update();
}

// The row and the word under the mouse as the popup opens are the ones its items act on.
void TPeriodicActionForm::PM_ConditionalActionsPopup() {
  // Copied, because the mouse moves on while the menu is open and hoverWord_ may change before an
  // item is chosen.
  popupRow_ = hoverRow_;
  popupWord_ = hoverWord_;
  // The following lines index the breakpoints and rows only behind this test, so a click below the
  // last row (-1) is harmless.
  const bool onRow = popupRow_ >= 0 && popupRow_ < kRows && CondActionsView.flags != nullptr;
  MI_CA_ToggleBreakpoint->setText(onRow ? QString("toggle breakpoint in line %1").arg(popupRow_ + 1)
                                        : QString("toggle breakpoint"));
  MI_CA_ToggleBreakpoint->setChecked(onRow && CondActionsView.breakpoints[popupRow_] != 0);
  MI_CA_ToggleBreakpoint->setEnabled(onRow && UConfig.ConditionalActions.If[popupRow_][0] != '\0');
  MI_CA_HelpOnKeyword->setText(popupWord_.empty()
                                   ? QString("Help")
                                   : QString("Show help on \"%1\"").arg(Q(popupWord_.c_str())));
}

void TPeriodicActionForm::MI_CA_ToggleBreakpointClick() { ToggleBreakpoint(popupRow_); }

void TPeriodicActionForm::MI_CA_HelpOnKeywordClick() {
  if (!popupWord_.empty()) HELP_ShowTopicFile("interpr.htm", popupWord_.c_str());
}

void TPeriodicActionForm::PaintButton(QPushButton* button, bool yellow) {
  button->setStyleSheet(yellow ? "background-color: #FFFF00" : "");
}

// Called by the timer every 200 ms while the window is open. It compares the debugger's state with
// what was last shown and changes the buttons only on a difference, then evaluates the watch
// expression and the name under the mouse again.
void TPeriodicActionForm::UpdateDebugControls() {
  const T_CondActionsView& v = CondActionsView;
  if (v.flags == nullptr) return;
  if (*v.stepRequested != stepShown_) {
    stepShown_ = *v.stepRequested;
    PaintButton(Btn_CA_SingleStep, stepShown_ != 0);
  }
  if (*v.paused != pausedShown_) {
    pausedShown_ = *v.paused;
    Btn_CA_PauseContinue->setText(pausedShown_ ? "Continue" : "Pause");
    PaintButton(Btn_CA_PauseContinue, pausedShown_ != 0);
    // An error message is worth more than the note about pausing and stays in the field; the
    // buttons change in either case.
    if (*v.resultState != CONDACT_RESULT_ERROR) {
      if (pausedShown_) {
        ShowResult(
            "Conditional actions STOPPED (click 'Cont' to continue or 'Step' for the next single "
            "step)",
            CONDACT_YELLOW);
      } else {
        ShowResult("Conditional actions un-paused", CONDACT_BUTTON_FACE);
      }
      *v.resultState = CONDACT_RESULT_DEBUGGER;
    }
  }
  // Taken from the field itself, so a new expression works without Apply. One that is empty or
  // starts with a blank is not evaluated, and the last result stays.
  const std::string watch = A(Ed_WatchExpr->text().left(255));
  if (!watch.empty() && static_cast<unsigned char>(watch[0]) > ' ') {
    T_CLI_Context* context = CLI_GetContext(kWatchSlot, watch.c_str());
    char text[512] = "";
    const int e = CLI_EvalPrintList(context, text, sizeof text);
    if (e < 0) {
      std::string error = CLI_ErrorCodeToString(context, e);
      if (context->token_start && context->token_start[0])
        error += std::string(" near ") + context->token_start;
      Ed_WatchResult->setText(Q(error.c_str()));
    } else {
      Ed_WatchResult->setText(Q(text));
    }
  }
  // The value shown under the mouse follows the variable.
  if (!hoverExpression_.empty() && *v.resultState == CONDACT_RESULT_VALUE) {
    T_CLI_Context* context = CLI_GetContext(kConditionSlot, hoverExpression_.c_str());
    // Evaluated on every tick, so it must not make a component act, the same as in the mouse
    // handler.
    context->option_word = 1;
    T_CLI_Value value{};
    if (CLI_EvalValue(context, &value) == CLI_OK) {
      FormatVariableValue(hoverExpression_.c_str(), &value);
    } else {
      // Forgotten after a failure, so the name is not tried again on every tick until the mouse
      // finds it once more.
      hoverExpression_.clear();
      ShowResult("", CONDACT_BUTTON_FACE);
    }
    CLI_FreeValue(&value);
  }
  if (work_->ConditionalActions.Active != 0 && *v.rowsChanged) {
    SG_ConditionalActions->viewport()->update();
    *v.rowsChanged = 0;
  }
}

void TPeriodicActionForm::FormatVariableValue(const char* name, const T_CLI_Value* value) {
  QString text = Q(name);
  if (value->type == CLI_TYPE_INT) {
    text += QString(" = %1 (integer)").arg(value->int32);
  } else if (value->type == CLI_TYPE_FLOAT) {
    char number[64] = "";
    CLI_FormatNumber("#0.##", value->dbl, number, sizeof number);
    text += " = " + Q(number) + " (float)";
  } else if (value->type == CLI_TYPE_STRING) {
    // A null pointer and an empty string are shown alike.
    text += value->str && value->str[0] ? " = \"" + Q(value->str) + "\" (string)"
                                        : QString(" = \"\" (empty string)");
  } else {
    text += " = ?? (type not supported)";
  }
  ShowResult(A(text), CONDACT_BUTTON_FACE);
}

void TPeriodicActionForm::LoadCapture() {
  const T_ScreenCaptureConfig& c = work_->Capture;
  Ed_SequenceIndex->setText(QString::number(c.SequenceNr));
  Chk_ColorLegend->setChecked(c.Options & 2);
  CHK_RDFcompass->setChecked(c.Options & 4);
  CB_ShowCaptureInfoAs->setCurrentIndex(std::clamp(c.InfoOvl, 0, 2));
  // Brings any stored number into 0 to 3, negative ones too: -1 % 4 is -1 in C++, and (-1 + 4) % 4
  // gives 3.
  CB_CaptureInfoPos->setCurrentIndex(((c.InfoPos % 4) + 4) % 4);
  CB_CaptureStackHow->setCurrentIndex(((c.InfoStk % 2) + 2) % 2);
  Mem_InfoDefs->setEnabled(c.InfoOvl != 0);
  // Drops only the empty definitions at the end. With the first and third set, the memo shows
  // three lines with an empty one between, so each definition keeps its number when stored. The
  // macros below close up instead.
  int last = -1;
  for (int i = 0; i < CFG_CAPTURE_INFO_DEFS; i++)
    if (c.InfoDef[i][0] != '\0') last = i;
  QStringList infos;
  for (int i = 0; i <= last; i++) infos << Q(c.InfoDef[i]);
  Mem_InfoDefs->setPlainText(infos.join('\n'));
  Ed_SequenceName->setText(Q(c.SequenceName));
  // Anything but 1 and 2 is shown as the first entry, BMP.
  CB_CaptureFileType->setCurrentIndex(c.UseJpegFormat == 1 ? 1 : (c.UseJpegFormat == 2 ? 2 : 0));
  Ed_JpegQuality->setText(QString::number(c.JpegQuality));
  QStringList macros;
  for (const char* line : c.Macros)
    if (line[0] != '\0') macros << Q(line);
  Mem_MacrosAfterCapture->setPlainText(macros.join('\n'));
}

void TPeriodicActionForm::StoreCapture() {
  T_ScreenCaptureConfig& c = work_->Capture;
  CopyText(c.SequenceName, sizeof c.SequenceName, Ed_SequenceName->text());
  bool ok = false;
  const int index = Ed_SequenceIndex->text().toInt(&ok);
  // An index that is not a number falls back to the running one, so a typing error does not
  // restart the sequence. For the quality the value already in the working copy stays.
  c.SequenceNr = ok ? index : UConfig.Capture.SequenceNr;
  c.Options = (Chk_ColorLegend->isChecked() ? 2 : 0) + (CHK_RDFcompass->isChecked() ? 4 : 0);
  c.InfoOvl = CB_ShowCaptureInfoAs->currentIndex();
  c.InfoPos = CB_CaptureInfoPos->currentIndex();
  c.InfoStk = CB_CaptureStackHow->currentIndex();
  const QStringList infos = MemoLines(Mem_InfoDefs);
  for (int i = 0; i < CFG_CAPTURE_INFO_DEFS; i++)
    CopyText(c.InfoDef[i], sizeof c.InfoDef[i], i < infos.size() ? infos[i] : QString());
  const int type = CB_CaptureFileType->currentIndex();
  c.UseJpegFormat = type == 1 || type == 2 ? type : 0;
  const int quality = Ed_JpegQuality->text().toInt(&ok);
  if (ok) c.JpegQuality = quality;
  const QStringList macros = MemoLines(Mem_MacrosAfterCapture);
  for (int i = 0; i < CFG_CAPTURE_MACROS; i++)
    CopyText(c.Macros[i], sizeof c.Macros[i], i < macros.size() ? macros[i] : QString());
}

void TPeriodicActionForm::Btn_CaptureNowClick() {
  std::memcpy(work_.get(), &UConfig, sizeof UConfig);
  StoreControls();
  // The capture command works on UConfig, so these three fields are passed on without Apply; the
  // other capture options keep their applied values.
  UConfig.Capture.UseJpegFormat = work_->Capture.UseJpegFormat;
  UConfig.Capture.JpegQuality = work_->Capture.JpegQuality;
  UConfig.Capture.SequenceNr = work_->Capture.SequenceNr;
  T_CLI_Context* context = CLI_GetContext(kActionSlot, "capture");
  CLI_ExecuteLine(context);
  // The command may have moved the number on. Without taking it back, LoadControls would show the
  // old one and the next store would return to it.
  work_->Capture.SequenceNr = UConfig.Capture.SequenceNr;
  LoadControls();
}

bool TPeriodicActionForm::LoadCaptureMacros(const std::string& path) {
  QFile file(Q(path.c_str()));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QString text = Q(file.readAll().toStdString().c_str());
  // Files with \r\n line ends would else leave a \r on each macro. One line end at the end of the
  // file is dropped, so it does not appear as an extra empty line.
  text.remove('\r');
  if (text.endsWith('\n')) text.chop(1);
  // Fills the memo only; the macros reach the configuration with the next Apply.
  Mem_MacrosAfterCapture->setPlainText(text);
  return true;
}

void TPeriodicActionForm::ClearPreview(bool white) {
  // A label not laid out yet may have no size, and painting on an empty bitmap is not possible, so
  // each side is at least 1.
  T_Bitmap preview(std::max(Img_Preview->width(), 1), std::max(Img_Preview->height(), 1),
                   BITMAP_FORMAT);
  preview.fill(white ? Qt::white : Qt::gray);
  if (white) {
    QPainter painter(&preview);
    painter.drawText(10, 30, "Click here to update preview");
  }
  Img_Preview->setPixmap(QPixmap::fromImage(preview));
}

void TPeriodicActionForm::UpdatePreview() {
  // The picture is drawn with the options as set in the controls, stored into work_ and not
  // applied.
  StoreControls();
  // Grey stays visible when there is no renderer or it gives no picture.
  ClearPreview(false);
  if (!Capture_Peers.RenderPreview) return;
  T_Bitmap picture;
  if (!Capture_Peers.RenderPreview(&work_->Capture, &picture) || picture.isNull()) return;
  Img_Preview->setPixmap(QPixmap::fromImage(picture).scaled(
      Img_Preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPeriodicActionForm::SavePosition() {
  T_WindowPlacement& p = UConfig.PeriodicActionForm;
  // A minimised or maximised window leaves the last normal place in the configuration, so that is
  // where it opens next time.
  if (!isMinimized() && !isMaximized()) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
  p.FormStyle = FORM_STYLE_NORMAL;
}

void TPeriodicActionForm::RestorePosition() {
  T_WindowPlacement& p = UConfig.PeriodicActionForm;
  // Down to -19 is accepted, a window slightly over the edge. For -25 or an unset value the
  // present position is used.
  int32_t left = p.Left < -19 || p.Left == CFG_NOT_SET ? x() : p.Left;
  int32_t top = p.Top < -19 || p.Top == CFG_NOT_SET ? y() : p.Top;
  // Sizes of 10 and below count as not saved; the constructor's 760 by 560 then remains, for width
  // and height separately.
  resize(p.Width > 10 ? p.Width : width(), p.Height > 10 ? p.Height : height());
  MoveWindowOnScreen(this, left, top);
}
