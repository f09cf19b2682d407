// What the SDR-IQ and the Perseus panels share: the VFO edit with its digit stepping by keys and
// wheel, the "stay on top" and "add VFO frequency" boxes, the A/D clock with its calibration, the
// "Apply" button that turns bold while changes wait, the "More..." button with the compensation
// menu, and the placement both keep in the SDR section of the settings.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "analyser/receivers/sdr/clock_calibration.h"

class QAction;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TPerseusForm;
class TSdrIqForm;

// The state of the two panels' module: their owner, the windows (null until first shown) and
// the busy flags, set while the program itself shows or closes a panel. The owner deletes the
// panels with itself, so all three are guarded pointers that read as null afterwards.
struct T_SdrPanels {
  QPointer<QWidget> owner;  // the main window
  QPointer<TSdrIqForm> sdrIq;
  QPointer<TPerseusForm> perseus;
  bool sdrIqBusy = false, perseusBusy = false;
};
extern T_SdrPanels SdrPanels;

// The window that owns both receiver panels (the main window).
void SdrPanels_SetOwner(QWidget* owner);

// What tells one panel from the other.
struct T_ReceiverPanelKind {
  const char* caption;
  double maxTypedMHz;      // the VFO edit takes typed frequencies up to this
  long maxStepHz;          // and steps up to this
  const bool* busy;        // the module's flag of a show or close by the program
  const char* stayOnTop;   // caption of CB_StayOnTop
  char* compensationFile;  // the setting, 256 bytes
  const char* compensationFilter;
  void (*loadCompensation)(const char* fileName);
  double (*calibrate)(const T_PromptFn& prompt, const T_ConfirmFn& confirm);
  double* clock;  // the A/D clock setting
  int helpTopic;
};

class TReceiverPanel : public QWidget {
 public:
  // The light red (red 255, green 191, blue 191) of a field found invalid.
  static constexpr unsigned kInvalidRgb = 0xFFBFBF;

  TReceiverPanel(QWidget* owner, const T_ReceiverPanelKind& kind);
  void RestorePlacement();
  // Left, top, width and height in the normal window state, the form style always, and the
  // visible flag when storeVisible.
  void SavePlacement(bool storeVisible);
  bool Updating() const { return updating_ > 0; }
  virtual void UpdateControls() = 0;
  virtual void ApplyControls() = 0;
  virtual void SetVfo(long hz) = 0;
  // Sets the placement's visible flag, shows the window on tab 0 (the VFO's) or 1 ("cfg"; other
  // values leave the page); gives whether it is visible.
  bool ShowOnTab(int tab);
  // The window kept on top of the others or not.
  void StayOnTop(bool onTop);

 protected:
  virtual void StyleOnShow() {}
  virtual void AboutToShowMenu() {}
  virtual bool StoresVisibleFlag() const { return false; }

  // The first tab's layout with the VFO row; the rows of the clock and of the two buttons.
  QFormLayout* VfoTabLayout();
  void AddClockRow(QFormLayout* form, const char* label);
  void AddButtonsRow(QFormLayout* form);
  void ShowVfo(double hz, bool keepCaret);
  // CB_AddVfoInDisp and CB_StayOnTop from the SDR Options, and back.
  void ShowOptions();
  void ApplyOptions();
  void ShowClock(double hz);
  // The A/D clock field as a number, the old value on error.
  void ApplyClock();
  void MustApply();
  void ApplyDone();
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  struct Updating_ {  // raises the updating counter for its scope
    explicit Updating_(TReceiverPanel* p) : panel(p) { ++panel->updating_; }
    ~Updating_() { --panel->updating_; }
    TReceiverPanel* panel;
  };

  QTabWidget* tabs_;
  QWidget* mainTab_;
  QWidget* cfgTab_;
  QLineEdit* edNcoFreq_;
  QCheckBox* cbStayOnTop_;
  QCheckBox* cbAddVfoInDisp_;
  QLineEdit* edSdrIqFrequency_;
  QPushButton* btnCalibClockFreq_;
  QPushButton* btnApply_;
  QPushButton* btnMore_;
  QMenu* pmCfg_;
  int updating_ = 0;

 private:
  bool StepVfo(int key);
  void ShowMenuAtMouse();
  void ShowMenu();
  void ToggleRippleCompensation();
  void SelectCompensationFile();
  void CalibrateClock();
  T_ReceiverPanelKind kind_;
  QAction* miUseRipple_;
  QAction* miSelectFile_;
};

// Makes the panel on first use and restores its placement, then shows it on the tab.
template <typename Form>
bool ShowReceiverPanel(QPointer<Form>& form, bool& busy, int tab) {
  busy = true;
  if (form == nullptr) {
    form = new Form(SdrPanels.owner);
    form->RestorePlacement();
  }
  const bool shown = form->ShowOnTab(tab);
  busy = false;
  return shown;
}

// Closes a shown panel without clearing the placement's visible flag, and frees it.
template <typename Form>
void CloseReceiverPanel(QPointer<Form>& form, bool& busy) {
  if (form == nullptr) return;
  busy = true;
  if (form->isVisible()) form->close();
  delete form;
  form = nullptr;
  busy = false;
}
