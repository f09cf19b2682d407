// TGeneratorForm ("Test Tone Generators"): the window of the test generator. It edits the
// generator's settings only (the generator runs in the sound thread); its computations live in
// generator_form_logic.h, this class builds the controls and forwards their events.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class TArbWavePicture;

inline constexpr int GENFORM_OSCILLATORS = 3;

// Rig control: sets the PTT output (SetPttLine, 1 on, 0 off); the "PTT ON" box does nothing
// without it.
extern void (*TGeneratorForm_SetPttLine)(int on);

class TGeneratorForm : public QWidget {
 public:
  explicit TGeneratorForm(QWidget* parent = nullptr);
  ~TGeneratorForm() override;

  // The one window, made on first use.
  static TGeneratorForm* Instance(QWidget* owner);

  // Every control from the settings (under the updating guard).
  void RefreshFromSettings();
  // The oscillators' and modulators' controls into the settings.
  void ReadControlsIntoSettings();
  // The slider range of the "Options" page taken over (and the oscillators re-applied).
  void ApplySliderRange();
  // The waveform page's actions once a file is chosen.
  void LoadWaveformFile(const QString& path);
  void SaveWaveformFile(const QString& path);
  void FillFromFormula();
  // Redraws the waveform picture after the table changed.
  void WaveformChanged();

  struct T_OscillatorControls {
    QCheckBox* On;
    QCheckBox* AM;
    QCheckBox* FM;
    QComboBox* Wave;
    QLineEdit* Freq;
    QLineEdit* Level;
    QSlider* Slider;
  };
  T_OscillatorControls Osc[GENFORM_OSCILLATORS];
  QPushButton* Pnl_OnOff;
  QLineEdit* Ed_AmFreq;
  QPushButton* Btn_AmUnit;
  QLabel* Lab_AmUnit;
  QLineEdit* Ed_AmFactor;
  QLineEdit* Ed_AmCarrier;
  QLineEdit* Ed_AmDuty;
  QComboBox* Cb_AmWave;
  QLineEdit* Ed_FmFreq;
  QPushButton* Btn_FmUnit;
  QLabel* Lab_FmUnit;
  QLineEdit* Ed_FmDeviation;
  QLineEdit* Ed_FmDuty;
  QComboBox* Cb_FmWave;
  QLineEdit* Ed_NoiseLevel;
  QCheckBox* Chk_NoiseOn;
  QCheckBox* Chk_UseTable;
  QCheckBox* Chk_PttOn;
  QCheckBox* Chk_GpsPhaseLock;
  QTabWidget* Pages;
  QLineEdit* Ed_FSliderMin;
  QLineEdit* Ed_FSliderMax;
  QCheckBox* Chk_IQOutput;
  TArbWavePicture* Img_Waveform;
  QRadioButton* Rb_EditPoints;
  QRadioButton* Rb_EditLines;
  QLineEdit* Ed_Formula;
  QLabel* Lab_WaveInfo;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QWidget* MakeGeneratorsPage();
  QWidget* MakeOptionsPage();
  QWidget* MakeWaveformPage();
  QWidget* MakeOscillatorRow(int i);
  void RefreshUnits();
  void RefreshOscillatorFrequency(int i);
  void OnFrequencyEdited(int i);
  void OnLevelEdited(int i);
  void OnSliderMoved(int i, int position);
  void OnIqOutputToggled(bool on);
  void ChooseFileToLoad();
  void ChooseFileToSave();
  void StorePlacement();
  void RestorePlacement();
  // A modulator's frequency from its edit, through the unit rule when it is shown as a period.
  double ModulatorFrequency(const QLineEdit* edit, bool asPeriod, double previous) const;
  bool Updating() const { return updating_ > 0; }

  int updating_ = 0;
};

// The waveform picture: one black pixel per point on white; the left button draws points
// (pressing and dragging) or lines (from the press to the release), as the edit mode says.
class TArbWavePicture : public QWidget {
 public:
  TArbWavePicture(TGeneratorForm* form, QWidget* parent);
  // The picture as painted, for the window and its tests.
  QImage Render() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TGeneratorForm* form_;
  bool drawing_ = false;
  QPoint last_;
};
