// THumCtrlF, the window "Hum Filter Control": shows and edits the hum filter settings of one DSP
// block and the live filter's frequency and statistics. It binds to whichever block last asked
// for it (HumFilter_MakeInfoString). GUI thread; the live filter's readers are its own.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

class CHumFilter;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;

// The hum filter fields of a DSP block's settings record (which lives in the settings area above
// this one); the window writes them on "Apply".
struct T_HumFilterSettings {
  double* NominalFrequency = nullptr;  // Hz
  double* EndStop = nullptr;           // +- %
  double* SlewRate = nullptr;
  double* TrackingCycle = nullptr;  // s
  int32_t* Stages = nullptr;
  int32_t* TrackAlgo = nullptr;  // 0, 11, 12; 255 for another choice
  int32_t* Flags = nullptr;      // bit 0: the frequency from the expression
  char* Expression = nullptr;    // HumExpressionSize bytes
  int ExpressionSize = 256;
};

// The start-up status line, which tells when the window is made and destroyed (filled by the main
// window); empty: not shown.
extern void (*HumFilterForm_StartupText)(const char* text);

class THumCtrlF : public QWidget {
 public:
  explicit THumCtrlF(QWidget* owner = nullptr);
  ~THumCtrlF() override;

  // Binds the window to a block's settings and live filter, with the block's name in the caption.
  void Bind(const T_HumFilterSettings& settings, CHumFilter* live, const char* name);
  // The timer's refresh (every 200 ms).
  void Timer1Timer();
  // Writes the edits back into the bound settings.
  void Pnl_ApplyClick();

 protected:
  void setVisible(bool visible) override;  // placed on a visible screen before its first show
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SomethingChanged();
  void WidenForCaption();
  QGroupBox* MakeTrackingGroup();
  QLabel* PanelButton(const char* name, const char* caption);
  void AddField(QGridLayout* fields, const char* label, QWidget* field, const char* unit = nullptr);
  QLineEdit* Edit(QGridLayout* fields, const char* name, const char* label,
                  const char* unit = nullptr);
  void ShowNumber(QLineEdit* edit, double& shown, double value, const char* format);
  void ResetApplyColour();

  T_HumFilterSettings settings_{};
  CHumFilter* live_ = nullptr;
  QLineEdit* nominal_;
  QComboBox* algorithm_;
  QSpinBox* stages_;
  QLineEdit* slew_;
  QLineEdit* endStop_;
  QLineEdit* cycle_;
  QCheckBox* fromExpression_;
  QLineEdit* expression_;
  QLineEdit* current_;
  QLabel* indicator1_;
  QLabel* indicator2_;
  QLabel* apply_;
  QLabel* help_;
  QTimer* timer_;
  int updating_ = 0;
  bool reloadExpression_ = false;
  bool placed_ = false;
  // What the window showed last; impossible values make the first tick fill every field.
  double shownNominal_ = -1, shownSlew_ = -1, shownEndStop_ = -1, shownCycle_ = -1;
  double shownCurrent_ = -2;
  int shownStages_ = -1, shownAlgo_ = -2, shownFlag_ = -1;
};

// The one window, made on first use, shown (owner: the main window).
THumCtrlF* ShowHumFilterForm(QWidget* owner = nullptr);
// The window, null until shown once or after it was freed.
THumCtrlF* HumFilterForm_Existing();
// Binds the window (when it exists) to a block: caption "Hum Filter Control - " + name, shown,
// the Apply panel's colour reset and the expression reloaded.
void HumFilter_MakeInfoString(const T_HumFilterSettings& settings, CHumFilter* live,
                              const char* name);
