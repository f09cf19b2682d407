// TPeriodicActionForm, "Screen Capture, Periodic and Scheduled Actions": five pages that edit a
// working copy of the user settings (periodic action, schedule, conditional actions with their
// debugger, screen-capture options, capture macros); Apply and OK take the copy into the live
// settings, Cancel drops it. Made on first use. GUI thread only.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "analyser/settings/user_config.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

struct T_CLI_Value;

class TPeriodicActionForm : public QWidget {
 public:
  TPeriodicActionForm(QWidget* owner, int instanceNumber);
  ~TPeriodicActionForm() override;

  static TPeriodicActionForm* Instance(QWidget* owner, int instanceNumber);
  static TPeriodicActionForm* Existing();

  // Shows the window on the page of that object name ("TS_Periodic", "TS_Schedule",
  // "TS_CondActions", "TS_ScreenCapture", "TS_CaptureMacros").
  void ShowPage(const char* page);

  void FormActivate();  // working copy := live settings, controls filled
  void LoadControls();
  void StoreControls();
  void Btn_ApplyClick();
  void Btn_OKClick();
  void Btn_CancelClick();
  void Btn_TestPeriodicMacroClick();
  void Ed_CountSkedsChange();
  void Sg_ScheduleSelectCell(int row);
  void Btn_TestScheduledActionClick();
  void ShowScheduleError(const char* text);
  void ShowCurrentTime(const char* text);
  // The live periodic action's box and interval (after "periodic.start" or ".stop").
  void ShowPeriodicSwitch();

  // Conditional actions.
  void FillTable(bool force);
  void Chk_CA_CallingOptionsModified();
  void SG_ConditionalActionsSelectCell(int row);
  void Btn_TestCondActionClick();
  bool LoadConditionsFile(const std::string& path);
  bool SaveCondFile(const std::string& path);
  // Saves the table into the file and opens it in the desktop's editor; the load dialog then
  // proposes that file until a file is loaded.
  bool EditCondFile(const std::string& path);
  void Btn_InitCondsClick();
  void Btn_CA_PauseContinueClick();
  void Btn_CA_SingleStepClick();
  void ToggleBreakpoint(int row);
  // The grid's popup: as it opens, its items' captions and states for the row and the word under
  // the mouse; the items toggle that row's breakpoint and open the interpreter help at that word.
  void PM_ConditionalActionsPopup();
  void MI_CA_ToggleBreakpointClick();
  void MI_CA_HelpOnKeywordClick();
  void UpdateDebugControls();
  void FormatVariableValue(const char* name, const T_CLI_Value* value);
  // The value of the word under the mouse in a condition or reaction cell (evaluated only, never
  // acting), or the field cleared of such a value.
  void SG_ConditionalActionsMouseMove(const QPoint& at);
  void ShowResult(const std::string& text, int colour);
  // "ca.start" while the window is visible: the working copy and the check boxes follow.
  void CallingOptionsSet(int active);

  // Screen capture.
  void Btn_CaptureNowClick();
  bool LoadCaptureMacros(const std::string& path);
  void UpdatePreview();
  void ClearPreview(bool white);

  void SavePosition();
  void RestorePosition();

  T_UserConfig& workingCopy() { return *work_; }

  // The controls, for the shell and for tests.
  QTabWidget* PageControl = nullptr;
  QWidget *TS_Schedule = nullptr, *TS_CondActions = nullptr;
  QLineEdit *Ed_From = nullptr, *Ed_To = nullptr, *Ed_Interval = nullptr;
  QCheckBox* Chk_TimerActive = nullptr;
  QPlainTextEdit* Mem_PerActions = nullptr;
  QPushButton* Btn_TestPeriodicMacro = nullptr;
  QLineEdit* Ed_PeriodicTestResult = nullptr;
  QLabel *Lab_PA_CurrentTime = nullptr, *Lab_SA_CurrentTime = nullptr;
  QCheckBox* Chk_ScheduleActive = nullptr;
  QSpinBox* Ed_CountSkeds = nullptr;
  QTableWidget* Sg_Schedule = nullptr;
  QPushButton* Btn_TestScheduledAction = nullptr;
  QLineEdit* Ed_SchedTestResult = nullptr;
  QTableWidget* SG_ConditionalActions = nullptr;
  QMenu* PM_ConditionalActions = nullptr;
  QAction* MI_CA_ToggleBreakpoint = nullptr;
  QAction* MI_CA_HelpOnKeyword = nullptr;
  QCheckBox *Chk_CA_Periodic = nullptr, *Chk_CA_on_FFT = nullptr;
  QLineEdit* Ed_CondActEvalIntv = nullptr;
  QPushButton* Btn_TestCondAction = nullptr;
  QLineEdit* Ed_CondTestResult = nullptr;
  QPushButton *Btn_LoadConds = nullptr, *Btn_SaveConds = nullptr, *Btn_EditConds = nullptr;
  QPushButton *Btn_InitConds = nullptr, *Btn_CA_PauseContinue = nullptr,
              *Btn_CA_SingleStep = nullptr;
  QLineEdit *Ed_WatchExpr = nullptr, *Ed_WatchResult = nullptr;
  QLineEdit *Ed_SequenceIndex = nullptr, *Ed_SequenceName = nullptr, *Ed_JpegQuality = nullptr;
  QComboBox *CB_ShowCaptureInfoAs = nullptr, *CB_CaptureInfoPos = nullptr,
            *CB_CaptureStackHow = nullptr, *CB_CaptureFileType = nullptr;
  QPlainTextEdit* Mem_InfoDefs = nullptr;
  QCheckBox *Chk_ColorLegend = nullptr, *CHK_RDFcompass = nullptr;
  QPushButton *Btn_CaptureNow = nullptr, *Btn_UpdPreview = nullptr;
  QLabel* Img_Preview = nullptr;
  QScrollArea* Scb_Preview = nullptr;
  QGroupBox *Grp_ScreenCapture = nullptr, *Grp_GraphicFileFormat = nullptr;
  QLabel* Lab_ScreenCaptLink = nullptr;
  QPlainTextEdit* Mem_MacrosAfterCapture = nullptr;
  QPushButton* Btn_LoadCaptureMacros = nullptr;
  QLabel* Lab_CaptureMacros = nullptr;
  QPushButton *Btn_Ok = nullptr, *Btn_Cancel = nullptr, *Btn_Help = nullptr, *Btn_Apply = nullptr;
  QTimer* DebugTimer = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildPeriodicPage();
  QWidget* BuildSchedulePage();
  QWidget* BuildConditionsPage();
  QWidget* BuildCapturePage();
  QWidget* BuildMacrosPage();
  void LoadPeriodic();
  void StorePeriodic();
  void LoadSchedule();
  void StoreSchedule();
  void StoreConditions();
  void LoadCapture();
  void StoreCapture();
  void PaintButton(QPushButton* button, bool yellow);
  void TS_ScheduleResize();
  void TS_CondActionsResize();

  std::unique_ptr<T_UserConfig> work_;
  int updating_ = 0;  // above 0 while the controls are filled
  int scheduleRow_ = 0;
  int conditionRow_ = 0;
  bool gridEditing_ = false;
  int stepShown_ = 0, pausedShown_ = 0;  // what the Step and Pause buttons show
  std::string conditionsFile_;
  std::string editedFile_;  // the file last opened for editing, empty when none
  std::string hoverExpression_;
  std::string hoverWord_;  // the word under the mouse, for the popup's help item
  int hoverRow_ = -1;      // the grid's row under the right-button release
  int popupRow_ = -1;      // the row and word of the open popup
  std::string popupWord_;
};
