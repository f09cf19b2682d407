// TCircuitForm, the window "Audalyx  Components": the processing chain drawn as a block diagram
// whose blocks take the colour of their component's state, with the popups, the value slider and
// the info box that change the chain's settings. Its logic lives in the circuit model
// (analyser/audio/circuit); this class builds the controls, repaints them from the model every
// 500 ms while it is shown, and forwards clicks. GUI thread only.
#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/settings/circuit_settings.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QSlider;
class QTimer;

// Start-up: the circuit model's entries that make and show the window (owner: the main window)
// and run its list-box dialog, so that a source can be picked before the window was opened.
void CircuitForm_Register(QWidget* owner);

inline constexpr int CIRCUIT_FORM_WIDTH = 562;
inline constexpr int CIRCUIT_FORM_HEIGHT = 353;
inline constexpr int CIRCUIT_TIMER_MS = 500;
inline constexpr int CIRCUIT_COMBO_ROWS = 200;

class TCircuitForm : public QWidget {
 public:
  explicit TCircuitForm(QWidget* owner = nullptr);
  ~TCircuitForm() override;

  // The one window, made on first use (owner: the main window).
  static TCircuitForm* Instance(QWidget* owner = nullptr);
  static TCircuitForm* Existing();

  void UpdateDiagram();
  void UpdateSourceCaptions();
  void ResetDisplayCache();
  QColor StateColor(int state) const;
  int ConverterState(int n) const;
  void UpdateLoEditColour(int n);
  void UpdateAmplifierImage(int id, int state);
  bool ConnectSlider(int id);
  void ShowNodeInfo(int node);
  void UpdateNodeInfo();
  bool EditParameter(int id, int subIndex, const char* title = nullptr);
  double EditDouble(double value, const char* title, const char* prompt);
  void ApplyConverter(int n);
  void RestoreWindowPosition();
  void SaveWindowPosition();
  // The form style: stay on top of the other windows, or normal.
  void StayOnTop(bool on);
  void OpenBlackBoxMenu(int id);
  // The menu of that name ("Popup_ADC", "PM_Trigger" ...) at the mouse, as its block's click
  // shows it; nothing for an unknown name or without the mouse position.
  void PopupMenuAtMouse(const char* name);
  // One tick of the window's timer (Timer1Timer); the timer calls it every 500 ms.
  void Timer1Timer();
  // Requests the generator window's refresh at the next tick.
  void RequestGeneratorRefresh() { generatorRefresh_ = true; }

  int SelectedId() const { return selectedId_; }
  double SliderScale() const { return sliderScale_; }
  double SliderValue() const { return sliderValue_; }
  int MixerIndex() const { return mixerIndex_; }
  // Repaints done by the last update pass (a block's colour, caption, picture or visibility).
  int Repaints() const { return repaints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // ---- building (circuit_form_layout.cpp) ----
  void BuildControls();
  QFrame* Panel(const char* name, QRect r, std::initializer_list<const char*> lines,
                const char* hint, std::initializer_list<const char*> lineNames = {});
  QLabel* Selector(const char* name, QRect r, const char* hint);
  QLabel* Image(const char* name, QRect r, const char* hint);
  QFrame* Wire(const char* name, QRect r, const char* hint = nullptr);
  QLabel* TapLabel(const char* name, int x, int y, const char* hint, int node);
  QFrame* Circle(const char* name, QRect r, const char* hint);
  void BuildSlider();
  void BuildMenus();
  void FillSliderCombo();
  template <typename T>
  T* Find(const char* name) const {
    return findChild<T*>(QString::fromLatin1(name));
  }

  // ---- painting (circuit_form_diagram.cpp) ----
  void Colour(std::initializer_list<const char*> names, int state);
  void SetVisible(const char* name, bool visible);
  void SetText(const char* name, const QString& text);
  void SetHint(const char* name, const QString& hint);
  void SetPicture(const char* name, const QPixmap& picture);
  bool Changed(int& cached, int value);
  void PaintPreprocessor();
  void PaintDevices();
  void PaintChannelLabels();
  void PaintStreamOutput();
  void PaintBlocks();
  void PaintConverters();
  void PaintFilters();
  void PaintGeneratorAndAdders();
  void PaintAnalysers();
  void PaintConsumers();

  // ---- slider, editors, info box (circuit_form_slider.cpp) ----
  void ShowSliderValue();
  void StoreSliderValue(double value);
  void TrackBar1Change(int position);
  void Ed_Slider1ValueEnter();
  void Combo_ConnSlider1Change(int index);
  void EditSliderRange(bool max);
  double CurrentSliderValue() const;
  void LoEditChanged();
  void TakeTypedLoFrequencies();

  // ---- menus (circuit_form_menus.cpp) ----
  void Popup(QMenu* menu);
  void PopupAt(QMenu* menu, QPoint global);
  QAction* Item(QMenu* menu, const char* name, const char* caption,
                std::function<void()> action = nullptr);
  QMenu* Sub(QMenu* menu, const char* name, const char* caption);
  void BuildBlackBoxMenu();
  void BuildFreqMixerMenu();
  void BuildPreProcMenu();
  void BuildAdcDacMenus();
  void BuildConsumerMenus();
  void PrepareAdcMenu();
  void PrepareDacMenu();
  void PreparePreProcMenu();
  void PrepareFreqMixerMenu();
  void PrepareTriggerMenu();
  void PreparePttVoxMenu();
  void PrepareCounterMenu();
  void PrepareBlackBoxMenu();
  void PrepareLimiterCaption();
  void PrepareNoiseBlankerCaptions();
  void Popup_On_Off_Show(int id);
  void SetCaption(const char* item, const QString& caption);
  void SetChecked(const char* item, bool checked);
  void SetEnabled(const char* item, bool enabled);
  T_BlackboxConfig* Box();
  void ToggleBoxBits(uint32_t bits);
  void SetBoxParameter(int subIndex);
  void ConfigChanged(int flags);
  void MixerModeItem(int mode);
  void AskHilbertLength();

  // ---- clicks (circuit_form.cpp) ----
  void Click(const QString& name);
  void MouseUp(const QString& name);
  void RightClick(const QString& name, QPoint global);
  void SelectSourceOf(const QString& name);

  QHash<QString, QMenu*> menus_;
  QHash<QString, QAction*> items_;
  QHash<QString, int> tapNodes_;
  QTimer* timer_ = nullptr;
  QSlider* trackBar_ = nullptr;
  QComboBox* combo_ = nullptr;
  QLineEdit* sliderEdit_ = nullptr;
  QLabel* sliderUnit_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QLineEdit* leftLo_ = nullptr;
  QLineEdit* rightLo_ = nullptr;
  QPixmap pictures_[12];

  // Window fields.
  int selectedId_ = -1;
  const T_CircuitParam* sliderParam_ = nullptr;
  double* sliderTarget_ = nullptr;
  double sliderValue_ = 0.0;
  double sliderScale_ = 1.0;
  double sliderMin_ = 0.0, sliderMax_ = 100.0;
  int mixerIndex_ = 0;
  int blackBoxIndex_ = 0;
  int onOffId_ = -1;
  int updateDepth_ = 0;
  int loEditCountdown_ = 0;
  double shownLo_[2] = {-1e30, -1e30};
  double humExprValue_[4] = {};
  double processingRate_ = 0.0;
  std::string adcErrorText_, dacErrorText_;
  int comboRows_[CIRCUIT_COMBO_ROWS] = {};
  int elapsedMs_ = 0;
  bool generatorRefresh_ = false;
  bool creationDone_ = false;

  // Display cache: the last value shown per block; -1 forces a repaint.
  struct T_Cache {
    int adc = -1, dac = -1, chain = -1, channels = -1, dacSwitches = -1, channelLabels = -1;
    int monitors[2] = {-1, -1}, blocks[4] = {-1, -1, -1, -1}, mixers[2] = {-1, -1};
    int los[2] = {-1, -1}, loWiring = -1, filters[2] = {7, 7}, filterOptions = -1;
    int generator = 7, adders[4] = {-1, -1, -1, -1}, amps[13] = {};
    int analyser = -1, analyser2 = -1, channelsWords[8] = {}, scope = -1, trigger = -1;
    int counter = -1, digimode = 7, pttVox = -1, calibrators[2] = {-1, -1}, stream = -1;
    int preproc = -1, bbIq = -1, settingsCrc = -1, scopeStates = -1;
    int blockLetters[4] = {-1, -1, -1, -1};
    double counterReading = -1.0;
    bool force = true;
  } cache_;
  int bbIqCounter_ = 0;
  int repaints_ = 0;
};
