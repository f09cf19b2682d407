// What the SDR-IQ and the Perseus panels share: the VFO edit with its digit stepping by keys and
// wheel, the "Apply" button that turns bold while changes wait, the "More..." button with the
// compensation menu, and the placement both keep in the SDR section of the settings.
#pragma once

#include <QWidget>
#include <string>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class TPerseusForm;
class TSdrIqForm;

// The state of the two panels' module: their owner, the windows (null until first shown) and
// the busy flags, set while the program itself shows or closes a panel.
struct T_SdrPanels {
  QWidget* owner = nullptr;  // the main window
  TSdrIqForm* sdrIq = nullptr;
  TPerseusForm* perseus = nullptr;
  bool sdrIqBusy = false, perseusBusy = false;
};
extern T_SdrPanels SdrPanels;

// The window that owns both receiver panels (the main window).
void SdrPanels_SetOwner(QWidget* owner);

class TReceiverPanel : public QWidget {
 public:
  // The light red (red 255, green 191, blue 191) of a field found invalid.
  static constexpr unsigned kInvalidRgb = 0xFFBFBF;

  // maxTypedMHz and maxStepHz bound what the VFO edit accepts typed and stepped; *busy is the
  // module's flag of a show or close by the program.
  TReceiverPanel(QWidget* owner, const char* caption, double maxTypedMHz, long maxStepHz,
                 const bool* busy);
  void RestorePlacement();
  // Left, top, width and height in the normal window state, the form style always, and the
  // visible flag when storeVisible.
  void SavePlacement(bool storeVisible);
  bool Updating() const { return updating_ > 0; }
  virtual void UpdateControls() = 0;
  // Selects tab 0 (the VFO's) or 1 ("cfg"); other values leave the page.
  void SelectTab(int tab);
  // The window kept on top of the others or not.
  void StayOnTop(bool onTop);

 protected:
  virtual void SetVfo(long hz) = 0;
  virtual void AboutToShowMenu() = 0;
  virtual void SelectCompensationFile() = 0;
  virtual void ToggleRippleCompensation() = 0;
  virtual bool StoresVisibleFlag() const { return false; }

  void ShowVfo(double hz, bool keepCaret);
  void MustApply();
  void ApplyDone();
  void ShowMenuAtMouse();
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
  QPushButton* btnApply_;
  QPushButton* btnMore_;
  QMenu* pmCfg_;
  QAction* miUseRipple_;
  QAction* miSelectFile_;
  int updating_ = 0;

 private:
  bool StepVfo(int key);
  double maxTypedMHz_;
  long maxStepHz_;
  const bool* busy_;
};

// The name behind the last folder separator.
std::string PanelFileNameOnly(const char* fileName);
// The folder of a file name, or the data-files folder for a name without one (with "/").
std::string PanelFolderOf(const char* fileName);
