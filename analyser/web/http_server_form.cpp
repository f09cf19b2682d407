/*
 * Builds the HTTP server's window in code, a tab widget with six pages, and carries values between
 * its widgets and the settings in MConfig, UConfig and OWRX_UserKeywords. A show event fills the
 * fields from the settings; Apply stops the server, stores the fields and starts it again if it is
 * enabled, while the display options and the remote control box take effect at the click. A 200 ms
 * timer copies new entries from the server's log ring into the log page, and about once a second
 * renews the statistics or the client list if that page is in front. The log's read position,
 * shownUpTo_, is kept here and chases the server's logWriteIndex. Window position and active page
 * go to UConfig on closing and in SaveLayout.
 */
#include "analyser/web/http_server_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

#include "analyser/common/widgets/window_place.h"
#include "analyser/common/clock.h"
#include "analyser/common/help_launcher.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/windows/stream_server_form.h"
#include "analyser/settings/machine_config.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_server_state.h"
#include "analyser/streams/net/wsock.h"
#include "analyser/web/http_server_window_texts.h"
#include "analyser/web/owrx_template.h"

namespace {

// The keyword table gets kGridRows - 1 = 100 rows. Filling stops at kGridRows - 2 = 99, so an
// empty row remains at the end for a new keyword.
constexpr int kGridRows = 101;

// The object name is what findChild looks a widget up by, so renaming one breaks such lookups
// without a compile error. The parent owns the box.
QCheckBox* Check(const char* name, const char* text, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromLatin1(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLineEdit* Edit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

void Lab_SeeManualClick() { HELP_ShowHelpContext(230); }

// The context number is captured by value, because the lambda runs long after this function has
// returned. The connection ends with the button.
QPushButton* HelpButton(const char* name, int context, QWidget* parent) {
  QPushButton* button = Button(name, "&Help", parent);
  QObject::connect(button, &QPushButton::clicked, [context] { HELP_ShowHelpContext(context); });
  return button;
}

// A number from an edit, or the default when the text is none.
int NumberOr(const QLineEdit* edit, int defaultValue) {
  bool ok = false;
  // The whole trimmed text must be a number: " 8080 " gives 8080, while "80a" and an empty field
  // give the default. The range is not limited here, so a negative number passes.
  const int value = edit->text().trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

void CopyText(char* destination, int size, const QString& text) {
  // Cuts the Latin-1 bytes to size - 1, so the text and its NUL fit: a field of 8 bytes takes 7
  // characters. The size must be at least 1. The temporary byte array lives until the end of the
  // full statement, which keeps constData() valid during the call.
  std::snprintf(destination, size, "%s", text.toLatin1().left(size - 1).constData());
}

// Red is in the lowest byte, the reverse of the usual 0xRRGGBB: 0x0000FF gives pure red and
// 0xFF0000 pure blue.
QColor Colour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

// The owner is not the parent widget: it is the message window handed to the server when Apply
// starts it. The pages must exist before the timer runs, since its handler uses their widgets
// without checking them.
THttpSrvForm::THttpSrvForm(platform::net::MessageWindow* owner, QWidget* parent)
    : QWidget(parent, Qt::Window), owner_(owner) {
  setObjectName(QStringLiteral("HttpSrvForm"));
  setWindowTitle(QStringLiteral("Audalyx HTTP Server"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  // The order of these calls fixes the page indices 0 to 5. Timer1Timer compares with 4
  // (Statistics) and 5 (Clients), and UConfig stores the active page as an index, so inserting a
  // page in between shifts both.
  pages_->addTab(BuildConfigPage(), QStringLiteral("Config"));
  pages_->addTab(BuildConfig2Page(), QStringLiteral("Config (2)"));
  pages_->addTab(BuildWebRxPage(), QStringLiteral("Web RX Config"));
  pages_->addTab(BuildEventLogPage(), QStringLiteral("Event Log"));
  pages_->addTab(BuildStatisticsPage(), QStringLiteral("Statistics"));
  pages_->addTab(BuildClientsPage(), QStringLiteral("Clients"));
  layout->addWidget(pages_);
  SBar = new QLabel(this);
  SBar->setObjectName(QStringLiteral("SBar"));
  layout->addWidget(SBar);
  Timer1 = new QTimer(this);
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  // The timer starts with the construction, not with the first show, so the log page is also kept
  // up to date while the window is hidden.
  Timer1->start();
  resize(640, 420);
}

// The page is created without a parent; addTab gives it to the tab widget, which then owns it with
// its children. The texts of most fields are placeholders until FormShow loads the settings.
QWidget* THttpSrvForm::BuildConfigPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  Lab_MyIpAddress = new QLabel(QStringLiteral("Local IP Addresses  :"), page);
  Lab_MyName = new QLabel(QStringLiteral("Network name of this machine :"), page);
  grid->addWidget(Lab_MyIpAddress, 0, 0, 1, 3);
  grid->addWidget(Lab_MyName, 1, 0, 1, 3);
  // Puts label, edit and an optional unit text into columns 0, 1 and 2. The root directory row
  // passes nullptr for the unit because its column 2 holds the "..." button.
  const auto Row = [&](int row, const char* label, QLineEdit* edit, const char* behind) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), page), row, 0);
    grid->addWidget(edit, row, 1);
    if (behind != nullptr) grid->addWidget(new QLabel(QString::fromLatin1(behind), page), row, 2);
  };
  Ed_ServerPort = Edit("Ed_ServerPort", page);
  Ed_RootDir = Edit("Ed_RootDir", page);
  Ed_BandwidthLimit = Edit("Ed_BandwidthLimit", page);
  Ed_BandwidthLimit->setToolTip(QStringLiteral("0 = no bandwidth limit"));
  Ed_MaxFileAge = Edit("Ed_MaxFileAge", page);
  Ed_MaxNumClients = Edit("Ed_MaxNumClients", page);
  Ed_MaxNumClients->setText(QStringLiteral("10"));
  Row(2, "HTTP Server Port (default=80) : ", Ed_ServerPort, nullptr);
  Row(3, "Root directory :", Ed_RootDir, nullptr);
  auto* select = Button("Btn_SelDirectory", "...", page);
  connect(select, &QPushButton::clicked, this, [this] { Btn_SelDirectoryClick(); });
  grid->addWidget(select, 3, 2);
  Row(4, "Bandwidth limit :", Ed_BandwidthLimit, "KByte/sec");
  Row(5, "Update images when older than", Ed_MaxFileAge, "milliseconds");
  Row(6, "Max number of connections", Ed_MaxNumClients, nullptr);
  Chk_EnableHttpServer = Check("Chk_EnableHttpServer", "enable HTTP Server", page);
  Chk_EnableRemoteCtrl =
      Check("Chk_EnableRemoteCtrl", "allow remote clients to control my radio", page);
  Chk_EnableIProcCalls = Check("Chk_EnableIProcCalls", "allow  _iproc.html and  _ifunc.html", page);
  grid->addWidget(Chk_EnableHttpServer, 7, 0, 1, 3);
  grid->addWidget(Chk_EnableRemoteCtrl, 8, 0, 1, 3);
  grid->addWidget(Chk_EnableIProcCalls, 9, 0, 1, 3);
  // This box acts at the click, without Apply. The signal is clicked and not toggled, so the
  // setChecked() calls of FormShow do not write the option back.
  connect(Chk_EnableRemoteCtrl, &QCheckBox::clicked, this, [this] { Chk_EnableRemoteCtrlClick(); });
  auto* apply = Button("Btn_Apply", "Apply", page);
  connect(apply, &QPushButton::clicked, this, [this] { Btn_ApplyClick(); });
  grid->addWidget(apply, 10, 0);
  auto* test = Button("Btn_Test", "Test (browser)", page);
  connect(test, &QPushButton::clicked, this, [this] { Btn_TestClick(false); });
  grid->addWidget(test, 10, 1);
  auto* stream = Button("Btn_AudioStream", "Audio stream..", page);
  connect(stream, &QPushButton::clicked, this, [this] { StreamServer_ShowWindow(parentWidget()); });
  grid->addWidget(stream, 10, 2);
  grid->addWidget(HelpButton("Btn_Help", 228, page), 11, 2);
  return page;
}

QWidget* THttpSrvForm::BuildConfig2Page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Server hostname or public IP + port to access the "
                                              "server from the internet  (not just LAN)"),
                               page));
  Ed_Server_Hostname = Edit("Ed_Server_Hostname", page);
  // Shown until the first FormShow, which replaces it with the stored host name.
  Ed_Server_Hostname->setText(QStringLiteral("127.0.0.1:80"));
  layout->addWidget(Ed_Server_Hostname);
  auto* manual = new QLabel(QStringLiteral("<a href=\"#\">See the manual</a> for access from the "
                                           "internet (router, port forwarding)"),
                            page);
  manual->setObjectName(QStringLiteral("Lab_SeeManual"));
  connect(manual, &QLabel::linkActivated, this, [] { Lab_SeeManualClick(); });
  layout->addWidget(manual);
  layout->addStretch();
  return page;
}

QWidget* THttpSrvForm::BuildWebRxPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // Columns 1 (keyword) and 3 (replacement text) are read back by ReadKeywordGrid; the number and
  // access columns are for display, and changes typed there are not stored.
  SG_WebTemplateKeywords = new QTableWidget(kGridRows - 1, 4, page);
  SG_WebTemplateKeywords->setObjectName(QStringLiteral("SG_WebTemplateKeywords"));
  SG_WebTemplateKeywords->setHorizontalHeaderLabels(
      {QStringLiteral("Nr."), QStringLiteral("Keyword"), QStringLiteral("Access"),
       QStringLiteral("Replacement Text (@ begins an expression)")});
  SG_WebTemplateKeywords->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(SG_WebTemplateKeywords);
  auto* test =
      Button("Btn_TestAndApplOWRXConfig", "Apply and Test (open a client in web browser)", page);
  connect(test, &QPushButton::clicked, this, [this] { Btn_TestClick(true); });
  layout->addWidget(test);
  layout->addWidget(HelpButton("Btn_HelpWebRxServer", 229, page));
  return page;
}

QWidget* THttpSrvForm::BuildEventLogPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  Mem_EventLog = new QTextEdit(page);
  Mem_EventLog->setObjectName(QStringLiteral("Mem_EventLog"));
  Mem_EventLog->setReadOnly(true);
  Mem_EventLog->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* popup = new QMenu(this);
  QAction* copy =
      popup->addAction(QStringLiteral("&Copy"), this, [this] { CopyEventLogSelection(); });
  copy->setObjectName(QStringLiteral("MI_EventLog_CopyToClipboard"));
  // The signal reports the position in the widget's coordinates, whereas popup() wants screen
  // coordinates, hence the conversion.
  connect(Mem_EventLog, &QWidget::customContextMenuRequested, popup,
          [this, popup](const QPoint& at) { popup->popup(Mem_EventLog->mapToGlobal(at)); });
  layout->addWidget(Mem_EventLog);
  auto* row = new QHBoxLayout;
  Chk_ShowFileRequests = Check("Chk_ShowFileRequests", "requests", page);
  Chk_ShowHttpConnects = Check("Chk_ShowHttpConnects", "conn's", page);
  Chk_ShowTimestamps = Check("Chk_ShowTimestamps", "time", page);
  Chk_VerboseLog = Check("Chk_VerboseLog", "verbose", page);
  Chk_ShowOWRX = Check("Chk_ShowOWRX", "msgs", page);
  for (QCheckBox* box : {Chk_ShowFileRequests, Chk_ShowHttpConnects, Chk_ShowTimestamps,
                         Chk_VerboseLog, Chk_ShowOWRX}) {
    row->addWidget(box);
    // One handler serves the five boxes and stores them all, whichever was clicked. It also asks
    // for a redraw, since entries already passed over must be able to appear.
    connect(box, &QCheckBox::clicked, this, [this] { DisplayOptionClick(); });
  }
  auto* clear = Button("Btn_Clear", "Clear", page);
  connect(clear, &QPushButton::clicked, this, [this] { Btn_ClearClick(); });
  Btn_PauseLog = Button("Btn_PauseLog", "Pause", page);
  connect(Btn_PauseLog, &QPushButton::clicked, this, [this] { Btn_PauseLogClick(); });
  row->addWidget(clear);
  row->addWidget(Btn_PauseLog);
  row->addWidget(HelpButton("Btn_HelpEventLog", 231, page));
  layout->addLayout(row);
  return page;
}

QWidget* THttpSrvForm::BuildStatisticsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  Mem_Statistics = new QPlainTextEdit(page);
  Mem_Statistics->setObjectName(QStringLiteral("Mem_Statistics"));
  Mem_Statistics->setReadOnly(true);
  layout->addWidget(Mem_Statistics);
  Btn_PauseStatistics = Button("Btn_PauseStatistics", "Pause", page);
  connect(Btn_PauseStatistics, &QPushButton::clicked, this, [this] { Btn_PauseStatisticsClick(); });
  layout->addWidget(Btn_PauseStatistics);
  return page;
}

QWidget* THttpSrvForm::BuildClientsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  Mem_Clients = new QPlainTextEdit(page);
  Mem_Clients->setObjectName(QStringLiteral("Mem_Clients"));
  Mem_Clients->setReadOnly(true);
  layout->addWidget(Mem_Clients);
  Btn_PauseClientList = Button("Btn_PauseClientList", "Pause", page);
  connect(Btn_PauseClientList, &QPushButton::clicked, this, [this] { Btn_PauseClientListClick(); });
  layout->addWidget(Btn_PauseClientList);
  auto* message = Edit("Ed_MsgToClient", page);
  message->setText(QStringLiteral("sorry for the local QRM today - 73 from the sysop"));
  layout->addWidget(message);
  // The protocol has no message for them: the buttons send nothing.
  layout->addWidget(Button("Btn_SendMsgToClient", "Send msg to all clients", page));
  layout->addWidget(Button("Button1", "Send to selected client", page));
  layout->addWidget(HelpButton("Btn_HelpOnWebSDRClients", 232, page));
  return page;
}

void THttpSrvForm::showEvent(QShowEvent* event) {
  // Fields are reloaded on every show event, so edits that were not applied are replaced by the
  // stored settings when the window is shown again.
  QWidget::showEvent(event);
  FormShow();
}

void THttpSrvForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The status label is created after the pages in the constructor, hence the check. The text
  // stays until the next log entries overwrite it with their timing.
  if (SBar != nullptr) {
    SBar->setText(QStringLiteral("Resizing: %1 * %2 pixels.").arg(width()).arg(height()));
  }
}

void THttpSrvForm::FormShow() {
  char name[256];
  Lab_MyName->setText(QStringLiteral("Network name of this machine : ") +
                      (WSOCK_GetOwnHostName(name, sizeof name) ? QString::fromLatin1(name)
                                                               : QStringLiteral("<wsock error>")));
  QString addresses;
  char address[64];
  // Asks for address 0, 1, 2 and so on until the call fails. The length is tested before an
  // address is added, so the text can end slightly above 200 characters; the limit bounds the
  // loop.
  for (int n = 0; addresses.size() < 200 && GetOwnIPaddress(n, address, sizeof address); ++n) {
    addresses += QString::fromLatin1(address) + QLatin1Char(' ');
  }
  Lab_MyIpAddress->setText(QStringLiteral("Local IP Addresses  : ") + addresses);
  Ed_ServerPort->setText(QString::number(MConfig.HttpPortNr));
  Ed_RootDir->setText(QString::fromLatin1(MConfig.WebPageDir));
  Ed_Server_Hostname->setText(QString::fromLatin1(MConfig.ServerHostnameOrPublicIP));
  Ed_MaxFileAge->setText(QString::number(MConfig.HttpMaxFileAge_ms));
  Ed_BandwidthLimit->setText(QString::number(MConfig.HttpBandwidthLimit));
  const unsigned options = static_cast<unsigned>(MConfig.HttpServerOptions);
  const std::pair<QCheckBox*, unsigned> boxes[] = {
      {Chk_EnableHttpServer, HTTPSRV_OPT_ENABLED},
      {Chk_EnableIProcCalls, HTTPSRV_OPT_INTERPRETER_PAGES},
      {Chk_EnableRemoteCtrl, HTTPSRV_OPT_REMOTE_RADIO},
      {Chk_ShowFileRequests, HTTPSRV_OPT_FILE_REQUESTS},
      {Chk_ShowHttpConnects, HTTPSRV_OPT_CONNECTIONS},
      {Chk_ShowOWRX, HTTPSRV_OPT_WEB_RECEIVER_LOG},
      {Chk_ShowTimestamps, HTTPSRV_OPT_TIME_STAMPS},
      {Chk_VerboseLog, HTTPSRV_OPT_VERBOSE},
  };
  // Sets each box from its bit of the stored options. Btn_ApplyClick writes back three of these
  // bits, DisplayOptionClick the other five, and Chk_EnableRemoteCtrlClick its own at once.
  for (const auto& [box, bit] : boxes) box->setChecked((options & bit) != 0);
  FillKeywordGrid();
  // Called directly, so the statistics are fresh at the show even when they are paused or another
  // page is in front.
  UpdateStatistics();
}

// Changes one bit and leaves the others: with options 0x5, switching bit 0x4 off gives 0x1. The
// result goes both to the settings and to the server, which takes it without a restart.
void THttpSrvForm::SetOption(unsigned bit, bool on) {
  unsigned options = static_cast<unsigned>(MConfig.HttpServerOptions);
  options = on ? options | bit : options & ~bit;
  MConfig.HttpServerOptions = static_cast<int32_t>(options);
  HttpSrv_SetOptions(options, MConfig.HttpBandwidthLimit);
}

void THttpSrvForm::Btn_ApplyClick() {
  // The server is stopped before any setting changes, so it does not run on a mixture of old and
  // new port, folder and options. With the enable box off it simply stays stopped.
  HttpSrv_Stop();
  MConfig.HttpPortNr = NumberOr(Ed_ServerPort, 80);
  CopyText(MConfig.WebPageDir, sizeof MConfig.WebPageDir, Ed_RootDir->text());
  CopyText(MConfig.ServerHostnameOrPublicIP, sizeof MConfig.ServerHostnameOrPublicIP,
           Ed_Server_Hostname->text());
  MConfig.HttpMaxFileAge_ms = NumberOr(Ed_MaxFileAge, 1000);
  MConfig.HttpBandwidthLimit = NumberOr(Ed_BandwidthLimit, 0);
  // Starts from the stored options, so the bits of the log display, which have no box in the list
  // below, survive Apply.
  unsigned options = static_cast<unsigned>(MConfig.HttpServerOptions);
  const std::pair<QCheckBox*, unsigned> boxes[] = {
      {Chk_EnableHttpServer, HTTPSRV_OPT_ENABLED},
      {Chk_EnableRemoteCtrl, HTTPSRV_OPT_REMOTE_RADIO},
      {Chk_EnableIProcCalls, HTTPSRV_OPT_INTERPRETER_PAGES},
  };
  for (const auto& [box, bit] : boxes) options = box->isChecked() ? options | bit : options & ~bit;
  MConfig.HttpServerOptions = static_cast<int32_t>(options);
  HttpSrv_SetOptions(options, MConfig.HttpBandwidthLimit);
  // The grid replaces the user keywords as a whole, so it must have been filled before; FormShow
  // has done that by the time the button can be clicked.
  ReadKeywordGrid();
  if (options & HTTPSRV_OPT_ENABLED) {
    HttpSrv_Log(0x200, "Restarting server with new configuration");
    // The block lists are loaded before the start, so they are in place when the port opens.
    HttpSrv_LoadIpBlockLists();
    HttpSrv_StartOnPort(MConfig.HttpPortNr, owner_, MConfig.WebPageDir, HTTPSRV_MSG);
  }
}

void THttpSrvForm::Chk_EnableRemoteCtrlClick() {
  SetOption(HTTPSRV_OPT_REMOTE_RADIO, Chk_EnableRemoteCtrl->isChecked());
}

void THttpSrvForm::DisplayOptionClick() {
  SetOption(HTTPSRV_OPT_FILE_REQUESTS, Chk_ShowFileRequests->isChecked());
  SetOption(HTTPSRV_OPT_CONNECTIONS, Chk_ShowHttpConnects->isChecked());
  SetOption(HTTPSRV_OPT_TIME_STAMPS, Chk_ShowTimestamps->isChecked());
  SetOption(HTTPSRV_OPT_VERBOSE, Chk_VerboseLog->isChecked());
  SetOption(HTTPSRV_OPT_WEB_RECEIVER_LOG, Chk_ShowOWRX->isChecked());
  // The redraw is left to the next timer tick, which runs it even if the log is paused.
  refreshLog_ = true;
}

void THttpSrvForm::Btn_ClearClick() {
  Mem_EventLog->clear();
  // Skips to the write position without touching the server's ring. The cleared entries are still
  // stored there, and a later change of a display option brings them back.
  shownUpTo_ = HttpSrv_State.logWriteIndex;
}

void THttpSrvForm::Btn_PauseLogClick() {
  logPaused_ = !logPaused_;
  Btn_PauseLog->setText(logPaused_ ? QStringLiteral("Continue") : QStringLiteral("Pause"));
}

void THttpSrvForm::Btn_PauseStatisticsClick() {
  statisticsPaused_ = !statisticsPaused_;
  Btn_PauseStatistics->setText(statisticsPaused_ ? QStringLiteral("Continue")
                                                 : QStringLiteral("Pause"));
}

void THttpSrvForm::Btn_PauseClientListClick() {
  clientsPaused_ = !clientsPaused_;
  Btn_PauseClientList->setText(clientsPaused_ ? QStringLiteral("Continue")
                                              : QStringLiteral("Pause"));
}

// Copies the ring entries from shownUpTo_ up to, but not including, logWriteIndex. On a refresh it
// starts over from the oldest usable entry; otherwise it appends to what is already shown.
void THttpSrvForm::ShowEventLog() {
  const T_HttpSrvState& log = HttpSrv_State;
  if (refreshLog_) {
    Mem_EventLog->clear();
    // Equal indices mean nothing to show, so in a full ring reading starts one behind the write
    // index, not at it. With 100 lines and a write index of 7 it reads 8 to 99, then 0 to 6: 99
    // entries. A ring not yet full starts at 0.
    shownUpTo_ =
        log.logFilled >= HTTPSRV_LOG_LINES ? (log.logWriteIndex + 1) % HTTPSRV_LOG_LINES : 0;
    refreshLog_ = false;
  } else {
    QTextDocument* document = Mem_EventLog->document();
    // One entry is one text block, so the block count is the number of entries. With a limit of
    // 1000 and 1003 blocks, the oldest 3 are selected from the start and removed.
    const int excess = document->blockCount() - HTTPSRV_WINDOW_MAX_LINES;
    if (excess > 0) {
      QTextCursor cursor(document);
      cursor.movePosition(QTextCursor::Start);
      cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
      cursor.removeSelectedText();
    }
  }
  // The options are taken from the server and not from the boxes, so the filter follows what is in
  // force.
  const unsigned options = HttpSrv_GetStats().options;
  const unsigned visible = HttpSrvWindow_VisibleCategories(
      options & HTTPSRV_OPT_CONNECTIONS, options & HTTPSRV_OPT_FILE_REQUESTS,
      options & HTTPSRV_OPT_WEB_RECEIVER_LOG, options & HTTPSRV_OPT_VERBOSE);
  const bool withTime = (options & HTTPSRV_OPT_TIME_STAMPS) != 0;
  QElapsedTimer watch;
  watch.start();
  int shown = 0;
  // Writing through a separate cursor leaves the widget's own cursor and selection to the user,
  // who may be marking text while entries arrive.
  QTextCursor cursor(Mem_EventLog->document());
  cursor.movePosition(QTextCursor::End);
  for (; shownUpTo_ != log.logWriteIndex; shownUpTo_ = (shownUpTo_ + 1) % HTTPSRV_LOG_LINES) {
    const T_HttpLogLine& line = log.logLines[shownUpTo_];
    // A hidden entry still advances shownUpTo_ through the loop header. It is therefore not looked
    // at again unless a refresh resets the index.
    if (!HttpSrvWindow_IsShown(line.category, visible)) continue;
    QTextCharFormat format;
    format.setBackground(Colour(HttpSrvWindow_CategoryColour(line.category)));
    std::string entry = HttpSrvWindow_FormatEntry(line.text, line.time, withTime);
    // Drops the last two characters, so the formatted entry must be at least two long; a shorter
    // one would make the size wrap around.
    entry.resize(entry.size() - 2);  // the block ends with the next entry's paragraph
    // An empty document already has one block, which the first entry uses; inserting another would
    // leave a blank line at the top.
    if (!Mem_EventLog->document()->isEmpty()) cursor.insertBlock();
    QString text = QString::fromLatin1(entry.c_str());
    // Line breaks inside an entry become line separators, which do not begin a new block. This
    // keeps the rule of one block per entry on which the trimming relies.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    cursor.insertText(text, format);
    ++shown;
  }
  // Guards the division by shown. The figure is the average time per entry: 300000 ns for 20
  // entries gives 15.0 us/line.
  if (shown > 0) {
    SBar->setText(QStringLiteral("Event Log : %1 us/line")
                      .arg(static_cast<double>(watch.nsecsElapsed()) / 1000.0 / shown, 0, 'f', 1));
    QTextDocument* document = Mem_EventLog->document();
    // Trims again after the insertion, because a refresh or a burst can add many entries in one
    // tick.
    const int excess = document->blockCount() - HTTPSRV_WINDOW_MAX_LINES;
    if (excess > 0) {
      QTextCursor top(document);
      top.movePosition(QTextCursor::Start);
      top.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
      top.removeSelectedText();
    }
  }
}

void THttpSrvForm::Timer1Timer() {
  // A pending refresh overrides the pause for one pass, which also brings in the entries that
  // arrived while paused. ShowEventLog clears the flag, so the pause holds again afterwards.
  if (!logPaused_ || refreshLog_) ShowEventLog();
  ticks_ = (ticks_ + 1) % 32768;
  // Five ticks of 200 ms make one second. As 32768 is no multiple of 5, the step from 32765 to 0
  // takes three ticks, and that one interval is shorter.
  if (ticks_ % 5 != 0) return;
  if (pages_->currentIndex() == 4 && !statisticsPaused_) UpdateStatistics();
  if (pages_->currentIndex() == 5 && !clientsPaused_) UpdateClientList();
}

void THttpSrvForm::UpdateStatistics() {
  // Replacing the text sends the cursor back to the start, so its position is saved first and
  // restored afterwards.
  const int position = Mem_Statistics->textCursor().position();
  Mem_Statistics->setPlainText(
      QString::fromLatin1(HttpSrvWindow_Statistics(TIM_GetCurrentUnixDateAndTime()).c_str())
          .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QTextCursor cursor = Mem_Statistics->textCursor();
  // The new text can be shorter than the old one. characterCount() includes the closing paragraph
  // mark, so the last valid position is one less: for "abc" it is 4 - 1 = 3.
  cursor.setPosition(std::min(position, Mem_Statistics->document()->characterCount() - 1));
  Mem_Statistics->setTextCursor(cursor);
}

void THttpSrvForm::UpdateClientList() {
  const int position = Mem_Clients->textCursor().position();
  Mem_Clients->setPlainText(QString::fromLatin1(HttpSrvWindow_ClientList().c_str())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QTextCursor cursor = Mem_Clients->textCursor();
  // Clamped as in UpdateStatistics; the list shrinks when clients leave.
  cursor.setPosition(std::min(position, Mem_Clients->document()->characterCount() - 1));
  Mem_Clients->setTextCursor(cursor);
}

// Lists the user's keywords first, then the overridable built-in ones the user has not defined,
// with their current values as a starting point for editing.
void THttpSrvForm::FillKeywordGrid() {
  QTableWidget* grid = SG_WebTemplateKeywords;
  grid->clearContents();
  // An earlier call may have shortened the table, so the full 100 rows are restored before
  // filling.
  grid->setRowCount(kGridRows - 1);
  int row = 0;
  const auto Put = [&](const char* keyword, const char* text) {
    const QString cells[] = {QString::number(row + 1), QString::fromLatin1(keyword),
                             QStringLiteral("R"), QString::fromLatin1(text)};
    for (int column = 0; column < 4; ++column) {
      // The table takes ownership of the item.
      grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    ++row;
  };
  for (const T_OwrxUserKeyword& entry : OWRX_UserKeywords) {
    if (row >= kGridRows - 2) break;
    // An entry with a text but no keyword is shown too, though ReadKeywordGrid will not take it
    // back without a keyword.
    if (entry.keyword[0] != '\0' || entry.text[0] != '\0') Put(entry.keyword, entry.text);
  }
  for (int number = 1; number <= OWRX_BUILT_IN_KEYWORDS && row < kGridRows - 2; ++number) {
    if (!OWRX_IsKeywordOverridable(number)) continue;
    const char* name = OWRX_KeywordName(number);
    bool isUser = false;
    for (const T_OwrxUserKeyword& entry : OWRX_UserKeywords) {
      isUser = isUser || std::strcmp(entry.keyword, name) == 0;
    }
    // The user's entry is already listed; a second row with the same keyword would be read back as
    // a second entry.
    if (isUser) continue;
    char value[OWRX_TEXT_SIZE];
    OWRX_KeywordValue(nullptr, number, value);
    Put(name, value);
  }
  // Leaves ten empty rows below the entries: 12 entries give 22 rows. From 90 entries on, the
  // table keeps its 100 rows.
  if (row + 10 < grid->rowCount()) grid->setRowCount(row + 10);
  // The number, keyword and access columns as wide as their texts (the keywords were cut), the
  // replacement text takes the rest.
  for (int column = 0; column < 3; ++column) grid->resizeColumnToContents(column);
}

void THttpSrvForm::ReadKeywordGrid() {
  // Clears the whole table first, so a row deleted or emptied in the grid disappears from the
  // keywords as well.
  for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
  int taken = 0;
  // Stops at whichever ends first, the grid or the room in OWRX_UserKeywords. Skipped rows use no
  // entry, so the stored ones are packed without gaps.
  for (int row = 0; row < SG_WebTemplateKeywords->rowCount() && taken < OWRX_USER_KEYWORDS; ++row) {
    const QTableWidgetItem* keyword = SG_WebTemplateKeywords->item(row, 1);
    // A row the user never touched has no item at all, so the null check comes before the text is
    // read.
    if (keyword == nullptr || keyword->text().isEmpty()) continue;
    const QTableWidgetItem* text = SG_WebTemplateKeywords->item(row, 3);
    T_OwrxUserKeyword& entry = OWRX_UserKeywords[taken++];
    CopyText(entry.keyword, sizeof entry.keyword, keyword->text().left(40));
    // Trailing spaces are overwritten with NULs from the end, so "NAME  " is stored as "NAME";
    // leading spaces stay.
    for (size_t n = std::strlen(entry.keyword); n > 0 && entry.keyword[n - 1] == ' '; --n) {
      entry.keyword[n - 1] = '\0';
    }
    CopyText(entry.text, sizeof entry.text, text != nullptr ? text->text() : QString());
  }
}

void THttpSrvForm::closeEvent(QCloseEvent* event) {
  // The placement is stored while the window is still open and its geometry current. The Visible
  // flag is left alone here; SaveLayout sets it.
  StorePlacement();
  QWidget::closeEvent(event);
}

void THttpSrvForm::Btn_TestClick(bool withConfig) {
  // The web receiver's button first stores the grid and writes its configuration file into the
  // folder in MConfig, not the one typed in the edit but not yet applied. The server is not
  // restarted.
  if (withConfig) {
    ReadKeywordGrid();
    const std::string path = std::string(MConfig.WebPageDir) + "/" + HTTP_WEBRX_CONFIG_NAME;
    OWRX_SaveConfig(path.c_str());
  }
  char address[64];
  // Without an own address there is no URL, and no browser is opened; the configuration has been
  // saved by then.
  if (!GetOwnIPaddress(0, address, sizeof address)) return;
  const std::string url = HttpSrvWindow_TestUrl(address, MConfig.HttpPortNr);
  HELP_OpenURLInBrowser(url.c_str(), nullptr, 0);
}

void THttpSrvForm::TakeRootDirectoryOf(const QString& chosenFile) {
  if (!chosenFile.isEmpty()) Ed_RootDir->setText(QFileInfo(chosenFile).absolutePath());
}

void THttpSrvForm::Btn_SelDirectoryClick() {
  QFileDialog dialog(this, QStringLiteral("Select HTTP server web pages"), Ed_RootDir->text(),
                     QStringLiteral("HTML documents (*.html);;OpenWebRX template (*.wrx)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // An existing file is chosen and not a folder, so the user sees the pages in it while browsing.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("html"));
  dialog.selectFile(QStringLiteral("index.html"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    TakeRootDirectoryOf(dialog.selectedFiles().first());
}

void THttpSrvForm::CopyEventLogSelection() {
  const QString text = Mem_EventLog->textCursor().selectedText();
  // With nothing selected, the whole log is copied.
  QApplication::clipboard()->setText(text.isEmpty() ? Mem_EventLog->toPlainText() : text);
}

void THttpSrvForm::RestoreLayout() {
  const T_WindowPlacement& p = UConfig.HttpServerWindow;
  int32_t left = p.Left, top = p.Top, w = p.Width, h = p.Height;
  // Starts from the present geometry; CFG_ApplyWindowPlacement works on it with the stored values,
  // and the window is placed by what it then holds.
  T_WindowGeometry g{x(), y(), width(), height()};
  CFG_ApplyWindowPlacement(left, top, w, h, &g);
  PlaceWindow(this, g.Left, g.Top, g.Width, g.Height);
  const int page = UConfig.HttpServerWindowActivePage;
  // A stored index outside the existing pages is ignored and the current page stays in front.
  if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
}

void THttpSrvForm::StorePlacement() {
  // A minimised, maximised or full-screen window has no normal geometry to store, so the last
  // normal one is kept. The active page is not stored in that case either.
  if (windowState() != Qt::WindowNoState) return;
  T_WindowPlacement& p = UConfig.HttpServerWindow;
  p.Left = x();
  p.Top = y();
  p.Width = width();
  p.Height = height();
  UConfig.HttpServerWindowActivePage = pages_->currentIndex();
}

void THttpSrvForm::SaveLayout() {
  StorePlacement();
  // Set after StorePlacement and independently of it, so visibility is recorded even when the
  // geometry was skipped.
  UConfig.HttpServerWindow.Visible = isVisible() ? 1 : 0;
}
