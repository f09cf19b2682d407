// TDebugForm, the analyser's diagnostic window "Debugging Display": the message log coloured by
// level ("Error History"), the state of the audio devices and the sound thread ("Debug"), the CPU
// load per processing job ("CPU Load"), the "Misc" report and the radio control's traffic monitor
// ("Comms"). It exists once, is created on demand (debug_window.h) and stays until the program
// ends; its timer runs from creation on, also while the window is hidden, so the message log is
// drained and the sound error codes are watched even then. The window builds its controls and
// forwards their events; the reports and the traffic layout are plain functions of
// analyser/common. GUI thread only.
#pragma once

#include <QWidget>
#include <cstdint>

#include "analyser/common/debug_sources.h"
#include "analyser/common/traffic_monitor.h"
#include "analyser/settings/window_placement.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;

inline constexpr int DEBUG_TIMER_INTERVAL_MS = 200;
inline constexpr int ERROR_HISTORY_MAX_LINES = 500;
inline constexpr int ERROR_HISTORY_HOLD_OFF_MS = 5000;

class TDebugForm : public QWidget {
 public:
  explicit TDebugForm(QWidget* owner);
  ~TDebugForm() override;

  void RestoreWindowPosition();
  void SaveWindowPosition();

  // The steps of one timer tick.
  void Timer1Timer();
  // Moves the waiting message-log lines into "Error History", first cutting it to 500 lines.
  void MoveLogLinesIntoEditor();
  // Drains the log, then selects the first match of the text (letter case ignored) and holds the
  // page's updating for 5 s. 1 when found.
  int FindAndSelect(const char* text);
  void CancelSavedStyle() { applySavedStyle_ = false; }
  void SelectPage(int page);
  int ActivePage() const;

  // Handlers of the controls and menus.
  void LabInStatusClick();
  void BtnTestClick();
  void BtnPauseContClick();
  void BtnEraseErrorHistoryClick();
  void BtnClrCommsClick();
  void BtnGetReportOnCommsClick();
  void ChkShowCatClick();
  void CommsPageResized();
  void MenuStayOnTopClick();
  void MenuCopyToClipboardClick();
  void MenuPauseUpdateClick();
  int MiSaveAsRichTextClick();  // 1 when saved
  void PopupMenu1Popup();
  void TrafficOptionsPopup();
  void ToggleTrafficOption(int32_t bit, bool columns);
  void MiClearOmittedMessageCountersClick();
  void MiStartRigControlClick();
  void HelpClick();

  // The controls, for the shell and for tests.
  QTabWidget* PageControl1 = nullptr;
  QTextEdit* Ed_ErrorHistory = nullptr;
  QTextEdit* RichEd_Misc = nullptr;
  QTextEdit* RichEd_Comms = nullptr;
  QTableWidget* SG_CpuLoad = nullptr;
  QLineEdit* Ed_TotalCpuLoad = nullptr;
  QLineEdit* Ed_TestMode = nullptr;
  QLabel *Lab_GraphInfo = nullptr, *Lab_AnalyserFftTime = nullptr, *Lab_FilterFftTime = nullptr,
         *Lab_LostBuffersIn = nullptr, *Lab_LostBuffersOut = nullptr, *Lab_R_Errors = nullptr,
         *Lab_G_Errors = nullptr, *Lab_OutStatus = nullptr, *Lab_InStatus = nullptr,
         *Lab_ThreadLoops = nullptr, *Lab_PaceSetter = nullptr, *Lab_TimingBreaks = nullptr,
         *Lab_TimerFactor = nullptr, *Lab_TimerOffset = nullptr, *Lab_Allocd = nullptr,
         *Lab_SdrError = nullptr;
  QPushButton *Btn_PauseCont = nullptr, *Btn_Test = nullptr;
  QCheckBox *Chk_AutoOpen = nullptr, *Chk_UseOutputDebugString = nullptr, *Chk_ShowCAT = nullptr;
  QCheckBox* Chk_Suppress[6] = {};
  QMenu* PopupMenu1 = nullptr;
  QAction *Menu_StayOnTop = nullptr, *Menu_CopyToClipboard = nullptr, *Menu_PauseUpdate = nullptr,
          *MI_SaveAsRichText = nullptr;
  QMenu* PM_TrafficMonitorOptions = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildDebugPage(QWidget* page);
  void BuildErrorHistoryPage(QWidget* page);
  void BuildCpuLoadPage(QWidget* page);
  void BuildCommsPage(QWidget* page);
  void BuildMenus();
  void FormShow();
  void WatchSoundErrors();
  void UpdateCaptions();
  void UpdateCpuLoad();
  void UpdateDebugLabels();
  void UpdateCpuLoadPage();
  void UpdateMiscPage();
  void UpdateTrafficMonitor();
  void ApplyFormStyle(int style);
  int FormStyle() const;
  QTextEdit* ActiveLogEditor(const char** baseName) const;
  T_TrafficMonitorFlags& TrafficFlags();
  bool Paused();

  T_TrafficMonitorFlags ownTrafficFlags_;  // used while no radio control has registered
  T_TrafficMonitorState traffic_;
  int trafficHoldOff_ms_ = 0;
  int errorHistoryHoldOff_ms_ = 0;
  bool paused_ = false;
  int lastPausedState_ = -1;
  bool applySavedStyle_ = true;
  int tick_ = 0;
  int lastOutCode_ = 0, lastInCode_ = 0;  // error codes shown last; 0 as created
  int lastOutPercent_ = -1, lastInPercent_ = -1;
  int lastRxErrors_ = -1, lastTxErrors_ = -1;
  int lastLostIn_ = -1, lastLostOut_ = -1;
  int64_t cpuInterval_ = 0;              // stopwatch of the CPU-load interval
  double cpuLoad_[DEBUG_CPU_JOBS] = {};  // percent of one core
  bool cpuLoadMeasured_ = false;
};
