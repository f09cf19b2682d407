// TStreamServerForm ("Audio Stream Server (provider)"): the stream server's settings, start and
// stop, its state, an event log and the statistics of the audio-stream connections. The feed
// itself is stream_server.h; this class builds the controls and forwards their events. GUI
// thread; one window, owned by the main window.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class TEventLogMemo;

class TStreamServerForm : public QWidget {
 public:
  explicit TStreamServerForm(QWidget* parent = nullptr);
  ~TStreamServerForm() override;

  // The handlers the controls call (tests call them too).
  void FormShow();
  void StoreSettings();
  void Btn_OKClick();
  void Btn_StartClick();
  void Btn_StopClick();
  void Btn_TestClick();
  void Btn_UpdateStatisticsClick();
  void Timer1Timer();
  void ShowProtocolItems();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Build();
  QWidget* BuildSettingsPage();
  QWidget* BuildLogPage();
  QWidget* BuildStatisticsPage();

  int updating_ = 0;        // the port field's click handler is quiet while the form fills it
  int openedProtocol_ = 0;  // the protocol stored when the window opened
  bool paused_ = false;
  long long logRead_ = 0;  // lines of the stream server log taken so far

  QTabWidget* pages_ = nullptr;
  QLabel* hostName_ = nullptr;
  QLabel* addresses_ = nullptr;
  QLineEdit* port_ = nullptr;
  QComboBox* protocol_ = nullptr;
  QComboBox* format_ = nullptr;
  QLineEdit* logName_ = nullptr;
  QCheckBox* timestamps_ = nullptr;
  QCheckBox* dropPassive_ = nullptr;
  QCheckBox* startAtStart_ = nullptr;
  QCheckBox* saveLog_ = nullptr;
  QLineEdit* seconds_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* test_ = nullptr;
  QPushButton* pause_ = nullptr;
  QLabel* status_ = nullptr;
  TEventLogMemo* log_ = nullptr;
  QPlainTextEdit* statistics_ = nullptr;
  QTimer* timer_ = nullptr;
};

// Creates the window on first use (with the main window as parent) and shows it; 1.
int StreamServer_ShowWindow(QWidget* mainWindow = nullptr);
void StreamServer_CloseWindow();
TStreamServerForm* StreamServer_Window();
