/*
 * Lets the user set up, start, stop and watch the outgoing audio stream. Showing the window fills
 * the controls from UConfig.WebStreams; edits go back only through StoreSettings, which OK and
 * Start call. While the window is shown, a 200 ms timer displays the send queue and the connection
 * status and moves waiting lines from the shared ring in StreamOutputs_State into the log. The
 * show and hide events start and stop that timer and register the window in the same shared state.
 */
#include "analyser/streams/windows/stream_out_form.h"

#include <utility>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/outputs/stream_out.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "analyser/streams/windows/event_log_memo.h"
#include "analyser/streams/windows/stream_windows_peers.h"
#include "analyser/common/widgets/row_button.h"

namespace {

// Bits of WebStreams.Options. This one has no check box: Start sets it and Stop clears it, while
// the others follow their boxes.
constexpr int kOptClientRunning = 0x01;
constexpr int kOptLog = 0x04;
constexpr int kOptReconnect = 0x10;
constexpr int kOptStartClient = 0x20;
constexpr int kOptTimestamps = 0x40;

QPointer<TStreamOutForm> g_window;

QString Text(const char* text) { return AnalyserTextToQString(text); }

// Changes one bit and keeps the rest: options 0x14 with bit 0x04 switched off become 0x10.
void SetBit(int32_t* options, int bit, bool on) {
  *options = on ? (*options | bit) : (*options & ~bit);
}

}  // namespace

TStreamOutForm::TStreamOutForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("StreamOutForm");
  setWindowTitle("Audio Stream Output (client)");
  Build();
  // Only prepared here; showEvent starts it, so a window that is not shown does no polling.
  timer_ = new QTimer(this);
  timer_->setInterval(200);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TStreamOutForm::~TStreamOutForm() {
  // When a visible window is deleted, the base destructor runs after this class's part is gone and
  // can no longer reach the hideEvent override, so the shared pointer is cleared here too.
  if (StreamOutputs_State.clientWindow == this) StreamOutputs_State.clientWindow = nullptr;
}

void TStreamOutForm::Build() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto field = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    return edit;
  };
  auto box = [this](const char* caption, const char* name) {
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(name);
    return check;
  };
  configPath_ = field("ConfigPath");
  auto* browseConfig = new QPushButton("...", this);
  connect(browseConfig, &QPushButton::clicked, this, [this] {
    auto* dialog = new QFileDialog(this, "Select stream configuration file");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName("ConfigDialog");
    dialog->setDirectory(Text(DataFilesFolder));
    dialog->setDefaultSuffix("txt");
    dialog->setNameFilter("Output stream configurations (*.txt)");
    dialog->selectFile(configPath_->text());
    // The choice only changes the field; the setting itself waits for OK or Start.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& file) { configPath_->setText(file); });
    dialog->open();
  });
  timestamps_ = box("Send Timestamps", "Timestamps");
  reconnect_ = box("Automatically reconnect  after   ", "Reconnect");
  seconds_ = field("Seconds");
  startAtStart_ = box("Start output stream [client] when Audalyx starts", "StartAtStart");
  saveLog_ = box("Save audio logfiles of the outbound stream  here :", "SaveLog");
  logName_ = field("LogName");
  auto* browseLog = new QPushButton("...", this);
  connect(browseLog, &QPushButton::clicked, this, [this] {
    // The temporary string lives until this call ends, which is enough because the function copies
    // the name before it returns.
    OpenAudioLogfileDialog(
        this, 3, QStringToAnalyserText(logName_->text()).c_str(),
        [this](const std::string& file) { logName_->setText(Text(file.c_str())); });
  });
  // The row is advanced with the last widget of each line, so a field and the button or box beside
  // it share one row.
  int row = 0;
  grid->addWidget(new QLabel("Stream configuration file:", this), row++, 0, 1, 2);
  grid->addWidget(configPath_, row, 0);
  grid->addWidget(browseConfig, row++, 1);
  grid->addWidget(timestamps_, row++, 0, 1, 2);
  grid->addWidget(reconnect_, row, 0);
  grid->addWidget(seconds_, row++, 1);
  grid->addWidget(startAtStart_, row++, 0, 1, 2);
  grid->addWidget(saveLog_, row++, 0, 1, 2);
  grid->addWidget(logName_, row, 0);
  grid->addWidget(browseLog, row++, 1);
  layout->addLayout(grid);
  txBuffer_ = new QLabel(this);
  txBuffer_->setObjectName("TxBuffer");
  status_ = new QLabel(this);
  status_->setObjectName("Status");
  // Without this the label would not paint the background colour that Timer1Timer puts into its
  // palette.
  status_->setAutoFillBackground(true);
  layout->addWidget(txBuffer_);
  layout->addWidget(status_);
  log_ = new TEventLogMemo(500, this);
  log_->setObjectName("EventLog");
  layout->addWidget(log_);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* caption, const char* name, std::function<void()> act) {
    return AddRowButton(this, buttons, name, caption, std::move(act));
  };
  add("OK", "Btn_OK", [this] {
    StoreSettings();
    close();
  });
  // Nothing needs undoing here: closing merely hides the window, and FormShow overwrites the
  // abandoned edits at the next show.
  add("Cancel", "Btn_Cancel", [this] { close(); });
  add("Start", "Btn_Start", [this] { Btn_StartClick(); });
  add("Stop", "Btn_Stop", [this] { Btn_StopClick(); });
  add("clear", "Btn_Clear", [this] { log_->clear(); });
  add("copy", "Btn_Copy", [this] { log_->CopyAll(); });
  // The lambda reads pause_ when clicked, by which time the assignment has been made. Pausing
  // stops only the transfer into the log; new lines wait in the ring.
  pause_ = add("pause", "Btn_Pause", [this] {
    paused_ = !paused_;
    pause_->setText(paused_ ? "cont" : "pause");
  });
  add("&Help", "Btn_Help", [] { HELP_ShowHelpContext(240); });
  add("Audio Recorder Options", "Btn_Recorder", [] {
    if (StreamWindows_Peers.ShowRecorderSettings != nullptr)
      StreamWindows_Peers.ShowRecorderSettings();
  });
  layout->addLayout(buttons);
}

void TStreamOutForm::FormShow() {
  const T_WebStreamsConfig& web = UConfig.WebStreams;
  configPath_->setText(Text(web.OutputStreamConfig));
  timestamps_->setChecked(web.Options & kOptTimestamps);
  reconnect_->setChecked(web.Options & kOptReconnect);
  startAtStart_->setChecked(web.Options & kOptStartClient);
  saveLog_->setChecked(web.Options & kOptLog);
  seconds_->setText(QString::number(web.OutputStreamReconnTime));
  logName_->setText(Text(web.OutputAudioLog));
}

void TStreamOutForm::StoreSettings() {
  T_WebStreamsConfig& web = UConfig.WebStreams;
  SafeStrCopy(web.OutputStreamConfig, QStringToAnalyserText(configPath_->text()).c_str(),
              sizeof web.OutputStreamConfig);
  SetBit(&web.Options, kOptTimestamps, timestamps_->isChecked());
  SetBit(&web.Options, kOptReconnect, reconnect_->isChecked());
  SetBit(&web.Options, kOptStartClient, startAtStart_->isChecked());
  SetBit(&web.Options, kOptLog, saveLog_->isChecked());
  bool ok = false;
  const int seconds = seconds_->text().trimmed().toInt(&ok);
  // An empty field or one that is not a whole number gives 30 seconds; a typed 0 is stored as 0.
  web.OutputStreamReconnTime = ok ? seconds : 30;
  SafeStrCopy(web.OutputAudioLog, QStringToAnalyserText(logName_->text()).c_str(),
              sizeof web.OutputAudioLog);
}

void TStreamOutForm::Btn_StartClick() {
  // Start works on what the fields show, so they are stored first, even if OK was never pressed.
  StoreSettings();
  UConfig.WebStreams.Options |= kOptClientRunning;
  // A failed start leaves the running bit set and arms the reconnect countdown, so the request
  // stays alive until Stop.
  if (!StreamOut_Start()) {
    StreamOutputs_State.client.SetParameterByID(10, 1);
    // 0 s counts as 1 s, as the recorder's own countdown takes it.
    SoundModule.Rec.ReconnectCountdown = std::max(UConfig.WebStreams.OutputStreamReconnTime, 1);
  }
}

// Undoes everything Start may have set: the stream, the countdown (-1, a value Start does not
// write, as it uses at least 1), parameter 10 and the running bit.
void TStreamOutForm::Btn_StopClick() {
  StreamOut_Stop();
  SoundModule.Rec.ReconnectCountdown = -1;
  StreamOutputs_State.client.SetParameterByID(10, 0);
  UConfig.WebStreams.Options &= ~kOptClientRunning;
}

void TStreamOutForm::Timer1Timer() {
  C_VorbisFileIO& client = StreamOutputs_State.client;
  txBuffer_->setText(QString("TxBuffer: %1 kByte").arg(client.GetSendQueueKBytes()));
  // The message goes into the ring rather than straight to the log, so it keeps its place among
  // the other lines and respects the pause.
  if (const int blocked = client.GetMaxSendWait(1); blocked > 0) {
    char line[STREAM_RING_TEXT];
    UTL_FormatDateAndTime("hh:mm:ss.s ", TIM_GetCurrentUnixDateAndTime(), line);
    const size_t used = std::strlen(line);
    // The text is written behind the time stamp, and the limit is what remains of the buffer, so a
    // long line is cut instead of overrunning it.
    std::snprintf(line + used, sizeof line - used, "TCP-output blocked %d  ms.", blocked);
    StreamRing_Push(&StreamOutputs_State.clientLines, line);
  }
  char text[256];
  bool highlight = false;
  StreamOut_StatusText(StreamOut_CurrentStatus(), text, sizeof text, &highlight);
  status_->setText(Text(text));
  QPalette palette = status_->palette();
  palette.setColor(QPalette::Window, highlight ? QColor(0xFF, 0xBF, 0xBF) : QColor(Qt::white));
  status_->setPalette(palette);
  if (!paused_) {
    char line[STREAM_RING_TEXT];
    // At most one line is moved per tick, so the log gains up to five lines a second and a backlog
    // of 20 takes about four seconds to appear.
    if (StreamRing_Pop(&StreamOutputs_State.clientLines, line, sizeof line)) log_->AddLine(line);
  }
}

void TStreamOutForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // From here on the shared state points to this window; hideEvent and the destructor take the
  // pointer back only if it is still this one.
  StreamOutputs_State.clientWindow = this;
  FormShow();
  timer_->start();
}

void TStreamOutForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (StreamOutputs_State.clientWindow == this) StreamOutputs_State.clientWindow = nullptr;
  timer_->stop();
}

int StreamOut_ShowWindow(QWidget* mainWindow) {
  // The parent counts only at creation; a window that was merely closed is reused with its log
  // intact.
  if (g_window.isNull()) g_window = new TStreamOutForm(mainWindow);
  g_window->show();
  g_window->raise();
  return 1;
}

void StreamOut_CloseWindow() {
  // Deleting the window turns g_window null by itself, so the next StreamOut_ShowWindow builds a
  // fresh one with an empty log.
  if (!g_window.isNull()) delete g_window.data();
}

TStreamOutForm* StreamOut_Window() { return g_window.data(); }
