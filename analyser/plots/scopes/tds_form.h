// TTDS_Form: the time-domain scope's window. Its timer drives the acquisition, its plot page
// shows the picture, its menus and buttons change the scope settings. GUI thread.
#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdint>

#include "analyser/common/bitmap.h"
#include "analyser/plots/scopes/tds_drawing.h"
#include "analyser/plots/scopes/tds_mouse.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;
class QTabWidget;
class QComboBox;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QRubberBand;
class TColorButton;

class TTDS_Form : public QMainWindow {
 public:
  TTDS_Form();
  ~TTDS_Form() override;

  // One tick of the 50 ms timer.
  void Timer1Timer();
  // Stores the placement (position and size only in the normal state).
  void SaveWindowState();
  // The picture shown on the plot page.
  const T_Bitmap& PlotImage() const { return image_; }
  const T_Plot& Plot() const { return picture_.plot; }
  // The text of the trigger panel.
  QString TriggerPanelText() const;
  // The status bar's text.
  QString StatusText() const;
  // The channel page's fields (for tests and the page's own handlers).
  void EnterChannelFields(int channel, const QString& lo, const QString& min, const QString& max);
  QString ChannelLabel(int channel, int field) const;  // field 0 L.O., 1 min, 2 max
  // The vertical page's style list of a channel (for tests).
  void SelectDisplayStyle(int channel, int style);
  QString StyleListColour(int channel) const;
  QString Channel2Title() const;
  // The specials page's phase range as typed, then stored (for tests).
  void EnterPhaseRange(const QString& text);
  // The display page's fields as typed, then stored (for tests).
  void EnterDisplayFields(const QString& scale, const QString& buffer, const QString& persist);
  // The trigger page's controls (for tests and the page's own handlers).
  void SelectTriggerSource(int source);
  void EnterTriggerLevel(const QString& text);
  QString DecimatedRateText() const;
  // The rubber band on the plot image as the window shows it (for tests).
  const T_TdsBand& Band() const { return mouse_.band; }
  QMenu* ZoomPopup() const { return zoomPopup_; }
  // Requests a full redraw at the next tick.
  void RequestFullRedraw() { fullRedraw_ = true; }

 protected:
  void setVisible(bool visible) override;  // takes the stored place before it is mapped
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildControls();
  QWidget* BuildTriggerPage();
  QWidget* BuildChannelPage(int channel);
  QWidget* BuildVerticalPage();
  QWidget* BuildDisplayPage();
  QWidget* BuildSpecialsPage();
  QWidget* PageButtons(QWidget* page, int helpContext, void (TTDS_Form::*store)(),
                       void (TTDS_Form::*load)());
  QWidget* BuildColourPanels(QWidget* page);
  void LoadColourPanels();
  void ChooseColour(int panel);
  // The plot image's mouse: press, move and release of the left button.
  void PlotMouse(QEvent::Type type, const QPoint& at);
  void ShowBand();
  void ZoomIn();
  void Redraw();
  void LoadSpecialsPage();
  void StoreSpecialsPage();
  void LoadDisplayPage();
  void StoreDisplayPage();
  void LoadVerticalPage();
  void StoreVerticalPage();
  // The channel fields from the settings, and "Apply" back into them.
  void LoadChannelPages();
  static void FillSourceList(QComboBox* list);
  void ApplyChannelPages();
  // The trigger and acquisition controls from the settings, and back.
  void LoadTriggerPage();
  void StoreTriggerPage();
  // Every page's controls from the settings.
  void LoadControls();
  void SetMode(int mode);
  void ApplyPreset(int preset, double frequency);
  void Navigate(void (*action)(int plotWidth));
  void UpdateMenus();
  void MoveTowardAutoRangeTargets();
  void TakeAutoRangeTargets();
  void ShowPicture();
  int PlotWidth() const;

  T_TdsPicture picture_;
  T_Bitmap image_;
  QTimer timer_;
  QTabWidget* pages_ = nullptr;
  QLabel* plotImage_ = nullptr;
  QRubberBand* bandShape_ = nullptr;
  QMenu* zoomPopup_ = nullptr;
  QTabWidget* channelTabs_ = nullptr;
  TColorButton* colourPanels_[8] = {};
  T_TdsMouse mouse_;
  struct ChannelControls {
    QLabel* loLabel = nullptr;
    QLineEdit* lo = nullptr;
    QLabel* minLabel = nullptr;
    QLineEdit* min = nullptr;
    QLabel* maxLabel = nullptr;
    QLineEdit* max = nullptr;
    QComboBox* source = nullptr;
  } channels_[2];
  QPushButton* applyChannels_ = nullptr;
  struct VerticalControls {
    QCheckBox* log = nullptr;
    QCheckBox* show[3] = {};
    QComboBox* style = nullptr;
  } vertical_[2];
  QLabel* channel2Title_ = nullptr;
  QCheckBox* sameLo_ = nullptr;
  QCheckBox* foCalib_[2] = {};
  QLineEdit* phaseRange_ = nullptr;
  QLineEdit* scale_ = nullptr;
  QLineEdit* bufferSize_ = nullptr;
  QLineEdit* persistence_ = nullptr;
  QComboBox* imagePersistence_ = nullptr;
  QPushButton* channel2Switch_ = nullptr;
  QComboBox* triggerMode_ = nullptr;
  QComboBox* triggerSlope_ = nullptr;
  QComboBox* triggerSource_ = nullptr;
  QComboBox* triggerCoupling_ = nullptr;
  QLineEdit* pretrigger_ = nullptr;
  QLineEdit* triggerLevel_ = nullptr;
  QLineEdit* syncTime_ = nullptr;
  QLabel* syncRate_ = nullptr;
  QComboBox* decimation_ = nullptr;
  QLabel* decimatedRate_ = nullptr;
  QComboBox* averages_ = nullptr;
  QCheckBox* movingAverage_ = nullptr;
  QPushButton* clearAverages_ = nullptr;
  QLabel* triggerPanel_ = nullptr;
  QLabel* longStatus_ = nullptr;
  QLabel* errorLine_ = nullptr;
  QAction* stoppedItem_ = nullptr;
  QAction* modeItems_[4] = {};
  QAction* autoRangeItem_ = nullptr;
  QAction* channelsItem_ = nullptr;
  QAction* debugItem_ = nullptr;
  QAction* zoomOutItem_ = nullptr;
  QAction* controlsItem_ = nullptr;
  QAction* componentsItem_ = nullptr;
  QWidget* controlBox_ = nullptr;
  static constexpr int kNavButtons = 6;  // zoom out, in, reset, scroll left, right, centre
  QToolButton* navButtons_[kNavButtons] = {};
  int updateGuard_ = 1;
  bool loadingPage_ = false;  // the page's change handlers do nothing while it is filled
  int lastActive_ = -1;
  uint32_t lastChecksum_ = 0xFFFFFFFF;
  double lastRate_ = -1.0;
  bool fullRedraw_ = true;
  bool newData_ = false;
  int64_t lastEvents_ = -1;
  int64_t lastErrors_ = 0;
  double targetMin_[2] = {0, 0};
  double targetMax_[2] = {0, 0};
};
