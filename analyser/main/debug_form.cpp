/*
 * Builds a tabbed window for diagnostics and keeps it up to date from one timer. The constructor
 * creates the pages and menus and restores the stored settings; from then on each timer tick polls
 * the callbacks in DebugSources, takes new lines from the error history and refreshes the page in
 * front. The callbacks are optional and are tested for null before each call made here. Two pauses
 * exist side by side: the window's own paused_ and a flag shared with the rig control, and the
 * captions show either. Closing saves the settings and hides the window, so its timer goes on
 * collecting log lines.
 */
#include "analyser/main/debug_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "analyser/common/widgets/window_place.h"
#include "analyser/common/clock.h"
#include "analyser/common/comms_report.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_codes.h"
#include "analyser/common/error_history.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/misc_report.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/number_pattern.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/common/window_text.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

// A multiple of 4, so the "every fourth tick" rhythm in Timer1Timer runs on evenly when the
// counter wraps from 32767 to 0.
constexpr int kTickModulo = 32768;
// Waiting time after a resize of the comms page before its traffic is laid out again.
constexpr int kTrafficHoldOff_ms = 200;
constexpr int kCpuRows = 24;
constexpr int kHelpDebug = 2010, kHelpErrorHistory = 2015, kHelpComms = 2017, kHelpRig = 210;
constexpr int kLogFolderLength = 200;
// Colours in this file have red in the lowest byte and blue in the highest.
constexpr uint32_t kWhite = 0xFFFFFF;

// The index is the table row, and for rows 1 to 20 also the job number in cpuLoad_, so the order
// must not change. Row 0 is the heading; rows 21 and 22 are worked out from the display's times.
const char* const kCpuRowTexts[] = {
    "Thread/Job",         "Input Resampling",   "Input Decimation",   "Input Adder",
    "Input Blackbox",     "Signal Generator",   "Frequency Mixer",    "Custom Filter",
    "Digimode Decoder",   "Digimode Encoder",   "FFT Mix+Decimate",   "Wave Save Buffer",
    "Output Blackbox",    "Output Adder",       "Output Resampling",  "Samplerate Calib",
    "Phase+Ampl Meters",  "Stream out, client", "Stream out, server", "OpenWebRX,audio",
    "OpenWebRX,spectrum", "FFT Calculation",    "Display Update"};

struct T_SuppressBox {
  const char* caption;
  uint32_t bit;
};
// The position in this table also decides the place on the page, three boxes to a row.
constexpr T_SuppressBox kSuppressBoxes[6] = {{"waveform data", TRAFFIC_SUPPRESS_WAVEFORM},
                                             {"CI-V echoes", TRAFFIC_SUPPRESS_CIV_ECHOES},
                                             {"UDP 'Control' msgs", TRAFFIC_SUPPRESS_UDP_CONTROL},
                                             {"UDP 'Serial' msgs", TRAFFIC_SUPPRESS_UDP_SERIAL},
                                             {"UDP 'Audio' msgs", TRAFFIC_SUPPRESS_UDP_AUDIO},
                                             {" Idle-msgs && Co", TRAFFIC_SUPPRESS_IDLE}};

struct T_TrafficOption {
  const char* caption;
  int32_t bit;
  bool columns;  // a bit of "TrafficMonitorColumns", else of "TrafficMonitorOptions"
};
// These two have names because switching either of them off also ends a pause, see
// ToggleTrafficOption.
constexpr int32_t kPauseOnFullFifo = 0x02, kPauseOnErrors = 0x04;
// The same bit value can occur in both words, for example 0x08, so a bit means nothing without its
// columns flag.
constexpr T_TrafficOption kTrafficOptions[] = {
    {"Show UDP payload (required for some of the options below)", 0x01, false},
    {"Pause display on any 'protocol error'", kPauseOnErrors, false},
    {"Pause traffic monitor on full FIFO", kPauseOnFullFifo, false},
    {"Omit 'Ping', 'Idle' && Co after a few occurrences", 0x08, false},
    {nullptr, 0, false},  // "Clear 'OMITTED' ..." and a separator stand here
    {"Show time of day (in UTC)", 0x01, true},
    {"Show 'RX' / 'TX' (receive / transmit direction)", 0x02, true},
    {"Show payload length / transport layer", 0x04, true},
    {"Show 'Seq' Number (decoded from UDP payload)", 0x08, true},
    {"Show 'SeqB' Number (decoded from UDP payload)", 0x10, true},
    {"Show machine-generated comments, parameter names, etc", 0x20, true}};

// The reports end their lines with CR LF, while the editors expect a bare newline.
QString Text(const std::string& analyserText) {
  QString text = AnalyserTextToQString(analyserText.c_str());
  text.replace("\r\n", "\n");
  return text;
}

// Leaves an unchanged label alone, so ticks that bring no news cause no new layout or repaint.
void SetLabel(QLabel* label, const QString& text) {
  if (label->text() != text) label->setText(text);
}

QTextEdit* LogEditor(QWidget* parent, const char* name, bool wrap) {
  QTextEdit* editor = new QTextEdit(parent);
  editor->setObjectName(name);
  editor->setFont(QFont("Liberation Mono", 9));
  editor->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  // A log that grows by itself would otherwise pile up undo steps as well.
  editor->setUndoRedoEnabled(false);
  editor->setContextMenuPolicy(Qt::NoContextMenu);  // the window's own menu serves them
  return editor;
}

// Appends one line of text on a background colour at the end of the editor.
void AppendLine(QTextEdit* editor, const QString& text, uint32_t backColour) {
  QTextCursor end(editor->document());
  end.movePosition(QTextCursor::End);
  // The colour and the insertion both work at the editor's own cursor, so it has to be at the end
  // first. This drops any selection the user has made, which is why callers hold back appends
  // while paused.
  editor->setTextCursor(end);
  bool empty = editor->document()->isEmpty();
  RichEdit_SetSelBackColour(editor, backColour);
  // The break goes before the line and not after it, so the document has no empty last line: "a"
  // and then "b" give exactly two lines.
  editor->insertPlainText(empty ? text : "\n" + text);
}

void DeleteFirstLines(QTextEdit* editor, int count) {
  // Callers may pass a plain difference of line counts, which is negative while the log is still
  // short.
  if (count <= 0) return;
  // A document of n lines has no block n to move to, so removing all of them needs clear().
  if (count >= Edit_GetLineCount(editor)) {
    editor->clear();
    return;
  }
  QTextCursor cursor(editor->document());
  cursor.movePosition(QTextCursor::Start);
  // Selects up to the start of the first line to be kept: with 5 lines and a count of 2, the third
  // line becomes the first.
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
  cursor.removeSelectedText();
}

// Information and unknown levels fall to white.
uint32_t LevelColour(int level) {
  switch (level) {
    case ERROR_LEVEL_WARNING:
      return 0x00FFFF;  // yellow
    case ERROR_LEVEL_ERROR:
      return 0x0000FF;  // red
    case ERROR_LEVEL_FATAL:
      return 0xFF00FF;  // magenta
    default:
      return kWhite;
  }
}

// The test mode typed by the user: 0 for anything that is not a whole number.
int TestMode(const QString& text) {
  std::string typed = QStringToAnalyserText(text);
  int value = 0;
  // StrToIntChecked returns how many characters it used. Trailing blanks are accepted: "5 " gives
  // 5, while "5x" and an empty text give 0. As 0 is also a valid mode, BtnTestClick handles such
  // input like a typed 0.
  int used = StrToIntChecked(typed.c_str(), &value);
  const char* rest = typed.c_str() + used;
  while (*rest == ' ') ++rest;
  return used > 0 && *rest == '\0' ? value : 0;
}

// Stops the event loop as well: no repaint, no input and no timer tick until it returns.
void BlockGuiThread(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace

// The owner deletes this form, but Qt::Window gives it a frame of its own. The order of the steps
// matters: pages before the stored options that tick their boxes, and the timer last, when all it
// touches exists.
TDebugForm::TDebugForm(QWidget* owner) : QWidget(owner, Qt::Window) {
  QString caption = "Debugging Display";
  // Instances count from 0 and the caption from 1: the second instance has InstanceNumber 1 and
  // shows "[2]". The first shows no number.
  if (InstanceNumber > 0) caption += QString(" [%1]").arg(InstanceNumber + 1);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);  // the designed style
  resize(588, 276);

  PageControl1 = new QTabWidget(this);
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The stored size rules, also below what the pages would like to show in full.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(PageControl1);
  // Tab index and DEBUG_PAGE_ constant are used as the same number, so the captions must stay in
  // the order of the constants.
  const char* captions[] = {"Debug", "Error History", "CPU Load", "Misc", "Comms"};
  QWidget* pages[5];
  for (int i = 0; i < 5; ++i) {
    // Needs no parent here, as addTab hands the page over to the tab widget.
    pages[i] = new QWidget;
    PageControl1->addTab(pages[i], captions[i]);
  }
  BuildDebugPage(pages[DEBUG_PAGE_DEBUG]);
  BuildErrorHistoryPage(pages[DEBUG_PAGE_ERROR_HISTORY]);
  BuildCpuLoadPage(pages[DEBUG_PAGE_CPU_LOAD]);
  RichEd_Misc = LogEditor(pages[DEBUG_PAGE_MISC], "RichEd_Misc", false);
  (new QVBoxLayout(pages[DEBUG_PAGE_MISC]))->addWidget(RichEd_Misc);
  BuildCommsPage(pages[DEBUG_PAGE_COMMS]);
  // Lets eventFilter see the page's resize events without a widget class of its own.
  pages[DEBUG_PAGE_COMMS]->installEventFilter(this);
  BuildMenus();
  // The log editors refuse a context menu, so a right click on them travels up to this window and
  // arrives here.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    PopupMenu1Popup();
    PopupMenu1->popup(mapToGlobal(point));
  });

  // As the form is created: placement, options, the CPU-load interval, the page of the last close.
  RestoreWindowPosition();
  // setChecked does not emit clicked, the signal the handlers are connected to, so restoring an
  // option does not run its handler.
  Chk_UseOutputDebugString->setChecked(UseOutputDebugString.load() != 0);
  Chk_AutoOpen->setChecked(AutoOpenErrorWindow.load() != 0);
  // Gives the first load measurement in UpdateCpuLoad a defined start.
  TIM_StartStopwatch(&cpuInterval_);
  // A stored page outside the range leaves the first tab in front.
  if (UConfig.DebugFormActivePage >= 0 && UConfig.DebugFormActivePage <= DEBUG_PAGE_COMMS) {
    PageControl1->setCurrentIndex(UConfig.DebugFormActivePage);
  }
  // Also sets lastPausedState_, which the first tick compares against.
  UpdateCaptions();

  Timer1 = new QTimer(this);
  Timer1->setInterval(DEBUG_TIMER_INTERVAL_MS);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1->start();
}

// The widgets, menus and the timer are children of this window and are deleted by Qt.
TDebugForm::~TDebugForm() = default;

void TDebugForm::BuildDebugPage(QWidget* page) {
  QGridLayout* grid = new QGridLayout(page);
  // Stores the new label in the given field and names it, so each label takes one line below.
  auto label = [page](QLabel** field, const char* name, const char* text) {
    *field = new QLabel(text, page);
    (*field)->setObjectName(name);
    // Long texts are cut at the window's edge instead of widening the window.
    (*field)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  };
  label(&Lab_GraphInfo, "Lab_GraphInfo", "Graphics: ? bit/pixel");
  label(&Lab_AnalyserFftTime, "Lab_AnalyserFftTime", "Analyser FFT calculation time");
  label(&Lab_FilterFftTime, "Lab_FilterFftTime", "Filter fwd.+inv. FFT calc. time");
  label(&Lab_LostBuffersIn, "Lab_LostBuffersIn", "LostIn=");
  label(&Lab_LostBuffersOut, "Lab_LostBuffersOut", "LostOut=");
  label(&Lab_R_Errors, "Lab_R_Errors", "RxErrors=");
  label(&Lab_G_Errors, "Lab_G_Errors", "TxErrors=");
  label(&Lab_OutStatus, "Lab_OutStatus", "OutBuff=");
  label(&Lab_InStatus, "Lab_InStatus", "InBuff=");
  label(&Lab_ThreadLoops, "Lab_ThreadLoops", "Thread loops =");
  label(&Lab_PaceSetter, "Lab_PaceSetter", "Pace Setter =");
  label(&Lab_TimingBreaks, "Lab_TimingBreaks", "Timing Breaks =");
  label(&Lab_TimerFactor, "Lab_TimerFactor", "TimerFreq=");
  label(&Lab_TimerOffset, "Lab_TimerOffset", "TimerOffs=");
  label(&Lab_Allocd, "Lab_Allocd", "Alloc'd:");
  label(&Lab_SdrError, "Lab_SdrError", "SDR:");
  // A QLabel has no clicked signal; eventFilter turns the mouse press into LabInStatusClick.
  Lab_InStatus->installEventFilter(this);
  // One entry per grid row. A null second label lets the first one span all three columns.
  QLabel* rows[][2] = {{Lab_GraphInfo, Lab_Allocd},         {Lab_AnalyserFftTime, nullptr},
                       {Lab_FilterFftTime, nullptr},        {Lab_InStatus, Lab_LostBuffersIn},
                       {Lab_OutStatus, Lab_LostBuffersOut}, {Lab_R_Errors, Lab_G_Errors},
                       {Lab_ThreadLoops, Lab_PaceSetter},   {Lab_TimingBreaks, nullptr},
                       {Lab_TimerFactor, Lab_TimerOffset},  {Lab_SdrError, nullptr}};
  int row = 0;
  for (auto& pair : rows) {
    grid->addWidget(pair[0], row, 0, 1, pair[1] ? 1 : 3);
    if (pair[1]) grid->addWidget(pair[1], row, 1, 1, 2);
    ++row;
  }
  Btn_Test = new QPushButton("Test", page);
  Ed_TestMode = new QLineEdit("0", page);
  Chk_UseOutputDebugString = new QCheckBox("use OutputDebugString( )", page);
  QHBoxLayout* test = new QHBoxLayout;
  test->addWidget(Btn_Test);
  test->addWidget(new QLabel("mode=", page));
  test->addWidget(Ed_TestMode);
  test->addWidget(Chk_UseOutputDebugString);
  test->addStretch();
  // The loop has left row at 10, the first free row below the ten label rows.
  grid->addLayout(test, row, 0, 1, 3);
  connect(Btn_Test, &QPushButton::clicked, this, [this] { BtnTestClick(); });
  connect(Chk_UseOutputDebugString, &QCheckBox::clicked, this,
          [](bool on) { UseOutputDebugString = on ? 1 : 0; });
}

// The editor is filled by MoveLogLinesIntoEditor on the timer, not here.
void TDebugForm::BuildErrorHistoryPage(QWidget* page) {
  Ed_ErrorHistory = LogEditor(page, "Ed_ErrorHistory", false);
  QPushButton* erase = new QPushButton("Erase Error History", page);
  Btn_PauseCont = new QPushButton("Pause", page);
  QPushButton* help = new QPushButton("?", page);
  Chk_AutoOpen = new QCheckBox("auto-open", page);
  Chk_AutoOpen->setToolTip("automatically open this window when errors (not just warnings) occurr");
  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->addWidget(erase);
  buttons->addWidget(Btn_PauseCont);
  buttons->addWidget(help);
  buttons->addWidget(Chk_AutoOpen);
  buttons->addStretch();
  QVBoxLayout* layout = new QVBoxLayout(page);
  layout->addWidget(Ed_ErrorHistory);
  layout->addLayout(buttons);
  connect(erase, &QPushButton::clicked, this, [this] { BtnEraseErrorHistoryClick(); });
  connect(Btn_PauseCont, &QPushButton::clicked, this, [this] { BtnPauseContClick(); });
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpErrorHistory); });
}

// Creates an empty grid; FormShow writes the names and UpdateCpuLoadPage the values.
void TDebugForm::BuildCpuLoadPage(QWidget* page) {
  SG_CpuLoad = new QTableWidget(kCpuRows, 2, page);
  SG_CpuLoad->setObjectName("SG_CpuLoad");
  SG_CpuLoad->horizontalHeader()->hide();
  SG_CpuLoad->verticalHeader()->hide();
  SG_CpuLoad->horizontalHeader()->setDefaultSectionSize(120);
  SG_CpuLoad->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Ed_TotalCpuLoad = new QLineEdit(page);
  Ed_TotalCpuLoad->setReadOnly(true);
  Ed_TotalCpuLoad->setToolTip(
      "Sum of the above, assuming all threads run on a SINGLE CORE CPU "
      "(> 100 % possible on multi core systems)");
  QHBoxLayout* total = new QHBoxLayout;
  total->addWidget(new QLabel("Total CPU Load:", page));
  total->addWidget(Ed_TotalCpuLoad);
  total->addWidget(new QLabel("%", page));
  total->addStretch();
  QVBoxLayout* layout = new QVBoxLayout(page);
  layout->addWidget(SG_CpuLoad);
  layout->addLayout(total);
}

void TDebugForm::BuildCommsPage(QWidget* page) {
  RichEd_Comms = LogEditor(page, "RichEd_Comms", false);
  QPushButton* report = new QPushButton("Get a report", page);
  QPushButton* clear = new QPushButton("CLR", page);
  QPushButton* more = new QPushButton("More..", page);
  Chk_ShowCAT = new QCheckBox("Show CAT traffic", page);
  Chk_ShowCAT->setChecked(true);
  QHBoxLayout* buttons = new QHBoxLayout;
  buttons->addWidget(report);
  buttons->addWidget(clear);
  buttons->addWidget(more);
  buttons->addWidget(Chk_ShowCAT);
  buttons->addStretch();
  QGridLayout* suppress = new QGridLayout;
  suppress->addWidget(new QLabel("suppress:", page), 0, 0);
  for (int i = 0; i < 6; ++i) {
    Chk_Suppress[i] = new QCheckBox(kSuppressBoxes[i].caption, page);
    Chk_Suppress[i]->setToolTip("don't show waveform data - don't flood the log");
    // Column 0 belongs to the "suppress:" label: box 4 goes to row 1, column 2.
    suppress->addWidget(Chk_Suppress[i], i / 3, 1 + i % 3);
    // A copy, because the handler runs long after the loop variable is gone.
    uint32_t bit = kSuppressBoxes[i].bit;
    connect(Chk_Suppress[i], &QCheckBox::clicked, this, [this, bit](bool on) {
      // The atomic operations change this one bit and leave bits set elsewhere at the same moment
      // intact. TrafficFlags() is asked at the click, so the handler follows a rig link that came
      // later.
      if (on)
        TrafficFlags().suppress.fetch_or(bit);
      else
        TrafficFlags().suppress.fetch_and(~bit);
    });
  }
  suppress->setColumnStretch(4, 1);
  QVBoxLayout* layout = new QVBoxLayout(page);
  layout->addWidget(RichEd_Comms);
  layout->addLayout(buttons);
  layout->addLayout(suppress);
  connect(report, &QPushButton::clicked, this, [this] { BtnGetReportOnCommsClick(); });
  connect(clear, &QPushButton::clicked, this, [this] { BtnClrCommsClick(); });
  connect(Chk_ShowCAT, &QCheckBox::clicked, this, [this] { ChkShowCatClick(); });
  connect(more, &QPushButton::clicked, this, [this] {
    // Without a usable mouse position the menu does not open. Its ticks are refreshed just before
    // it does.
    int x, y;
    if (!GetMousePosIfDesktopActive(&x, &y)) return;
    TrafficOptionsPopup();
    PM_TrafficMonitorOptions->popup(QPoint(x, y));
  });
}

// Checkable entries flip their own tick when clicked, so the two popup handlers set the ticks
// again from the real state before a menu opens.
void TDebugForm::BuildMenus() {
  PopupMenu1 = new QMenu(this);
  Menu_StayOnTop = PopupMenu1->addAction("Stay on top", this, [this] { MenuStayOnTopClick(); });
  Menu_StayOnTop->setCheckable(true);
  PopupMenu1->addAction("&Help", this, [this] { HelpClick(); });
  Menu_CopyToClipboard =
      PopupMenu1->addAction("&Copy to clipboard", this, [this] { MenuCopyToClipboardClick(); });
  Menu_PauseUpdate = PopupMenu1->addAction("&Pause update (to select lines, for copy && paste)",
                                           this, [this] { MenuPauseUpdateClick(); });
  Menu_PauseUpdate->setCheckable(true);
  MI_SaveAsRichText = PopupMenu1->addAction("Save log as 'coloured text' (Rich Text Format)", this,
                                            [this] { MiSaveAsRichTextClick(); });
  PopupMenu1->addAction("Clear &diagnostic counters", this, [] {
    if (DebugSources.ClearDiagnosticCounters) DebugSources.ClearDiagnosticCounters();
  });

  PM_TrafficMonitorOptions = new QMenu(this);
  for (const T_TrafficOption& option : kTrafficOptions) {
    // The entry without a caption marks where the clear command and a separator divide the monitor
    // options from the column options.
    if (!option.caption) {
      PM_TrafficMonitorOptions->addAction(
          "Clear 'OMITTED' message counters for the log, then unpause display", this,
          [this] { MiClearOmittedMessageCountersClick(); });
      PM_TrafficMonitorOptions->addSeparator();
      continue;
    }
    QAction* action = PM_TrafficMonitorOptions->addAction(
        option.caption, this, [this, option] { ToggleTrafficOption(option.bit, option.columns); });
    action->setCheckable(true);
    // Bit 16 records which word the option belongs to and the low 16 bits hold its mask: 0x08 is
    // stored as 0x10008 for a column and as 0x00008 for an option. TrafficOptionsPopup takes it
    // apart again.
    action->setData(option.bit | (option.columns ? 0x10000 : 0));
  }
  PM_TrafficMonitorOptions->addSeparator();
  PM_TrafficMonitorOptions->addAction("Start Rig Control (and clear / restart the traffic monitor)",
                                      this, [this] { MiStartRigControlClick(); });
  PM_TrafficMonitorOptions->addAction("Stop Rig Control", this, [] {
    if (DebugSources.RigControl && DebugSources.RigControl->Stop) DebugSources.RigControl->Stop();
  });
  PM_TrafficMonitorOptions->addAction("Help ... what the heck is this ?", this,
                                      [] { HELP_ShowHelpContext(kHelpRig); });
}

// ---- Placement and life cycle --------------------------------------------------------------

void TDebugForm::RestoreWindowPosition() {
  T_WindowPlacement& p = UConfig.DebugForm;
  RestoreWindowPlacement(this, p.Left, p.Top, p.Width, p.Height);
}

void TDebugForm::SaveWindowPosition() {
  T_WindowPlacement& placement = UConfig.DebugForm;
  // A minimised or maximised window keeps the placement stored before, so the next start does not
  // restore the size of the screen or of an icon. Style and visibility are stored in any case.
  if (!isMinimized() && !isMaximized()) {
    const QRect now = StoredWindowPlace(this);
    placement.Left = now.x();
    placement.Top = now.y();
    placement.Width = now.width();
    placement.Height = now.height();
  }
  placement.FormStyle = FormStyle();
  placement.Visible = isVisible() ? 1 : 0;
}

// Derived from the window flag itself, so there is no second copy of the style that could differ
// from it.
int TDebugForm::FormStyle() const {
  return (windowFlags() & Qt::WindowStaysOnTopHint) ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL;
}

void TDebugForm::ApplyFormStyle(int style) {
  bool onTop = style == FORM_STYLE_STAY_ON_TOP;
  // Changing the flag hides the window, so an unchanged style must not get that far.
  if (onTop == (FormStyle() == FORM_STYLE_STAY_ON_TOP)) return;
  bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);  // hides a shown window
  // Runs showEvent and with it FormShow once more.
  if (shown) show();
}

void TDebugForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

// Runs at each showing and must therefore be repeatable: setItem deletes the item it replaces, and
// the boxes are set anew from the shared flags.
void TDebugForm::FormShow() {
  for (int row = 0; row < kCpuRows; ++row) {
    // The table has one row more than there are texts; row 23 stays blank.
    const char* text = row < static_cast<int>(std::size(kCpuRowTexts)) ? kCpuRowTexts[row] : "";
    SG_CpuLoad->setItem(row, 0, new QTableWidgetItem(text));
  }
  SG_CpuLoad->setItem(0, 1, new QTableWidgetItem("CPU Load (%)"));
  // Zeroed first, so without a source the label shows 0 bit/pixel.
  T_DisplayState display{};
  if (DebugSources.ReadDisplay) DebugSources.ReadDisplay(&display);
  SetLabel(Lab_GraphInfo, QString("Graphics: %1 bit/pixel").arg(display.bitsPerPixel));
  uint32_t suppress = TrafficFlags().suppress.load();
  for (int i = 0; i < 6; ++i) Chk_Suppress[i]->setChecked((suppress & kSuppressBoxes[i].bit) != 0);
}

// Saves before the window is hidden. The auto-open choice goes both to the stored configuration
// and to the running value.
void TDebugForm::closeEvent(QCloseEvent* event) {
  SaveWindowPosition();
  UConfig.DebugFormActivePage = ActivePage();
  int autoOpen = Chk_AutoOpen->isChecked() ? 1 : 0;
  MConfig.AutoOpenErrorWindow = autoOpen;
  AutoOpenErrorWindow = autoOpen;
  UseOutputDebugString = Chk_UseOutputDebugString->isChecked() ? 1 : 0;
  // Drops a request to open the window that is still pending at this moment.
  ErrorHistory_OpenRequest = 0;
  event->accept();  // hides the window; it and its timer stay
}

bool TDebugForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Lab_InStatus && event->type() == QEvent::MouseButtonPress) {
    LabInStatusClick();
    // The press is used up here, while the resize below is passed on so that the page still lays
    // itself out.
    return true;
  }
  if (watched == PageControl1->widget(DEBUG_PAGE_COMMS) && event->type() == QEvent::Resize) {
    CommsPageResized();
  }
  return QWidget::eventFilter(watched, event);
}

// A page number out of range is ignored and the current page stays.
void TDebugForm::SelectPage(int page) {
  if (page >= DEBUG_PAGE_DEBUG && page <= DEBUG_PAGE_COMMS) PageControl1->setCurrentIndex(page);
}

int TDebugForm::ActivePage() const { return PageControl1->currentIndex(); }

// ---- The timer -----------------------------------------------------------------------------

T_TrafficMonitorFlags& TDebugForm::TrafficFlags() {
  // Without a rig link, or with a link that has no flags, the window's own set is used, so callers
  // get a valid reference and need no test for null. It is looked up on each call, as the link can
  // change while the window exists.
  const T_RigControlLink* rig = DebugSources.RigControl;
  return rig && rig->flags ? *rig->flags : ownTrafficFlags_;
}

bool TDebugForm::Paused() { return paused_ || TrafficFlags().paused.load() != 0; }

// One tick in two parts: sound errors and the log are served even while the window is hidden, the
// displays after the visibility test are not. Each display is then refreshed under its own
// condition.
void TDebugForm::Timer1Timer() {
  // Applied once, and not before the window is visible. A negative stored style means there is
  // none to apply.
  if (isVisible() && applySavedStyle_) {
    if (UConfig.DebugForm.FormStyle >= 0) ApplyFormStyle(UConfig.DebugForm.FormStyle);
    applySavedStyle_ = false;
  }
  tick_ = (tick_ + 1) % kTickModulo;
  // Comes before the log lines are moved, so an error noticed in this tick can appear in the
  // editor in the same tick.
  WatchSoundErrors();
  if (errorHistoryHoldOff_ms_ > 0) errorHistoryHoldOff_ms_ -= DEBUG_TIMER_INTERVAL_MS;
  // The shared flag can change without any click in this window, so the captions are compared with
  // the state on each tick.
  int pausedState = Paused() ? 1 : 0;
  if (pausedState != lastPausedState_) UpdateCaptions();
  // Tests paused_ and not Paused(): a pause of the traffic monitor alone does not stop the error
  // history. The hold-off protects a line selected by FindAndSelect.
  if (!paused_ && errorHistoryHoldOff_ms_ < 1) MoveLogLinesIntoEditor();
  if (!isVisible()) return;

  // Measured on any page, so figures are ready when the CPU page is opened.
  UpdateCpuLoad();
  int page = ActivePage();
  if (page == DEBUG_PAGE_DEBUG) UpdateDebugLabels();
  if (page == DEBUG_PAGE_CPU_LOAD) UpdateCpuLoadPage();
  // Every fourth tick is enough, as the whole report is built and replaced each time.
  if (page == DEBUG_PAGE_MISC && !paused_ && tick_ % 4 == 2) UpdateMiscPage();
  // While the hold-off runs, the traffic stays untouched and the changed flag stays set, so the
  // update is delayed and not lost.
  if (trafficHoldOff_ms_ > 0) {
    trafficHoldOff_ms_ -= DEBUG_TIMER_INTERVAL_MS;
  } else if (page == DEBUG_PAGE_COMMS && TrafficFlags().changed.load() &&
             Chk_ShowCAT->isChecked() && !paused_) {
    UpdateTrafficMonitor();
    TrafficFlags().changed = 0;
  }
}

void TDebugForm::WatchSoundErrors() {
  T_SoundDeviceState device{};
  // Without a device state the labels and the remembered values stay as they are.
  if (!DebugSources.ReadSoundDevice || !DebugSources.ReadSoundDevice(&device)) return;
  // A new fill level rewrites just the label; a new error code is also logged. Comparing with the
  // last code keeps a lasting error from adding a line on every tick.
  if (device.outputErrorCode != lastOutCode_ || device.outputUsagePercent != lastOutPercent_) {
    const char* text = ErrorCodeToText(device.outputErrorCode);
    SetLabel(Lab_OutStatus, QString("OutBuff=%1% OutStat=").arg(device.outputUsagePercent) +
                                AnalyserTextToQString(text));
    if (device.outputErrorCode != lastOutCode_) {
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "SoundErrorOut changed: %s", text);
    }
    lastOutCode_ = device.outputErrorCode;
    lastOutPercent_ = device.outputUsagePercent;
  }
  if (device.inputErrorCode != lastInCode_ || device.inputUsagePercent != lastInPercent_) {
    const char* text = ErrorCodeToText(device.inputErrorCode);
    SetLabel(Lab_InStatus, QString("InBuff=%1% InStat=").arg(device.inputUsagePercent) +
                               AnalyserTextToQString(text));
    if (device.inputErrorCode != lastInCode_) {
      // A change back to 0 means the error has gone, so it is logged as a warning and not as an
      // error.
      ErrorHistory_AddMessage(device.inputErrorCode != 0 ? ERROR_LEVEL_ERROR : ERROR_LEVEL_WARNING,
                              0, -1, "SoundErrorIn  changed: %s", text);
    }
    lastInCode_ = device.inputErrorCode;
    lastInPercent_ = device.inputUsagePercent;
  }
}

void TDebugForm::MoveLogLinesIntoEditor() {
  // Trims before adding, so a burst of lines may exceed the limit until the next call. With three
  // lines too many the oldest three go; below the limit the difference is negative and nothing
  // happens.
  DeleteFirstLines(Ed_ErrorHistory, Edit_GetLineCount(Ed_ErrorHistory) - ERROR_HISTORY_MAX_LINES);
  T_ErrorHistoryEntry entry;
  // Empties the queue in one go, each line coloured by its level.
  while (ErrorHistory_GetNextEntry(&entry)) {
    AppendLine(Ed_ErrorHistory, AnalyserTextToQString(entry.text), LevelColour(entry.level));
  }
}

// Returns 1 when the text was found and selected, 0 for null or no match. The search runs from the
// top and ignores case, so the oldest matching line wins.
int TDebugForm::FindAndSelect(const char* text) {
  if (!text) return 0;
  // Fetches waiting lines first, even while paused, so that a message logged a moment ago can be
  // found.
  MoveLogLinesIntoEditor();
  QTextCursor found = Ed_ErrorHistory->document()->find(AnalyserTextToQString(text));
  if (found.isNull()) return 0;
  DebugWindow_ShowPage(DEBUG_PAGE_ERROR_HISTORY);
  Ed_ErrorHistory->setTextCursor(found);
  Ed_ErrorHistory->setFocus();
  Ed_ErrorHistory->ensureCursorVisible();
  // The next appended line would move the cursor and lose the selection, so the timer keeps off
  // the editor for this time.
  errorHistoryHoldOff_ms_ = ERROR_HISTORY_HOLD_OFF_MS;
  return 1;
}

void TDebugForm::UpdateCpuLoad() {
  double period = TIM_CounterPeriod_sec.load();
  double elapsed = TIM_ReadStopwatch_sec(&cpuInterval_);
  // An unknown counter period or less than a second of measuring ends the call with the stopwatch
  // still running, so the interval grows until it is long enough. This also keeps the division
  // below away from zero.
  if (period <= 0 || elapsed < 1.0) return;
  TIM_StartStopwatch(&cpuInterval_);
  int64_t ticks[DEBUG_CPU_JOBS] = {};
  if (DebugSources.TakeCpuJobTicks) DebugSources.TakeCpuJobTicks(ticks);
  for (int job = 0; job < DEBUG_CPU_JOBS; ++job) {
    // Ticks times period gives seconds of work, set against the elapsed time: 2,000,000 ticks of
    // 0.1 us are 0.2 s, which in 2 s makes 10 %.
    cpuLoad_[job] = static_cast<double>(ticks[job]) * period * 100.0 / elapsed;
  }
  cpuLoadMeasured_ = true;
}

// Each source is read into a zeroed structure. Where a source reports success or failure, a
// failure leaves its labels with their last text.
void TDebugForm::UpdateDebugLabels() {
  T_ShellState shell{};
  if (DebugSources.ReadShell) DebugSources.ReadShell(&shell);
  // The time comes in microseconds: 1500 is shown as 1.5 ms. The filter's time below is scaled
  // from seconds instead.
  SetLabel(Lab_AnalyserFftTime, QString("Analyser FFT calculation time (%1 pts) = ")
                                        .arg(UConfig.Fft[0].Params[0].NrOfSamples) +
                                    FormatPattern(shell.fftTime_us * 0.001, 1, 2, 2).c_str() +
                                    " ms");
  T_FftFilterState filter{};
  if (DebugSources.ReadFftFilter && DebugSources.ReadFftFilter(&filter)) {
    SetLabel(Lab_FilterFftTime,
             QString("Filter fwd.+inv. FFT calc. time (%1 pts) = ").arg(filter.fftSize) +
                 FormatPattern(filter.calculationTime * 1000, 1, 2, 2).c_str() + " ms");
  }
  T_SoundThreadState thread{};
  if (DebugSources.ReadSoundThread && DebugSources.ReadSoundThread(&thread)) {
    SetLabel(Lab_ThreadLoops, QString("Thread loops = %1").arg(thread.loops));
    // The counter is compared and not the text, so the designed caption stays until the value
    // first differs.
    if (thread.inputErrors != lastRxErrors_) {
      SetLabel(Lab_R_Errors, QString("RxErrors=%1").arg(thread.inputErrors));
      lastRxErrors_ = thread.inputErrors;
    }
    if (thread.outputErrors != lastTxErrors_) {
      SetLabel(Lab_G_Errors, QString("TxErrors=%1").arg(thread.outputErrors));
      lastTxErrors_ = thread.outputErrors;
    }
  }
  T_ProcessingState processing{};
  if (DebugSources.ReadProcessing) DebugSources.ReadProcessing(&processing);
  SetLabel(Lab_PaceSetter, QString("Pace Setter = %1  Thread line = %2")
                               .arg(processing.pacingThread.c_str())
                               .arg(processing.sourceLine));
  QString breaks = "Timing Breaks = ";
  for (int i = 0; i < DEBUG_CHAIN_COUNTS; ++i) {
    // The comma stands before every count but the first: "1,0,3".
    breaks += QString(i ? ",%1" : "%1").arg(processing.chainCounts[i]);
  }
  char time[40];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm", processing.lastTimingBreak, time);
  SetLabel(Lab_TimingBreaks, breaks + "; last: " + time);
  double period = TIM_CounterPeriod_sec.load();
  // Guards the division: a period of 0.1 us gives 1e-6 / 1e-7 = 10 MHz.
  if (period > 0) {
    SetLabel(Lab_TimerFactor,
             QString("TimerFreq=") + FormatPattern(1e-6 / period, 1, 8, 10).c_str() + " MHz");
  }
  char offset[40];
  // Fifteen digits leave five decimals next to the ten digits of a present-day Unix time.
  std::snprintf(offset, sizeof offset, "%.15g", TIM_UtcAtCounterZero.load());
  SetLabel(Lab_TimerOffset, QString("TimerOffs=%1 s [Unix time]").arg(offset));
  SetLabel(Lab_Allocd, QString("Alloc'd: %1 kB in %2 blocks.")
                           .arg(UTL_GetAllocatedBytes() / 1024)
                           .arg(UTL_GetAllocatedBlockCount()));

  T_SoundDeviceState device{};
  if (DebugSources.ReadSoundDevice && DebugSources.ReadSoundDevice(&device)) {
    if (device.lostInputBuffers != lastLostIn_) {
      int perseus = 0;
      if (DebugSources.ReadPerseusOverflows) DebugSources.ReadPerseusOverflows(&perseus);
      // The Perseus overflows are added for display alone; lastLostIn_ keeps the device's own
      // count, so the comparison above stays like with like.
      SetLabel(Lab_LostBuffersIn, QString("LostIn=%1").arg(device.lostInputBuffers + perseus));
      lastLostIn_ = device.lostInputBuffers;
    }
    if (device.lostOutputBuffers != lastLostOut_) {
      SetLabel(Lab_LostBuffersOut, QString("LostOut=%1").arg(device.lostOutputBuffers));
      lastLostOut_ = device.lostOutputBuffers;
    }
  }
  std::string sdrError;
  if (DebugSources.ReadSdrErrorText && DebugSources.ReadSdrErrorText(&sdrError)) {
    SetLabel(Lab_SdrError, "SDR: " + Text(sdrError));
  }
}

// Shows the last measured loads and their sum. Nothing is written before the counter period, the
// chunk size and a first measurement are there.
void TDebugForm::UpdateCpuLoadPage() {
  T_ProcessingState processing{};
  if (DebugSources.ReadProcessing) DebugSources.ReadProcessing(&processing);
  if (TIM_CounterPeriod_sec.load() <= 0 || processing.chunkSize <= 0 || !cpuLoadMeasured_) return;
  double total = 0;
  // Writes one row and adds its value to the total, so the sum covers exactly the rows shown.
  auto show = [this, &total](int row, double percent) {
    SG_CpuLoad->setItem(
        row, 1, new QTableWidgetItem(QString(FormatPattern(percent, 2, 2, 2).c_str()) + " %"));
    total += percent;
  };
  // Starts at 1 because row 0 holds the heading.
  for (int job = 1; job <= 20; ++job) show(job, cpuLoad_[job]);
  T_DisplayState display{};
  if (DebugSources.ReadDisplay) DebugSources.ReadDisplay(&display);
  if (display.scrollInterval > 0) {
    T_ShellState shell{};
    if (DebugSources.ReadShell) DebugSources.ReadShell(&shell);
    // The factor turns microseconds into seconds and then into percent (1e-6 * 100). With 2000 us
    // per line and a line every 0.1 s, 0.2 / 0.1 gives 2 %. The test above prevents a division by
    // zero.
    show(21, shell.fftTimePerLine_us * 0.0001 / display.scrollInterval);
    show(22, shell.displayTimePerLine_us * 0.0001 / display.scrollInterval);
  }
  Ed_TotalCpuLoad->setText(FormatPattern(total, 2, 2, 2).c_str());
}

// Gathers the settings the report needs and replaces the whole text. That would drop a selection,
// so the timer skips this call while paused_ is set.
void TDebugForm::UpdateMiscPage() {
  T_MiscReportSettings settings;
  settings.activeChannels = CFG_CountActiveChannels(0);
  for (int channel = 0; channel < DEBUG_FFT_CHANNELS; ++channel) {
    settings.fftLength[channel] = UConfig.Fft[0].Params[channel].NrOfSamples;
  }
  settings.oneFile = UConfig.UserConfigAndMachineConfigInOneFile;
  settings.machineFile = SettingsFileNames.Machine;
  settings.userFile = CFG_UserFileName();
  RichEd_Misc->setPlainText(
      Text(DebugReport_Misc(DebugSources, settings, TIM_GetCurrentUnixDateAndTime())));
}

void TDebugForm::UpdateTrafficMonitor() {
  const T_RigControlLink* rig = DebugSources.RigControl;
  if (!rig) return;
  // Measures ten characters to turn the viewport's pixel width into a line width for the monitor.
  int width = TrafficMonitor_LineWidth(RichEd_Comms->viewport()->width(),
                                       RichEd_Comms->fontMetrics().horizontalAdvance("ABC4567890"));
  T_TrafficUpdate update =
      TrafficMonitor_Collect(&traffic_, *rig, Edit_GetLineCount(RichEd_Comms), width);
  // The line count passed above was taken before any change, so old lines are removed before new
  // ones are appended.
  if (update.clear) RichEd_Comms->clear();
  DeleteFirstLines(RichEd_Comms, update.deleteFirstLines);
  for (const T_TrafficLine& line : update.lines) {
    AppendLine(RichEd_Comms, AnalyserTextToQString(line.text.c_str()), line.backColour);
  }
  Edit_ScrollCaret(RichEd_Comms);
}

// The one place that stores lastPausedState_. Handlers that change a pause call it at once instead
// of waiting for the timer to notice.
void TDebugForm::UpdateCaptions() {
  bool paused = Paused();
  lastPausedState_ = paused ? 1 : 0;
  Btn_PauseCont->setText(paused ? "Continue" : "Pause");
  Chk_ShowCAT->setText(paused ? "Show CAT.. paused" : "Show CAT traffic");
}

// ---- Handlers --------------------------------------------------------------------------------

void TDebugForm::LabInStatusClick() {
  if (DebugSources.AcknowledgeInputError) DebugSources.AcknowledgeInputError();
}

// Modes 0 and 1 set the SDR test signal, 2 delays the sound thread, 3 the GUI thread, and 5 to 100
// delay both for that many seconds. Mode 4 and other numbers do nothing.
void TDebugForm::BtnTestClick() {
  int mode = TestMode(Ed_TestMode->text());
  if (mode == 0 || mode == 1) {
    if (DebugSources.SetSdrTestSignal) DebugSources.SetSdrTestSignal(mode);
  } else if (mode == 2) {
    if (DebugSources.RequestSoundThreadSleep) DebugSources.RequestSoundThreadSleep(5000);
  } else if (mode == 3) {
    BlockGuiThread(5000);
  } else if (mode >= 5 && mode <= 100) {
    // The status window has to be opened before the block, since this thread opens nothing while
    // it sleeps.
    if (DebugSources.ShowStatusWindow) {
      DebugSources.ShowStatusWindow("Audalyx Debug Test", "Emulating 'temporary freeze'");
    }
    // Asked for before this thread goes to sleep, so that both delays can overlap: mode 5 requests
    // 5000 ms for each.
    if (DebugSources.RequestSoundThreadSleep) DebugSources.RequestSoundThreadSleep(mode * 1000);
    BlockGuiThread(mode * 1000);
    if (DebugSources.HideStatusWindow) DebugSources.HideStatusWindow();
  }
}

// paused_ holds back the error history, the misc report and the traffic; the debug labels and the
// CPU load go on.
void TDebugForm::BtnPauseContClick() {
  paused_ = !paused_;
  UpdateCaptions();
}

// Clears the display alone; lines still waiting in the queue arrive with a later tick.
void TDebugForm::BtnEraseErrorHistoryClick() { Ed_ErrorHistory->clear(); }

void TDebugForm::BtnClrCommsClick() {
  RichEd_Comms->clear();
  const T_RigControlLink* rig = DebugSources.RigControl;
  if (rig && rig->ClearTraffic) rig->ClearTraffic();
  // Lets CommsPageResized act on the page even when CAT traffic is switched off.
  traffic_.editorUsed = 1;
}

void TDebugForm::BtnGetReportOnCommsClick() {
  std::string report = DebugReport_Comms(DebugSources, TIM_GetCurrentUTC_sec());
  // AppendLine supplies its own break before a text, so the report's last one would leave an empty
  // line: "abc" with CR LF becomes "abc".
  if (!report.empty() && report.back() == '\n') report.resize(report.size() - 2);  // last CR LF
  AppendLine(RichEd_Comms, Text(report), kWhite);
  traffic_.editorUsed = 1;
}

// Ticking the box ends both kinds of pause, so traffic really starts to show; unticking leaves
// them as they are.
void TDebugForm::ChkShowCatClick() {
  traffic_.cursor = -1;
  if (Chk_ShowCAT->isChecked()) {
    paused_ = false;
    TrafficFlags().paused = 0;
  }
  UpdateCaptions();
}

// The lines are cut to the width of the page, so a new width calls for a rebuild. Not done for a
// hidden page, while paused_, or when the editor has had no use yet.
void TDebugForm::CommsPageResized() {
  if (ActivePage() != DEBUG_PAGE_COMMS || paused_ ||
      !(Chk_ShowCAT->isChecked() || traffic_.editorUsed)) {
    return;
  }
  traffic_.cursor = -1;
  traffic_.lastHeaderFlags = -1;
  traffic_.rebuild = 1;
  // Set anew by each resize event, so while the user drags the border the rebuild waits until the
  // events stop coming.
  trafficHoldOff_ms_ = kTrafficHoldOff_ms;
  // Makes the timer update the monitor even if no new traffic arrives.
  TrafficFlags().changed = 1;
}

void TDebugForm::MenuStayOnTopClick() {
  int style = FormStyle() == FORM_STYLE_STAY_ON_TOP ? FORM_STYLE_NORMAL : FORM_STYLE_STAY_ON_TOP;
  ApplyFormStyle(style);
  Menu_StayOnTop->setChecked(style == FORM_STYLE_STAY_ON_TOP);
  // Stored at once and not just at closing.
  UConfig.DebugForm.FormStyle = style;
}

// Gives the log editor in front, or null if the page has none or holds fewer than two lines; an
// empty document already counts as one. The base name is set even when null is returned, and
// baseName itself may be null.
QTextEdit* TDebugForm::ActiveLogEditor(const char** baseName) const {
  QTextEdit* editor = nullptr;
  const char* name = "Unknown";
  switch (ActivePage()) {
    case DEBUG_PAGE_ERROR_HISTORY:
      editor = Ed_ErrorHistory, name = "ErrorHistory";
      break;
    case DEBUG_PAGE_MISC:
      editor = RichEd_Misc, name = "MiscLog";
      break;
    case DEBUG_PAGE_COMMS:
      editor = RichEd_Comms, name = "TrafficLog";
      break;
    default:
      break;
  }
  if (baseName) *baseName = name;
  return editor && Edit_GetLineCount(editor) > 1 ? editor : nullptr;
}

void TDebugForm::MenuCopyToClipboardClick() {
  QTextEdit* editor = ActiveLogEditor(nullptr);
  if (!editor) return;
  // A selection made by the user is respected; without one the whole log is copied.
  if (!editor->textCursor().hasSelection()) editor->selectAll();
  editor->copy();
}

void TDebugForm::MenuPauseUpdateClick() {
  // Resuming also lifts the shared pause, while pausing sets just the window's own.
  if (paused_) TrafficFlags().paused = 0;
  paused_ = !paused_;
  UpdateCaptions();
}

// Returns 1 when the file was written, and 0 when there is no log in front or the save failed.
// Both outcomes of a save are entered in the error history.
int TDebugForm::MiSaveAsRichTextClick() {
  const char* baseName = nullptr;
  QTextEdit* editor = ActiveLogEditor(&baseName);
  if (!editor) return 0;
  double now = TIM_GetCurrentUnixDateAndTime();
  char stamp[40];
  UTL_FormatDateAndTime("YYYYMMDD_hhmmss", now, stamp);
  char folder[kLogFolderLength + 1];
  // The buffer has one byte more than kLogFolderLength for the terminating zero.
  SafeStrCopy(folder, CFG_GetSubdirPath("logfiles"), sizeof folder);
  std::string name = std::string(baseName) + "_" + stamp + ".rtf";
  // No separator is inserted, so the folder text has to end with one. The name has the form
  // TrafficLog_YYYYMMDD_hhmmss.rtf.
  std::string path = folder + name;
  std::error_code ignored;  // a missing folder is made; a failure shows in the save's result
  std::filesystem::create_directories(AnalyserTextToQString(folder).toStdString(), ignored);
  if (!RichEdit_SaveToFile(editor, path.c_str())) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Couldn't save log as '%s'", path.c_str());
    return 0;
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, now, "Saved text-log as '%s'", path.c_str());
  if (DebugSources.ShowStatusFor) DebugSources.ShowStatusFor(3, "Saved Traffic Log", name.c_str());
  return 1;
}

// Brings ticks, enabled states and the file name in line with the page in front. ActiveLogEditor
// supplies a name for pages without a log too, so the text is valid for a disabled entry.
void TDebugForm::PopupMenu1Popup() {
  Menu_StayOnTop->setChecked(FormStyle() == FORM_STYLE_STAY_ON_TOP);
  Menu_PauseUpdate->setChecked(paused_);
  const char* baseName = nullptr;
  bool hasLog = ActiveLogEditor(&baseName) != nullptr;
  Menu_CopyToClipboard->setEnabled(hasLog);
  MI_SaveAsRichText->setEnabled(hasLog);
  MI_SaveAsRichText->setText(
      QString("Save as 'coloured text' (Rich Text Format), logfiles/%1").arg(baseName));
}

void TDebugForm::TrafficOptionsPopup() {
  T_TrafficMonitorFlags& flags = TrafficFlags();
  for (QAction* action : PM_TrafficMonitorOptions->actions()) {
    // Plain commands carry no option data and are passed over.
    if (!action->isCheckable()) continue;
    int data = action->data().toInt();
    int32_t word = (data & 0x10000) ? flags.columns.load() : flags.options.load();
    // The mask removes the marker in bit 16: data 0x10004 with columns 0x06 leaves 0x04, so the
    // entry is ticked.
    action->setChecked((word & data & 0xFFFF) != 0);
  }
}

void TDebugForm::ToggleTrafficOption(int32_t bit, bool columns) {
  T_TrafficMonitorFlags& flags = TrafficFlags();
  std::atomic<int32_t>& word = columns ? flags.columns : flags.options;
  // Returns the word before the change, so a set bit in it means that the option has just been
  // switched off.
  int32_t before = word.fetch_xor(bit);
  // A pause this option may have caused would otherwise outlast it. The test on columns is needed
  // because 0x02 and 0x04 mean other things there.
  if (!columns && (bit == kPauseOnErrors || bit == kPauseOnFullFifo) && (before & bit)) {
    paused_ = false;
    flags.paused = 0;
    UpdateCaptions();
  }
  // Both words are copied to the user settings, and the changed flag makes the timer bring the
  // monitor up to date.
  UConfig.TrafficMonitorOptions = flags.options.load();
  UConfig.TrafficMonitorColumns = flags.columns.load();
  flags.changed = 1;
}

void TDebugForm::MiClearOmittedMessageCountersClick() {
  const T_RigControlLink* rig = DebugSources.RigControl;
  if (rig && rig->ClearOmittedCounters) rig->ClearOmittedCounters();
  // Ends both pauses, as the menu text promises, even when no rig control is linked.
  paused_ = false;
  TrafficFlags().paused = 0;
  UpdateCaptions();
}

void TDebugForm::MiStartRigControlClick() {
  // The view and the pauses are reset before reconnecting, so that the first messages of the new
  // connection meet an empty, running monitor.
  RichEd_Comms->clear();
  traffic_.editorUsed = 1;
  traffic_.cursor = -1;
  paused_ = false;
  TrafficFlags().paused = 0;
  UpdateCaptions();
  const T_RigControlLink* rig = DebugSources.RigControl;
  if (rig && rig->Reconnect) rig->Reconnect();
}

// The Debug, CPU Load and Misc pages share one help topic.
void TDebugForm::HelpClick() {
  int page = ActivePage();
  HELP_ShowHelpContext(page == DEBUG_PAGE_ERROR_HISTORY ? kHelpErrorHistory
                       : page == DEBUG_PAGE_COMMS       ? kHelpComms
                                                        : kHelpDebug);
}
