// TSecondSpectrogram: the window of the second spectrogram ("Second Spectrogram"): the waterfall
// of the second analyser with its scales in Image1, and at the left the frequency range, the
// palette's brightness and contrast, the colour legend with the palette menu, and the buttons
// that scroll and zoom the range. Its timer paints one line per tick (second_spectrogram.h).
#pragma once

#include <QWidget>

#include "analyser/display/display_form.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QTimer;

class TSecondSpectrogram : public QWidget {
 public:
  explicit TSecondSpectrogram(QWidget* owner);
  ~TSecondSpectrogram() override;

  void SavePosition();
  void RestorePosition();
  bool ResizeImage();
  void LayoutAxes();
  void UpdateControls();
  void ApplyFreqRange();
  void Timer1Timer();
  // The palette menu's entries: the "*.pal" files of the palettes folder, any case, sorted.
  QMenu* PalettePopup();
  void PM_SpPaletteClick(const QString& name);
  const T_Bitmap& Picture() const { return picture_; }

 protected:
  // The stored place is taken before the window is mapped, where the window manager puts the
  // frame's corner there.
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void BuildMenu();
  QWidget* BuildControls();
  void MustApply();
  void SliderChange(QScrollBar* bar, int32_t* setting);
  void DrawLegend();
  void ShowPicture();
  // The picture at the image's new size, font or colour: the scales, and a notice shown before;
  // false when the image is too small for a picture.
  bool Relayout();
  // The picture as a shown window starts: the scales and a blue waterfall, without a notice.
  void ResetPicture();
  // When nothing comes to draw (the second analyser is off, or its source delivers no samples,
  // as the right input of a mono input) the picture says so, once; the first line painted
  // afterwards starts from a fresh picture.
  enum class TNotice { None, AnalyserOff, NoSamples };
  void ShowNotice(TNotice notice);
  void Img_ColorLegendClick(int y);
  void Menu_ModeClick();
  void FontClick();
  void BackgroundClick();
  void SetControlsVisible(bool visible);

  int busy_ = 0;
  int shown_ = 0;
  TNotice notice_ = TNotice::None;
  int emptyTicks_ = 0;  // ticks in a row that found the analyser's buffer without samples
  T_Bitmap picture_;
  T_DisplayImage legend_;
  QLabel* image_ = nullptr;
  QWidget* controls_ = nullptr;
  QLineEdit* freqMin_ = nullptr;
  QLineEdit* freqMax_ = nullptr;
  QScrollBar* brightness_ = nullptr;
  QScrollBar* contrast_ = nullptr;
  QLabel* legendImage_ = nullptr;
  QLabel* apply_ = nullptr;
  QMenuBar* menu_ = nullptr;
  QMenu* modeMenu_ = nullptr;
  QMenu* palettes_ = nullptr;
  QAction* analyser1Active_ = nullptr;
  QAction* analyser2Active_ = nullptr;
  QAction* selectSource_ = nullptr;
  QAction* modes_[4] = {};
  QAction* viewControls_ = nullptr;
  QTimer* timer_ = nullptr;
};

// Makes the window on first use (owned by `owner`), hidden; ShowSecondSpectrogram also shows it;
// CloseSecondSpectrogram closes and frees it (program exit). The window, or null before it was
// made.
TSecondSpectrogram* MakeSecondSpectrogram(QWidget* owner);
TSecondSpectrogram* ShowSecondSpectrogram(QWidget* owner);
void CloseSecondSpectrogram();
TSecondSpectrogram* SecondSpectrogramWindow();
