// TSRCalibForm ("Sampling Rate and Frequency Correction"): the window of the sound thread's two
// calibrators. It edits their settings, offers a list of known references with their presets,
// shows the live results, status and history, draws the sample-rate calibrator's scope and shows
// the pulse detector's debug messages. It reads the calibrators' published snapshots and writes
// only settings and request words (ReinitRequest, the detector's debug request and pause), which
// the sound thread takes before its next block. GUI thread; one window, kept for the run.
#pragma once

#include <QDialog>
#include <cstdint>

#include "analyser/receivers/calibration/window/calib_scope.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QAction;

class TSRCalibForm : public QDialog {
 public:
  explicit TSRCalibForm(QWidget* parent = nullptr);
  ~TSRCalibForm() override;

  // Handlers (tests call them too).
  void FormShow();
  void Timer1Timer();
  void Btn_ApplySRCalibClick();
  void Btn_CloseSRCalibClick();
  void Btn_SRtoTableClick();
  void Cb_RefFrequencyChange();
  void CB_SRCalibAlgoChange();
  void Cb_ScopeOptionChange();
  void Cb_SyncdResampleClick();
  void ApplyOptionsImmediately();
  void Btn_ApplyFoCalibClick();
  void Btn_ClearDebugMessagesClick();
  void Btn_PauseDebugOutputClick();
  void MI_SimDetectorGlitchClick();
  void MI_SimLostSampleClick();
  void MI_DumpGpsPulseDetectorVariablesClick();
  // The scope's mouse and menu.
  void Img_ScopeMouseDown(int x, int y);
  void Img_ScopeMouseMove(int x, int y, bool leftButton);
  void Img_ScopeMouseUp(int x, int y);
  void PM_ScopeScreenPopup();
  void MI_SlowFadeClick();
  void MI_ShowInterpolatedSegmentClick();
  void MI_ShowSubtractedSyncPulseClick();
  void MI_RestartPulseReconstructionClick();
  void MI_PauseDisplayClick();
  void MI_ScopeDisplayModeClick();
  // Draws the scope now (the timer does it when something new came).
  void DrawScope();

  bool IsModal = false;
  CCalibScope Scope;
  QMenu* PM_ScopeScreen = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  QWidget* BuildSrPage();
  QWidget* BuildFoPage();
  QWidget* BuildScopePage();
  QWidget* BuildDebugPage();
  void BuildScopeMenu();
  void ShowSrPage();
  void ShowFoPage();
  void UpdateAlgorithmControls();
  void ShowSrResults();
  void ShowFoResults();
  void ShowStatusPanels();
  void DrainMessages();
  void AppendLimited(QPlainTextEdit* memo, const QString& line);
  void AppendHistory();
  void SetStatusPanel(const QString& text, bool red);
  int ChosenAlgorithm() const;

  int UpdateDepth = 0;
  bool debugPaused_ = false;
  int lastSrStatusChanges_ = -1, lastSrMeasureCount_ = -1, lastSrResultCount_ = -1;
  int lastFoStatusChanges_ = -1, lastFoMeasureCount_ = -1;
  int lastPulseStatusChanges_ = -1, lastBlockCounter_ = -1, lastScopeMeasureCount_ = -1;
  int lastSrStatus_ = -1, lastFoStatus_ = -1;

  QTabWidget* PageControl = nullptr;
  QTimer* Timer1 = nullptr;
  QWidget *TS_SRCalibrator = nullptr, *TS_FOCalibrator = nullptr, *TS_Scope = nullptr,
          *TS_Debug = nullptr;
  // "Sampling Rate Detector"
  QCheckBox *Chk_CalibEnabled = nullptr, *Chk_MeasureOnly = nullptr, *Chk_PulseOutput = nullptr,
            *Chk_SubtractSyncPulse = nullptr, *Chk_GpsPhaseLock = nullptr,
            *Chk_NMEA_after_SyncPulse = nullptr, *Chk_AlternativeAlgo = nullptr,
            *Chk_SRcalComplexInput = nullptr;
  QComboBox *Cb_SyncdResample = nullptr, *CB_SRCalibAlgo = nullptr,
            *Cb_SRcal_SourceChannel = nullptr, *Cb_RefFrequency = nullptr,
            *Cb_ScopeOption = nullptr;
  QLineEdit *Ed_MinRefAmpl = nullptr, *Ed_SRCalib_Periodicity = nullptr,
            *Ed_SyncPulseWidth = nullptr, *Ed_SRCalib_UpdateCycle = nullptr,
            *Ed_ObservedBandwidth = nullptr, *Ed_MaxSRLockOffset = nullptr,
            *Ed_SR_Averages = nullptr, *Ed_CurrLockedSR = nullptr, *Ed_SRinTable = nullptr;
  QLabel *Lab_SR_Periodicity = nullptr, *Lab_DecimationScheme = nullptr,
         *Lab_SignalLevels = nullptr, *Lab_RefLockPhase = nullptr, *Lab_SRTimeInfo = nullptr,
         *Pnl_Status = nullptr, *Lab_CalibTable = nullptr, *Lab_CalibTable2 = nullptr;
  QPlainTextEdit* Mem_SR_History = nullptr;
  QPushButton *Btn_SRtoTable = nullptr, *Btn_ApplySRCalib = nullptr, *Btn_CloseSRCalib = nullptr;
  // "Frq Offset Detector"
  QCheckBox *Chk_FOC_Enabled = nullptr, *Chk_FOcal_ComplexInput = nullptr;
  QComboBox* Cb_FOcal_SourceChannel = nullptr;
  QLineEdit *Ed_FOC_RefFreq = nullptr, *Ed_FOC_MinAmpl = nullptr, *Ed_FOC_Bandwidth = nullptr,
            *Ed_FOC_MaxOffset = nullptr, *Ed_FOC_MeasuredFreq = nullptr,
            *Ed_FOC_AvrgOffset = nullptr, *Ed_FOC_Averages = nullptr;
  QLabel *Pnl_FOC_Status = nullptr, *Lab_FOC_Levels = nullptr, *Lab_FOC_Phase = nullptr;
  QPushButton *Btn_ApplyFoCalib = nullptr, *Btn_CloseFoCalib = nullptr;
  // "Scope"
  QLabel* Img_Scope = nullptr;
  QAction *MI_ZoomIntoSelection = nullptr, *MI_SlowFade = nullptr,
          *MI_ShowInterpolatedSegment = nullptr, *MI_ShowSubtractedSyncPulse = nullptr,
          *MI_PauseDisplay = nullptr, *MI_MarkedArea = nullptr;
  bool scopePaused_ = false;
  // "Debug"
  QPlainTextEdit* Mem_Debug = nullptr;
  QPushButton *Btn_PauseDebugOutput = nullptr, *Btn_Menu = nullptr;
};

// The one window, made on first use with the owner given, and shown without modality.
void ShowSRCalibForm(QWidget* owner);
// The calibration question of the main window: the window shown modally ("Ok" applies the
// settings); true when closed with "Ok".
bool ShowSRCalibFormModal(QWidget* owner);
// The window when it exists, else null.
TSRCalibForm* SRCalibForm_Existing();
