// TWebstreamForm ("Analyse/play audio stream"): the URL of the remote audio server with the
// history of visited URLs, the stream format, the stream log and the connect options. The main
// window's stream logic connects, analyses and reads; it uses the panel's functions below for
// the event log and the status, and its start and stop flags. GUI thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

class C_AnyAudioFileIO;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEventLogMemo;

class TWebstreamForm : public QWidget {
 public:
  explicit TWebstreamForm(QWidget* parent = nullptr);

  void FormShow();
  void StoreSettings();
  void Btn_StartClick();
  void Btn_StopClick();
  void AddLogLines(const QStringList& lines, bool monospace);
  void SetStatusText(const QString& text);
  void ShowLogName(const char* name, bool highlight);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  void CheckBoxClicked();

  QComboBox* url_ = nullptr;
  QLabel* urlLabel_ = nullptr;
  QCheckBox* history_ = nullptr;
  QCheckBox* saveLog_ = nullptr;
  QCheckBox* reconnect_ = nullptr;
  QCheckBox* connectAtStart_ = nullptr;
  QCheckBox* keepOpen_ = nullptr;
  QLineEdit* logName_ = nullptr;
  QComboBox* format_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* pause_ = nullptr;
  TEventLogMemo* log_ = nullptr;
};

// The panel state shared with the main window's stream logic.
struct T_WebstreamPanelState {
  QPointer<TWebstreamForm> panel;  // null until first shown, and again once deleted
  bool stopRequested = false;      // set by "Stop", cleared by "Start"
  int clientState = 0;             // 1 starting, 2 stopping
  bool logPaused = false;
  bool loading = false;  // while the panel fills its fields, check-box clicks store nothing
  int lastStreamType = 0;
};
extern T_WebstreamPanelState Webstream_State;

bool Webstream_IsPanelVisible();
// Made on first use as a window owned by mainWindow (when given), which deletes it with itself.
int Webstream_ShowPanel(QWidget* mainWindow = nullptr);
void Webstream_ClosePanel();
// Flag bit 3 (8): the line begins with "hh:mm:ss.s " (UTC now). Credentials in a URL are left out.
void Webstream_LogPrintf(int flags, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Webstream_LogReceivedText(const uint8_t* bytes, int count);
void Webstream_LogSeparator();
void Webstream_UpdateStatus(C_AnyAudioFileIO& stream);
void Webstream_SetStatus(int state);
// Hands the interpreter's "stream" component (start_input, stop_input) the client's state.
void Webstream_RegisterWithInterpreter();
