#include "analyser/streams/windows/webstream_form.h"

#include <utility>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/url_history.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/windows/event_log_memo.h"
#include "analyser/streams/windows/webstream_texts.h"
#include "analyser/common/widgets/row_button.h"

T_WebstreamPanelState Webstream_State;

namespace {

constexpr int kOptSaveLog = 0x0002;
constexpr int kOptReconnect = 0x1000;
constexpr int kOptConnectAtStart = 0x2000;
constexpr int kOptKeepOpen = 0x8000;

QString Text(const char* text) { return AnalyserTextToQString(text); }

void SetBit(int32_t* options, int bit, bool on) {
  *options = on ? (*options | bit) : (*options & ~bit);
}

// Every "scheme://user:password@" in a line loses its credentials.
std::string Scrubbed(const char* line) {
  std::string text = line;
  for (size_t at = text.find("://"); at != std::string::npos; at = text.find("://", at + 3)) {
    const size_t end = text.find_first_of(" \t/?#\"'", at + 3);
    const std::string url = text.substr(0, end == std::string::npos ? std::string::npos : end);
    const std::string clean = Webstream_WithoutCredentials(url.substr(url.rfind(' ', at) + 1));
    const size_t start = url.rfind(' ', at) + 1;
    text = text.substr(0, start) + clean + (end == std::string::npos ? "" : text.substr(end));
  }
  return text;
}

}  // namespace

TWebstreamForm::TWebstreamForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("WebstreamForm");
  setWindowTitle("Analyse/play audio stream");
  Build();
}

void TWebstreamForm::Build() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  urlLabel_ = new QLabel(this);
  url_ = new QComboBox(this);
  url_->setObjectName("URL");
  url_->setEditable(true);
  auto box = [this](const char* caption, const char* name, const char* hint = nullptr) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(name);
    if (hint != nullptr) check->setToolTip(hint);
    connect(check, &QCheckBox::clicked, this, [this] { CheckBoxClicked(); });
    return check;
  };
  history_ = box("store history of visited URLs", "History");
  saveLog_ = box("save audio stream in logfile", "SaveLog");
  reconnect_ = box("reconnect automatically", "Reconnect");
  connectAtStart_ = box("connect when Audalyx starts", "ConnectAtStart",
                        "automatically connect this client to the remote server when Audalyx "
                        "starts");
  keepOpen_ = box("keep this panel open", "KeepOpen");
  logName_ = new QLineEdit(this);
  logName_->setObjectName("LogName");
  logName_->setAutoFillBackground(true);
  auto* browse = new QPushButton("...", this);
  connect(browse, &QPushButton::clicked, this, [this] {
    OpenAudioLogfileDialog(this, Webstream_FileTypeOfItem(format_->currentIndex()),
                           QStringToAnalyserText(logName_->text()).c_str(),
                           [this](const std::string& f) { logName_->setText(Text(f.c_str())); });
  });
  format_ = new QComboBox(this);
  format_->setObjectName("Format");
  for (const char* text : Webstream_FormatTexts) format_->addItem(Text(text));
  int row = 0;
  grid->addWidget(urlLabel_, row++, 0, 1, 2);
  grid->addWidget(url_, row++, 0, 1, 2);
  grid->addWidget(history_, row++, 0, 1, 2);
  grid->addWidget(new QLabel("Stream format:", this), row++, 0, 1, 2);
  grid->addWidget(format_, row++, 0, 1, 2);
  grid->addWidget(saveLog_, row++, 0, 1, 2);
  grid->addWidget(logName_, row, 0);
  grid->addWidget(browse, row++, 1);
  grid->addWidget(reconnect_, row++, 0, 1, 2);
  grid->addWidget(connectAtStart_, row++, 0, 1, 2);
  grid->addWidget(keepOpen_, row++, 0, 1, 2);
  layout->addLayout(grid);
  status_ = new QLabel(this);
  status_->setObjectName("Status");
  layout->addWidget(status_);
  log_ = new TEventLogMemo(1000, this);
  log_->setObjectName("EventLog");
  layout->addWidget(log_);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* caption, const char* name, std::function<void()> act) {
    return AddRowButton(this, buttons, name, caption, std::move(act));
  };
  add("Start", "Btn_Start", [this] { Btn_StartClick(); });
  add("Stop", "Btn_Stop", [this] { Btn_StopClick(); });
  add("clear", "Btn_Clear", [this] { log_->clear(); });
  add("copy", "Btn_Copy", [this] { log_->CopyAll(); });
  pause_ = add("pause", "Btn_Pause", [this] {
    Webstream_State.logPaused = !Webstream_State.logPaused;
    pause_->setText(Webstream_State.logPaused ? "run" : "pause");
  });
  add("&Help", "Btn_Help", [] { HELP_ShowHelpContext(240); });
  layout->addLayout(buttons);
}

void TWebstreamForm::FormShow() {
  Webstream_State.loading = true;
  const T_WebStreamsConfig& web = UConfig.WebStreams;
  url_->clear();
  for (const auto& entry : web.URLHistory) {
    if (entry[0] != '\0') url_->addItem(Text(entry));
  }
  for (int i = 0; i < url_->count(); ++i) {
    if (strcasecmp(QStringToAnalyserText(url_->itemText(i)).c_str(), web.AnalysedStream) == 0) {
      url_->setCurrentIndex(i);
    }
  }
  url_->setCurrentText(Text(web.AnalysedStream));
  urlLabel_->setText("URL of the remote audio server (source)");
  history_->setEnabled(true);
  history_->setChecked(web.SaveURLHistory != 0);
  saveLog_->setChecked(web.Options & kOptSaveLog);
  reconnect_->setChecked(web.Options & kOptReconnect);
  connectAtStart_->setChecked(web.Options & kOptConnectAtStart);
  keepOpen_->setChecked(web.Options & kOptKeepOpen);
  logName_->setText(Text(web.InputAudioLog));
  format_->setCurrentIndex(
      Webstream_FormatItem(web.StreamFormat, UConfig.WaveAnalysis.WaveAnalysisRawDataType));
  Webstream_State.loading = false;
}

void TWebstreamForm::StoreSettings() {
  T_WebStreamsConfig& web = UConfig.WebStreams;
  const std::string url = QStringToAnalyserText(url_->currentText());
  SafeStrCopy(web.AnalysedStream, url.c_str(), sizeof web.AnalysedStream);
  web.SaveURLHistory = history_->isChecked() ? 1 : 0;
  SetBit(&web.Options, kOptSaveLog, saveLog_->isChecked());
  SetBit(&web.Options, kOptReconnect, reconnect_->isChecked());
  SetBit(&web.Options, kOptConnectAtStart, connectAtStart_->isChecked());
  SetBit(&web.Options, kOptKeepOpen, keepOpen_->isChecked());
  SafeStrCopy(web.InputAudioLog, QStringToAnalyserText(logName_->text()).c_str(),
              sizeof web.InputAudioLog);
  ShowLogName(web.InputAudioLog, false);
  if (web.SaveURLHistory) {
    // Credentials stay in "AnalysedStream" only.
    if (!url.empty()) CFG_AddUrlToHistory(Webstream_WithoutCredentials(url).c_str());
  } else {
    for (auto& entry : web.URLHistory) entry[0] = '\0';
  }
  web.StreamFormat = Webstream_FileTypeOfItem(format_->currentIndex());
  const bool loading = Webstream_State.loading;
  FormShow();  // the URL box filled again
  Webstream_State.loading = loading;
}

void TWebstreamForm::CheckBoxClicked() {
  if (!Webstream_State.loading) StoreSettings();
}

void TWebstreamForm::Btn_StartClick() {
  StoreSettings();
  Webstream_State.stopRequested = false;
  Webstream_SetStatus(1);
  if (keepOpen_->isChecked()) {
    Webstream_State.lastStreamType = 0;
  } else {
    close();
  }
}

void TWebstreamForm::Btn_StopClick() {
  Webstream_State.stopRequested = true;
  Webstream_SetStatus(2);
  if (!keepOpen_->isChecked()) close();
}

void TWebstreamForm::AddLogLines(const QStringList& lines, bool monospace) {
  if (monospace) log_->setFont(QFont("Liberation Mono"));
  for (const QString& line : lines) log_->appendPlainText(line);
  log_->moveCursor(QTextCursor::End);
}

void TWebstreamForm::SetStatusText(const QString& text) { status_->setText(text); }

void TWebstreamForm::ShowLogName(const char* name, bool highlight) {
  logName_->setText(Text(name));
  QPalette palette = logName_->palette();
  palette.setColor(QPalette::Base, highlight ? QColor(0xFF, 0xBF, 0xBF) : QColor(Qt::white));
  logName_->setPalette(palette);
}

void TWebstreamForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

bool Webstream_IsPanelVisible() {
  return !Webstream_State.panel.isNull() && Webstream_State.panel->isVisible();
}

int Webstream_ShowPanel(QWidget* mainWindow) {
  if (Webstream_State.panel.isNull()) Webstream_State.panel = new TWebstreamForm(mainWindow);
  Webstream_State.panel->show();
  Webstream_State.panel->raise();
  return 1;
}

void Webstream_ClosePanel() {
  if (!Webstream_State.panel.isNull()) Webstream_State.panel->close();
}

void Webstream_LogPrintf(int flags, const char* format, ...) {
  char line[512] = "";
  size_t used = 0;
  if (flags & 8) {
    UTL_FormatDateAndTime("hh:mm:ss.s ", TIM_GetCurrentUnixDateAndTime(), line);
    used = std::strlen(line);
  }
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line + used, sizeof line - used, format, arguments);
  va_end(arguments);
  if (Webstream_State.panel.isNull() || Webstream_State.logPaused) return;
  Webstream_State.panel->AddLogLines({Text(Scrubbed(line).c_str())}, false);
}

void Webstream_LogReceivedText(const uint8_t* bytes, int count) {
  if (Webstream_State.panel.isNull() || Webstream_State.logPaused) return;
  bool hex = false;
  QStringList lines;
  for (const std::string& line : Webstream_ReceivedLines(bytes, count, &hex)) {
    lines << Text(line.c_str());
  }
  Webstream_State.panel->AddLogLines(lines, hex);
}

void Webstream_LogSeparator() { Webstream_LogPrintf(0, "%s", std::string(75, '-').c_str()); }

void Webstream_UpdateStatus(C_AnyAudioFileIO& stream) {
  if (Webstream_State.panel.isNull()) return;
  Webstream_State.panel->SetStatusText(
      Text(Webstream_StatusText(stream, Webstream_State.stopRequested).c_str()));
  if (stream.GetStreamState() != 1) return;
  const int type = stream.GetParameterByID(1);
  if (type == Webstream_State.lastStreamType) return;
  Webstream_State.lastStreamType = type;
  char* name = UConfig.WebStreams.InputAudioLog;
  if (Webstream_AdaptLogExtension(name, sizeof UConfig.WebStreams.InputAudioLog, type)) {
    Webstream_State.panel->ShowLogName(name, true);
  }
}

void Webstream_SetStatus(int state) {
  if (state == Webstream_State.clientState) return;
  Webstream_State.clientState = state;
  if (Webstream_State.panel.isNull()) return;
  if (state == 1) Webstream_State.panel->SetStatusText("Starting..");
  if (state == 2) Webstream_State.panel->SetStatusText("Stopping..");
}

void Webstream_RegisterWithInterpreter() { CLI_Peers.SetWebStreamStatus = Webstream_SetStatus; }
