// TFilterControlForm, the window "Filter Control Window": shows and edits the settings of one of
// the two FFT filters (the displayed filter), draws its response with the live input and output
// spectra, and lets the user edit the response and the limiter thresholds with the mouse. The
// logic it forwards to lives in filter_control.h, filter_graph.h, filter_graph_editor.h and
// filter_smoother.h; this class builds the controls. GUI thread, except the spectrum hooks
// (filter_spectrum_display.h).
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "analyser/dsp/fftfilter/filter_graph.h"
#include "analyser/dsp/fftfilter/filter_graph_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;
class QTabWidget;
class QTimer;
class TFilterGraphImage;

// What the window reaches above its area; empty entries: a number typed is read plainly, no
// program instance number.
struct T_FilterWindowPeers {
  // Evaluates an interpreter expression; the default on an error.
  double (*EvalExpression)(const char* text, double defaultValue) = nullptr;
  int ProgramInstance = 0;
  // While the main window shows radio frequencies, the frequency labels add the receiver's NCO
  // frequency (Hz); empty: audio frequencies.
  bool (*ShowRadioFrequencies)() = nullptr;
  double (*GetSdrNcoFrequency)() = nullptr;
  // The start-up status line ("creating filter control form"); empty: not shown.
  void (*ShowStartupText)(const char* text) = nullptr;
};
extern T_FilterWindowPeers FilterWindow_Peers;

class TFilterControlForm : public QWidget {
 public:
  explicit TFilterControlForm(QWidget* owner = nullptr);
  ~TFilterControlForm() override;

  static TFilterControlForm* Instance(QWidget* owner = nullptr);
  static TFilterControlForm* Existing();

  void SetDisplayedFilter(int i);
  int DisplayedFilter() const { return filter_; }
  // The full frequency range of the displayed curve again, and the visible range reset to it.
  void UpdateFreqLimits();
  // Every control from the displayed filter's settings.
  void ShowSettings();
  // The controls into the settings, then applied (an OnChange, "Apply !").
  void ReadControls();
  void Timer1Timer();
  void SaveWindowState();
  void RestoreWindowState();

  const T_FilterGraphRange& Range() const { return range_; }
  // The graph's point spacing, first frequency and axes as last painted.
  const T_FilterGraphAxes& Axes() const { return axes_; }
  int Repaints() const { return repaints_; }

  // ---- the graph (filter_control_graph.cpp) ----
  void PaintGraph();
  // The automatic notch runs and one of its layers is to be drawn.
  bool NotchLayersShown() const;
  void GraphMouse(int event, Qt::MouseButtons buttons, QPoint position);
  void Zoom(double factor);
  void Scroll(int direction);
  void Smooth();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildGraphPage(QWidget* page);
  void BuildOptionsPanel(QWidget* panel);
  void BuildNotchPanel(QWidget* panel);
  void BuildFilesPage(QWidget* page);
  // The window's entries of the filter control's peers (messages, parameter grid, fields).
  void ConnectFilterPeers();
  void BuildSpecialPage(QWidget* page);
  void BuildPluginPage(QWidget* page);
  void BuildTestPage(QWidget* page);
  QLineEdit* Edit(QWidget* parent, const char* name, const char* label, int x, int y, int w = 70);
  void Changed();
  double Number(QLineEdit* edit, double present) const;
  // True while the labels show radio frequencies; the NCO frequency they add into hz (else 0).
  bool RadioFrequencyOffset(double* hz) const;
  // True when the labels' offset is not the one the graph was painted with last.
  bool LabelOffsetChanged() const;
  // True when a spectrum the graph shows was published since the graph was painted.
  bool NewSpectrumData() const;
  void Recolour();
  // The graph's level range in Ed_GraphYMin and Ed_GraphYMax.
  void ShowLevelRange();
  void ShowSpecialRanges();
  void ReadSpecialRanges();
  void ShowPluginParams();
  void ReadPluginParams();
  void AddMessage(const QString& line);
  void LoadPlugin();
  void LoadFrsFile();
  void SaveFrsFile();
  void StartStop();
  void Bypass();
  void Apply();
  void UpdateButtons();
  void UpdateTitle();
  void InstallHooks();
  void TakeReference();
  void UpdateTestPage();

  QTabWidget* pages_;
  TFilterGraphImage* graph_;
  QComboBox *type_, *fftSize_, *shiftDir_, *decimate_, *editWhat_, *editMethod_, *callWhen_;
  QLineEdit *fc_, *bw_, *sw_, *shift_, *invFrom_, *invTo_, *denoiser_, *chirp_, *yMin_, *yMax_;
  QLineEdit *speed_, *anWidth_, *regionWidth_, *threshold_, *burst_, *transition_, *combLines_,
      *combSpacing_;
  QCheckBox* rangeOn_[5];
  QLineEdit *rangeStart_[5], *rangeEnd_[5];
  QCheckBox *inversion_, *notchOn_, *notchWidth_, *dark_;
  QRadioButton *lin_, *log_;
  QListWidget* options_;
  QSlider *g1_, *g2_, *paramSlider_;
  QLabel *g1Info_, *g2Info_, *message_, *mouseInfo_, *decimationInfo_, *binWidth_;
  QPushButton *zoomIn_, *zoomOut_, *scrollLeft_, *scrollRight_, *startStop_, *bypass_;
  QLineEdit *frsName_, *pluginName_;
  QTableWidget *special_, *params_;
  QPlainTextEdit *messages_, *tests_;
  QMenu* menu_;
  QMenu* graphMenu_;
  QTimer* timer_;

  int filter_ = 0;
  int updating_ = 0;
  int ticks_ = 0;
  int editMethod = FILTER_EDIT_POINTS;
  int selectedParam_ = -1;
  int lastMessageCount_[2] = {-1, -1};
  int lastParamsCount_ = -1;
  int lastChangeCount_ = -1;
  double paintedLabelOffset_ = 0.0;  // the radio frequency the graph's labels show
  int paintedFrames_[2] = {-1, -1};  // input and output spectra published when painted
  int lastBurstCount_ = -1;
  int repaints_ = 0;
  bool refreshRequested_ = true;
  bool smoothChosen_ = false;
  QString lastTitle_;
  T_FilterGraphRange range_;
  T_FilterGraphAxes axes_;
  T_FilterCurveEditor editor_;
  std::vector<float> reference_;
  int referenceTarget_ = -1;  // the edit target the reference copy was taken of
  double lastClickFrequency_ = -1.0;
};

// The window's module functions used by the main window and the circuit window.
void FilterCtrl_SetDisplayedFilter(int i);
void FilterCtrl_UpdateFreqLimits();
// The displayed filter while the window is visible, else -1.
int FilterCtrl_VisibleFilter();
