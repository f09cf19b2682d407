/*
 * Shows and edits the stream server's part of UConfig.WebStreams, starts and stops the server, and
 * displays its state, log and connections. Showing the window loads the settings into the controls
 * and starts a 200 ms timer that moves log lines into the memo and refreshes the status; hiding it
 * stops the timer. Edits reach UConfig only through StoreSettings, which OK and Start call, so
 * Cancel simply closes. The counter updating_ keeps control signals quiet while code fills the
 * fields. The window is kept after closing and reused, with g_window tracking whether it still
 * exists.
 */
#include "analyser/streams/windows/stream_server_form.h"

#include <utility>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/window_text.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/net/wsock.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "analyser/streams/outputs/stream_server.h"
#include "analyser/streams/outputs/stream_server_settings.h"
#include "analyser/streams/windows/event_log_memo.h"
#include "analyser/streams/windows/stream_windows_peers.h"
#include "analyser/streams/web/audio_stream_page.h"
#include "analyser/streams/web/stream_server_log.h"
#include "analyser/common/widgets/row_button.h"
#include "platform/process/program_start.h"

namespace {

// Bits of UConfig.WebStreams.Options. The output client's settings live in the same word, so
// change single bits and never assign the whole value.
constexpr int kOptLog = 0x04;
constexpr int kOptDropPassive = 0x10;
constexpr int kOptTimestamps = 0x40;
constexpr int kOptServerRunning = 0x400;
constexpr int kOptStartServer = 0x4000;
constexpr unsigned kHighlight = 0xBFBFFF;  // as 0xBBGGRR

// A QPointer turns null by itself when the main window deletes its child, so the functions at the
// end of the file cannot meet a dangling pointer.
QPointer<TStreamServerForm> g_window;

QString Text(const char* text) { return AnalyserTextToQString(text); }

void SetBit(int32_t* options, int bit, bool on) {
  *options = on ? (*options | bit) : (*options & ~bit);
}

// An unreadable number gives the fallback.
int NumberOr(const QLineEdit* field, int fallback) {
  // toInt accepts nothing but a complete number: " 45 " gives 45 after trimming, while "45s", an
  // empty field or "-> HTTP" gives the fallback. The value's range is not checked here.
  bool ok = false;
  const int value = field->text().trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// The constant has red in its lowest byte, so 0xBFBFFF splits into red 0xFF, green 0xBF and blue
// 0xBF, a light red. A label does not paint its own background by default; without
// setAutoFillBackground the palette colour would not be seen.
void Colour(QWidget* widget, bool highlight) {
  const QColor colour =
      highlight ? QColor(kHighlight & 0xFF, (kHighlight >> 8) & 0xFF, (kHighlight >> 16) & 0xFF)
                : QColor(Qt::white);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setAutoFillBackground(true);
  widget->setPalette(palette);
}

// The port field opens the HTTP server window on a click while HTTP is chosen.
class PortField : public QLineEdit {
 public:
  std::function<void()> clicked;
  using QLineEdit::QLineEdit;

 protected:
  // The base class handles the press first, so cursor and focus behave as in a plain field before
  // the callback possibly brings up another window. The callback is empty until BuildSettingsPage
  // sets it.
  void mousePressEvent(QMouseEvent* event) override {
    QLineEdit::mousePressEvent(event);
    if (clicked) clicked();
  }
};

}  // namespace

// Qt::Window makes this a separate top-level window even with a parent; the parent still owns and
// deletes it. The timer is only created here and starts in showEvent.
TStreamServerForm::TStreamServerForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("StreamServerForm");
  setWindowTitle("Audio Stream Server (provider)");
  Build();
  timer_ = new QTimer(this);
  timer_->setInterval(200);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// hideEvent cannot do this job during destruction: once this destructor has finished, the base
// class no longer dispatches to the override. Without this line serverWindow would keep pointing
// to a deleted window.
TStreamServerForm::~TStreamServerForm() {
  if (StreamOutputs_State.serverWindow == this) StreamOutputs_State.serverWindow = nullptr;
}

// The page order matters: index 2 is compared below to refresh the statistics, and Btn_TestClick
// selects index 1 for the log. The object names are what the tests look the controls up by.
void TStreamServerForm::Build() {
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->addTab(BuildSettingsPage(), "Settings");
  pages_->addTab(BuildLogPage(), "Event log");
  pages_->addTab(BuildStatisticsPage(), "Statistics");
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 2) Btn_UpdateStatisticsClick();
  });
  layout->addWidget(pages_);
  status_ = new QLabel(this);
  status_->setObjectName("Status");
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* caption, const char* name, std::function<void()> act) {
    return AddRowButton(this, buttons, name, caption, std::move(act));
  };
  add("OK", "Btn_OK", [this] { Btn_OKClick(); });
  add("Cancel", "Btn_Cancel", [this] { close(); });
  // start_ and test_ are kept because ShowProtocolItems enables or disables them; it must
  // therefore not run before this point.
  start_ = add("Start", "Btn_Start", [this] { Btn_StartClick(); });
  add("Stop", "Btn_Stop", [this] { Btn_StopClick(); });
  test_ = add("Test", "Btn_Test", [this] { Btn_TestClick(); });
  add("&Help", "Btn_Help", [] { HELP_ShowHelpContext(241); });
  layout->addLayout(buttons);
}

QWidget* TStreamServerForm::BuildSettingsPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  hostName_ = new QLabel(page);
  hostName_->setObjectName("HostName");
  addresses_ = new QLabel(page);
  addresses_->setObjectName("Addresses");
  addresses_->setWordWrap(true);
  auto* port = new PortField(page);
  port->clicked = [this] {
    // The three conditions: the form is not filling its fields, the chosen entry maps to protocol
    // 1 (HTTP), and a handler for the HTTP window has been registered.
    if (updating_ == 0 && StreamServer_ProtocolOfItem(protocol_->currentIndex()) == 1 &&
        StreamWindows_Peers.ShowHttpServerWindow != nullptr) {
      StreamWindows_Peers.ShowHttpServerWindow();
    }
  };
  port_ = port;
  port_->setObjectName("Port");
  protocol_ = new QComboBox(page);
  protocol_->setObjectName("Protocol");
  // The entries are added before the signal is connected. The first addItem moves the current
  // index from -1 to 0 and emits currentIndexChanged, which would call ShowProtocolItems while
  // start_ and test_ are still null.
  for (const char* text : StreamServer_ProtocolTexts) protocol_->addItem(Text(text));
  connect(protocol_, &QComboBox::currentIndexChanged, this, [this] {
    if (updating_ == 0) ShowProtocolItems();
  });
  format_ = new QComboBox(page);
  format_->setObjectName("Format");
  // Item n of the list is entry n of StreamServer_Formats; StoreSettings and the browse button
  // index the table by the list position, so the list must not be sorted or filtered.
  for (const T_StreamServerFormat& f : StreamServer_Formats) format_->addItem(Text(f.text));
  logName_ = new QLineEdit(page);
  logName_->setObjectName("LogName");
  auto* browse = new QPushButton("...", page);
  connect(browse, &QPushButton::clicked, this, [this] {
    // The current index is -1 when nothing is selected; max turns that into the first format, so
    // the table is never read before its start.
    const int type = StreamServer_Formats[std::max(format_->currentIndex(), 0)].fileType;
    OpenAudioLogfileDialog(
        this, type, QStringToAnalyserText(logName_->text()).c_str(),
        [this](const std::string& file) { logName_->setText(Text(file.c_str())); });
  });
  timestamps_ = new QCheckBox("Send Timestamps", page);
  timestamps_->setObjectName("Timestamps");
  dropPassive_ = new QCheckBox("Drop connection when passive for  over", page);
  dropPassive_->setObjectName("DropPassive");
  seconds_ = new QLineEdit(page);
  seconds_->setObjectName("Seconds");
  startAtStart_ = new QCheckBox("Start the audio stream server when Audalyx starts", page);
  startAtStart_->setObjectName("StartAtStart");
  saveLog_ = new QCheckBox("Save audio logfiles of the 'served' stream  here :", page);
  saveLog_->setObjectName("SaveLog");
  // Rows are numbered as they are added: row++ stands on the last widget of a row, so a widget
  // inserted before it shares that row.
  int row = 0;
  grid->addWidget(new QLabel("Host name:", page), row, 0);
  grid->addWidget(hostName_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("IP address(es):", page), row, 0);
  grid->addWidget(addresses_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Port:", page), row, 0);
  grid->addWidget(port_, row++, 1);
  grid->addWidget(new QLabel("Protocol:", page), row, 0);
  grid->addWidget(protocol_, row++, 1, 1, 2);
  grid->addWidget(new QLabel("Format:", page), row, 0);
  grid->addWidget(format_, row++, 1, 1, 2);
  grid->addWidget(timestamps_, row++, 0, 1, 3);
  grid->addWidget(dropPassive_, row, 0, 1, 2);
  grid->addWidget(seconds_, row++, 2);
  grid->addWidget(startAtStart_, row++, 0, 1, 3);
  grid->addWidget(saveLog_, row++, 0, 1, 3);
  grid->addWidget(logName_, row, 0, 1, 2);
  grid->addWidget(browse, row++, 2);
  return page;
}

QWidget* TStreamServerForm::BuildLogPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  log_ = new TEventLogMemo(300, page);
  log_->setObjectName("EventLog");
  layout->addWidget(log_);
  auto* row = new QHBoxLayout;
  pause_ = new QPushButton("Pause", page);
  pause_->setObjectName("Btn_Pause");
  // Pausing only sets a flag. The timer goes on and keeps the status fresh, while Timer1Timer
  // leaves new log lines where they are until "Continue".
  connect(pause_, &QPushButton::clicked, this, [this] {
    paused_ = !paused_;
    pause_->setText(paused_ ? "Continue" : "Pause");
  });
  auto* copy = new QPushButton("copy", page);
  connect(copy, &QPushButton::clicked, this, [this] { log_->CopyAll(); });
  auto* clear = new QPushButton("clear", page);
  connect(clear, &QPushButton::clicked, this, [this] { log_->clear(); });
  row->addWidget(pause_);
  row->addWidget(copy);
  row->addWidget(clear);
  layout->addLayout(row);
  return page;
}

QWidget* TStreamServerForm::BuildStatisticsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  statistics_ = new QPlainTextEdit(page);
  statistics_->setObjectName("Statistics");
  statistics_->setReadOnly(true);
  // Beyond 500 lines the oldest are dropped, so a long list of connections keeps its end and loses
  // its heading.
  statistics_->setMaximumBlockCount(500);
  layout->addWidget(statistics_);
  auto* update = new QPushButton("Update !", page);
  connect(update, &QPushButton::clicked, this, [this] { Btn_UpdateStatisticsClick(); });
  layout->addWidget(update);
  return page;
}

// Loads the controls from UConfig and discards edits that were not stored. It runs on every show
// and changes no setting.
void TStreamServerForm::FormShow() {
  // A counter rather than a flag, because ShowProtocolItems raises and lowers it again inside this
  // method; a flag would be cleared there too early.
  ++updating_;
  const T_WebStreamsConfig& web = UConfig.WebStreams;
  char text[256];
  hostName_->setText(WSOCK_GetOwnHostName(text, sizeof text) ? Text(text) : "<wsock error>");
  std::string addresses;
  // Addresses are numbered from 0 and joined with blanks until the lookup fails. The length is
  // tested before each addition, so the text can pass 200 characters by one address, but the loop
  // ends.
  for (int n = 0; addresses.size() < 200 && GetOwnIPaddress(n, text, sizeof text); ++n) {
    addresses += (n > 0 ? " " : "") + std::string(text);
  }
  addresses_->setText(Text(addresses.c_str()));
  port_->setText(QString::number(web.AudioStreamServerPort));
  // Remembered so that Btn_OKClick can tell a new choice of HTTP from one that was already stored.
  openedProtocol_ = web.AudioStreamServerProtocol;
  protocol_->setCurrentIndex(StreamServer_ProtocolItem(web.AudioStreamServerProtocol));
  // File type, data type flags and sample size together identify an entry, so StoreSettings has to
  // write back the same three values.
  format_->setCurrentIndex(StreamServer_FormatItem(web.AudioStreamServerFormatAndCompression,
                                                   web.DataTypeFlags, web.SizeOfDataType));
  logName_->setText(Text(web.OutputAudioLog));
  timestamps_->setChecked(web.Options & kOptTimestamps);
  dropPassive_->setChecked(web.Options & kOptDropPassive);
  startAtStart_->setChecked(web.Options & kOptStartServer);
  saveLog_->setChecked(web.Options & kOptLog);
  seconds_->setText(QString::number(web.OutputStreamReconnTime));
  // Called explicitly because the signal handler is held off by updating_, and because
  // setCurrentIndex emits nothing when the index stays the same.
  ShowProtocolItems();
  --updating_;
}

// Adapts port field and buttons to the chosen protocol: HTTP uses the HTTP server's port, so the
// field turns grey and read-only and Test becomes available. Protocol 0 leaves nothing to start.
void TStreamServerForm::ShowProtocolItems() {
  const int protocol = StreamServer_ProtocolOfItem(protocol_->currentIndex());
  const bool http = protocol == 1;
  ++updating_;
  port_->setReadOnly(http);
  QPalette palette = port_->palette();
  palette.setColor(QPalette::Base, http ? QColor(Qt::lightGray) : QColor(Qt::white));
  port_->setPalette(palette);
  start_->setEnabled(protocol != 0);
  test_->setEnabled(http);
  if (http) {
    // The marker text must be the same in both branches and must not parse as a number, as
    // StoreSettings relies on that to keep the port. Going back restores the stored port: with
    // 8000 stored and 8123 typed but not saved, a detour through HTTP shows 8000. A number typed
    // under another protocol stays when HTTP is not involved.
    port_->setText("-> HTTP");
  } else if (port_->text() == "-> HTTP") {
    port_->setText(QString::number(UConfig.WebStreams.AudioStreamServerPort));
  }
  --updating_;
}

// Copies the controls into UConfig in memory; nothing here writes a file. Unreadable numbers do
// not stop it: the seconds become 30 and the port keeps its stored value.
void TStreamServerForm::StoreSettings() {
  T_WebStreamsConfig& web = UConfig.WebStreams;
  SetBit(&web.Options, kOptTimestamps, timestamps_->isChecked());
  SetBit(&web.Options, kOptDropPassive, dropPassive_->isChecked());
  SetBit(&web.Options, kOptStartServer, startAtStart_->isChecked());
  SetBit(&web.Options, kOptLog, saveLog_->isChecked());
  web.OutputStreamReconnTime = NumberOr(seconds_, 30);
  SafeStrCopy(web.OutputAudioLog, QStringToAnalyserText(logName_->text()).c_str(),
              sizeof web.OutputAudioLog);
  web.AudioStreamServerPort = NumberOr(port_, web.AudioStreamServerPort);
  web.AudioStreamServerProtocol = StreamServer_ProtocolOfItem(protocol_->currentIndex());
  // Defaults for the case that no format is selected (index -1): flags 0 and two bytes per sample,
  // with the file type left as it was. A valid entry overwrites all three.
  web.DataTypeFlags = 0;
  web.SizeOfDataType = 2;
  const int item = format_->currentIndex();
  if (item >= 0 && item < STREAM_SERVER_FORMATS) {
    web.AudioStreamServerFormatAndCompression = StreamServer_Formats[item].fileType;
    web.DataTypeFlags = StreamServer_Formats[item].dataTypeFlags;
    web.SizeOfDataType = StreamServer_Formats[item].sizeOfDataType;
  }
}

void TStreamServerForm::Btn_OKClick() {
  // Storing comes first because the test below reads the protocol just stored. The notice appears
  // only on a change to HTTP: opened with 7 and now 1 shows it, opened with 1 does not.
  StoreSettings();
  if (UConfig.WebStreams.AudioStreamServerProtocol == 1 && openedProtocol_ != 1) {
    // Not modal: the window's owner goes on running while the notice is read.
    auto* box = new QMessageBox(QMessageBox::Information, "Audalyx",
                                "For HTTP, Audalyx's integrated HTTP server\nmust be used "
                                "(_audiostream.ogg on the HTTP port) .\r",
                                QMessageBox::Ok, parentWidget());
    // The box belongs to the form's parent, so it does not vanish with the form, which closes
    // below. open() returns at once, unlike exec(), and WA_DeleteOnClose frees the box when the
    // user dismisses it.
    box->setObjectName("HttpNotice");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    if (StreamWindows_Peers.ShowHttpServerWindow != nullptr)
      StreamWindows_Peers.ShowHttpServerWindow();
  }
  close();
}

void TStreamServerForm::Btn_StartClick() {
  StoreSettings();
  // The running bit is set before the attempt and stays set if opening fails; only Btn_StopClick
  // clears it in this file.
  UConfig.WebStreams.Options |= kOptServerRunning;
  if (!StreamServer_Open()) {
    StreamOutputs_State.feed.SetParameterByID(10, 1);
    // After a failed start the seconds field serves as the waiting time, at least 1: "0" gives 1,
    // "abc" gives 30. The value -1 is reserved for no countdown.
    SoundModule.Rec.ReconnectCountdown = std::max(NumberOr(seconds_, 30), 1);
  }
}

// Undoes both outcomes of Btn_StartClick, the open server and the pending countdown. Without the
// -1 a countdown from a failed start would remain after Stop.
void TStreamServerForm::Btn_StopClick() {
  StreamServer_Close();
  SoundModule.Rec.ReconnectCountdown = -1;
  StreamOutputs_State.feed.SetParameterByID(10, 0);
  UConfig.WebStreams.Options &= ~kOptServerRunning;
}

void TStreamServerForm::Btn_TestClick() {
  // Shows the event log page, so that the lines caused by the test can be watched. The address
  // starts out as empty text because the lookup's result is not checked.
  pages_->setCurrentIndex(1);
  char address[64] = "";
  GetOwnIPaddress(0, address, sizeof address);
  platform::process::open_with_desktop(StreamServer_TestUrl(address, MConfig.HttpPortNr));
}

void TStreamServerForm::Btn_UpdateStatisticsClick() {
  statistics_->clear();
  int count = 0;
  // The heading's number comes from the HTTP server, while the lines below come from this method's
  // own filter, so the two need not agree.
  HttpSrv_GetConnection(-1, &count, nullptr);
  char now[40];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.s", TIM_GetCurrentUnixDateAndTime(), now);
  char line[256];
  std::snprintf(line, sizeof line, "%s : %d client(s) connected.", now, count);
  statistics_->appendPlainText(Text(line));
  // Taken once, so that the durations of all connections refer to the same moment.
  const double time = TIM_GetCurrentUnixDateAndTime();
  for (T_HttpConnection* c = HttpConn_First(); c != nullptr; c = HttpConn_Next(c)) {
    // Only responses that are both fed from memory and open-ended are listed; ordinary page
    // requests are passed over.
    if (!(c->ramResponse && c->openEnded)) continue;
    char peer[40] = "";
    HttpSrv_FormatPeerAddress(c, peer, sizeof peer);
    char bytes[32], seconds[32];
    UTL_FormatFloatWithName(bytes, 12, 4 | UNIT_FORMAT_BLANK, "Byte",
                            static_cast<double>(c->allBytesSent));
    UTL_FormatFloatWithName(seconds, 12, 4 | UNIT_FORMAT_BLANK, "s", time - c->acceptTime);
    std::snprintf(line, sizeof line, "%.40s", peer);
    statistics_->appendPlainText(Text(line));
    std::snprintf(line, sizeof line, "%s : %s in %s", peer, bytes, seconds);
    statistics_->appendPlainText(Text(line));
    std::snprintf(line, sizeof line, "  %d page(s) waiting for transmission",
                  HttpApp_GetStreamPagesPending(c));
    statistics_->appendPlainText(Text(line));
  }
}

void TStreamServerForm::Timer1Timer() {
  if (!paused_) {
    char line[STREAM_RING_TEXT];
    // At most one line per tick is taken from this ring, that is five a second at 200 ms; a burst
    // appears with some delay. The server log below is emptied completely on each tick.
    if (StreamRing_Pop(&StreamOutputs_State.serverLines, line, sizeof line)) log_->AddLine(line);
    // logRead_ counts lines since the log began, not positions in a buffer. It also advances when
    // a line comes back null, so a line that is no longer available cannot hold up the loop.
    for (; logRead_ < StreamServerLog_Total(); ++logRead_) {
      if (const char* text = StreamServerLog_Line(logRead_)) log_->AddLine(text);
    }
  }
  // Outside the pause check, so the status stays current while the log stands still.
  char text[256];
  bool highlight = false;
  StreamServer_StatusText(StreamServer_CurrentStatus(), text, sizeof text, &highlight);
  status_->setText(Text(text));
  Colour(status_, highlight);
}

void TStreamServerForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  StreamOutputs_State.serverWindow = this;
  // Lines logged before the window was shown are skipped; setting the counter to 0 instead would
  // replay whatever the log still holds.
  logRead_ = StreamServerLog_Total();
  FormShow();
  timer_->start();
}

void TStreamServerForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Compared with this first, so that a window being hidden does not remove the registration of
  // another one.
  if (StreamOutputs_State.serverWindow == this) StreamOutputs_State.serverWindow = nullptr;
  timer_->stop();
}

int StreamServer_ShowWindow(QWidget* mainWindow) {
  // Closing only hides the window, so the same object with its log text usually comes back here. A
  // new one is made on first use, or after the old one was deleted; mainWindow is ignored
  // otherwise.
  if (g_window.isNull()) g_window = new TStreamServerForm(mainWindow);
  g_window->show();
  g_window->raise();
  return 1;
}

void StreamServer_CloseWindow() {
  // Deletes at once instead of through the event loop, so it must not be called from one of the
  // window's own handlers. g_window becomes null by itself, and a second call does nothing.
  if (!g_window.isNull()) delete g_window.data();
}

TStreamServerForm* StreamServer_Window() { return g_window.data(); }
