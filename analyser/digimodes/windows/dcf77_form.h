// TDCF77Form ("DCF77 Decoder"): the window of the time-signal decoder. Showing it switches the
// decoder on, closing it off. Its pages show the decoded time against the PC clock (and set the
// clock), edit the centre frequency and run the timer calibration. Every 100 ms it shows what
// CDcf77WindowLogic computed. GUI thread.
#pragma once

#include <QWidget>

#include "analyser/digimodes/windows/dcf77_window_logic.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

class TDCF77Form : public QWidget {
 public:
  explicit TDCF77Form(QWidget* parent = nullptr);
  void RestorePosition();
  void SaveWindowPlacement();
  // One timer tick (the timer calls it; tests may too).
  void TimerTick();
  CDcf77WindowLogic& Logic() { return logic_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void ApplyCentreFrequency();

  CDcf77WindowLogic logic_;
  QTimer* timer_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* bar_ = nullptr;
  QLabel *level_ = nullptr, *time_ = nullptr, *date_ = nullptr, *phase_ = nullptr,
         *pc_error_ = nullptr;
  QLabel *pc_time_ = nullptr, *hr_time_ = nullptr, *cal_since_ = nullptr, *cal_now_ = nullptr;
  QLineEdit *centre_ = nullptr, *timer_freq_ = nullptr;
  QPushButton *set_clock_ = nullptr, *cal_ = nullptr;
  QMenu* menu_ = nullptr;
};
