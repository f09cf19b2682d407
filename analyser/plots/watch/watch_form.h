// TWatchForm: the watch list and its plotter. The grid edits the entries, the plotter tab shows
// the chart and the cursor read-outs, the export and memory tabs edit their settings; the logic
// lives in watch_list, watch_plotter, watch_drawing and watch_export. GUI thread.
#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLayout;
class QSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;
class QTabWidget;

// The main window's hook: a borderless watch window gets its borders and menus back.
void Watch_RestoreBorders();

class TWatchForm : public QMainWindow {
 public:
  // owner: the main window, which owns the window unless "ShowWindowsInTaskBar" gives it a
  // task-bar entry of its own.
  explicit TWatchForm(QWidget* owner = nullptr);
  ~TWatchForm() override;
  // The first show places the window by "ShowWindowsInTaskBar" (read then, with the settings
  // loaded).
  void setVisible(bool visible) override;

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
  // A mouse button released over the grid: the right one over "Nr" opens that row's pen colour.
  void GridMouseUp(Qt::MouseButton button, QPoint position);
  void ShowBordersAndMenus(bool show);
  // Moves and sizes the window, also while "LockWindows" keeps the user from resizing it.
  void Place(const QRect& geometry);
  void RefreshExportControls();
  // The step-rate field, the export tab and the settings tabs filled again.
  void RefreshControls();
  void ApplyExportSettings();
  // "Erase data memory": the plot file deleted and opened anew, empty.
  void EraseData();
  // "Change plot file name" with the chosen name; false when the file was refused.
  bool ChangePlotFileName(const QString& name);
  void SetCursorMode(int mode);
  // The three settings tabs' controls into the plot and the settings ("Apply").
  void ApplyPlotterControls();
  // The colour dialog of channel n's pen (0 .. 99), which becomes the selected channel.
  void ChooseChannelColour(int n);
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
  // The labels at the ends of the time scroll: the oldest or the newest records in view.
  void Lab_pastClick();
  void Lab_presentClick();
  // The chart changed size: laid out anew, drawn at the next update.
  void TS_PlotterResize();
  QString CursorInfo() const;
  QTableWidget* Grid() const { return grid_; }
  QString CellInfo() const;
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
  QWidget* BuildChannelsTab();
  QMenu* PlotterPopup();
  void ShowCellInfo(int row, int column);
  void ShowBottomControls();
  QPushButton* AddApplyButton(QWidget* page, QLayout* layout);
  void ApplyClicked();
  void FillPlotterControls();
  void ShowAxisName(int axis);
  void EnableLowerAxes();
  void ShowScrollRateTied();
  void ShowFontPanel(int font);
  void ChooseFont(int font);
  void ChoosePanelColour(int panel);
  void ApplyChannelSettings();
  void ToggleShownValue(int bit);
  void GridToRows();
  void RowsToGrid();
  void DrawPlot();
  void UpdateTimeScroll();
  void ScrollToEnd(int pastPercent);
  void ShowRunState(bool running);
  void OpenHistoryFromEdits(const QString& name);
  void ShowOpenedHistory();
  void ShowSeparator();
  void ApplySizeLock();  // the radio button of "ColumnSeparator"
  void UpdateMaxFileSizeIndication();

  QTabWidget* tabs_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* cellInfo_ = nullptr;
  QLabel* chart_ = nullptr;
  QWidget* bottom_ = nullptr;        // the controls below the chart
  QWidget* plotControls_ = nullptr;  // SCB_PlotControls: the time scroll
  QWidget* cursorBox_ = nullptr;     // SCB_Cursor: the cursor read-out
  QMenu* plotterPopup_ = nullptr;
  QAction* hideItem_ = nullptr;
  QAction* cursorItems_[4] = {};
  QScrollBar* timeScroll_ = nullptr;
  QLabel* past_ = nullptr;
  QLabel* present_ = nullptr;
  int shownPastPercent_ = -1;  // the scroll position the labels' underline shows
  QLineEdit* cursorInfo_ = nullptr;
  QPushButton* measureName_ = nullptr;  // Pnl_Measure1
  QLabel* measureValue_ = nullptr;      // Lab_Measure1
  QLineEdit* exportName_ = nullptr;
  QLineEdit* exportTimeColumn_ = nullptr;
  QLineEdit* exportTimeFormat_ = nullptr;
  QRadioButton* separators_[4] = {};
  QCheckBox* periodic_ = nullptr;
  QLineEdit* commands_ = nullptr;
  QCheckBox* showMin2_ = nullptr;  // the plotter tab's show boxes of the selected channel
  QCheckBox* showMax2_ = nullptr;
  QCheckBox* showAvg2_ = nullptr;
  // "Layout"
  QComboBox* axisLinks_[4] = {};  // left, lower left, right, lower right vertical axis
  QLabel* axisNames_[4] = {};     // "= " and the linked channel's name
  QLineEdit* axisTitles_[4] = {};
  QCheckBox* verticalSplit_ = nullptr;
  QLineEdit* upperChannels_ = nullptr;
  QComboBox* legendPosition_ = nullptr;
  QComboBox* legendStyle_ = nullptr;
  QComboBox* gridStyle_ = nullptr;
  QPushButton* fontPanels_[3] = {};  // legend, horizontal axes, vertical axes
  struct {
    QString name;  // Windows face
    int size;      // points
  } fonts_[3];     // chosen, reaching the plot with Apply
  // "Horizontal"
  QLineEdit* timeLabelFormat_ = nullptr;
  QLineEdit* dateLabelFormat_ = nullptr;
  QComboBox* smallMarker_ = nullptr;
  QComboBox* largeMarker_ = nullptr;
  QLineEdit* smallInterval_ = nullptr;
  QLineEdit* largeInterval_ = nullptr;
  // "Channels && Colors"
  QPushButton* pens_[10] = {};  // the pens of channels 0 .. 9
  QSpinBox* penNr_ = nullptr;   // the selected channel, counted from 1
  QGroupBox* channelGroup_ = nullptr;
  QComboBox* channelStyle_ = nullptr;
  QComboBox* penWidth_ = nullptr;
  QCheckBox* showMin_ = nullptr;
  QCheckBox* showMax_ = nullptr;
  QCheckBox* showAvg_ = nullptr;
  QPushButton* colourPanels_[3] = {};  // background, grid, text labels
  uint32_t panelColours_[3] = {};
  QLineEdit* scrollRate_ = nullptr;
  QRadioButton* everyStep_ = nullptr;
  QRadioButton* everyFft_ = nullptr;
  QCheckBox* stopWithAnalyser_ = nullptr;
  QCheckBox* sameAsWaterfall_ = nullptr;
  QLineEdit* maxSamples_ = nullptr;
  QLineEdit* maxChannels_ = nullptr;
  QLineEdit* plotFileName_ = nullptr;
  QLabel* channelsInUse_ = nullptr;
  QLabel* bufferSize_ = nullptr;  // Lab_BufferSize
  QAction* runStop_ = nullptr;
  QPointer<QWidget> owner_;
  bool placed_ = false;      // placed by "ShowWindowsInTaskBar"
  bool sizeLocked_ = false;  // "LockWindows" holds the size
  QString baseCaption_;
  QString titleText_;
  bool fillingGrid_ = false;
};
