// THttpSrvForm ("Audalyx HTTP Server"): the HTTP server's settings, its event log, statistics,
// the web receiver's visitors and the keywords of the page templates. The texts come from
// http_server_window_texts.h; this class builds the controls and forwards their events. GUI
// thread; one window.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTextEdit;
class QTimer;

namespace platform::net {
class MessageWindow;
}

class THttpSrvForm : public QWidget {
 public:
  // `owner` receives the server's socket notifications once Apply restarts it.
  explicit THttpSrvForm(platform::net::MessageWindow* owner, QWidget* parent = nullptr);

  // The handlers the controls call (tests call them too).
  void FormShow();
  void Timer1Timer();
  void Btn_ApplyClick();
  void Btn_ClearClick();
  void Btn_PauseLogClick();
  void Btn_PauseStatisticsClick();
  void Btn_PauseClientListClick();
  void Chk_EnableRemoteCtrlClick();
  void DisplayOptionClick();  // the five check boxes of the event log
  void FillKeywordGrid();
  void ReadKeywordGrid();
  void UpdateStatistics();
  void UpdateClientList();
  // Opens the own test page in the browser (the first own address and the port); nothing
  // without an own address. With `withConfig` the keyword grid is written into the web
  // receiver's configuration file in the root directory first.
  void Btn_TestClick(bool withConfig);
  // The folder of a page chosen in the root directory's picker becomes the root shown.
  void TakeRootDirectoryOf(const QString& chosenFile);
  void Btn_SelDirectoryClick();
  void CopyEventLogSelection();
  // The stored placement and page (RestoreLayout), and back into the settings: with
  // visibility (SaveLayout), position, size and page in the normal state (StorePlacement).
  void RestoreLayout();
  void SaveLayout();
  void StorePlacement();

  QTextEdit* eventLog() const { return Mem_EventLog; }
  QTabWidget* pages() const { return pages_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildConfigPage();
  QWidget* BuildConfig2Page();
  QWidget* BuildWebRxPage();
  QWidget* BuildEventLogPage();
  QWidget* BuildStatisticsPage();
  QWidget* BuildClientsPage();
  void ShowEventLog();
  void SetOption(unsigned bit, bool on);

  platform::net::MessageWindow* owner_;
  bool logPaused_ = false, statisticsPaused_ = false, clientsPaused_ = false;
  bool refreshLog_ = true;
  int shownUpTo_ = 0;  // log lines shown, counted from the oldest held at the last refresh
  int ticks_ = 0;

  QTabWidget* pages_ = nullptr;
  QLabel* Lab_MyIpAddress = nullptr;
  QLabel* Lab_MyName = nullptr;
  QLineEdit* Ed_ServerPort = nullptr;
  QLineEdit* Ed_RootDir = nullptr;
  QLineEdit* Ed_BandwidthLimit = nullptr;
  QLineEdit* Ed_MaxFileAge = nullptr;
  QLineEdit* Ed_MaxNumClients = nullptr;
  QLineEdit* Ed_Server_Hostname = nullptr;
  QCheckBox* Chk_EnableHttpServer = nullptr;
  QCheckBox* Chk_EnableRemoteCtrl = nullptr;
  QCheckBox* Chk_EnableIProcCalls = nullptr;
  QCheckBox* Chk_ShowFileRequests = nullptr;
  QCheckBox* Chk_ShowHttpConnects = nullptr;
  QCheckBox* Chk_ShowTimestamps = nullptr;
  QCheckBox* Chk_VerboseLog = nullptr;
  QCheckBox* Chk_ShowOWRX = nullptr;
  QTableWidget* SG_WebTemplateKeywords = nullptr;
  QTextEdit* Mem_EventLog = nullptr;
  QPlainTextEdit* Mem_Statistics = nullptr;
  QPlainTextEdit* Mem_Clients = nullptr;
  QPushButton* Btn_PauseLog = nullptr;
  QPushButton* Btn_PauseStatistics = nullptr;
  QPushButton* Btn_PauseClientList = nullptr;
  QLabel* SBar = nullptr;
  QTimer* Timer1 = nullptr;
};
