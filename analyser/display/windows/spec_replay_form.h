// The spectrum replay window: shows the replayed time range and position, moves the position,
// sets the output gain, limits and shifts the frequency band, chooses the loop mode and the
// speed, and starts or stops the spectrum player.
#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>

class CSpectrumPlayer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

// Bits of the window's "Options" setting (UConfig.SpectrumPlayer, with "LoopMode", "Gain_dB",
// "FinMin", "FinMax" and "FoutMin").
inline constexpr int SPECREPLAY_LIMIT = 1;
inline constexpr int SPECREPLAY_SHIFT = 2;
inline constexpr int SPECREPLAY_STAY_ON_TOP = 256;
inline constexpr int SPECREPLAY_ADD_OUTPUTS = 512;

// What the window asks of modules above it; empty: the sound thread counts as stopped.
struct T_SpecReplayPeers {
  bool (*IsSoundThreadRunning)() = nullptr;
};

// The module's state: the stretch factor (not kept in the settings), the peers, and the window
// once made.
class TSpecReplayF;
struct T_SpecReplayState {
  double speed = 1.0;
  T_SpecReplayPeers peers;
  TSpecReplayF* window = nullptr;
  std::atomic<int> addOutputs{0};  // the "add outputs" option, for the sound thread
};
extern T_SpecReplayState SpecReplayState;

class TSpecReplayF : public QWidget {
 public:
  TSpecReplayF(CSpectrumPlayer* player, QWidget* owner);

  void UpdateControls();
  void ShowGain();
  void ApplySettings();
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void Btn_StartClick();
  void TB_TimeChange(int position);
  void TB_GainChange(int position);
  void Ed_OutputGainChange();
  void OnCtrlChange();
  void ApplyStayOnTop();
  void ShowTime(QLabel* label, QLineEdit* edit, double t, double* shown);

  CSpectrumPlayer* player_;
  int busy_ = 0;
  int ticks_ = 0;
  int shownState_ = -1;
  bool shownRunning_ = false;
  double shownStart_ = -1, shownEnd_ = -1, shownCurrent_ = -1;
  QLabel* info_ = nullptr;
  QLabel* startTime_ = nullptr;
  QLabel* endTime_ = nullptr;
  QLineEdit* currentTime_ = nullptr;
  QSlider* time_ = nullptr;
  QSlider* gain_ = nullptr;
  QLineEdit* outputGain_ = nullptr;
  QCheckBox* freqLimit_ = nullptr;
  QLineEdit* finMin_ = nullptr;
  QLineEdit* finMax_ = nullptr;
  QCheckBox* freqShift_ = nullptr;
  QLineEdit* foutMin_ = nullptr;
  QComboBox* loopMode_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QCheckBox* addOutputs_ = nullptr;
  QCheckBox* stayOnTop_ = nullptr;
  QPushButton* start_ = nullptr;
  QTimer* timer_ = nullptr;
};

// Checks that the first analyser makes complex Hann spectra and scrolls automatically with FFTs
// 50 % apart (one stored spectrum per half FFT, as the player's overlap-add needs); when not,
// asks whether to adjust them (No: nothing changes, no window). Then shows the window (made on
// first use, owned by `owner`). Whether it is visible afterwards.
bool SpecReplay_CheckSettings(QWidget* owner);
// Closes and frees the window (program exit).
void CloseSpecReplayWindow();
