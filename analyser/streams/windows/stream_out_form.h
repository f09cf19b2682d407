// TStreamOutForm ("Audio Stream Output (client)"): the stream output client's settings, start
// and stop, its state and an event log. The client itself is stream_out.h; this class builds the
// controls and forwards their events. GUI thread; one window, owned by the main window.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TEventLogMemo;

class TStreamOutForm : public QWidget {
 public:
  explicit TStreamOutForm(QWidget* parent = nullptr);
  ~TStreamOutForm() override;

  void FormShow();
  void StoreSettings();
  void Btn_StartClick();
  void Btn_StopClick();
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Build();

  bool paused_ = false;
  QLineEdit* configPath_ = nullptr;
  QCheckBox* timestamps_ = nullptr;
  QCheckBox* reconnect_ = nullptr;
  QLineEdit* seconds_ = nullptr;
  QCheckBox* startAtStart_ = nullptr;
  QCheckBox* saveLog_ = nullptr;
  QLineEdit* logName_ = nullptr;
  QLabel* txBuffer_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* pause_ = nullptr;
  TEventLogMemo* log_ = nullptr;
  QTimer* timer_ = nullptr;
};

int StreamOut_ShowWindow(QWidget* mainWindow = nullptr);
void StreamOut_CloseWindow();
TStreamOutForm* StreamOut_Window();
