/*
 * Builds the settings dialog, moves values between its controls and the live records, and passes
 * applied changes on to the program. Construction creates the pages, message box and buttons with
 * the change handlers muted, and connects the handlers that turn Apply bold. Showing the dialog
 * fills it through UpdateControls and stores checksums, which the next ApplySettings compares with
 * the new ones to decide whether displays and audio devices need refreshing. ApplySettings ends in
 * UpdateControls, so the controls then show what was really stored. Other modules are reached
 * through the function pointers in ConfigDlg_Peers, which are tested for null before use.
 */
#include "analyser/configdialog/config_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/settings_copies.h"
#include "analyser/display/palettes.h"
#include "analyser/receivers/rig/rig_lan.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/shell_values.h"
#include "analyser/streams/net/inet_url.h"
#include "platform/fonts/font_substitute.h"

T_ConfigDlgPeers ConfigDlg_Peers;
std::atomic<int> ConfigDlgNeedsRefresh{0};

namespace {

// Upper limit of the message box in text blocks; it is enforced by TrimMessages when the controls
// are refilled, not on each added line, so the box can exceed it for a while.
constexpr int kMemoLines = 500;
constexpr int kDialogHelpContext = 200;

// Controls whose edits take effect at once, through their own handlers, and so never wait for
// Apply.
constexpr const char* kImmediateControls[] = {
    "Ed_Ch1Width",
    "Ed_Ch2Width",
    "Ed_Ch3Width",
    "Ed_Ch4Width",
    "Ed_Ch5Width",
    "Ed_WS_FileNr",
    "TB_CDF_ExtraSaturation",
    "Chk_NoExtraMachineConfig",
    "Memo_Messages",
};

// Matches by object name, so renaming a control on its page without changing the table makes its
// edits turn Apply bold.
bool TakesEffectAtOnce(const QObject* control) {
  for (const char* name : kImmediateControls) {
    if (control->objectName() == QLatin1String(name)) return true;
  }
  return false;
}

// The settings checksum: the store's CRC-16 of each record, side by side.
uint32_t SettingsChecksum() { return (uint32_t{CFG_MachineChecksum()} << 16) | CFG_UserChecksum(); }

// A field marked by an earlier Apply is normal again until this Apply finds it bad.
void ClearCorrectionMarks(QWidget* pages) {
  // The colour itself is the mark: only fields in the invalid colour are reset, and fields
  // coloured for another reason keep theirs.
  for (QWidget* field : pages->findChildren<QWidget*>()) {
    if (FieldColour(field) == CFG_COLOUR_INVALID) SetFieldColour(field, CFG_COLOUR_WINDOW);
  }
}

// Returns null for a channel without a special name; the caller then writes the number counted
// from 1, so channel 2 becomes ", channel 3".
const char* ChannelCaption(int channel) {
  switch (channel) {
    case 0:
      return ", channel 1 (L)";
    case 1:
      return ", channel 2 (R)";
    case 4:
      return ", Correlator";
    default:
      return nullptr;
  }
}

// The radio's LAN parameters to the rig control when its port name is a network address.
void HandLanParametersToRig() {
  int kind = 0, port = 0;
  char host[81] = "";
  INET_ParseURL(MConfig.RigPorts[0].FullPortName, &kind, host, &port);
  // Any other kind, including the initial 0, leaves the rig control's LAN parameters as they were.
  if (kind == 1 || kind == 6 || kind == 7 || kind == 8) {
    RigControl_SetLANParams(&RigControl, kind, port, host, MConfig.RadioUserID,
                            MConfig.RadioPasswd);
  }
}

void TakeRigFlags() {
  bool changed = false;
  {
    // The flags are compared and stored under the rig control's lock, and the result is carried
    // out in a local so that the reset below runs after this guard is released. Unchanged flags
    // cause no reset, which keeps an Apply of unrelated settings from interrupting the radio link.
    std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
    changed = RigControl.rigFlags != UConfig.RigControlFlags;
    if (changed) RigControl.rigFlags = UConfig.RigControlFlags;
  }
  if (changed) RigControl_ResetAndOpen(&RigControl);
}

// Runs after the records are copied in, since both steps work from the settings in force; the
// oscillator frequencies are set for every analyser, not just the shown one.
void RedesignMixers() {
  if (ConfigDlg_Peers.RedesignChannelMixers) ConfigDlg_Peers.RedesignChannelMixers();
  for (int analyser = 0; analyser < CFG_ANALYSERS; ++analyser) SetChannelNcoFreqs(analyser);
}

}  // namespace

void ConfigDlg_CheckIntegrity(int checkpoint) {
  if (ConfigDlg_Peers.CheckIntegrity) ConfigDlg_Peers.CheckIntegrity('c', checkpoint);
}

// The update counter starts at 1, so signals raised while controls are created and the placement
// is restored find the handlers muted. It stays at 1 until the first UpdateControls, called from
// showEvent, sets it to 0.
TConfigDlg::TConfigDlg(QWidget* owner)
    : QDialog(owner), shownModules_(std::make_unique<T_CfgModules>()) {
  if (ConfigDlg_Peers.StatusLine) ConfigDlg_Peers.StatusLine("creating config dialog");
  setObjectName("ConfigDlg");
  setWindowTitle("Audalyx Configuration");
  setModal(false);
  setFont(QFont(platform::fonts::kFallbackFamily, 9));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  pages_ = new QTabWidget;
  pages_->setObjectName("PC_Config");
  layout->addWidget(pages_, 1);
  BuildPages();
  messages_ = new QPlainTextEdit;
  messages_->setObjectName("Memo_Messages");
  messages_->setReadOnly(true);
  messages_->setFixedHeight(fontMetrics().lineSpacing() * 4 + 10);
  layout->addWidget(messages_);
  BuildButtonRow();
  // Must follow BuildPages, because it connects only the controls that exist under the tab widget
  // at this moment.
  ConnectApplyPending();
  ConnectLinks();
  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  connect(timer_, &QTimer::timeout, this, &TConfigDlg::Timer1Timer);
  // Instances count from 0: the first has a plain title, and instance number 1 shows " [2]".
  if (InstanceNumber != 0) setWindowTitle(windowTitle() + QString(" [%1]").arg(InstanceNumber + 1));
  // The opening size is set first so that a stored placement, restored below, can replace it.
  resize(OpeningSize());
  ConfigDlg_CheckIntegrity(5);
  RestoreWindowPosition();
  state_.UpdateCounter = 1;
  if (ConfigDlg_Peers.StatusLine) ConfigDlg_Peers.StatusLine("created config dialog");
}

TConfigDlg::~TConfigDlg() {
  ReleaseTestLines();  // program end: no transmitter stays keyed
  if (ConfigDlg_Peers.StatusLine) ConfigDlg_Peers.StatusLine("destroyed config dialog");
}

void TConfigDlg::BuildPages() {
  struct Page {
    QWidget* (*build)(TConfigDlg&);
    const char* caption;
  };
  // The table order is the tab order. Each builder returns its page widget, which the tab widget
  // then owns.
  const Page pages[] = {
      {BuildFftPage, "FFT"},
      {BuildSpectrum1Page, "Spectrum (1)"},
      {BuildSpectrum2Page, ".. (2)"},
      {BuildSpectrum3Page, ".. (3)"},
      {BuildSpectrum4Page, ".. (4)"},
      {BuildRadioDfPage, "Radio DF"},
      {BuildAudioPage, "Audio I/O"},
      {BuildAudioServerPage, "AD/DA Server"},
      {BuildTrxPage, "TRX Control"},
      {BuildMemoryPage, "Memory"},
      {BuildFilenamesPage, "Filenames"},
      {BuildAudioFilesPage, "Audio Files"},
      {BuildSystemPage, "System"},
      {BuildFreqRespPage, "Freq-Resp"},
      {BuildMarkersPage, "Markers"},
  };
  for (const Page& page : pages) pages_->addTab(page.build(*this), page.caption);
  // Fifteen captions need more than 800 pixels: a narrower bar scrolls, whatever the style would
  // do, and never shortens a caption.
  pages_->setUsesScrollButtons(true);
  pages_->setElideMode(Qt::ElideNone);
}

void TConfigDlg::BuildButtonRow() {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  // This caption matches the initial state, analyser 0 and channel 0; SelectAnalyserChannel
  // rewrites it later.
  modifyWhat_ = NewButton("Btn_ModifyWhat", "Shown: Settings for Analyser 1, channel 1 (L)");
  apply_ = NewButton("Btn_Apply", "Apply");
  QPushButton* help = NewButton("Btn_Help", "Help");
  QPushButton* close = NewButton("Btn_Close", "Close");
  row->addWidget(modifyWhat_);
  row->addWidget(NewLabel("", "ST_LastAFError"), 1);
  row->addWidget(help);
  row->addWidget(apply_);
  row->addWidget(close);
  // The cast relies on the constructor having installed a QVBoxLayout as the dialog's layout.
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  connect(apply_, &QPushButton::clicked, this, &TConfigDlg::ApplyClicked);
  connect(close, &QPushButton::clicked, this, &TConfigDlg::CloseClicked);
  connect(help, &QPushButton::clicked, this, &TConfigDlg::HelpClicked);
  connect(modifyWhat_, &QPushButton::clicked, this, &TConfigDlg::ModifyWhatClicked);
}

// Every control whose edit waits for Apply shows the pending Apply while the handlers are live.
void TConfigDlg::ConnectApplyPending() {
  // The muting test is needed because toggled, currentIndexChanged and itemChanged are also
  // emitted when the program sets a value. Without it, filling the controls would turn Apply bold
  // with nothing edited.
  auto pending = [this] {
    if (!Muted()) MarkApplyPending();
  };
  for (QLineEdit* edit : pages_->findChildren<QLineEdit*>()) {
    if (!TakesEffectAtOnce(edit) && !edit->isReadOnly()) {
      connect(edit, &QLineEdit::textEdited, pending);
    }
  }
  for (QAbstractButton* button : pages_->findChildren<QAbstractButton*>()) {
    // Plain push buttons hold no setting, so only checkable ones count as an edit.
    if (button->isCheckable() && !TakesEffectAtOnce(button)) {
      connect(button, &QAbstractButton::toggled, pending);
    }
  }
  for (QComboBox* combo : pages_->findChildren<QComboBox*>()) {
    connect(combo, &QComboBox::currentIndexChanged, pending);
    // In an editable combo, typed text can change without the index changing, so both signals are
    // needed.
    if (combo->isEditable()) connect(combo, &QComboBox::editTextChanged, pending);
  }
  for (QTableWidget* grid : pages_->findChildren<QTableWidget*>()) {
    connect(grid, &QTableWidget::itemChanged, pending);
  }
}

// Stops at 0, because UpdateControls sets the counter to 0 outright and a later unmatched exit
// would otherwise make it negative and unbalance the next filler.
void TConfigDlg::LeaveFiller() {
  if (state_.UpdateCounter > 0) --state_.UpdateCounter;
}

void TConfigDlg::AddMessage(const std::string& line) {
  messages_->appendPlainText(Ansi(line.c_str()));
}

void TConfigDlg::TrimMessages() {
  QTextDocument* document = messages_->document();
  // With 512 blocks the excess is 12: the selection below runs from the start to the beginning of
  // the 13th block, so the 12 oldest lines go and 500 remain.
  const int excess = document->blockCount() - kMemoLines;
  if (excess <= 0) return;
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
  cursor.removeSelectedText();
}

void TConfigDlg::SetShownAnalyser(int analyser) {
  state_.ShownAnalyser = std::clamp(analyser, 0, CFG_ANALYSERS - 1);
}

// Takes the analyser number from the state, so SetShownAnalyser has to run first. The channel is
// stored unclamped, since it may name a part such as the correlator (4).
void TConfigDlg::SelectAnalyserChannel(int channel) {
  state_.ShownChannel = channel;
  QString caption = QString("Shown: Settings for Analyser %1").arg(state_.ShownAnalyser + 1);
  const char* part = ChannelCaption(channel);
  caption += part ? QString(part) : QString(", channel %1").arg(channel + 1);
  modifyWhat_->setText(caption);
}

void TConfigDlg::MarkApplyPending() {
  QFont font = apply_->font();
  font.setBold(true);
  apply_->setFont(font);
}

// Records the baseline for the next Apply. It has to be taken while controls and settings agree,
// or that Apply would miss a change or report one that never happened.
void TConfigDlg::TakeChecksums() {
  state_.SettingsChecksum = SettingsChecksum();
  state_.DeviceNamesChecksum = CFG_DeviceNamesChecksum();
}

void TConfigDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Earlier correction marks go.
  for (const char* name :
       {"Ed_SpectrumBufSize_RAM_MByte", "Ed_WaterfallScrollInterval", "Ed_AmplMin", "Ed_AmplMax"}) {
    SetFieldColour(Control<QWidget>(name), CFG_COLOUR_WINDOW);
  }
  ShowHelpContexts();
  timer_->start(200);
  messages_->clear();
  // Reopening shows the live settings, so edits left unapplied when the dialog was hidden are
  // dropped.
  UpdateControls(state_.ShownAnalyser, state_.ShownChannel);
  TakeChecksums();
}

// F1 opens the topic of the radio-control group, of the Audio I/O, FFT and first three spectrum
// pages, or else the dialog's.
void TConfigDlg::ShowHelpContexts() {
  HelpContext_SetWindow(this, kDialogHelpContext);
  const struct {
    const char* control;
    int context;
  } contexts[] = {{"Grp_TrxIntf", 211},  {"TS_AudioSettings", 220}, {"TS_FFT_Settings", 260},
                  {"TS_Spectrum1", 270}, {"TS_Spectrum2", 270},     {"TS_Spectrum3", 270}};
  for (const auto& c : contexts) HelpContext_Set(Control<QWidget>(c.control), c.context);
}

// Sets the counter to 1 rather than raising it, which also ends the muting left by the
// constructor. Fillers called from here count up to 2 and back to 1, so handlers stay muted until
// the last line.
void TConfigDlg::UpdateControls(int analyser, int channel) {
  state_.UpdateCounter = 1;
  TrimMessages();
  SetShownAnalyser(analyser);
  ConfigDlg_CheckIntegrity(1);
  // Cleared first so that a value not filled in below reads as zero instead of showing the one
  // from the previous refresh.
  std::memset(static_cast<void*>(shownModules_.get()), 0, sizeof(T_CfgModules));
  ConfigDlg_TakeModuleValues(shownModules_.get());
  T_CfgCarried carried;
  ConfigDlg_TakeCarriedValues(&carried);
  T_BindTarget live{{&MConfig, &UConfig, &carried, shownModules_.get()}, state_.ShownAnalyser};
  // When all channels share one FFT parameter set, set 0 is shown whatever the channel; otherwise
  // the channel selects its own.
  live.Set = UConfig.Fft[live.Analyser].Same4AllChnls ? 0 : FftParamSetOfChannel(channel);
  live.Channel = std::clamp(channel, 0, CFG_DISPLAY_PARTS - 1);
  ShowTrxPage(*this, live);
  ShowSystemPage(*this, live);
  ShowSpectrumPages(*this, live);
  ShowMemoryPage(*this, live);
  ShowRadioDfPage(*this, live);
  ShowAudioChannels(*this, live);
  SelectAnalyserChannel(channel);
  ShowAudioDevicesAndRates(*this, live);
  ConfigDlg_CheckIntegrity(2);
  ShowFftPage(*this, live);
  ShowAudioFilesPage(*this, live);
  ShowFftInfo(state_.ShownAnalyser, channel);
  ShowMarkersPage(*this, live);
  ShowAdcCalibAndReference(*this, live);
  ShowFilenamesPage(*this, live);
  // This refresh has just served bit 0x20, so only that bit is dropped and other requests stay
  // pending.
  if (ConfigDlg_Peers.DisplayUpdateRequests) *ConfigDlg_Peers.DisplayUpdateRequests &= ~0x20;
  ConfigDlgNeedsRefresh = 0;
  state_.UpdateCounter = 0;
}

// Reads the controls for the analyser and channel in the state, not for the arguments. This lets a
// caller store the present page contents and switch to another channel in one call.
void TConfigDlg::ApplySettings(int analyser, int channel) {
  state_.Applying = true;
  SetShownAnalyser(state_.ShownAnalyser);
  // Has to precede the page readers, which would otherwise have their fresh marks wiped.
  ClearCorrectionMarks(pages_);
  const T_SettingsCopies copies = T_SettingsCopies::OfLive();
  T_ApplyRun run;
  run.Target = {copies.Records(), state_.ShownAnalyser};
  run.Target.Channel = std::clamp(state_.ShownChannel, 0, CFG_DISPLAY_PARTS - 1);
  // Taken from the check box because the record still holds the value from before this Apply.
  run.Target.Set = Control<QAbstractButton>("Chk_SameFftParams4AllChnls")->isChecked()
                       ? 0
                       : FftParamSetOfChannel(state_.ShownChannel);
  // Kept from the live record before CopyIn overwrites it; the comparison further down needs the
  // old values.
  run.PreviousRecorderFlags = UConfig.WaveSave.Flags;
  run.PreviousRecorderFileMode = UConfig.WaveSave.TrigRecorderFileMode;
  ApplyTrxPage(*this, run);
  ApplySystemPage(*this, run);
  ApplyAudioPages(*this, run);
  ApplyFftPage(*this, run);
  ApplyAudioFilesPage(*this, run);
  ApplySpectrumPages(*this, run);
  ApplyMemoryPage(*this, run);
  ApplySpectrumPagesEnd(*this, run);
  ApplyRadioDfPage(*this, run);
  ApplyMarkersPage(*this, run);
  ApplyAdcCalibAndReference(*this, run);
  ApplyFilenamesPage(*this, run);

  // The one point at which the new settings come into force.
  copies.CopyIn();

  // From here on the code reads the new settings from the live records, so none of these steps may
  // move above CopyIn.
  ApplyDisplayTimeOffset();
  RestartChangedPorts(*this, run);
  if (ConfigDlg_Peers.ClearRecorderTriggerIfIdle &&
      (UConfig.WaveSave.Flags != run.PreviousRecorderFlags ||
       UConfig.WaveSave.TrigRecorderFileMode != run.PreviousRecorderFileMode)) {
    ConfigDlg_Peers.ClearRecorderTriggerIfIdle(run.PreviousRecorderFlags);
  }
  if (ConfigDlg_Peers.RequestDfRecalc) ConfigDlg_Peers.RequestDfRecalc();
  const uint32_t checksum = SettingsChecksum();
  if (checksum != state_.SettingsChecksum) {
    state_.SettingsChecksum = checksum;
    // Sets every request bit. UpdateControls below clears 0x20 again, as it refreshes the controls
    // itself, while 0x10 remains for ServeUpdateRequests.
    if (ConfigDlg_Peers.DisplayUpdateRequests) *ConfigDlg_Peers.DisplayUpdateRequests = 0xFFFF;
  }
  // Goes before TakeRigFlags, which may reset and reopen the rig control and should then find the
  // new address and login.
  HandLanParametersToRig();
  TakeRigFlags();
  RedesignMixers();
  AskToReallocateSpectrumBuffer(*this);
  UpdateControls(analyser, channel);
  if (run.Corrections.Corrected) {
    AddMessage("Warning: Some parameters were corrected !");
    if (!run.Corrections.Text.empty()) AddMessage(" (" + run.Corrections.Text + ")");
  }
  const uint16_t devices = CFG_DeviceNamesChecksum();
  if (devices != state_.DeviceNamesChecksum) {
    // The flag may already be set by a change handler; a differing checksum also catches changes
    // that bypassed those handlers. A calibration change alone requests only the settings update,
    // while a device change also requests reinitialisation.
    state_.DeviceNamesChecksum = devices;
    state_.DeviceSelectionChanged = true;
  }
  if (run.CalibrationChanged || state_.DeviceSelectionChanged) RequestAudioSettingsUpdate();
  if (state_.DeviceSelectionChanged) {
    RequestAudioDeviceReinit();
    state_.DeviceSelectionChanged = false;
  }
  QFont font = apply_->font();
  font.setBold(false);
  apply_->setFont(font);
  state_.Applying = false;
}

// The copies start from the live records and only the Memory page writes to them, so unapplied
// edits on other pages stay in their controls. The stored checksum is not renewed, so a later full
// Apply still sees the changed records as a difference.
void TConfigDlg::ApplyMemorySettings() {
  state_.Applying = true;
  const T_SettingsCopies copies = T_SettingsCopies::OfLive();
  T_ApplyRun run;
  run.Target = {copies.Records(), state_.ShownAnalyser};
  ApplyMemoryPage(*this, run);
  copies.CopyIn();
  AskToReallocateSpectrumBuffer(*this);
  state_.Applying = false;
}

void TConfigDlg::ServeUpdateRequests() {
  uint16_t* requests = ConfigDlg_Peers.DisplayUpdateRequests;
  // While an Apply runs the bits stay set and are served later; a refresh in the middle would
  // overwrite controls not yet read.
  if (requests == nullptr || state_.Applying) return;
  const int channel = std::clamp(state_.ShownChannel, 0, 3);
  if (*requests & 0x10) {
    if (isVisible()) ShowFftInfo(state_.ShownAnalyser, channel);
    *requests &= ~0x10;
  }
  if (*requests & 0x20) {
    // A hidden dialog drops the request without work, because showEvent refills every control
    // anyway.
    if (isVisible()) UpdateControls(state_.ShownAnalyser, state_.ShownChannel);
    *requests &= ~0x20;
  }
}
