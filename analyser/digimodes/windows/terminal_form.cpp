/*
 * Runs the terminal window of one digimode channel: it builds the controls, passes the user's
 * input to the engine and shows the engine's state. InitInstance binds the window to a channel,
 * showEvent activates that channel and starts the timer, and closeEvent stops the timer again.
 * From then on TimerTick drives the display: it lets the engine do its timer work, copies the
 * channel's state under its lock, refreshes the indicators, the scope and the frequencies, and
 * moves text through rx_ and pump_. Settings live in DigimodeConfig and UConfig, indexed by
 * channel. While the counter updating_ is above zero, control changes come from the program and
 * the guarded handlers ignore them.
 */
#include "analyser/digimodes/windows/terminal_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <cstring>
#include <mutex>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/edit_control.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/windows/terminal_channel_lock.h"
#include "analyser/digimodes/windows/terminal_debug_info.h"
#include "analyser/digimodes/windows/terminal_dialog.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/digimodes/windows/terminal_title.h"
#include "analyser/digimodes/windows/tuning_scope_painter.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int CLI_SLOT_DIALOG = 6;
constexpr int HELP_TUNING = 1310, HELP_TRANSMIT = 1320, HELP_RECEIVE = 1330;
constexpr int MIN_GROUP_HEIGHT = 32;  // the receive group and the transmit group at least
constexpr int NOT_SET_BELOW = -19;    // a stored left or top below this is not set

std::string Format(const char* pattern, double x) {
  char text[64];
  CLI_FormatNumber(pattern, x, text, sizeof text);
  return text;
}

// A plain QWidget does not paint its own palette background by default. autoFillBackground makes
// the Window colour visible, both for the squelch strips and for the indicator panel.
void SetColour(QWidget* w, const QColor& c) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

// What the window reads of the channel's records on a tick, copied under the channel's lock (the
// sound thread writes them under it).
struct T_ChannelStatus {
  int tx_progress = 0, signal_quality = 0, txrx_state = 0, requested_state = 0;
  int bit_sync_phase = 0, bit_sync_jitter = 0;  // percent
};

// Takes one lock for the whole set, so the values belong to the same moment. A channel without a
// record gives zeros, which showEvent and OnIndicatorClick treat like a channel that is switched
// off, so both ask for receive.
T_ChannelStatus ReadStatus(int channel) {
  T_ChannelStatus s;
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return s;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  s.tx_progress = v->shared.tx_progress;
  s.signal_quality = v->shared.signal_quality;
  s.txrx_state = v->mode_block.txrx_state;
  s.requested_state = v->mode_block.requested_state;
  s.bit_sync_phase = v->shared.bit_sync_phase;
  s.bit_sync_jitter = v->shared.bit_sync_jitter;
  return s;
}

}  // namespace

// Creates both timers but starts neither. timer_ is started by showEvent and stopped by
// closeEvent, while raw_bits_timer_ runs just while a file of raw bits is being decoded.
TTerminalForm::TTerminalForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("TerminalForm");
  BuildControls();
  timer_ = new QTimer(this);
  timer_->setInterval(TERMINAL_TIMER_MS);
  connect(timer_, &QTimer::timeout, this, &TTerminalForm::TimerTick);
  raw_bits_timer_ = new QTimer(this);
  // An interval of 0 fires whenever the event loop has nothing else to do. The file is therefore
  // decoded slice by slice and the window stays responsive. When a slice reports false the timer
  // stops and the output pause set by DecodeRawBits ends.
  raw_bits_timer_->setInterval(0);
  connect(raw_bits_timer_, &QTimer::timeout, this, [this] {
    if (!rx_->DecodeRawBitSlice()) {
      raw_bits_timer_->stop();
      paused_->setChecked(false);
    }
  });
}

TTerminalForm::~TTerminalForm() = default;

// Builds the menus, the tuning column on the left and the two text groups on the right, then the
// helpers that work on the editors. The event filters installed here deliver the mouse and key
// events that eventFilter handles.
void TTerminalForm::BuildControls() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);
  top->setMenuBar(new QMenuBar(this));
  BuildMenus();
  splitter_ = new QSplitter(this);
  top->addWidget(splitter_, 1);

  auto* left = left_ = new QGroupBox("Tuning && Control", splitter_);
  left->setProperty("helpContext", HELP_TUNING);
  auto* l = new QVBoxLayout(left);
  scope_label_ = new QLabel(left);
  scope_label_->setObjectName("Img_TuningScope");
  scope_label_->setMinimumSize(120, 100);
  scope_ = QImage(160, 120, QImage::Format_RGB32);
  scope_.fill(Qt::black);
  scope_label_->setPixmap(QPixmap::fromImage(scope_));
  scope_label_->installEventFilter(this);
  scope_label_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(scope_label_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { scope_menu_->popup(scope_label_->mapToGlobal(at)); });
  l->addWidget(scope_label_);
  // Builds one row of minus button, field and plus button. The field is passed as the address of
  // the member pointer, because the row creates the QLineEdit and has to store it in rx_freq_ or
  // tx_freq_.
  auto frequencyRow = [&](const char* name, QLineEdit** edit, auto up, auto down) {
    auto* row = new QHBoxLayout;
    *edit = new QLineEdit(left);
    (*edit)->setObjectName(name);
    auto* minus = new QPushButton("-", left);
    auto* plus = new QPushButton("+", left);
    minus->setFixedWidth(22);
    plus->setFixedWidth(22);
    connect(minus, &QPushButton::clicked, this, down);
    connect(plus, &QPushButton::clicked, this, up);
    row->addWidget(minus);
    row->addWidget(*edit);
    row->addWidget(plus);
    l->addLayout(row);
  };
  frequencyRow(
      "Ed_Fcenter_RX", &rx_freq_, [this] { StepRx(+1); }, [this] { StepRx(-1); });
  frequencyRow(
      "Ed_Fcenter_TX", &tx_freq_, [this] { StepTx(+1); }, [this] { StepTx(-1); });
  // editingFinished comes on Enter or when the field loses focus, so a frequency is applied once
  // it is complete and not at each keystroke.
  connect(rx_freq_, &QLineEdit::editingFinished, this, &TTerminalForm::OnRxFrequencyEdited);
  connect(tx_freq_, &QLineEdit::editingFinished, this, &TTerminalForm::OnTxFrequencyEdited);
  rx_freq_->installEventFilter(this);
  tx_freq_->installEventFilter(this);
  afc_ = new QCheckBox("AFC", left);
  afc_->setObjectName("Chk_AFC");
  connect(afc_, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_ == 0) DigimodeConfig[channel_].use_afc = on;
  });
  l->addWidget(afc_);
  squelch_panel_ = new QWidget(left);
  squelch_panel_->setObjectName("Pnl_Squelch");
  // Of the 108 pixels, 4 at the top and 4 at the bottom are margin. The remaining 100 make one
  // pixel worth one percent. The calculations take the height from the panel, so they follow
  // another size too.
  squelch_panel_->setFixedSize(24, 108);
  SetColour(squelch_panel_, Qt::black);
  squelch_bar_ = new QWidget(squelch_panel_);
  SetColour(squelch_bar_, QColor(0, 255, 0));
  squelch_mark_ = new QWidget(squelch_panel_);
  SetColour(squelch_mark_, QColor(255, 0, 0));
  squelch_panel_->installEventFilter(this);
  l->addWidget(squelch_panel_);
  auto* indicator = new QWidget(left);
  indicator->setObjectName("Pnl_RxTxOff");
  auto* il = new QHBoxLayout(indicator);
  indicator1_ = new QLabel("Off", indicator);
  indicator1_->setObjectName("Lab_RxTxInfo1");
  indicator2_ = new QLabel("F9:RX", indicator);
  indicator2_->setObjectName("Lab_RxTxInfo2");
  il->addWidget(indicator1_);
  il->addWidget(indicator2_);
  indicator->installEventFilter(this);
  l->addWidget(indicator);
  for (int i = 0; i < 4; ++i) {
    debug_[i] = new QLabel(left);
    debug_[i]->setObjectName(QString("Lab_Debug%1").arg(i + 1));
    l->addWidget(debug_[i]);
  }
  l->addStretch(1);

  auto* right = right_ = new QSplitter(Qt::Vertical, splitter_);
  receive_group_ = new QGroupBox("Receive", right);
  receive_group_->setProperty("helpContext", HELP_RECEIVE);
  // Neither text group gets lower than 32 pixels when the form shrinks or the splitter moves.
  right->setChildrenCollapsible(false);
  receive_group_->setMinimumHeight(MIN_GROUP_HEIGHT);
  auto* rl = new QVBoxLayout(receive_group_);
  paused_ = new QCheckBox("pause output", receive_group_);
  paused_->setObjectName("Chk_RxWindowPaused");
  connect(paused_, &QCheckBox::toggled, this, [this](bool on) {
    receive_group_->setTitle(on ? "Receive [OUTPUT PAUSED]" : "Receive");
  });
  receive_ = new QTextEdit(receive_group_);
  receive_->setObjectName("RichEd_Receive");
  receive_->setReadOnly(true);
  rl->addWidget(paused_);
  rl->addWidget(receive_);
  auto* transmit = transmit_group_ = new QGroupBox("Transmit", right);
  transmit->setProperty("helpContext", HELP_TRANSMIT);
  transmit->setMinimumHeight(MIN_GROUP_HEIGHT);
  auto* tl = new QVBoxLayout(transmit);
  transmit_ = new QTextEdit(transmit);
  transmit_->setObjectName("RichEd_Transmit");
  transmit_->setAcceptRichText(false);
  transmit_->installEventFilter(this);
  // Passes a user's edit to the pump, with the typing colour set back to black. Raising updating_
  // meanwhile keeps changes that are made to the editor in here from entering the handler again.
  connect(transmit_, &QTextEdit::textChanged, this, [this] {
    if (updating_ > 0) return;
    ++updating_;
    QTextCharFormat black;
    black.setForeground(Qt::black);
    transmit_->setCurrentCharFormat(black);
    pump_->OnEditorChange();
    --updating_;
  });
  hell_label_ = new QLabel(transmit);
  hell_label_->setObjectName("Img_HellTx");
  hell_label_->setVisible(false);
  tl->addWidget(transmit_, 1);
  tl->addWidget(hell_label_);
  status_ = new QLineEdit(this);
  status_->setObjectName("Ed_Status");
  status_->setReadOnly(true);
  top->addWidget(status_);

  // The views wrap the two editors and must exist before rx_ and pump_, which keep working through
  // them. InitInstance replaces rx_ and pump_ but goes on using the same views.
  rx_view_ = std::make_unique<CRxTextView>(receive_);
  tx_view_ = std::make_unique<CTxEditorView>(transmit_);
  rx_ = std::make_unique<CTerminalRxDisplay>(channel_, rx_view_.get());
  pump_ = std::make_unique<CTerminalTxPump>(channel_, tx_view_.get(), &strip_);
  resize(640, 420);
}

// Binds the window to its channel. rx_ and pump_ were built in the constructor for the initial
// channel_, so they are built anew here. channel_ must be set first, since RestoreWindowLayout
// reads that channel's stored window settings.
void TTerminalForm::InitInstance(int channel) {
  Terminal_SetSplashText("creating digimode terminal");
  channel_ = channel;
  rx_ = std::make_unique<CTerminalRxDisplay>(channel_, rx_view_.get());
  pump_ = std::make_unique<CTerminalTxPump>(channel_, tx_view_.get(), &strip_);
  RestoreWindowLayout();
  user_typed_ = true;
  DigimodeEngine.hell_font_changed[channel_] = 0;
  shown_rx_ = shown_tx_ = -1;
  // No real value is expected to equal -1, so the first tick finds a difference and draws each
  // display. For last_rate_ the -1 has a second meaning: TimerTick then just notes the rate and
  // does not restart the channel.
  last_quality_ = last_squelch_ = last_info_count_ = last_progress_ = last_idle_ = last_rate_ =
      last_oper_mode_ = -1;
  scope_countdown_ = blink_countdown_ = afc_holdoff_ = 0;
  Terminal_SetSplashText("created digimode terminal");
}

void TTerminalForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // This part runs on the first show alone, and the engine is initialised before anything reads
  // its channels. UpdateHellTxFont raises hell_font_changed and RefreshFromEngine clears it again,
  // so the first tick does not repeat the refresh.
  if (!first_show_done_) {
    first_show_done_ = true;
    if (!DigimodeEngine.initialised) Digimode_Init();
    scope_.fill(Qt::black);
    strip_.SetFont("Courier New", -8, 0);
    UpdateHellTxFont();
    RefreshFromEngine();
  }
  DigimodeConfig[channel_].Active = 1;
  const T_ChannelStatus st = ReadStatus(channel_);
  // closeEvent leaves both states at 0, so a reopened window starts receiving here. If all three
  // values are nonzero the channel is already running, perhaps transmitting, and showing the
  // window does not disturb it.
  if (st.tx_progress == 0 || st.requested_state == 0 || st.txrx_state == 0) {
    Digimode_SetTxRxState(channel_, DIGIMODE_RECEIVE);
  }
  ShowFrequencies();
  UpdateTitle();
  timer_->start();
}

void TTerminalForm::closeEvent(QCloseEvent* event) {
  rx_->StopLogging();
  // Must come before the window is hidden, because SaveWindowLayout stores the geometry of a
  // visible window only.
  SaveWindowLayout();
  Terminal_Locked(channel_, [](t_DigM_Vars& v) {
    v.mode_block.txrx_state = 0;
    v.mode_block.requested_state = 0;
  });
  if (TerminalPeers.RequestFrequencyScaleRepaint) TerminalPeers.RequestFrequencyScaleRepaint();
  timer_->stop();
  QWidget::closeEvent(event);
}

// Escape is taken here only while a raw bit file is being decoded. It stops the slices before the
// file is aborted, then lifts the output pause. Every other key goes to the base class.
void TTerminalForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && rx_->DecodingRawBits()) {
    raw_bits_timer_->stop();
    rx_->AbortRawBitFile();
    paused_->setChecked(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TTerminalForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == transmit_ && event->type() == QEvent::KeyPress) {
    // Any key pressed in the transmit editor counts as typing and allows the automatic switch to
    // transmit. The event is not consumed, so the pump hears of a backspace before the editor
    // carries it out.
    user_typed_ = true;
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) pump_->OnBackspaceKey();
  } else if ((watched == rx_freq_ || watched == tx_freq_) &&
             event->type() == QEvent::MouseButtonDblClick) {
    ApplySettingsToGUI(2);
    return true;
  } else if (watched == scope_label_ && event->type() == QEvent::MouseButtonPress &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    ApplySettingsToGUI(5);
    return true;
  } else if (watched == squelch_panel_ && event->type() == QEvent::MouseButtonPress) {
    const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
    const int h = squelch_panel_->height() - 8;
    // Turns the click height into a threshold, the reverse of the mark's position in
    // UpdateSquelchDisplay. With a panel height of 108, h is 100: a click at y = 54 gives 100 -
    // (5400 - 400) / 100 = 50, and y = 4 gives 100. Clicks nearer the edges are ignored.
    if (h > 10 && y > 3 && y <= squelch_panel_->height() - 12)
      DigimodeConfig[channel_].squelch_thrsh = 100 - (100 * y - 400) / h;
    return true;
  } else if (watched->objectName() == "Pnl_RxTxOff" && event->type() == QEvent::MouseButtonPress) {
    OnIndicatorClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Brings the window in line with the engine after the first show or a change of the Hell font. The
// scope's size is written to the shared block under the channel's lock, since the sound thread
// uses that block too.
void TTerminalForm::RefreshFromEngine() {
  if (t_DigM_Vars* v = Digimode_Channel(channel_); v && v->dll_in_use) rx_->ShowDigimodeDLLStatus();
  strip_.SetHeight(0);
  DigimodeEngine.hell_font_changed[channel_] = 0;
  Terminal_Locked(channel_, [this](t_DigM_Vars& v) {
    v.shared.scope_width = scope_.width();
    v.shared.scope_height = scope_.height();
  });
  UpdateTitle();
}

void TTerminalForm::UpdateTitle() {
  setWindowTitle(AnalyserTextToQString(Terminal_Title(channel_).c_str()));
}

// Applies the configured font to the strip and raises the flag, on which the next TimerTick does a
// full refresh.
void TTerminalForm::UpdateHellTxFont() {
  const T_DigimodeConfig& c = DigimodeConfig[channel_];
  strip_.SetFont(c.HellFont.name, c.HellFont.height, c.HellFont.style);
  DigimodeEngine.hell_font_changed[channel_] = 1;
}

// Shows the receive frequency the engine is tracking now, but the transmit frequency from the
// settings. Both are remembered in shown_rx_ and shown_tx_, against which TimerTick later detects
// changes.
void TTerminalForm::ShowFrequencies() {
  ++updating_;
  shown_rx_ = Digimode_GetRxFrequency(channel_);
  rx_freq_->setText(QString::fromStdString(Format("###0.00##", shown_rx_)));
  shown_tx_ = DigimodeConfig[channel_].fc_tx;
  tx_freq_->setText(QString::fromStdString(Format("###0.00##", shown_tx_)));
  afc_->setChecked(DigimodeConfig[channel_].use_afc);
  --updating_;
}

void TTerminalForm::OnRxFrequencyEdited() {
  if (updating_ > 0) return;
  // The field may hold an expression, not just a number. Its result is converted from RF to AF
  // before it is stored and passed to the engine.
  const std::string text = QStringToAnalyserText(rx_freq_->text());
  const double f = CLI_RfToAfFrequency(
      0, 0, CLI_EvalExpressionString(CLI_SLOT_DIALOG, text.c_str(), shown_rx_), 1);
  DigimodeConfig[channel_].fc_rx = shown_rx_ = f;
  Digimode_SetCenterFreq(channel_, static_cast<float>(f));
  // TimerTick counts this down once per blink phase, about twice a second. For roughly five
  // seconds the tracked frequency therefore does not overwrite what the user has just entered.
  afc_holdoff_ = 10;
}

void TTerminalForm::OnTxFrequencyEdited() {
  if (updating_ > 0) return;
  const std::string text = QStringToAnalyserText(tx_freq_->text());
  const double f = CLI_RfToAfFrequency(
      0, 0, CLI_EvalExpressionString(CLI_SLOT_DIALOG, text.c_str(), shown_tx_), 1);
  shown_tx_ = f;
  Digimode_SetTxFreq(channel_, static_cast<float>(f));
}

// Steps from the frequency being tracked and not from the stored fc_rx, so a shift made by the
// tracking is kept. Tracking at 1003 with a step width of 10, the minus button gives 993.
void TTerminalForm::StepRx(double sign) {
  afc_holdoff_ = 10;
  T_DigimodeConfig& c = DigimodeConfig[channel_];
  const double f = Digimode_GetRxFrequency(channel_) + sign * c.fc_stepwidth;
  c.fc_rx = f;
  Digimode_SetCenterFreq(channel_, static_cast<float>(f));
  ShowFrequencies();
}

void TTerminalForm::StepTx(double sign) {
  T_DigimodeConfig& c = DigimodeConfig[channel_];
  Digimode_SetTxFreq(channel_, static_cast<float>(c.fc_tx + sign * c.fc_stepwidth));
  ShowFrequencies();
}

// Moves the quality bar and the threshold mark, each only when its value has changed. The bar
// grows from the bottom: with h = 100, quality 75 gives c = 25, so the bar starts at y = 29 and is
// 75 high. Clamping keeps values outside 0 to 100 within the panel.
void TTerminalForm::UpdateSquelchDisplay(int quality) {
  const int h = squelch_panel_->height() - 8;
  if (quality != last_quality_) {
    last_quality_ = quality;
    const int c = std::clamp(h * (100 - quality) / 100, 0, h);
    squelch_bar_->setGeometry(4, 4 + c, squelch_panel_->width() - 8, h - c);
  }
  const int threshold = DigimodeConfig[channel_].squelch_thrsh;
  if (threshold != last_squelch_) {
    last_squelch_ = threshold;
    squelch_panel_->setToolTip(QString("RX squelch: %1%").arg(threshold));
    squelch_mark_->setGeometry(0, 4 + std::clamp(h * (100 - threshold) / 100, 0, h),
                               squelch_panel_->width(), 2);
  }
}

void TTerminalForm::ShowIndicator(bool blink, int progress) {
  const int idle = Digimode_IsTxIdle(channel_) ? 1 : 0;
  // Without a blink and without a new state there is nothing to draw. On a blink it goes on even
  // if the state is the same, because the background alternates between the on and off colours.
  if (progress == last_progress_ && idle == last_idle_ && !blink) return;
  last_progress_ = progress;
  last_idle_ = idle;
  const T_RxTxIndicator ind = Terminal_RxTxIndicator(progress, idle);
  if (ind.caption1) {
    indicator1_->setText(ind.caption1);
    indicator2_->setText(ind.caption2);
  } else {
    // A progress value without captions is shown as its number, 12 as "12?" for instance. The
    // second label keeps its previous text.
    indicator1_->setText(QString("%1?").arg(progress));
  }
  SetColour(indicator1_->parentWidget(), blink_phase_ ? ind.on : ind.off);
}

void TTerminalForm::PaintScopeWhenReady() {
  if (--scope_countdown_ >= 0) return;
  t_DigM_Vars* v = Digimode_Channel(channel_);
  if (v == nullptr) return;
  // The picture is taken from the block under the channel's lock (the recorders write it under
  // the same lock in the sound thread) and painted from the copy; the re-arming goes back under
  // the lock, so the sound thread waits at most for the copy.
  if (!scope_copy_) scope_copy_ = std::make_unique<T_DigimodeSharedBlock>();
  T_DigimodeSharedBlock& copy = *scope_copy_;
  {
    std::lock_guard<std::recursive_mutex> guard(v->lock);
    T_DigimodeSharedBlock& sh = v->shared;
    if (!TuningScope_PictureReady(sh) || sh.scope_stopped) {
      // Setting the count back to 0 makes the next tick look again, and keeps the counter from
      // running ever further below zero while no picture is ready.
      scope_countdown_ = 0;
      return;
    }
    std::memcpy(&copy, &sh, sizeof copy);
    // Marks the picture as being drawn before the lock is released. The state stays so until the
    // block is armed again below, after painting.
    std::atomic_ref<int32_t>(sh.scope_state).store(DIGM_SCOPE_DRAWING, std::memory_order_release);
  }
  const QSize size = scope_label_->size();
  // The image follows the label's size, so the painter always draws at the size shown. An empty
  // label size is skipped, as an image cannot be painted at that size.
  if (scope_.size() != size && size.width() > 0 && size.height() > 0) scope_ = scope_.scaled(size);
  const T_DigimodeConfig& cfg = DigimodeConfig[channel_];
  PaintTuningScope(copy, cfg, scope_,
                   SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(cfg.DemodSource1)));
  scope_label_->setPixmap(QPixmap::fromImage(scope_));
  {
    std::lock_guard<std::recursive_mutex> guard(v->lock);
    T_DigimodeSharedBlock& sh = v->shared;
    // The painter works on the copy, so its size and wanted count have to be carried back. The
    // counters are reset before the state becomes armed. The release store publishes them to a
    // thread that reads the state with acquire.
    sh.scope_width = copy.scope_width;
    sh.scope_height = copy.scope_height;
    sh.scope_count = 0;
    sh.scope_triggered = 0;
    sh.scope_wanted = copy.scope_wanted;
    std::atomic_ref<int32_t>(sh.scope_state).store(DIGM_SCOPE_ARMED, std::memory_order_release);
  }
  // Converts the update time to ticks, rounded to the nearest. If a tick were 50 ms, 120 ms would
  // give (120 + 25) / 50 = 2.
  scope_countdown_ = (cfg.ScopeUpdateTime + TERMINAL_TIMER_MS / 2) / TERMINAL_TIMER_MS;
}

// One step of the window's work, in a deliberate order: settings changes first, then the engine's
// timer work, then a copy of the state, from which the displays and the transmit decisions follow.
// Without a channel record nothing is done.
void TTerminalForm::TimerTick() {
  const int n = channel_;
  T_DigimodeConfig& cfg = DigimodeConfig[n];
  t_DigM_Vars* v = Digimode_Channel(n);
  if (v == nullptr) return;
  if (DigimodeEngine.hell_font_changed[n]) {
    RefreshFromEngine();
    ShowFrequencies();
    DigimodeEngine.hell_font_changed[n] = 0;
    // Set before the test below, so the title is renewed within the same tick.
    DigimodeEngine.config_changed[n] = 1;
  }
  if (DigimodeEngine.config_changed[n].exchange(0)) UpdateTitle();
  const int rate =
      static_cast<int>(SOUND_GetNominalSampleRate(static_cast<uint8_t>(cfg.DemodSource1)));
  // A changed sample rate of the chosen source restarts the channel, since its mode was started
  // for the old rate. The first tick only records the rate.
  if (rate != last_rate_) {
    if (last_rate_ != -1) Digimode_StartChannel(n, cfg.OperMode);
    last_rate_ = rate;
  }
  if (cfg.OperMode != last_oper_mode_) {
    last_oper_mode_ = cfg.OperMode;
    hell_label_->setVisible(cfg.OperMode == 3);
  }
  Digimode_OnTimer(n);
  const T_ChannelStatus st = ReadStatus(n);
  UpdateSquelchDisplay(st.signal_quality);
  bool blink = false;
  if (--blink_countdown_ < 0) {
    // Half a second in ticks, rounded. The blink also paces slower work: the hold-off after
    // tuning, the debug labels and the display of the tracked frequency.
    blink_countdown_ = (TERMINAL_TIMER_MS / 2 + 500) / TERMINAL_TIMER_MS;
    if (afc_holdoff_ > 0) --afc_holdoff_;
    blink_phase_ = !blink_phase_;
    blink = true;
  }
  PaintScopeWhenReady();
  char info[256];
  // The text is copied to the status line only when the returned count differs from the last one,
  // so a message written there by ShowStatus stays until the engine has a new one.
  const int count = Digimode_GetInfoLine(n, info, sizeof info);
  if (count != last_info_count_) {
    last_info_count_ = count;
    ShowStatus(info);
  }
  if (blink) {
    debug_[0]->setText(QString("state=%1").arg(st.tx_progress));
    debug_[1]->setText(QString("reqst=%1").arg(st.requested_state));
    debug_[2]->setText(QString("SyncPhase=%1%").arg(st.bit_sync_phase));
    debug_[3]->setText(QString("SyncJitter=%1%").arg(st.bit_sync_jitter));
  }
  // switch_delay is in seconds, hence the factor 0.001. It may end slightly below zero, which
  // counts as expired here.
  if (v->switch_delay > 0) v->switch_delay -= TERMINAL_TIMER_MS * 0.001;
  // Requests transmit when the user has typed and something is waiting, either in the engine or in
  // the editor between the pump's position and the cursor. Text behind the cursor does not trigger
  // it. OnIndicatorClick clears user_typed_ when it stops a transmission, so leftover text does
  // not switch the transmitter on again before the next key press.
  if (cfg.AutoSwitch2Tx && user_typed_ &&
      (!Digimode_IsTxIdle(n) || pump_->TxPosition() < tx_view_->Cursor()) &&
      st.txrx_state != DIGIMODE_TRANSMIT) {
    Terminal_Locked(n, [](t_DigM_Vars& c) { c.mode_block.requested_state = DIGIMODE_TRANSMIT; });
  }
  ShowIndicator(blink, st.tx_progress);
  rx_->OnTimer(TERMINAL_TIMER_MS, paused_->isChecked());
  ++updating_;
  // A pending command has the tick to itself, and no text or columns are fed until the next one.
  // The choice below uses the state copied earlier, so a transmit request made in this tick counts
  // from the next tick on.
  if (pump_->HasPendingCommand()) {
    pump_->RunPendingCommand();
  } else if ((st.txrx_state == DIGIMODE_TRANSMIT || st.requested_state == DIGIMODE_TRANSMIT) &&
             cfg.OperMode == 3) {
    strip_.FeedColumns(n);
    hell_label_->setPixmap(QPixmap::fromImage(strip_.Image()));
  } else {
    pump_->FillTxBuffer();  // typing while idle is sent too
  }
  --updating_;
  const double tracked = Digimode_GetRxFrequency(n);
  // The field is left alone while it has the focus, so a frequency being typed is not replaced,
  // and during the hold-off after manual tuning.
  if (blink && tracked != shown_rx_ && afc_holdoff_ == 0 && !rx_freq_->hasFocus()) {
    ++updating_;
    shown_rx_ = tracked;
    rx_freq_->setText(QString::fromStdString(Format("###0.00##", tracked)));
    --updating_;
  }
  // Follows a transmit frequency changed elsewhere. Differences up to 0.5 are not shown, so small
  // deviations do not rewrite the field.
  if (std::fabs(cfg.fc_tx - shown_tx_) > 0.5 && !tx_freq_->hasFocus()) {
    ++updating_;
    shown_tx_ = cfg.fc_tx;
    tx_freq_->setText(QString::fromStdString(Format("###0.0###", shown_tx_)));
    --updating_;
  }
}

// Fills the buffer on behalf of a caller outside the timer. updating_ is raised as in TimerTick,
// so that the pump's changes to the editor are not reported back to it as typing.
int TTerminalForm::FillTxBuffer() {
  ++updating_;
  const int sent = pump_->FillTxBuffer();
  --updating_;
  return sent;
}

void TTerminalForm::StartTransmit() {
  ++updating_;
  pump_->StartTransmit();
  --updating_;
  stop_requested_ = false;
}

void TTerminalForm::Receive() {
  DigimodeConfig[channel_].Active = 1;
  t_DigM_Vars* v = Digimode_Channel(channel_);
  if (v == nullptr) return;
  v->test_tone = 0;
  v->rx_from_file = 0;
  // If receive is already requested, a further call switches at once. Otherwise the transmission
  // is first asked to end and receive is noted as the next state, so a second call cuts short an
  // ending that takes too long.
  if (ReadStatus(channel_).requested_state == DIGIMODE_RECEIVE) {
    Digimode_SetTxRxState(channel_, DIGIMODE_RECEIVE);
  } else {
    Digimode_StopTransmission(channel_);
    std::lock_guard<std::recursive_mutex> guard(v->lock);
    v->mode_block.requested_state = DIGIMODE_RECEIVE;
  }
}

void TTerminalForm::StopChannel() {
  t_DigM_Vars* v = Digimode_Channel(channel_);
  if (v == nullptr) return;
  v->test_tone = 0;
  Digimode_SetTxRxState(channel_, DIGIMODE_OFF);
  DigimodeConfig[channel_].Active = 0;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  // With the progress at 0, the next click on the indicator starts receiving again.
  v->shared.tx_progress = 0;
}

// Chooses the action from the progress value: 0, 4 and values above 8 go to receive, 1 and 6 start
// transmitting. For the others, such as 2 or 5, the first click asks for an orderly end and a
// second one forces receive. stop_requested_ remembers the first click.
void TTerminalForm::OnIndicatorClick() {
  DigimodeConfig[channel_].Active = 1;
  const int progress = ReadStatus(channel_).tx_progress;
  if (progress == 0 || progress == 4 || progress > 8) {
    Digimode_SetTxRxState(channel_, DIGIMODE_RECEIVE);
  } else if (progress == 1 || progress == 6) {
    StartTransmit();
    user_typed_ = true;
  } else {
    user_typed_ = false;
    if (stop_requested_) {
      Digimode_SetTxRxState(channel_, DIGIMODE_RECEIVE);
      stop_requested_ = false;
    } else {
      Digimode_StopTransmission(channel_);
      stop_requested_ = true;
    }
  }
}

void TTerminalForm::ShowStatus(const char* text) { status_->setText(AnalyserTextToQString(text)); }

// Works as a toggle: a running log is closed without a question, otherwise a file name is asked
// for. Cancelling leaves the stored name as it was and logging off.
void TTerminalForm::StartStopLogging() {
  if (rx_->IsLogging()) {
    rx_->StopLogging();
    return;
  }
  T_DigimodeConfig& c = DigimodeConfig[channel_];
  const QString name =
      QFileDialog::getSaveFileName(this, "Start logging decoder output",
                                   AnalyserTextToQString(CFG_GetSubdirPath("logfiles")) +
                                       AnalyserTextToQString(c.DecoderLogfile),
                                   "Text files (*.txt)");
  if (name.isEmpty()) return;
  SafeStrCopy(c.DecoderLogfile, QStringToAnalyserText(name).substr(0, 255).c_str(),
              sizeof c.DecoderLogfile);
  if (!rx_->StartLogging(c.DecoderLogfile)) ShowStatus(rx_->LastError().c_str());
}

void TTerminalForm::SaveRxText() {
  T_TerminalWindowConfig& w = UConfig.Terminals[channel_];
  const QString name =
      QFileDialog::getSaveFileName(this, "Save text from Rx window",
                                   AnalyserTextToQString(w.RxTextFilename), "Text files (*.txt)");
  if (name.isEmpty()) return;
  SafeStrCopy(w.RxTextFilename, QStringToAnalyserText(name).c_str(), sizeof w.RxTextFilename);
  if (!RichEdit_SaveToFile(receive_, w.RxTextFilename))
    ShowStatus("Couldn't save the received text.");
}

void TTerminalForm::LoadTxText() {
  T_TerminalWindowConfig& w = UConfig.Terminals[channel_];
  const QString name =
      QFileDialog::getOpenFileName(this, "Load text into Tx window",
                                   AnalyserTextToQString(w.TxTextFilename), "Text files (*.txt)");
  if (name.isEmpty()) return;
  SafeStrCopy(w.TxTextFilename, QStringToAnalyserText(name).substr(0, 1023).c_str(),
              sizeof w.TxTextFilename);
  QFile file(name);
  // Latin-1 maps every byte to one character, so no file content is rejected. updating_ is not
  // raised, so the new text reaches the pump through textChanged like a user's edit.
  if (file.open(QIODevice::ReadOnly)) transmit_->setPlainText(QString::fromLatin1(file.readAll()));
}

void TTerminalForm::DecodeRawBits() {
  T_TerminalWindowConfig& w = UConfig.Terminals[channel_];
  const QString name =
      QFileDialog::getOpenFileName(this, "Decode RAW BITS from ASCII file",
                                   AnalyserTextToQString(w.RxTextFilename), "Text files (*.txt)");
  if (name.isEmpty()) return;
  SafeStrCopy(w.RxTextFilename, QStringToAnalyserText(name).c_str(), sizeof w.RxTextFilename);
  // Pauses the normal decoder output and clears the window before the file starts, so that live
  // text does not mix with the file's. The pause ends with the last slice or with Escape.
  paused_->setChecked(true);
  rx_->PrintRxChar(DIGM_RX_CLEAR_WINDOW);
  if (rx_->StartRawBitFile(w.RxTextFilename)) raw_bits_timer_->start();
}

void TTerminalForm::SaveWindowLayout() {
  T_TerminalWindowConfig& w = UConfig.Terminals[channel_];
  // The geometry of a minimised, maximised or hidden window would be useless at the next start, so
  // the previously stored values are kept then. The line break setting is saved in every case.
  if (isVisible() && !isMinimized() && !isMaximized()) {
    w.Placement.Left = x();
    w.Placement.Top = y();
    w.Placement.Width = width();
    w.Placement.Height = height();
    w.TuWidth = left_->width();
    w.TuHeight = scope_label_->height();
    w.TxHeight = transmit_group_->height();
  }
  w.AutoLineBreak = receive_->lineWrapMode() != QTextEdit::NoWrap;
}

void TTerminalForm::RestoreWindowLayout() {
  T_TerminalWindowConfig& w = UConfig.Terminals[channel_];
  // Small negative positions are valid, as a window may stand slightly over the edge: -8 is used,
  // while -20 falls back to the current position.
  int32_t left = w.Placement.Left < NOT_SET_BELOW ? x() : w.Placement.Left;
  int32_t top = w.Placement.Top < NOT_SET_BELOW ? y() : w.Placement.Top;
  if (w.Placement.Width > 10 && w.Placement.Height > 10)
    resize(w.Placement.Width, w.Placement.Height);
  if (w.TuWidth > 20) splitter_->setSizes({w.TuWidth, std::max(width() - w.TuWidth, 1)});
  if (w.TuHeight > 20) scope_label_->setFixedHeight(w.TuHeight);
  if (w.TxHeight > 8) {
    // Leaves both text groups their minimum height. In a window 420 high, a stored 500 becomes
    // min(500, 388) = 388, which leaves 32 for the receive group. In a very low window the
    // transmit group still gets 32.
    const int tx = std::max(std::min(w.TxHeight, height() - MIN_GROUP_HEIGHT), MIN_GROUP_HEIGHT);
    right_->setSizes({std::max(height() - tx, 1), tx});
  }
  MoveWindowOnScreen(this, left, top);  // last: the panels' sizes above decide the window's
  receive_->setLineWrapMode(w.AutoLineBreak ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

// Opens the settings dialog on the given page and waits for it. If accepted, the channel is
// restarted with the new settings and then tuned. The fields, title and line wrapping are
// refreshed after a cancel as well.
void TTerminalForm::ApplySettingsToGUI(int page) {
  t_DigM_Vars* v = Digimode_Channel(channel_);
  const bool dllBefore = v && v->dll_in_use;
  char nameBefore[256];
  // The dialog may change the configuration in place, so the old name must be copied beforehand.
  // The DLL's status is then shown only if a DLL is newly in use or a different one was chosen.
  SafeStrCopy(nameBefore, DigimodeConfig[channel_].ModeDll.name, sizeof nameBefore);
  TTerminalDialog dialog(this);
  dialog.SetChannel(channel_);
  dialog.SetPage(page);
  if (dialog.exec() == QDialog::Accepted) {
    const T_DigimodeConfig& c = DigimodeConfig[channel_];
    Digimode_StartChannel(channel_, c.OperMode);
    Digimode_SetCenterFreq(channel_, static_cast<float>(CLI_RfToAfFrequency(0, 0, c.fc_rx, 1)));
    if (v && v->dll_in_use && (!dllBefore || std::strcmp(nameBefore, c.ModeDll.name) != 0))
      rx_->ShowDigimodeDLLStatus();
  }
  ShowFrequencies();
  UpdateTitle();
  ++updating_;
  receive_->setLineWrapMode(UConfig.Terminals[channel_].AutoLineBreak ? QTextEdit::WidgetWidth
                                                                      : QTextEdit::NoWrap);
  --updating_;
}

// Copies the whole configuration to channel m, restarts that channel with the copied mode and
// shows its window, number 16 for channel 2. A channel out of range or the window's own channel is
// ignored, since memcpy must not be given overlapping memory.
void TTerminalForm::CloneSettingsTo(int m) {
  if (m < 0 || m >= DIGIMODE_CHANNELS || m == channel_) return;
  std::memcpy(&DigimodeConfig[m], &DigimodeConfig[channel_], sizeof(T_DigimodeConfig));
  Digimode_StartChannel(m, DigimodeConfig[m].OperMode);
  Terminal_ShowWindowByNumber(m + 14, 1);
}
