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

#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/check_list.h"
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
#include "analyser/plots/watch/watch_state.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/user_config.h"

namespace {

TWatchForm* g_form = nullptr;  // the one watch window, for the step hooks

T_WatchConfig& W() { return UConfig.Watch; }

constexpr int kSeparators[4] = {44, 59, 9, 32};

QString Text(const char* analyserText) { return AnalyserTextToQString(analyserText); }
std::string Analyser(const QString& text) { return QStringToAnalyserText(text); }

void CopyTo(char* dst, size_t size, const QString& text) {
  std::snprintf(dst, size, "%s", Analyser(text).c_str());
}

int WindowGeometry(int which) {
  if (g_form == nullptr) return 0;
  const QRect r = g_form->geometry();
  const int values[4] = {r.x(), r.y(), r.width(), r.height()};
  return values[which];
}

void SetWindowGeometry(int which, int value) {
  if (g_form == nullptr) return;
  QRect r = g_form->geometry();
  if (which == 0) r.moveLeft(value);
  if (which == 1) r.moveTop(value);
  if (which == 2) r.setWidth(value);
  if (which == 3) r.setHeight(value);
  g_form->setGeometry(r);
}

}  // namespace

TWatchForm::TWatchForm() {
  g_form = this;
  setObjectName("WatchForm");
  baseCaption_ = "QX Watch List and Plotter";
  setWindowTitle(baseCaption_);
  WatchList_Init();
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildGridTab(), "Watch List");
  tabs_->addTab(BuildPlotterTab(), "Plotter");
  tabs_->addTab(BuildLayoutTab(), "Layout");
  tabs_->addTab(BuildHorizontalTab(), "Horizontal");
  tabs_->addTab(BuildExportTab(), "Export");
  tabs_->addTab(BuildMemoryTab(), "Memory, Misc.");
  setCentralWidget(tabs_);
  BuildMenus();
  WatchStepHooks.Draw = [] { g_form->DrawPlot(); };
  WatchStepHooks.ExportNewestRecord = Watch_ExportNewestRecord;
  WatchStepHooks.RefreshExportControls = [] { g_form->RefreshExportControls(); };
  WatchStepHooks.ShowRunState = [](bool running) { g_form->ShowRunState(running); };
  WatchWindowHooks.Get = WindowGeometry;
  WatchWindowHooks.Set = SetWindowGeometry;
  LoadWatchListToGrid();
  tabs_->setCurrentIndex(W().Running ? 1 : 0);
}

TWatchForm::~TWatchForm() {
  Watch.windowClosed = true;
  Watch_ReleaseHistory();
  WatchStepHooks = T_WatchStepHooks{};
  WatchWindowHooks = T_WatchWindowHooks{};
  g_form = nullptr;
}

void TWatchForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Export to text file", this, [this] {
    const QString name = QFileDialog::getSaveFileName(this, "Export plot data as text file",
                                                      exportName_->text(), "Text files (*.txt)");
    if (!name.isEmpty()) ExportToTextFile(name);
  });
  file->addAction("&Import from text file", this, [this] {
    const QString name =
        QFileDialog::getOpenFileName(this, "Import plot data from text file",
                                     Text(CFG_GetSubdirPath(nullptr)), "Text files (*.txt)");
    if (!name.isEmpty()) QMessageBox::information(this, baseCaption_, ImportTextFile(name));
  });
  file->addAction("&Capture plot screen", this, [this] {
    tabs_->setCurrentIndex(1);
    const QString name = QFileDialog::getSaveFileName(
        this, "Capture plot screen as image file",
        Text(CFG_GetSubdirPath("screenshots")) + Text(W().CaptureFileName),
        "JPEG files (*.jpg);;Bitmap files (*.bmp)");
    if (!name.isEmpty()) CapturePlotScreen(name);
  });
  file->addAction("Change plot file &name", this, [this] {
    QFileDialog dialog(this, "Change plot data file", Text(CFG_GetSubdirPath(nullptr)),
                       "All plot files (*.plt *.tmp);;Temporary plot files (*.tmp);;"
                       "Archive plot file (*.plt)");
    dialog.setDefaultSuffix("plt");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() &&
        !ChangePlotFileName(dialog.selectedFiles().first())) {
      QMessageBox::warning(this, baseCaption_, "This file is not a plot file; it was left alone.");
    }
  });
  file->addAction("E&xit", this, [this] { close(); });
  QMenu* plotter = menuBar()->addMenu("&Plotter");
  runStop_ = plotter->addAction("&Run/Stop", this, [] { W().Running = W().Running ? 0 : 1; });
  runStop_->setCheckable(true);
  plotter->addAction("Refresh &Display", this, [this] {
    GridToRows();
    Watch.settingsChanged = Watch.forceUpdate = true;
    WatchList_UpdateResults(false);
    RowsToGrid();
    DrawPlot();
  });
  plotter->addAction("&Erase data memory", this, [this] {
    Watch_ReleaseHistory();
    const std::string path = Watch_DataFilePath(Analyser(plotFileName_->text()));
    std::remove(path.c_str());
    OpenHistoryFromEdits(plotFileName_->text());
  });
  menuBar()->addMenu("&View / Windows");
  QMenu* cursor = menuBar()->addMenu("Cursor");
  const char* modes[4] = {"Off", "Normal", "Tracking", "Gradient"};
  for (int m = 0; m < 4; ++m) cursor->addAction(modes[m], this, [this, m] { SetCursorMode(m); });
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
  grid_->viewport()->installEventFilter(this);
  grid_->setHorizontalHeaderLabels(
      {"Nr", "Title", "Expression", "Result (Value)", "Format", "Scale Min", "Scale Max"});
  cellInfo_ = new QLabel(page);
  cellInfo_->setObjectName("Lab_CellInfo");
  connect(grid_, &QTableWidget::cellChanged, this, [this] {
    if (!fillingGrid_ && Watch.busy == 0) Watch.settingsChanged = true;
  });
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
    static constexpr const char* kNames[] = {"",
                                             " Title=",
                                             " Expression=",
                                             " Result=",
                                             " FormatString=",
                                             " MinScaleValue=",
                                             " MaxScaleValue="};
    QString info = QString::number(row + 1) + ":" + QString::number(column + 1);
    if (column >= 1 && column <= 6 && grid_->item(row, column) != nullptr) {
      info += kNames[column] + grid_->item(row, column)->text();
    }
    cellInfo_->setText(info);
  });
  connect(grid_->verticalHeader(), &QHeaderView::sectionMoved, this, [this] {
    GridToRows();
    WatchList_RowsMoved();
    RowsToGrid();
  });
  layout->addWidget(grid_);
  layout->addWidget(cellInfo_);
  return page;
}

QWidget* TWatchForm::BuildPlotterTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  chart_ = new QLabel(page);
  chart_->setObjectName("Img_Plotter");
  chart_->setMinimumSize(200, 120);
  chart_->setMouseTracking(true);
  chart_->installEventFilter(this);
  layout->addWidget(chart_, 1);
  auto* row = new QHBoxLayout();
  past_ = new QLabel("past", page);
  present_ = new QLabel("present", page);
  timeScroll_ = new QScrollBar(Qt::Horizontal, page);
  timeScroll_->setRange(0, 100);
  timeScroll_->setValue(100);
  connect(timeScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (Watch.busy) return;
    Watch.pastPercent = 100 - v;
    DrawPlot();
  });
  row->addWidget(past_);
  row->addWidget(timeScroll_, 1);
  row->addWidget(present_);
  layout->addLayout(row);
  cursorInfo_ = new QLineEdit(page);
  cursorInfo_->setObjectName("Ed_CursorInfo");
  cursorInfo_->setReadOnly(true);
  auto* measure = new QHBoxLayout();
  measureName_ = new QPushButton("NoData", page);
  measureValue_ = new QLabel("--", page);
  connect(measureName_, &QPushButton::clicked, this, [this] { SelectNextChannel(); });
  measure->addWidget(measureName_);
  measure->addWidget(measureValue_, 1);
  layout->addLayout(measure);
  layout->addWidget(cursorInfo_);
  return page;
}

QWidget* TWatchForm::BuildExportTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  exportName_ = new QLineEdit(page);
  exportTimeColumn_ = new QLineEdit(page);
  exportTimeColumn_->setToolTip("Set to ZERO for auto-detect !");
  exportTimeFormat_ = new QLineEdit(page);
  form->addRow("Filename (including path)", exportName_);
  form->addRow("Time Column #", exportTimeColumn_);
  form->addRow("Time Format", exportTimeFormat_);
  const char* texts[4] = {
      "Comma as column separator,  point as decimal separator (international CSV)",
      "Semicolon as column separator, comma as decimal  point (ugly german \"CSV\")",
      "TAB character as column separator, decimal point (best to view with text editor)",
      "SPACE character(s) to separate fixed-width columns, decimal point"};
  for (int i = 0; i < 4; ++i) {
    separators_[i] = new QRadioButton(texts[i], page);
    form->addRow(separators_[i]);
    connect(separators_[i], &QRadioButton::toggled, this, [this] { ApplyExportSettings(); });
  }
  periodic_ = new QCheckBox(
      "Periodically export the 'plotted' data into the text file specified above", page);
  periodic_->setToolTip("(otherwise, data will be exported only through the FILE menu)");
  form->addRow(periodic_);
  commands_ = new QLineEdit(page);
  form->addRow("Command(s) to be executed AFTER every plotting step (or export of data) :",
               commands_);
  connect(exportName_, &QLineEdit::textChanged, this, [this] { ApplyExportSettings(); });
  connect(periodic_, &QCheckBox::toggled, this, [this] { ApplyExportSettings(); });
  connect(commands_, &QLineEdit::textChanged, this,
          [this](const QString& t) { CopyTo(W().CmdsAfterScrollStep, 255, t); });
  return page;
}

QWidget* TWatchForm::BuildLayoutTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  const char* names[4] = {"Left axis", "Lower left axis", "Right axis", "Lower right axis"};
  for (int a = 0; a < 4; ++a) {
    axisLinks_[a] = new QComboBox(page);
    axisLinks_[a]->addItem("<off>");
    axisLinks_[a]->addItem("Percent");
    for (int n = 0; n < WATCH_CHANNELS; ++n) axisLinks_[a]->addItem(QString("Watch Nr. %1").arg(n));
    form->addRow(names[a], axisLinks_[a]);
  }
  legendPosition_ = new QComboBox(page);
  for (const char* s : {"(invisible)", "Left", "Right", "Top", "Bottom"})
    legendPosition_->addItem(s);
  gridStyle_ = new QComboBox(page);
  for (const char* s : {"(off)", "thin line", "bold line", "dotted line"}) gridStyle_->addItem(s);
  form->addRow("Legend", legendPosition_);
  form->addRow("Grid", gridStyle_);
  auto* apply = new QPushButton("Apply", page);
  connect(apply, &QPushButton::clicked, this, [this] {
    tabs_->setCurrentIndex(1);
    ApplyPlotterControls();
    DrawPlot();
  });
  form->addRow(apply);
  return page;
}

void TWatchForm::FillPlotterControls() {
  ++Watch.busy;
  for (int a = 0; a < 4; ++a) {
    axisLinks_[a]->setCurrentIndex(std::clamp(Watch.plot.axes[a].channelLink, -1, 100) + 1);
  }
  legendPosition_->setCurrentIndex(std::clamp(Watch.plot.legendPosition, 0, 4));
  gridStyle_->setCurrentIndex(std::clamp(Watch.plot.gridStyle, 0, 3));
  --Watch.busy;
}

void TWatchForm::ApplyPlotterControls() {
  for (int a = 0; a < 4; ++a) {
    Watch.plot.axes[a].channelLink = std::clamp(axisLinks_[a]->currentIndex() - 1, -1, 100);
    W().AxisAssign[a] = Watch.plot.axes[a].channelLink;
  }
  Watch.plot.legendPosition = legendPosition_->currentIndex();
  W().LegendPos = Watch.plot.legendPosition;
  Watch.plot.gridStyle = gridStyle_->currentIndex();
  W().VertScalePenStyle = Watch.plot.gridStyle;
  bool ok = false;
  const int channels = maxChannels_->text().toInt(&ok);
  if (ok && channels != Watch.plot.nChannels) {
    // Takes effect when the data memory is erased or the plot file reopened.
    QMessageBox::information(
        this, baseCaption_,
        "The plotter's data memory must be erased after changing the number of channels");
    Watch.plot.nChannels = std::clamp(channels, 1, WATCH_CHANNELS);
    W().PlotMaxChannels = Watch.plot.nChannels;
  }
  SaveSettings();
}

void TWatchForm::ShowPage(int page) { tabs_->setCurrentIndex(page); }

int TWatchForm::CurrentPage() const { return tabs_->currentIndex(); }

void TWatchForm::SelectAxisItem(int axis, int item) { axisLinks_[axis]->setCurrentIndex(item); }

void TWatchForm::EnterMaxChannels(const QString& text) { maxChannels_->setText(text); }

QWidget* TWatchForm::BuildHorizontalTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  scrollRate_ = new QLineEdit("1", page);
  everyStep_ = new QRadioButton("Update values once per scroll step", page);
  everyFft_ = new QRadioButton(
      "Update values after every FFT calculation (for better peak detection)", page);
  stopWithAnalyser_ =
      new QCheckBox("Stop scrolling when main spectrum analyser is stopped or paused", page);
  sameAsWaterfall_ =
      new QCheckBox("Same scroll speed / update rate as main spectrum display", page);
  form->addRow("Seconds per step", scrollRate_);
  for (QWidget* w : std::initializer_list<QWidget*>{everyStep_, everyFft_, stopWithAnalyser_,
                                                    sameAsWaterfall_}) {
    form->addRow(w);
  }
  connect(scrollRate_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (Watch.busy) return;
    bool ok = false;
    const double seconds = t.toDouble(&ok);
    if (ok && seconds > 0 && seconds != Watch.stepInterval) {
      Watch.stepInterval = seconds;
      Watch.redrawNeeded = true;
    }
  });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           everyStep_, everyFft_, stopWithAnalyser_, sameAsWaterfall_}) {
    connect(b, &QAbstractButton::toggled, this, [this] { ApplyHorizontal(); });
  }
  return page;
}

// The Flags bits of the Horizontal tab; the step-rate field turns silver while the step is
// tied to the main display.
void TWatchForm::ApplyHorizontal() {
  if (Watch.busy) return;
  W().Flags = (everyFft_->isChecked() ? 1 : 0) | (stopWithAnalyser_->isChecked() ? 2 : 0) |
              (sameAsWaterfall_->isChecked() ? 4 : 0);
  scrollRate_->setStyleSheet(sameAsWaterfall_->isChecked() ? "background: silver" : "");
}

void TWatchForm::EnterScrollRate(const QString& text) { scrollRate_->setText(text); }

QWidget* TWatchForm::BuildMemoryTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  maxSamples_ = new QLineEdit("2000", page);
  maxChannels_ = new QLineEdit("6", page);
  plotFileName_ = new QLineEdit("plotter.tmp", page);
  channelsInUse_ = new QLabel(page);
  form->addRow("Max samples", maxSamples_);
  form->addRow("Max channels", maxChannels_);
  form->addRow("Plot file", plotFileName_);
  form->addRow(channelsInUse_);
  return page;
}

void TWatchForm::GridToRows() {
  for (int r = 0; r < grid_->rowCount() && r < WATCH_CHANNELS; ++r) {
    const int visual = grid_->verticalHeader()->logicalIndex(r);
    for (int c = 0; c < WATCH_COLUMNS; ++c) {
      if (c == WATCH_COL_RESULT || c == WATCH_COL_NR) continue;
      const QTableWidgetItem* item = grid_->item(visual, c);
      Watch.rows[r + 1].cells[c] = item != nullptr ? Analyser(item->text()) : std::string();
    }
  }
}

void TWatchForm::RowsToGrid() {
  fillingGrid_ = true;
  for (int r = 0; r < WATCH_CHANNELS; ++r) {
    const int visual = grid_->verticalHeader()->logicalIndex(r);
    for (int c = 0; c < WATCH_COLUMNS; ++c) {
      const QString text = Text(Watch.rows[r + 1].cells[c].c_str());
      QTableWidgetItem* item = grid_->item(visual, c);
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
  Watch.stepInterval = W().SecPerStep > 0 ? W().SecPerStep : 1.0;
  Watch.plot.nChannels = W().PlotMaxChannels > 0 ? W().PlotMaxChannels : 6;
  maxSamples_->setText(QString::number(W().PlotMaxSamples > 0 ? W().PlotMaxSamples : 2000));
  maxChannels_->setText(QString::number(Watch.plot.nChannels));
  if (W().PlotFileName[0]) plotFileName_->setText(Text(W().PlotFileName));
  commands_->setText(Text(W().CmdsAfterScrollStep));
  ++Watch.busy;
  scrollRate_->setText(QString::number(Watch.stepInterval));
  everyFft_->setChecked(W().Flags & 1);
  everyStep_->setChecked(!(W().Flags & 1));
  stopWithAnalyser_->setChecked(W().Flags & 2);
  sameAsWaterfall_->setChecked(W().Flags & 4);
  --Watch.busy;
  exportTimeColumn_->setText(QString::number(W().PlotExportTimeColumn));
  exportTimeFormat_->setText(Text(W().PlotExportTimeFormat));
  RowsToGrid();
  RefreshExportControls();
  FillPlotterControls();
  Watch.cursorMode = std::clamp(W().CursorMode, 0, 3);
  const T_WindowPlacement& p = UConfig.WatchWindow;
  if (p.Width > 10 && p.Height > 10) setGeometry(p.Left, p.Top, p.Width, p.Height);
  if (W().HideBorderAndMenus) ShowBordersAndMenus(false);
}

void TWatchForm::SaveSettings() {
  GridToRows();
  WatchList_SaveToSettings();
  const T_WindowPlacement p{x(), y(), width(), height(), isVisible() ? 1 : 0, 0};
  if (windowState() == Qt::WindowNoState) UConfig.WatchWindow = p;
  UConfig.WatchWindow.Visible = p.Visible;
  CopyTo(W().PlotFileName, 255, plotFileName_->text());
  CopyTo(W().PlotExportTimeFormat, 255, exportTimeFormat_->text());
  bool ok = false;
  const int column = exportTimeColumn_->text().toInt(&ok);
  if (ok) W().PlotExportTimeColumn = column;
  W().SecPerStep = Watch.stepInterval;
  W().CursorMode = Watch.cursorMode;
}

void TWatchForm::RefreshExportControls() {
  ++Watch.busy;
  exportName_->setText(Text(W().PlotExportName));
  for (int i = 0; i < 4; ++i) separators_[i]->setChecked(W().ColumnSeparator == kSeparators[i]);
  periodic_->setChecked(W().PlotExportPeriodic != 0);
  Watch.refreshExportControls = false;
  --Watch.busy;
}

void TWatchForm::ApplyExportSettings() {
  if (Watch.busy) return;
  ++Watch.busy;
  CopyTo(W().PlotExportName, 255, exportName_->text());
  for (int i = 0; i < 4; ++i) {
    if (separators_[i]->isChecked()) W().ColumnSeparator = kSeparators[i];
  }
  W().PlotExportPeriodic = periodic_->isChecked() ? 1 : 0;
  Watch.refreshExportControls = false;
  --Watch.busy;
}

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
  channelsInUse_->setText(QString("( %1 used in file)").arg(Watch.history.header.nChannels));
  RowsToGrid();
  DrawPlot();
  UpdateTimeScroll();
}

bool TWatchForm::ChangePlotFileName(const QString& name) {
  if (!Watch_ChangePlotFileName(Analyser(name), Analyser(maxSamples_->text()),
                                Analyser(maxChannels_->text()))) {
    return false;
  }
  plotFileName_->setText(name);
  channelsInUse_->setText(QString("( %1 used in file)").arg(Watch.history.header.nChannels));
  DrawPlot();
  return true;
}

void TWatchForm::ExportToTextFile(const QString& name) {
  exportName_->setText(name);
  static const T_ChkListItem kOptions[] = {
      {WATCH_EXPORT_VISIBLE, "only save the VISIBLE range, not the whole buffer"},
      {WATCH_EXPORT_MIN, "save MINUMUM values"},
      {WATCH_EXPORT_MAX, "save MAXMUM values"},
      {WATCH_EXPORT_AVG, "save AVERAGE values"},
      {0, ""}};
  int flags = W().TextExportFlags != 0 ? W().TextExportFlags : 15;
  if (!ChkList_Run("Export plot data as text file", "Select export options :", 1810, kOptions,
                   &flags, nullptr, nullptr)) {
    return;
  }
  W().TextExportFlags = flags;
  Watch_ExportToTextFile(Analyser(name));
}

QString TWatchForm::ImportTextFile(const QString& name) {
  exportName_->setText(name);
  GridToRows();
  const std::string message =
      Watch_ImportTextFile(Analyser(name), Analyser(exportTimeColumn_->text()));
  RowsToGrid();
  DrawPlot();
  UpdateTimeScroll();
  return Text(message.c_str());
}

int TWatchForm::CapturePlotScreen(const QString& name) {
  CopyTo(W().CaptureFileName, 255, name);
  char expanded[256];
  CLI_ExpandTimeTags(Analyser(name).c_str(), expanded, sizeof expanded, TIM_GetCurrentUTC_sec());
  return Watch_CaptureToFile(Watch_DataFilePath(expanded), UConfig.Capture.JpegQuality);
}

void TWatchForm::DrawPlot() {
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
  const int m = std::min<int>(Watch.history.header.used, Watch.history.header.capacity);
  const int c = std::max(Watch.curveWidth, 100);
  const bool enabled = c < m;
  timeScroll_->setEnabled(enabled);
  past_->setEnabled(enabled);
  present_->setEnabled(enabled);
  timeScroll_->setPageStep(m < 1 ? 1 : std::max(1, c * 100 / m));
  --Watch.busy;
}

void TWatchForm::ShowRunState(bool running) {
  runStop_->setChecked(running);
  runStop_->setText(running ? "Stop (now running)" : "Run (now stopped)");
  tabs_->setTabText(1, running ? "Plotter" : "Plotter (stopped)");
}

void TWatchForm::OnNewData(double now) {
  if (Watch.settingsChanged || !fillingGrid_) GridToRows();
  const bool due = Watch_OnNewData(now);
  RowsToGrid();
  if (due) UpdateTimeScroll();
}

void TWatchForm::SelectChannel(int n) {
  Watch.selectedChannel = std::clamp(n, 0, WATCH_CHANNELS - 1);
  const int c = Watch.selectedChannel;
  const uint32_t colour = Watch.plot.channels[c].colour;
  const uint32_t text = GetContrastColor(colour);
  auto css = [](uint32_t v) { return WatchColour(v).name(); };
  measureName_->setStyleSheet("background: " + css(colour) + "; color: " + css(text));
  if (c + 1 < Watch.rowCount) {
    measureName_->setText(Text(Watch.plot.names[c]));
    measureValue_->setText(Text(Watch.rows[c + 1].cells[WATCH_COL_RESULT].c_str()));
  } else {
    measureName_->setText("NoData");
    measureValue_->setText("--");
  }
}

void TWatchForm::SelectNextChannel() {
  GridToRows();
  SelectChannel(Watch_NextChannelWithExpression(Watch.selectedChannel));
}

QString TWatchForm::MeasureName() const { return measureName_->text(); }
QString TWatchForm::MeasureValue() const { return measureValue_->text(); }

void TWatchForm::SetCursorMode(int mode) {
  Watch.cursorMode = std::clamp(mode, 0, 3);
  Watch.gradientActive = false;
  if (Watch.cursorMode != 0) setWindowTitle(baseCaption_);
}

QString TWatchForm::CursorInfo() const { return cursorInfo_->text(); }

void TWatchForm::ShowCursorInfo(int x, int y, bool first) {
  const QString text = Text(Watch_CursorReadout(x, y, first).c_str());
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
  menuBar()->setVisible(show);
  tabs_->tabBar()->setVisible(show);
  if (!show) tabs_->setCurrentIndex(1);
  setWindowFlag(Qt::FramelessWindowHint, !show);
  W().HideBorderAndMenus = show ? 0 : 1;
  Watch.redrawNeeded = true;
}

void TWatchForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (plotFileName_->text().trimmed().isEmpty()) plotFileName_->setText("plotter0.tmp");
  if (Watch.history.header.capacity == 0) OpenHistoryFromEdits(plotFileName_->text());
  Watch.settingsChanged = true;
  GridToRows();
  WatchList_UpdateResults(true);
  RowsToGrid();
  Watch.windowClosed = false;
  DrawPlot();
  UpdateTimeScroll();
  Watch.busy = 0;
  if (UConfig.LockWindows != 0) setFixedSize(size());  // the user may not resize it
}

void TWatchForm::closeEvent(QCloseEvent* event) {
  Watch.windowClosed = true;
  SaveSettings();
  UConfig.WatchWindow.Visible = 0;  // still visible while it closes
  Watch_ReleaseHistory();
  QMainWindow::closeEvent(event);
}

void TWatchForm::keyPressEvent(QKeyEvent* event) {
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
  }
  return QMainWindow::eventFilter(watched, event);
}

void TWatchForm::ChartMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x,
                            int y) {
  if (type == QEvent::MouseMove) {
    ShowCursorInfo(x, y, (held & Qt::LeftButton) != 0);
  } else if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) {
    if (Watch.gradientActive) {  // the line shown so far goes first
      Watch.gradientActive = false;
      DrawPlot();
    }
    ShowCursorInfo(x, y, true);
  } else if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton) {
    ShowCursorInfo(x, y, false);
  }
}
