// TWatchForm: the watch list and its plotter. The grid edits the entries, the plotter tab shows
// the chart and the cursor read-outs, the export and memory tabs edit their settings; the logic
// lives in watch_list, watch_plotter, watch_drawing and watch_export. GUI thread.
#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QTabWidget;

class TWatchForm : public QMainWindow {
 public:
  TWatchForm();
  ~TWatchForm() override;

  // The main window's call: steps the plotter (now: Unix seconds).
  void OnNewData(double now);
  // Draws the chart anew when the window is visible (the main window calls it after it adapted
  // changed settings); a hidden window keeps its redraw request.
  void RedrawPlotter();
  // Fills the grid and every control from the settings.
  void LoadWatchListToGrid();
  // The grid's cells and the tab's settings into the settings.
  void SaveSettings();
  // The cursor read-out at a point of the chart (first: the left button went down there).
  void ShowCursorInfo(int x, int y, bool first);
  // A mouse event over the chart at (x, y): moves read out, a left press sets a gradient's first
  // point, its release the second.
  void ChartMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
  void ShowBordersAndMenus(bool show);
  void RefreshExportControls();
  void ApplyExportSettings();
  // "Change plot file name" with the chosen name; false when the file was refused.
  bool ChangePlotFileName(const QString& name);
  void SetCursorMode(int mode);
  // The layout tab's controls into the plot and the settings ("Apply").
  void ApplyPlotterControls();
  // Selects item `item` of the axis list of vertical axis `axis` (0 .. 3).
  void SelectAxisItem(int axis, int item);
  void EnterMaxChannels(const QString& text);
  // Makes channel n (0 .. 99) the one the read-outs and channel settings refer to.
  void SelectChannel(int n);
  // The measure panel's click: the next channel with an expression.
  void SelectNextChannel();
  QString MeasureName() const;
  QString MeasureValue() const;
  // The File menu's export after its file dialog: the option list, then the export.
  void ExportToTextFile(const QString& name);
  // The File menu's import after its file dialog; gives the text of its message box.
  QString ImportTextFile(const QString& name);
  // The File menu's capture after its file dialog (time tags expanded): 0 saved, -3 failed.
  int CapturePlotScreen(const QString& name);
  void SetSeparator(int character);
  // Seconds per step as typed into the Horizontal tab.
  void EnterScrollRate(const QString& text);
  QString CursorInfo() const;
  QTableWidget* Grid() const { return grid_; }
  // The page shown: 0 "Watch List", 1 "Plotter" ...
  void ShowPage(int page);
  int CurrentPage() const;
  QString ExportFileNameText() const;
  bool SeparatorChecked(int character) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildGridTab();
  QWidget* BuildPlotterTab();
  QWidget* BuildExportTab();
  QWidget* BuildMemoryTab();
  QWidget* BuildHorizontalTab();
  QWidget* BuildLayoutTab();
  void FillPlotterControls();
  void ApplyHorizontal();
  void GridToRows();
  void RowsToGrid();
  void DrawPlot();
  void UpdateTimeScroll();
  void ShowRunState(bool running);
  void OpenHistoryFromEdits(const QString& name);

  QTabWidget* tabs_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* cellInfo_ = nullptr;
  QLabel* chart_ = nullptr;
  QScrollBar* timeScroll_ = nullptr;
  QLabel* past_ = nullptr;
  QLabel* present_ = nullptr;
  QLineEdit* cursorInfo_ = nullptr;
  QPushButton* measureName_ = nullptr;  // Pnl_Measure1
  QLabel* measureValue_ = nullptr;      // Lab_Measure1
  QLineEdit* exportName_ = nullptr;
  QLineEdit* exportTimeColumn_ = nullptr;
  QLineEdit* exportTimeFormat_ = nullptr;
  QRadioButton* separators_[4] = {};
  QCheckBox* periodic_ = nullptr;
  QLineEdit* commands_ = nullptr;
  QComboBox* axisLinks_[4] = {};  // left, lower left, right, lower right vertical axis
  QComboBox* legendPosition_ = nullptr;
  QComboBox* gridStyle_ = nullptr;
  QLineEdit* scrollRate_ = nullptr;
  QRadioButton* everyStep_ = nullptr;
  QRadioButton* everyFft_ = nullptr;
  QCheckBox* stopWithAnalyser_ = nullptr;
  QCheckBox* sameAsWaterfall_ = nullptr;
  QLineEdit* maxSamples_ = nullptr;
  QLineEdit* maxChannels_ = nullptr;
  QLineEdit* plotFileName_ = nullptr;
  QLabel* channelsInUse_ = nullptr;
  QAction* runStop_ = nullptr;
  QString baseCaption_;
  QString titleText_;
  bool fillingGrid_ = false;
};
