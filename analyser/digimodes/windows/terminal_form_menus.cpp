// The terminal window's menus: file, mode, settings (signal source, input type, Hell font,
// configuration pages, clones), tuning scope, help, and the scope image's popup menu.
#include <QFontDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextEdit>
#include <cstring>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/windows/terminal_channel_lock.h"
#include "analyser/digimodes/windows/terminal_debug_info.h"
#include "analyser/digimodes/windows/terminal_form.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/settings/digimode_config.h"

namespace {

// Builds the terminal window's menu bar and the scope's popup menu and connects their items to the
// form. Most items change a field of DigimodeConfig[channel_] or call a method of the form; the
// scope stop flag is engine state and is reached through Terminal_Locked. Ticks, titles and
// captions that mirror such state are read anew in aboutToShow handlers, so a change made
// elsewhere shows up the next time the menu opens. The handlers use channel_ when they run, so the
// menus can be built before InitInstance binds the channel.
constexpr int HELP_INDEX = 1300;
constexpr int HELP_TERMINAL = 1310;
constexpr int CIRCUIT_WINDOW = 5;

// The taps a terminal can listen to, in menu order, with the codes `DemodSource1` stores.
struct T_SignalSource {
  int tap;
  // The first two characters double as the short name that TapName returns, so a caption has to
  // start with a two-character name such as "L3".
  const char* caption;
};
// Menu position and code differ: L5 and R5 come last but store 3 and 4, while L2 stores 5.
// Reordering rows only changes the menu; changing a tap number changes what existing settings
// mean.
constexpr T_SignalSource kSignalSources[] = {
    {1, "L1 (left input from soundcard or ADC)"}, {2, "R1 (right input from soundcard or ADC)"},
    {5, "L2 (left output of black box 1)"},       {6, "R2 (right output of black box 1)"},
    {7, "L3 (left output of the mixer)"},         {8, "R3 (right output of the mixer)"},
    {9, "L4 (left output of the filter)"},        {10, "R4 (right output of the filter)"},
    {3, "L5 (left output to soundcard or DAC)"},  {4, "R5 ( right output to soundcard or DAC)"},
};

// The short name of a tap ("L1" .. "R5"), or its number.
QString TapName(int tap) {
  // For code 7 the loop stops at "L3 (left output of the mixer)" and returns "L3".
  for (const T_SignalSource& s : kSignalSources)
    if (s.tap == tap) return QString::fromLatin1(s.caption, 2);
  // A stored code outside the table, 0 for instance, still gives a readable title instead of an
  // empty one.
  return QString::number(tap);
}

// Returns its argument, so it can wrap an addAction call. Qt flips the tick itself on a click; the
// aboutToShow handlers then set it from the real state.
QAction* Checkable(QAction* a) {
  a->setCheckable(true);
  return a;
}

}  // namespace

// Needs a layout whose menu bar is already set and is a QMenuBar: the cast is unchecked and the
// result is used at once.
void TTerminalForm::BuildMenus() {
  auto* bar = static_cast<QMenuBar*>(layout()->menuBar());
  BuildFileMenu(bar->addMenu("&File"));
  BuildModeMenu(bar->addMenu("&Mode"));
  BuildSettingsMenu(bar->addMenu("&Settings"));
  QMenu* scope = bar->addMenu("Tuning scope");
  // Flips the same flag as "Stopped" in the popup menu, with the opposite sense: here a tick means
  // the scope runs.
  QAction* enabled = scope->addAction("Enabled", this, [this] {
    Terminal_Locked(channel_,
                    [](t_DigM_Vars& v) { v.shared.scope_stopped = !v.shared.scope_stopped; });
  });
  enabled->setCheckable(true);
  connect(scope, &QMenu::aboutToShow, this, [this, enabled] {
    bool stopped = false;
    Terminal_Locked(channel_, [&](t_DigM_Vars& v) { stopped = v.shared.scope_stopped != 0; });
    enabled->setText(stopped ? "Stopped" : "Enabled");
    enabled->setChecked(!stopped);
  });
  scope->addAction("Settings...", this, [this] { ApplySettingsToGUI(5); });
  QMenu* help = bar->addMenu("&Help");
  help->addAction("&Index", this, [] { HELP_ShowHelpContext(HELP_INDEX); });
  help->addAction("Help", this, [] { HELP_ShowHelpContext(HELP_TERMINAL); });
  help->addAction("Debugging Info #1", this, [this] {
    QMessageBox::information(this, windowTitle(),
                             AnalyserTextToQString(Terminal_DebuggingInfo(channel_).c_str()));
  });
  BuildScopeMenu();
}

void TTerminalForm::BuildFileMenu(QMenu* file) {
  // One item serves both directions. Its caption follows IsLogging() each time the menu opens and
  // then names the log file.
  QAction* logging =
      file->addAction("Start logging decoder output", this, &TTerminalForm::StartStopLogging);
  connect(file, &QMenu::aboutToShow, this, [this, logging] {
    logging->setText(rx_->IsLogging()
                         ? QString("Stop logging (%1)")
                               .arg(AnalyserTextToQString(DigimodeConfig[channel_].DecoderLogfile))
                         : QString("Start logging decoder output"));
  });
  file->addAction("&Save Rx Text", this, &TTerminalForm::SaveRxText);
  file->addAction("&Load Tx Text", this, &TTerminalForm::LoadTxText);
  file->addAction("&Decode 'raw bits' from ASCII file", this, &TTerminalForm::DecodeRawBits);
  file->addAction("Clear RX text window", this, [this] { rx_->PrintRxChar(DIGM_RX_CLEAR_WINDOW); });
  // close() delivers the close event before it returns, so Active has to be cleared first for the
  // handler to see the channel as inactive.
  file->addAction("&Close Terminal", this, [this] {
    DigimodeConfig[channel_].Active = 0;
    close();
  });
}

void TTerminalForm::BuildModeMenu(QMenu* mode) {
  mode->addAction("&Receive", QKeySequence(Qt::Key_F9), this, &TTerminalForm::Receive);
  // The tone flag stays set after a test tone, so it is cleared here before the transmission
  // starts.
  mode->addAction("&Transmit", QKeySequence(Qt::Key_F10), this, [this] {
    DigimodeConfig[channel_].Active = 1;
    if (t_DigM_Vars* v = Digimode_Channel(channel_)) v->test_tone = 0;
    StartTransmit();
  });
  mode->addAction("&Stop", QKeySequence(Qt::Key_F11), this, &TTerminalForm::StopChannel);
  // Sets the flag before switching the state, so the engine finds it when transmitting begins. It
  // asks the engine directly and does not go through StartTransmit.
  mode->addAction("Send &unmodulated test tone at TX frequency", this, [this] {
    DigimodeConfig[channel_].Active = 1;
    if (t_DigM_Vars* v = Digimode_Channel(channel_)) v->test_tone = 1;
    Digimode_SetTxRxState(channel_, DIGIMODE_TRANSMIT);
  });
  QAction* beacon =
      Checkable(mode->addAction("Beacon Mode (endless repeat text in TX window)", this, [this] {
        DigimodeConfig[channel_].BeaconMode = !DigimodeConfig[channel_].BeaconMode;
      }));
  connect(mode, &QMenu::aboutToShow, this,
          [this, beacon] { beacon->setChecked(DigimodeConfig[channel_].BeaconMode); });
  mode->addAction("Clear TX buffer", QKeySequence(Qt::Key_F2), this, [this] {
    // updating_ is raised while the program itself recolours the editor. It is a counter, so such
    // sections can nest, and each increment needs its decrement.
    ++updating_;
    tx_view_->Colour(0, tx_view_->Length(), false);
    --updating_;
    pump_->ClearTxBuffers();
  });
  mode->addAction("Set TX position to cursor", QKeySequence(Qt::Key_F3), this, [this] {
    ++updating_;
    pump_->SetTxPositionToCursor();
    --updating_;
  });
}

void TTerminalForm::BuildSettingsMenu(QMenu* settings) {
  QMenu* source = settings->addMenu("Signal Source");
  // The titles of this submenu and of the input type change at run time, so the object name is the
  // stable way to find them.
  source->setObjectName("MI_SignalSource");
  for (const T_SignalSource& s : kSignalSources) {
    // A click only stores the code; nothing is restarted here. The tap is captured by value for
    // each item.
    source->addAction(s.caption, this,
                      [this, tap = s.tap] { DigimodeConfig[channel_].DemodSource1 = tap; });
  }
  source->addSeparator();
  source->addAction("Show these sources in the circuit diagram", this,
                    [] { Terminal_ShowWindowByNumber(CIRCUIT_WINDOW, 1); });
  QMenu* input = settings->addMenu("Input type : REAL");
  input->setObjectName("MI_InputType");
  input->addAction("Real (single channel, only positive frequencies)", this,
                   [this] { DigimodeConfig[channel_].ComplexInput = 0; });
  input->addAction("Complex ( with I/Q processing for SDRs )", this,
                   [this] { DigimodeConfig[channel_].ComplexInput = 1; });
  // Both submenu titles are refreshed when the parent opens, since that is where they are read.
  // DemodSource1 = 7 gives: Signal Source ("I"): L3.
  connect(settings, &QMenu::aboutToShow, this, [this, source, input] {
    const T_DigimodeConfig& c = DigimodeConfig[channel_];
    source->setTitle("Signal Source (\"I\"): " + TapName(c.DemodSource1));
    input->setTitle(c.ComplexInput ? "Input type : Complex (I/Q)" : "Input type : REAL");
  });
  settings->addSeparator();
  settings->addAction("Select predefined mode", this, [this] { ApplySettingsToGUI(1); });
  settings->addAction("Digimode Configuration...", this, [this] { ApplySettingsToGUI(2); });
  settings->addAction("Advanced settings / Output format", this, [this] { ApplySettingsToGUI(3); });
  settings->addAction("RX / TX switching options", this, [this] { ApplySettingsToGUI(4); });
  settings->addAction("Decoder-specific settings...", this, [this] { ApplySettingsToGUI(6); });
  settings->addAction("Select HELL font", this, &TTerminalForm::SelectHellFont);
  QMenu* clone = settings->addMenu("Clone these settings for");
  for (int m = 0; m < DIGIMODE_CHANNELS; ++m) {
    QAction* a = clone->addAction(QString("Terminal #%1").arg(m + 1), this,
                                  [this, m] { CloneSettingsTo(m); });
    // A terminal cannot be cloned onto itself. The comparison waits until the menu opens because
    // channel_ is bound after construction; captions count from 1, so channel 0 is "Terminal #1".
    connect(settings, &QMenu::aboutToShow, a, [this, a, m] { a->setEnabled(m != channel_); });
  }
}

void TTerminalForm::BuildScopeMenu() {
  scope_menu_ = new QMenu(this);
  scope_menu_->setObjectName("Pop_TuningScope");
  // The order is fixed by ScopeMode: entry m - 1 is the caption of mode m, so "Bit Phase Vectors"
  // is mode 3.
  const char* modes[] = {"X/Y for mark/space", "U(t) for mark and space (or their equivalents)",
                         "Bit Phase Vectors", "Bit Phase over time",
                         "Automatic (scope display depending on the digimode)"};
  QAction* items[5];
  for (int m = 1; m <= 5; ++m) {
    items[m - 1] = Checkable(scope_menu_->addAction(
        modes[m - 1], this, [this, m] { DigimodeConfig[channel_].ScopeMode = m; }));
  }
  scope_menu_->addSeparator();
  // XOR flips bit 0 alone and keeps the other bits of ScopeVertOpt.
  QAction* common =
      Checkable(scope_menu_->addAction("Common vertical area (for all U(t)-channels)", this,
                                       [this] { DigimodeConfig[channel_].ScopeVertOpt ^= 1; }));
  QAction* stopped = Checkable(scope_menu_->addAction("Stopped", this, [this] {
    Terminal_Locked(channel_,
                    [](t_DigM_Vars& v) { v.shared.scope_stopped = !v.shared.scope_stopped; });
  }));
  // Flips only the bit of value 4: ScopeHorzOpt 4 becomes 0, and 5 becomes 1.
  QAction* fade = Checkable(scope_menu_->addAction(
      "\"Slow-fade\" scope display", this, [this] { DigimodeConfig[channel_].ScopeHorzOpt ^= 4; }));
  scope_menu_->addAction("Settings...", this, [this] { ApplySettingsToGUI(5); });
  // The array is captured by value, so the handler keeps its own copies of the five pointers after
  // this method returns.
  connect(scope_menu_, &QMenu::aboutToShow, this, [this, items, common, stopped, fade] {
    const T_DigimodeConfig& c = DigimodeConfig[channel_];
    const int effective = Digimode_GetScopeMode(channel_);
    // The tick marks the mode in effect, not the stored one. With ScopeMode 5 on a PSK channel,
    // "Bit Phase Vectors" is ticked and "Automatic" is not.
    for (int m = 1; m <= 5; ++m) items[m - 1]->setChecked(m == effective);
    common->setChecked(c.ScopeVertOpt & 1);
    fade->setChecked(c.ScopeHorzOpt & 4);
    bool isStopped = false;
    Terminal_Locked(channel_, [&](t_DigM_Vars& v) { isStopped = v.shared.scope_stopped != 0; });
    stopped->setChecked(isStopped);
  });
}

void TTerminalForm::SelectHellFont() {
  // The dialog starts from the strip's present font; cancelling leaves settings and strip
  // untouched.
  QFontDialog dialog(strip_.Font(), this);
  dialog.setObjectName("HellFontDialog");
  if (dialog.exec() == QDialog::Accepted) SetHellFont(dialog.selectedFont());
}

void TTerminalForm::SetHellFont(const QFont& font) {
  auto& hell = DigimodeConfig[channel_].HellFont;
  SafeStrCopy(hell.name, font.family().toLatin1().left(79).constData(), sizeof hell.name);
  // A font sized in points reports a pixel size of -1, so it is converted at 96 dots per inch and
  // rounded: 18 points give 18 * 96 / 72 = 24 pixels, stored as -24.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                          : static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
  hell.height = -pixels;
  // Bold is 1, italic 2 and underline 4, so bold with underline is stored as 5.
  hell.style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0);
  // The strip takes its font from the settings, so this comes after the three fields are written
  // and before its image is copied to the label.
  UpdateHellTxFont();
  hell_label_->setPixmap(QPixmap::fromImage(strip_.Image()));
}
