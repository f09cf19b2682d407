/*
 * Builds the watch window with its tabs and menus and keeps three copies of the data in step: the
 * widgets, the shared Watch state and the settings in UConfig.Watch. New data enters through
 * OnNewData, which reads the grid into Watch.rows, lets the plotter evaluate them, and writes the
 * results back. The plotter and the scripts reach the window only through hooks that the
 * constructor fills and the destructor empties. Watch.busy and fillingGrid_ mark changes made by
 * the program, so that the widget handlers don't mistake them for user input. Showing the window
 * opens the history; closing it saves the settings first and then closes the history.
 */
#include "analyser/plots/watch/watch_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "analyser/common/widgets/window_place.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/check_list.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/task_bar_window.h"
#include "analyser/common/colour_names.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/window_text.h"
#include "analyser/plots/plot_file.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/watch/watch_cursor.h"
#include "analyser/plots/watch/watch_drawing.h"
#include "analyser/plots/watch/watch_export.h"
#include "analyser/plots/watch/watch_grid_cells.h"
#include "analyser/plots/watch/watch_list.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/plots/watch/watch_plotter_settings.h"
#include "analyser/plots/watch/watch_state.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

TWatchForm* g_form = nullptr;  // the one watch window, for the step hooks

T_WatchConfig& W() { return UConfig.Watch; }

// The character codes of comma, semicolon, tab and space, in the same order as the separators_
// radio buttons, since both are addressed by one index.
constexpr int kSeparators[4] = {44, 59, 9, 32};
constexpr int kHelpIndex = 1810;  // the window's file dialogs open the index topic on F1

QString Text(const char* analyserText) { return AnalyserTextToQString(analyserText); }
std::string Analyser(const QString& text) { return QStringToAnalyserText(text); }

// Cuts the text to fit and ends it with a zero, so size must not exceed the room at dst.
void CopyTo(char* dst, size_t size, const QString& text) {
  std::snprintf(dst, size, "%s", Analyser(text).c_str());
}

// The index is not checked, so it must be 0 to 3; the script member that calls this through the
// hook passes nothing else. Without a window the answer is 0.
int WindowGeometry(int which) {
  if (g_form == nullptr) return 0;
  const QRect r = StoredWindowPlace(g_form);
  const int values[4] = {r.x(), r.y(), r.width(), r.height()};
  return values[which];
}

// Starts from the stored place so that the three other values stay as they are: moveLeft and
// moveTop keep the size, setWidth and setHeight keep the corner. Going through Place lets it work
// while the size is locked.
void SetWindowGeometry(int which, int value) {
  if (g_form == nullptr) return;
  QRect r = StoredWindowPlace(g_form);
  if (which == 0) r.moveLeft(value);
  if (which == 1) r.moveTop(value);
  if (which == 2) r.setWidth(value);
  if (which == 3) r.setHeight(value);
  g_form->Place(r);
}

// Runs a file dialog of the window: Qt's own, so that F1 in it reaches the index topic. The
// chosen file, or nothing when cancelled.
QString RunFileDialog(QFileDialog* dialog) {
  // Blocks until the dialog is closed. Callers treat an empty string as "cancelled" and do
  // nothing.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  HelpContext_SetWindow(dialog, kHelpIndex);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
  return dialog->selectedFiles().first();
}

// A file dialog in `folder` with `proposed` (a bare name lies in that folder) and the extension
// a name without one gets.
void Propose(QFileDialog* dialog, const QString& folder, const QString& proposed,
             const char* suffix) {
  // The folder is set before the file is selected, because a bare name is looked up in the current
  // folder, while a proposal with a full path takes the dialog to its own folder.
  dialog->setDirectory(folder);
  dialog->setDefaultSuffix(suffix);
  if (!proposed.isEmpty()) dialog->selectFile(proposed);
}

QString AskFileToSave(QWidget* owner, const char* caption, const QString& folder,
                      const QString& proposed, const char* filter, const char* suffix) {
  QFileDialog dialog(owner, caption, QString(), filter);
  // Save mode accepts a name that doesn't exist yet, and Qt asks the user before an existing file
  // is chosen.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  Propose(&dialog, folder, proposed, suffix);
  return RunFileDialog(&dialog);
}

}  // namespace

TWatchForm::TWatchForm(QWidget* owner) : owner_(owner) {
  // Set before anything else, since the hooks and the geometry functions reach the window through
  // this pointer.
  g_form = this;
  Watch.runningShown = -1;  // the first update shows the run state
  setObjectName("WatchForm");
  baseCaption_ = "QX Watch List and Plotter";
  // The number shown is one higher than InstanceNumber: the first instance has none, and
  // InstanceNumber 1 shows as "[2]".
  if (InstanceNumber > 0) baseCaption_ += QString(" [%1]").arg(InstanceNumber + 1);
  setWindowTitle(baseCaption_);
  WatchList_Init();
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildGridTab(), "Watch List");
  tabs_->addTab(BuildPlotterTab(), "Plotter");
  tabs_->addTab(BuildLayoutTab(), "Layout");
  tabs_->addTab(BuildHorizontalTab(), "Horizontal");
  tabs_->addTab(BuildChannelsTab(), "Channels && Colors");
  tabs_->addTab(BuildExportTab(), "Export");
  tabs_->addTab(BuildMemoryTab(), "Memory, Misc.");
  // Every tab in view: the window is at least as wide as its tab bar (scroll buttons cut it).
  tabs_->setUsesScrollButtons(false);
  setCentralWidget(tabs_);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
    // The page is recognised as the parent of one of its edits, because the page widgets
    // themselves are not kept in members.
    if (tabs_->widget(page) == plotFileName_->parentWidget()) UpdateMaxFileSizeIndication();
  });
  BuildMenus();
  // These hooks capture nothing and use g_form without testing it, so they may stay installed only
  // as long as the window exists.
  WatchStepHooks.Draw = [] { g_form->DrawPlot(); };
  WatchStepHooks.ExportNewestRecord = [] {
    // Takes the time format from the edit as it stands, even when SaveSettings has not stored it
    // yet.
    return Watch_ExportNewestRecord(Analyser(g_form->exportTimeFormat_->text()).c_str());
  };
  WatchStepHooks.RefreshControls = [] { g_form->RefreshControls(); };
  WatchStepHooks.RefreshExportControls = [] { g_form->RefreshExportControls(); };
  WatchStepHooks.ShowRunState = [](bool running) { g_form->ShowRunState(running); };
  WatchWindowHooks.Get = WindowGeometry;
  WatchWindowHooks.Set = SetWindowGeometry;
  // Has to follow the building of the tabs and menus, because it fills controls on several of
  // them.
  LoadWatchListToGrid();
  tabs_->setCurrentIndex(W().Running ? 1 : 0);
}

TWatchForm::~TWatchForm() {
  // The history is closed here as well as in closeEvent, as a window can be destroyed without ever
  // being closed. The hooks are emptied before g_form becomes null, since they would otherwise go
  // through a null pointer.
  Watch.windowClosed = true;
  Watch_CloseHistory();
  WatchStepHooks = T_WatchStepHooks{};
  WatchWindowHooks = T_WatchWindowHooks{};
  g_form = nullptr;
}

void TWatchForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Export to text file", this, [this] {
    const QString name =
        AskFileToSave(this, "Export plot data as text file", Text(CFG_GetSubdirPath(nullptr)),
                      exportName_->text(), "Text files (*.txt)", "txt");
    if (!name.isEmpty()) ExportToTextFile(name);
  });
  file->addAction("&Import from text file", this, [this] {
    QFileDialog dialog(this, "Import plot data from text file", QString(), "Text files (*.txt)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    Propose(&dialog, Text(CFG_GetSubdirPath(nullptr)), exportName_->text(), "txt");
    const QString name = RunFileDialog(&dialog);
    if (!name.isEmpty()) QMessageBox::information(this, baseCaption_, ImportTextFile(name));
  });
  file->addAction("&Capture plot screen", this, [this] {
    tabs_->setCurrentIndex(1);
    const QString name = AskFileToSave(
        this, "Capture plot screen as image file", Text(CFG_GetSubdirPath("screenshots")),
        Text(W().CaptureFileName), "JPEG files (*.jpg);;Bitmap files (*.bmp)", "jpg");
    if (!name.isEmpty()) CapturePlotScreen(name);
  });
  file->addAction("Change plot file &name", this, [this] {
    // Shows the page with the file name while the dialog is open and returns to the earlier page
    // whatever the user chose, before any warning appears.
    const int previous = tabs_->currentIndex();
    tabs_->setCurrentWidget(plotFileName_->parentWidget());  // "Memory, Misc."
    QFileDialog dialog(this, "Change plot data file", QString(),
                       "All plot files (*.plt *.tmp);;Temporary plot files (*.tmp);;"
                       "Archive plot file (*.plt)");
    Propose(&dialog, Text(CFG_GetSubdirPath(nullptr)), plotFileName_->text(), "plt");
    const QString name = RunFileDialog(&dialog);
    tabs_->setCurrentIndex(previous);
    if (!name.isEmpty() && !ChangePlotFileName(name)) {
      QMessageBox::warning(this, baseCaption_, "This file is not a plot file; it was left alone.");
    }
  });
  file->addAction("E&xit", this, [this] { close(); });
  // Names are given to the actions by position, so this list must keep the order of the addAction
  // calls above; an item inserted between them needs its name at the same place.
  const char* fileNames[] = {"Menu_ExportToTextFile", "Menu_ImportTextFile", "MI_CapturePlotScreen",
                             "Menu_ChangePlotFileName", "Menu_Exit"};
  for (int i = 0; i < 5; ++i) file->actions()[i]->setObjectName(fileNames[i]);
  QMenu* plotter = menuBar()->addMenu("&Plotter");
  // Only flips the setting. The caption, the check mark and the tab title follow when ShowRunState
  // is called through its hook.
  runStop_ = plotter->addAction("&Run/Stop", this, [] { W().Running = W().Running ? 0 : 1; });
  runStop_->setObjectName("Menu_RunStop");
  runStop_->setCheckable(true);
  QAction* refresh = plotter->addAction("Refresh &Display", this, [this] {
    // The order matters: controls and grid are read first, then the list is evaluated with both
    // flags set, and only then are the results shown, the marker intervals worked out and the
    // chart drawn. Writing the rows back earlier would overwrite cells the user has just edited.
    ApplyPlotterControls();
    tabs_->setCurrentIndex(1);
    GridToRows();
    Watch.settingsChanged = Watch.forceUpdate = true;
    WatchList_UpdateResults(false);
    RowsToGrid();
    Watch_EvaluateMarkerIntervals();
    DrawPlot();
  });
  refresh->setObjectName("Menu_RefreshDisplay");
  plotter->addAction("&Erase data memory", this, [this] { EraseData(); })
      ->setObjectName("Menu_EraseData");
  QMenu* view = menuBar()->addMenu("&View / Windows");
  view->addAction("&Hide menu and title (press ESC to restore)", this,
                  [this] { ShowBordersAndMenus(false); })
      ->setObjectName("MI_BorderAndMenusVisible");
  QAction* showMain = view->addAction("Show &main window", this, [this] {
    if (owner_ == nullptr) return;
    owner_->showNormal();
    owner_->raise();
    owner_->activateWindow();
  });
  showMain->setObjectName("MI_ShowMainWindow");
  QMenu* cursor = menuBar()->addMenu("Cursor");
  cursor->setObjectName("Menu_Cursor");
  const char* modes[4] = {"off (show plotter controls and time-slider instead)",
                          "normal (non-tracking, just mouse pointer position)",
                          "tracking (measured value from selected channel)",
                          "measure gradient (delta y / delta x;  click to set 1st point)"};
  const char* itemNames[4] = {"MI_CursorOff", "MI_CursorNormal", "MI_CursorTracking",
                              "MI_CursorGradient"};
  for (int m = 0; m < 4; ++m) {
    cursorItems_[m] = cursor->addAction(modes[m], this, [this, m] { SetCursorMode(m); });
    cursorItems_[m]->setObjectName(itemNames[m]);
    cursorItems_[m]->setCheckable(true);
  }
  // The marks are set each time the menu opens, because a checkable action toggles its own mark on
  // a click, and choosing the current mode again would otherwise leave it unmarked.
  connect(cursor, &QMenu::aboutToShow, this, [this] {
    for (int m = 0; m < 4; ++m) cursorItems_[m]->setChecked(m == Watch.cursorMode);
  });
  QMenu* help = menuBar()->addMenu("Help");
  const struct {
    const char* caption;
    int context;
  } kHelpItems[] = {
      {"Index", 1810},
      {"Watch List", 1812},
      {"Plotter", 1814},
      {"Interpreter Functions", 1652},
      {"Interpreter Commands", 1650},
      {"Phase- and Amplitude Monitors", 1820},
  };
  for (const auto& item : kHelpItems) {
    // Copied into a local so that the lambda holds the number itself; kHelpItems is gone by the
    // time the menu is used.
    const int context = item.context;
    help->addAction(item.caption, this, [context] { HELP_ShowHelpContext(context); });
  }
}

QWidget* TWatchForm::BuildGridTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  grid_ = new QTableWidget(WATCH_CHANNELS, WATCH_COLUMNS, page);
  grid_->setObjectName("Grid");
  QFont font("Courier New");
  grid_->setFont(font);
  grid_->verticalHeader()->setSectionsMovable(true);
  grid_->verticalHeader()->hide();
  grid_->setItemDelegate(new TWatchGridCells(grid_));
  // Mouse events of a table go to its viewport, so the filter has to sit there and not on the
  // grid.
  grid_->viewport()->installEventFilter(this);
  grid_->setHorizontalHeaderLabels(
      {"Nr", "Title", "Expression", "Result (Value)", "Format", "Scale Min", "Scale Max"});
  cellInfo_ = new QLabel(page);
  cellInfo_->setObjectName("Lab_CellInfo");
  connect(grid_, &QTableWidget::cellChanged, this, [this] {
    // The signal also comes when the program fills cells. Without this test every result written
    // by RowsToGrid would count as an edited setting.
    if (!fillingGrid_ && Watch.busy == 0) Watch.settingsChanged = true;
  });
  connect(grid_, &QTableWidget::currentCellChanged, this,
          [this](int row, int column) { ShowCellInfo(row, column); });
  // After a move the rows are read in their new visible order, the list is told, and the rows are
  // written back. The four axis names are shown again because the channels may have changed
  // places.
  connect(grid_->verticalHeader(), &QHeaderView::sectionMoved, this, [this] {
    GridToRows();
    WatchList_RowsMoved();
    RowsToGrid();
    for (int a = 0; a < 4; ++a) ShowAxisName(a);
  });
  layout->addWidget(grid_);
  layout->addWidget(cellInfo_);
  return page;
}

// Lab_CellInfo: the cell's place and text; a computed title or format follows its '@' text.
void TWatchForm::ShowCellInfo(int row, int column) {
  static constexpr const char* kNames[] = {"",
                                           " Title=",
                                           " Expression=",
                                           " Result=",
                                           " FormatString=",
                                           " MinScaleValue=",
                                           " MaxScaleValue="};
  // Row is the table's own index, which stays with a row when it is moved; the visual index gives
  // its present place and thus the channel. For the first row with title "A" the text is "1:2
  // Title=A". With no current cell the index is -1 and only "0:0" remains.
  const int n = grid_->verticalHeader()->visualIndex(row);  // the entry of the row
  QString info = QString::number(n + 1) + ":" + QString::number(column + 1);
  const QTableWidgetItem* item = grid_->item(row, column);
  if (n >= 0 && n < WATCH_CHANNELS && column >= 1 && column <= 6 && item != nullptr) {
    const QString text = item->text();
    info += kNames[column] + text;
    if (text.startsWith('@') && column == WATCH_COL_TITLE)
      info += " = " + Text(Watch.plot.names[n]);
    if (text.startsWith('@') && column == WATCH_COL_FORMAT)
      info += " = " + Text(Watch.plot.formats[n]);
  }
  cellInfo_->setText(info);
}

QString TWatchForm::CellInfo() const { return cellInfo_->text(); }

QWidget* TWatchForm::BuildPlotterTab() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_Plotter");
  auto* layout = new QVBoxLayout(page);
  chart_ = new QLabel(page);
  chart_->setObjectName("Img_Plotter");
  chart_->setMinimumSize(200, 120);
  // Without tracking, Qt reports mouse moves only while a button is held, and the read-out would
  // not follow a free pointer.
  chart_->setMouseTracking(true);
  chart_->installEventFilter(this);
  layout->addWidget(chart_, 1);
  // Below the chart: the measure row, then the plot controls (time scroll) or the cursor box.
  bottom_ = new QWidget(page);
  auto* bottom = new QVBoxLayout(bottom_);
  bottom->setContentsMargins(0, 0, 0, 0);
  plotControls_ = new QWidget(bottom_);
  plotControls_->setObjectName("SCB_PlotControls");
  auto* row = new QHBoxLayout(plotControls_);
  row->setContentsMargins(0, 0, 0, 0);
  past_ = new QLabel("past", plotControls_);
  past_->setObjectName("Lab_past");
  present_ = new QLabel("present", plotControls_);
  present_->setObjectName("Lab_present");
  // Labels have no click signal, so eventFilter turns a mouse release on them into one.
  for (QLabel* label : {past_, present_}) label->installEventFilter(this);
  timeScroll_ = new QScrollBar(Qt::Horizontal, plotControls_);
  timeScroll_->setObjectName("SCB_Time");
  timeScroll_->setRange(0, 100);
  timeScroll_->setValue(100);
  // The scroll bar counts the other way round than pastPercent: 100 is the present (0 percent
  // past), and a position of 30 means 70 percent past. UpdateTimeScroll raises Watch.busy while it
  // moves the bar, which keeps this handler from drawing again.
  connect(timeScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (Watch.busy) return;
    Watch.pastPercent = 100 - v;
    DrawPlot();
    UpdateTimeScroll();
  });
  row->addWidget(past_);
  row->addWidget(timeScroll_, 1);
  row->addWidget(present_);
  cursorBox_ = new QWidget(bottom_);
  cursorBox_->setObjectName("SCB_Cursor");
  auto* cursorRow = new QHBoxLayout(cursorBox_);
  cursorRow->setContentsMargins(0, 0, 0, 0);
  cursorInfo_ = new QLineEdit(cursorBox_);
  cursorInfo_->setObjectName("Ed_CursorInfo");
  cursorInfo_->setReadOnly(true);
  cursorRow->addWidget(cursorInfo_);
  auto* measure = new QHBoxLayout();
  measureName_ = new QPushButton("NoData", bottom_);
  measureName_->setObjectName("Pnl_Measure1");
  measureValue_ = new QLabel("--", bottom_);
  measureValue_->setObjectName("Lab_Measure1");
  connect(measureName_, &QPushButton::clicked, this, [this] { SelectNextChannel(); });
  measure->addWidget(measureName_);
  measure->addWidget(measureValue_, 1);
  const char* shown[3] = {"min", "max", "avrg"};
  const char* names[3] = {"Chk_ShowMin2", "Chk_ShowMax2", "Chk_ShowAvrg2"};
  // The order of the boxes fixes their bits: 1 for min, 2 for max, 4 for avrg. Their clicked
  // signal, unlike toggled, does not fire when the program sets a box.
  QCheckBox** boxes[3] = {&showMin2_, &showMax2_, &showAvg2_};
  for (int k = 0; k < 3; ++k) {
    *boxes[k] = new QCheckBox(shown[k], bottom_);
    (*boxes[k])->setObjectName(names[k]);
    connect(*boxes[k], &QCheckBox::clicked, this, [this, k] { ToggleShownValue(1 << k); });
    measure->addWidget(*boxes[k]);
  }
  bottom->addLayout(measure);
  bottom->addWidget(plotControls_);
  bottom->addWidget(cursorBox_);
  layout->addWidget(bottom_);
  chart_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(chart_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PlotterPopup()->popup(chart_->mapToGlobal(at)); });
  PlotterPopup();  // made at once, so that its item is there by its name
  return page;
}

// Created on the first call and reused afterwards; BuildPlotterTab already makes that call.
QMenu* TWatchForm::PlotterPopup() {
  if (plotterPopup_ == nullptr) {
    plotterPopup_ = new QMenu(this);
    plotterPopup_->setObjectName("PM_Plotter");
    hideItem_ = plotterPopup_->addAction("Hide window menu, title, and tabs", this, [this] {
      // Passes the present hidden state as the wish to show, which makes the item a toggle: hidden
      // borders come back, visible ones go.
      ShowBordersAndMenus(W().HideBorderAndMenus != 0);
    });
    hideItem_->setObjectName("PM_HideBordersAndMenus");
    hideItem_->setCheckable(true);
    connect(plotterPopup_, &QMenu::aboutToShow, this,
            [this] { hideItem_->setChecked(W().HideBorderAndMenus != 0); });
  }
  return plotterPopup_;
}

// The bottom controls: the cursor box in modes 1 to 3, the plot controls in mode 0 (none of
// them in a borderless window).
void TWatchForm::ShowBottomControls() {
  // A borderless window in mode 0 hides the whole bottom area. With a cursor mode it keeps the
  // measure row and the cursor box, since the read-out needs them.
  const bool borderless = W().HideBorderAndMenus != 0;
  const bool cursor = Watch.cursorMode != 0;
  bottom_->setVisible(!borderless || cursor);
  cursorBox_->setVisible(cursor);
  plotControls_->setVisible(!cursor && !borderless);
}

QWidget* TWatchForm::BuildExportTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  exportName_ = new QLineEdit(page);
  exportName_->setObjectName("Ed_ExportFileName");
  exportTimeColumn_ = new QLineEdit(page);
  exportTimeColumn_->setObjectName("Ed_ExportTimeColumn");
  exportTimeColumn_->setToolTip("Set to ZERO for auto-detect !");
  exportTimeFormat_ = new QLineEdit(page);
  exportTimeFormat_->setObjectName("Ed_ExportTimeFormat");
  form->addRow("Filename (including path)", exportName_);
  form->addRow("Time Column #", exportTimeColumn_);
  form->addRow("Time Format", exportTimeFormat_);
  const char* texts[4] = {
      "Comma as column separator,  point as decimal separator (international CSV)",
      "Semicolon as column separator, comma as decimal  point (ugly german \"CSV\")",
      "TAB character as column separator, decimal point (best to view with text editor)",
      "SPACE character(s) to separate fixed-width columns, decimal point"};
  const char* separatorNames[4] = {"RB_SepComma", "RB_SepSemicolon", "RB_SepTab", "RB_SepSpace"};
  for (int i = 0; i < 4; ++i) {
    separators_[i] = new QRadioButton(texts[i], page);
    separators_[i]->setObjectName(separatorNames[i]);
    form->addRow(separators_[i]);
    // Changing the choice fires for the button left as well as for the one chosen; that does no
    // harm, because each call reads the state of the whole tab.
    connect(separators_[i], &QRadioButton::toggled, this, [this] { ApplyExportSettings(); });
  }
  periodic_ = new QCheckBox(
      "Periodically export the 'plotted' data into the text file specified above", page);
  periodic_->setObjectName("Chk_PeriodicExport");
  periodic_->setToolTip("(otherwise, data will be exported only through the FILE menu)");
  form->addRow(periodic_);
  commands_ = new QLineEdit(page);
  commands_->setObjectName("Ed_CmdsAfterScrollStep");
  form->addRow("Command(s) to be executed AFTER every plotting step (or export of data) :",
               commands_);
  // Name, separator and periodic export are stored with every change, and the commands likewise by
  // the handler below. The time column and the time format reach the settings only in
  // SaveSettings.
  connect(exportName_, &QLineEdit::textChanged, this, [this] { ApplyExportSettings(); });
  connect(periodic_, &QCheckBox::toggled, this, [this] { ApplyExportSettings(); });
  connect(commands_, &QLineEdit::textChanged, this,
          [this](const QString& t) { CopyTo(W().CmdsAfterScrollStep, 255, t); });
  return page;
}

void TWatchForm::ShowPage(int page) { tabs_->setCurrentIndex(page); }

int TWatchForm::CurrentPage() const { return tabs_->currentIndex(); }

QWidget* TWatchForm::BuildMemoryTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  // The texts given here are defaults that LoadWatchListToGrid replaces where the settings hold
  // usable values.
  maxSamples_ = new QLineEdit("2000", page);
  maxSamples_->setObjectName("Ed_MaxSamples");
  maxChannels_ = new QLineEdit("6", page);
  maxChannels_->setObjectName("Ed_MaxChannels");
  plotFileName_ = new QLineEdit("plotter.tmp", page);
  plotFileName_->setObjectName("Ed_PlotFileName");
  channelsInUse_ = new QLabel(page);
  channelsInUse_->setObjectName("Lab_ChannelsInUse");
  bufferSize_ = new QLabel(page);
  bufferSize_->setObjectName("Lab_BufferSize");
  auto* debug = new QCheckBox("Enable debugging", page);
  debug->setObjectName("Chk_Debug");
  connect(debug, &QCheckBox::toggled, this, [this](bool on) {
    Watch.plot.layoutDebug = on ? 1 : 0;
    DrawPlot();
  });
  // Connected only after the labels exist and the defaults are in place, so the size is not worked
  // out on a half-built page.
  for (QLineEdit* edit : {maxSamples_, maxChannels_}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateMaxFileSizeIndication(); });
  }
  form->addRow("Max samples", maxSamples_);
  form->addRow("Max channels", maxChannels_);
  form->addRow("Plot file", plotFileName_);
  form->addRow(channelsInUse_);
  form->addRow(bufferSize_);
  form->addRow(debug);
  return page;
}

// The file size the two edits ask for; an edit that asks for too much turns light red.
void TWatchForm::UpdateMaxFileSizeIndication() {
  if (Watch.busy) return;
  bool samplesTooLarge = false, channelsTooLarge = false;
  bufferSize_->setText(
      Text(Watch_FileSizeText(Analyser(maxSamples_->text()), Analyser(maxChannels_->text()),
                              &samplesTooLarge, &channelsTooLarge)
               .c_str()));
  const char* tooLarge = "background: #FFBFBF";  // 0xBFBFFF
  maxSamples_->setStyleSheet(samplesTooLarge ? tooLarge : "");
  maxChannels_->setStyleSheet(channelsTooLarge ? tooLarge : "");
}

void TWatchForm::GridToRows() {
  for (int r = 0; r < grid_->rowCount() && r < WATCH_CHANNELS; ++r) {
    // Gives the table row now shown at position r, so Watch.rows follows the visible order even
    // after rows were moved. Channel r is kept in rows[r + 1].
    const int visual = grid_->verticalHeader()->logicalIndex(r);
    for (int c = 0; c < WATCH_COLUMNS; ++c) {
      // Number and result are output, written by RowsToGrid; reading them back would only return
      // old text.
      if (c == WATCH_COL_RESULT || c == WATCH_COL_NR) continue;
      const QTableWidgetItem* item = grid_->item(visual, c);
      Watch.rows[r + 1].cells[c] = item != nullptr ? Analyser(item->text()) : std::string();
    }
  }
}

void TWatchForm::RowsToGrid() {
  // While this is set, the cellChanged handler ignores the texts written below.
  fillingGrid_ = true;
  for (int r = 0; r < WATCH_CHANNELS; ++r) {
    const int visual = grid_->verticalHeader()->logicalIndex(r);
    // The count includes the entry before the first channel: with rowCount 3, positions 0 and 1
    // are shown and the rest hidden.
    grid_->setRowHidden(visual, r + 1 >= Watch.rowCount);  // the list has a row per channel
    for (int c = 0; c < WATCH_COLUMNS; ++c) {
      const QString text = Text(Watch.rows[r + 1].cells[c].c_str());
      QTableWidgetItem* item = grid_->item(visual, c);
      // Items are created on first use and later changed only when their text differs, which
      // spares needless change signals and repaints at each data step.
      if (item == nullptr) {
        grid_->setItem(visual, c, new QTableWidgetItem(text));
      } else if (item->text() != text) {
        item->setText(text);
      }
    }
  }
  grid_->viewport()->update();  // the pen colours and the split line may have changed
  if (measureValue_ != nullptr && Watch.selectedChannel + 1 < Watch.rowCount) {
    measureValue_->setText(
        Text(Watch.rows[Watch.selectedChannel + 1].cells[WATCH_COL_RESULT].c_str()));
  }
  fillingGrid_ = false;
}

void TWatchForm::LoadWatchListToGrid() {
  WatchList_LoadFromSettings();
  // Missing or non-positive settings fall back to one second per step, 6 channels and 2000
  // samples.
  Watch.stepInterval = W().SecPerStep > 0 ? W().SecPerStep : 1.0;
  Watch.plot.nChannels = W().PlotMaxChannels > 0 ? W().PlotMaxChannels : 6;
  maxSamples_->setText(QString::number(W().PlotMaxSamples > 0 ? W().PlotMaxSamples : 2000));
  maxChannels_->setText(QString::number(Watch.plot.nChannels));
  if (W().PlotFileName[0]) plotFileName_->setText(Text(W().PlotFileName));
  commands_->setText(Text(W().CmdsAfterScrollStep));
  // Raised so that the text set here is not taken for input from the user.
  ++Watch.busy;
  scrollRate_->setText(QString::number(Watch.stepInterval));
  --Watch.busy;
  Watch_PlotterSettingsToPlot();
  exportTimeColumn_->setText(QString::number(W().PlotExportTimeColumn));
  exportTimeFormat_->setText(Text(W().PlotExportTimeFormat));
  RowsToGrid();
  RefreshExportControls();
  FillPlotterControls();
  Watch.cursorMode = std::clamp(W().CursorMode, 0, 3);
  ShowBottomControls();
  const T_WindowPlacement& p = UConfig.WatchWindow;
  // A stored size of 10 pixels or less in either direction is not used, and the window keeps the
  // place it has.
  if (p.Width > 10 && p.Height > 10) Place(QRect(p.Left, p.Top, p.Width, p.Height));
  if (W().HideBorderAndMenus) ShowBordersAndMenus(false);
}

void TWatchForm::SaveSettings() {
  // Brings the latest cell texts into Watch.rows before the list is saved from there.
  GridToRows();
  WatchList_SaveToSettings();
  const T_WindowPlacement p{x(), y(), width(), height(), isVisible() ? 1 : 0, 0};
  // Place and size are stored only from the normal state, so a maximised or minimised window keeps
  // its earlier geometry; the visibility is stored in any case.
  if (windowState() == Qt::WindowNoState) UConfig.WatchWindow = p;
  UConfig.WatchWindow.Visible = p.Visible;
  CopyTo(W().PlotFileName, 255, plotFileName_->text());
  CopyTo(W().PlotExportTimeFormat, 255, exportTimeFormat_->text());
  bool ok = false;
  const int column = exportTimeColumn_->text().toInt(&ok);
  // Text that is not a number leaves the stored column unchanged.
  if (ok) W().PlotExportTimeColumn = column;
  W().SecPerStep = Watch.stepInterval;
  W().CursorMode = Watch.cursorMode;
  Watch_PlotToPlotterSettings();
}

void TWatchForm::RefreshExportControls() {
  // Each control set here would otherwise call ApplyExportSettings, which stores the whole tab:
  // setting the name alone would already overwrite a new separator with the one still shown.
  // Watch.busy is a counter, so such sections may be nested.
  ++Watch.busy;
  exportName_->setText(Text(W().PlotExportName));
  ShowSeparator();
  periodic_->setChecked(W().PlotExportPeriodic != 0);
  Watch.refreshExportControls = false;
  --Watch.busy;
}

void TWatchForm::ShowSeparator() {
  // The buttons exclude each other, so checking one unchecks the rest. If the setting matches none
  // of the four, the earlier choice stays, because Qt ignores the request to uncheck the checked
  // button of such a group.
  for (int i = 0; i < 4; ++i) separators_[i]->setChecked(W().ColumnSeparator == kSeparators[i]);
}

void TWatchForm::ApplyExportSettings() {
  // Leaves the settings alone while the program itself fills the controls, as in
  // RefreshExportControls.
  if (Watch.busy) return;
  ++Watch.busy;
  CopyTo(W().PlotExportName, 255, exportName_->text());
  for (int i = 0; i < 4; ++i) {
    if (separators_[i]->isChecked()) W().ColumnSeparator = kSeparators[i];
  }
  W().PlotExportPeriodic = periodic_->isChecked() ? 1 : 0;
  // Controls and settings agree now, so a pending refresh is no longer needed.
  Watch.refreshExportControls = false;
  --Watch.busy;
}

// A character that is not among the four is ignored. Checking a button fires its toggled signal,
// and that stores the separator.
void TWatchForm::SetSeparator(int character) {
  for (int i = 0; i < 4; ++i) {
    if (kSeparators[i] == character) separators_[i]->setChecked(true);
  }
}

bool TWatchForm::SeparatorChecked(int character) const {
  for (int i = 0; i < 4; ++i) {
    if (kSeparators[i] == character) return separators_[i]->isChecked();
  }
  return false;
}

QString TWatchForm::ExportFileNameText() const { return exportName_->text(); }

void TWatchForm::OpenHistoryFromEdits(const QString& name) {
  Watch_OpenHistory(Analyser(name), Analyser(maxSamples_->text()), Analyser(maxChannels_->text()));
  ShowOpenedHistory();
}

void TWatchForm::EraseData() {
  Watch_EraseData(Analyser(plotFileName_->text()), Analyser(maxSamples_->text()),
                  Analyser(maxChannels_->text()));
  ShowOpenedHistory();
}

// The common end of opening, erasing and changing the plot file. The marker intervals are
// evaluated before the drawing, and the scroll bar comes last, as its range depends on the records
// now held.
void TWatchForm::ShowOpenedHistory() {
  channelsInUse_->setText(QString("( %1 used in file)").arg(Watch.history.header.nChannels));
  RowsToGrid();
  FillPlotterControls();
  Watch_EvaluateMarkerIntervals();
  DrawPlot();
  UpdateTimeScroll();
}

// The edit takes the new name only after the file was accepted; on a refusal neither the name nor
// the display changes.
bool TWatchForm::ChangePlotFileName(const QString& name) {
  if (!Watch_ChangePlotFileName(Analyser(name), Analyser(maxSamples_->text()),
                                Analyser(maxChannels_->text()))) {
    return false;
  }
  plotFileName_->setText(name);
  ShowOpenedHistory();
  return true;
}

void TWatchForm::ExportToTextFile(const QString& name) {
  // Setting the edit also stores the name through ApplyExportSettings, so it is kept even when the
  // options are then cancelled.
  exportName_->setText(name);
  static const T_ChkListItem kOptions[] = {
      {WATCH_EXPORT_VISIBLE, "only save the VISIBLE range, not the whole buffer"},
      {WATCH_EXPORT_MIN, "save MINUMUM values"},
      {WATCH_EXPORT_MAX, "save MAXMUM values"},
      {WATCH_EXPORT_AVG, "save AVERAGE values"},
      {0, ""}};
  // With nothing saved all four options are ticked, 1 + 2 + 4 + 8 = 15. The choice is stored only
  // when the list is confirmed.
  int flags = W().TextExportFlags != 0 ? W().TextExportFlags : 15;
  if (!ChkList_Run("Export plot data as text file", "Select export options :", 1810, kOptions,
                   &flags, nullptr, nullptr)) {
    return;
  }
  W().TextExportFlags = flags;
  Watch_ExportToTextFile(Analyser(name), Analyser(exportTimeFormat_->text()).c_str());
}

QString TWatchForm::ImportTextFile(const QString& name) {
  exportName_->setText(name);
  // The import evaluates Watch.rows, so cells edited since the last step have to be read first;
  // afterwards everything that shows the history is refreshed.
  GridToRows();
  const std::string message =
      Watch_ImportTextFile(Analyser(name), Analyser(exportTimeColumn_->text()),
                           Analyser(exportTimeFormat_->text()).c_str());
  RowsToGrid();
  FillPlotterControls();
  Watch_EvaluateMarkerIntervals();
  DrawPlot();
  UpdateTimeScroll();
  return Text(message.c_str());
}

int TWatchForm::CapturePlotScreen(const QString& name) {
  // The settings keep the name with its time tags, while the expanded form serves this one file.
  // The result is that of Watch_CaptureToFile, 0 or -3.
  CopyTo(W().CaptureFileName, 255, name);
  char expanded[256];
  CLI_ExpandTimeTags(Analyser(name).c_str(), expanded, sizeof expanded, TIM_GetCurrentUTC_sec());
  return Watch_CaptureToFile(Watch_DataFilePath(expanded), UConfig.Capture.JpegQuality);
}

void TWatchForm::DrawPlot() {
  // A hidden window returns before redrawNeeded is cleared, so the request stays pending. When no
  // bitmap comes back, the chart keeps its earlier picture.
  if (!isVisible()) return;
  T_Bitmap bitmap;
  Watch_DrawPlot(&bitmap, chart_->width(), chart_->height());
  if (!bitmap.isNull()) chart_->setPixmap(QPixmap::fromImage(bitmap));
  Watch.redrawNeeded = false;
}

void TWatchForm::RedrawPlotter() { DrawPlot(); }

void TWatchForm::UpdateTimeScroll() {
  ++Watch.busy;
  Watch.pastPercent = std::clamp(Watch.pastPercent, 0, 100);
  timeScroll_->setValue(100 - Watch.pastPercent);
  // The bar is usable only when more records are held than fit in view, where the view counts as
  // at least 100 wide. With 2000 records and a width of 400 a page is 400 * 100 / 2000 = 20
  // percent; with 50 records the bar and both labels are disabled. An empty history gets a page of
  // 1 and avoids the division by zero.
  const int m = std::min<int>(Watch.history.header.used, Watch.history.header.capacity);
  const int c = std::max(Watch.curveWidth, 100);
  const bool enabled = c < m;
  timeScroll_->setEnabled(enabled);
  past_->setEnabled(enabled);
  present_->setEnabled(enabled);
  timeScroll_->setPageStep(m < 1 ? 1 : std::max(1, c * 100 / m));
  if (Watch.pastPercent != shownPastPercent_) {  // the end in view is underlined
    shownPastPercent_ = Watch.pastPercent;
    for (QLabel* label : {past_, present_}) {
      QFont font = label->font();
      // "present" is underlined only at 0 percent past; at every other position, 40 as well as
      // 100, it is "past".
      font.setUnderline((label == present_) == (Watch.pastPercent == 0));
      label->setFont(font);
    }
  }
  --Watch.busy;
}

void TWatchForm::ScrollToEnd(int pastPercent) {
  // Takes 100 for the oldest end and 0 for the newest, and does nothing when the view is already
  // there.
  if (Watch.busy || Watch.pastPercent == pastPercent) return;
  Watch.pastPercent = pastPercent;
  DrawPlot();
  UpdateTimeScroll();
}

void TWatchForm::Lab_pastClick() { ScrollToEnd(100); }

void TWatchForm::Lab_presentClick() { ScrollToEnd(0); }

void TWatchForm::TS_PlotterResize() { Watch_ResizeChart(chart_->width(), chart_->height()); }

void TWatchForm::ShowRunState(bool running) {
  runStop_->setChecked(running);
  runStop_->setText(running ? "Stop (now running)" : "Run (now stopped)");
  tabs_->setTabText(1, running ? "Plotter" : "Plotter (stopped)");
}

// While "LockWindows" is set the user cannot resize the window; the program still can (Place).
void TWatchForm::ApplySizeLock() {
  const bool lock = UConfig.LockWindows != 0;
  // OnNewData calls this at every step, so only a change of the setting may act. Locking fixes the
  // size the window has at that moment; unlocking gives back Qt's full range of sizes.
  if (lock == sizeLocked_) return;
  sizeLocked_ = lock;
  if (lock) {
    setFixedSize(size());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TWatchForm::Place(const QRect& geometry) {
  // A fixed size would hold the window at its old dimensions, so the limits are lifted, the window
  // is placed, and the lock is set again at the new size.
  if (sizeLocked_) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  PlaceWindow(this, geometry.x(), geometry.y(), geometry.width(), geometry.height());
  if (sizeLocked_) setFixedSize(geometry.size());
}

void TWatchForm::OnNewData(double now) {
  ApplySizeLock();
  // The grid is read before the evaluation because RowsToGrid writes all cells afterwards and
  // would undo an edit not yet read. The scroll bar follows only when Watch_OnNewData reports that
  // a step was due.
  if (Watch.settingsChanged || !fillingGrid_) GridToRows();
  const bool due = Watch_OnNewData(now);
  RowsToGrid();
  if (due) UpdateTimeScroll();
}

void TWatchForm::SelectNextChannel() {
  // Read first so that an expression just typed counts in the search for the next channel.
  GridToRows();
  SelectChannel(Watch_NextChannelWithExpression(Watch.selectedChannel));
}

QString TWatchForm::MeasureName() const { return measureName_->text(); }
QString TWatchForm::MeasureValue() const { return measureValue_->text(); }

void TWatchForm::SetCursorMode(int mode) {
  Watch.cursorMode = std::clamp(mode, 0, 3);
  Watch.gradientActive = false;
  // Only mode 0 writes the read-out into the title, so the other modes put the plain caption back.
  // A started gradient measurement is dropped with any choice of mode.
  if (Watch.cursorMode != 0) setWindowTitle(baseCaption_);
  ShowBottomControls();
}

QString TWatchForm::CursorInfo() const { return cursorInfo_->text(); }

void TWatchForm::ShowCursorInfo(int x, int y, bool first) {
  const QString text = Text(Watch_CursorReadout(x, y, first).c_str());
  // An empty read-out leaves the last text standing.
  if (!text.isEmpty()) {
    cursorInfo_->setText(text);
    // Qt cannot paint into the frame: in mode 0 the read-out joins the window's title.
    if (Watch.cursorMode == 0 && text.left(80) != titleText_ && !W().HideBorderAndMenus) {
      titleText_ = text.left(80);
      setWindowTitle(baseCaption_ + "   " + titleText_);
    }
  }
  // A moved read-out point is drawn at most every 50 ms.
  if (Watch.readoutRedraw && Watch.cursorMode != 0 &&
      TIM_ReadStopwatch_ms(&Watch.drawStopwatch) >= 50) {
    DrawPlot();
  }
}

void TWatchForm::ShowBordersAndMenus(bool show) {
  // Must be read before the frame flag changes, because that change hides the window. Showing it
  // again runs showEvent once more.
  const bool visible = isVisible();
  menuBar()->setVisible(show);
  tabs_->tabBar()->setVisible(show);
  // Without the tab bar the user can't change pages, so the chart is brought to the front.
  if (!show) tabs_->setCurrentIndex(1);
  setWindowFlag(Qt::FramelessWindowHint, !show);
  if (visible) QMainWindow::show();  // a changed frame hides the window
  // Stored before ShowBottomControls, which decides by this setting what stays visible.
  W().HideBorderAndMenus = show ? 0 : 1;
  ShowBottomControls();
  TS_PlotterResize();
}

void Watch_RestoreBorders() {
  // Does nothing without a window, with a closed one, or when the borders are already there, so
  // callers need not check.
  if (g_form == nullptr || Watch.windowClosed || W().HideBorderAndMenus == 0) return;
  g_form->ShowBordersAndMenus(true);
}

void TWatchForm::setVisible(bool visible) {
  // The first showing goes through TaskBar_PlaceWindow before the window appears; later ones, such
  // as after a frame change, skip it.
  if (visible && !placed_) {
    placed_ = true;
    TaskBar_PlaceWindow(this, owner_);
  }
  QMainWindow::setVisible(visible);
}

void TWatchForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (plotFileName_->text().trimmed().isEmpty())
    plotFileName_->setText(QString("plotter%1.tmp").arg(InstanceNumber));
  // Opens the history only when none is allocated, so showing the window again after a frame
  // change keeps the data collected so far.
  if (Watch.history.header.capacity == 0) OpenHistoryFromEdits(plotFileName_->text());
  Watch.settingsChanged = true;
  // Reads the grid, evaluates all rows and shows the results before the first drawing, so that the
  // chart starts from the current list.
  GridToRows();
  WatchList_UpdateResults(true);
  RowsToGrid();
  Watch.windowClosed = false;
  Watch_EvaluateMarkerIntervals();
  DrawPlot();
  FillPlotterControls();
  UpdateTimeScroll();
  // Resets the counter altogether, so that from here on the handlers respond to the user.
  Watch.busy = 0;
  ApplySizeLock();
}

void TWatchForm::closeEvent(QCloseEvent* event) {
  Watch.windowClosed = true;
  // Saved while the history is still open, because SaveSettings also takes values over from the
  // plot; the history is closed only afterwards.
  SaveSettings();
  UConfig.WatchWindow.Visible = 0;  // still visible while it closes
  Watch_CloseHistory();
  QMainWindow::closeEvent(event);
}

void TWatchForm::keyPressEvent(QKeyEvent* event) {
  // Escape is taken only while menu and title are hidden, where it is the way back the menu item
  // announces; at other times the key goes on to the base class.
  if (event->key() == Qt::Key_Escape && W().HideBorderAndMenus) {
    ShowBordersAndMenus(true);
    show();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool TWatchForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == chart_ && (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                            type == QEvent::MouseButtonRelease)) {
    const auto* m = static_cast<QMouseEvent*>(event);
    const QPoint p = m->position().toPoint();
    ChartMouse(type, m->button(), m->buttons(), p.x(), p.y());
  } else if (watched == chart_ && type == QEvent::Resize) {
    TS_PlotterResize();
  } else if ((watched == past_ || watched == present_) && past_->isEnabled() &&
             type == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == past_) Lab_pastClick();
    if (watched == present_) Lab_presentClick();
  } else if (watched == grid_->viewport() && type == QEvent::MouseButtonRelease) {
    const auto* m = static_cast<QMouseEvent*>(event);
    GridMouseUp(m->button(), m->position().toPoint());
  }
  // The event is passed on in every case, so the chart, the labels and the grid still handle it
  // themselves.
  return QMainWindow::eventFilter(watched, event);
}

void TWatchForm::ChartMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x,
                            int y) {
  if (type == QEvent::MouseMove) {
    // While the left button is held, each move sets the first point again; the release below
    // passes false and ends that.
    ShowCursorInfo(x, y, (held & Qt::LeftButton) != 0);
  } else if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) {
    if (Watch.gradientActive) {  // the line shown so far goes first
      Watch.gradientActive = false;
      DrawPlot();
    }
    ShowCursorInfo(x, y, true);
  } else if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton) {
    ShowCursorInfo(x, y, false);
    for (int c = 0; c < WATCH_CHANNELS; ++c) {  // a click on a legend entry selects its channel
      // The search stops at the first entry that contains the point, so one click selects at most
      // one channel.
      if (PlotRect_Contains(Watch.plot.legendEntries[c], Watch.lastMouseX, Watch.lastMouseY)) {
        SelectChannel(c);
        break;
      }
    }
  }
}

void TWatchForm::GridMouseUp(Qt::MouseButton button, QPoint position) {
  const QModelIndex index = grid_->indexAt(position);
  // Only a right click in the number column opens the colour choice; clicks elsewhere or below the
  // last row are left to the grid.
  if (button != Qt::RightButton || !index.isValid() || index.column() != WATCH_COL_NR) return;
  // The channel is the visible position, whereas selectRow needs the table's own row index; the
  // two differ once rows were moved. The repaint makes a new colour visible at once.
  const int channel = grid_->verticalHeader()->visualIndex(index.row());
  grid_->selectRow(index.row());
  ChooseChannelColour(channel);
  grid_->viewport()->update();
}
