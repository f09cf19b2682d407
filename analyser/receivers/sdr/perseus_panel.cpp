/*
 * Fills the two tabs of the shared receiver panel with the Perseus controls and carries values
 * between widgets, settings and receiver. Changes of VFO, preselector, attenuator and preamp are
 * stored and passed to an existing receiver at once, while sample rate, clock and folder wait for
 * ApplyControls. UpdateControls goes the other way, from settings to widgets, under a guard that
 * the handlers check before they write anything. The free functions at the end let other code
 * show, close, tune and refresh the panel.
 */
#include "analyser/receivers/sdr/perseus_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "analyser/common/file_checks.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

namespace {

// The preamp bit is stored inverted: cleared means on, so the check box and the option always have
// opposite values.
constexpr int kStayOnTop = 0x1, kPreampOff = 0x10;  // SDR Options
// Must stay in step with the item order of cbSampleRate_: item 0, 48.0769 kSamples/sec, is index
// 5, and item 3, 125 kSamples/sec, is index 0.
constexpr int kRateIndexOfItem[8] = {5, 6, 7, 0, 1, 2, 3, 4};
constexpr double kTestToneHz = 1000.0;

// The compensation file and the clock are handed over as places in the settings, so the base class
// reads their present values and writes changes straight back.
T_ReceiverPanelKind PerseusKind() {
  return {"PERSEUS Control Panel",
          40.0,
          40000000,
          &SdrPanels.perseusBusy,
          "keep this panel on top of main window",
          UConfig.Perseus.FftCompensationFile,
          "Spectrum Reference Files (*.ref *.REF);;SpectraVue FCF files (*.fcf *.FCF)",
          Perseus_LoadFftCompensationFile,
          Perseus_CalibrateClock,
          &MConfig.PerseusAdcClockFrequency,
          225};
}

}  // namespace

int PerseusPanel_RateIndexForItem(int item) {
  return item >= 0 && item < 8 ? kRateIndexOfItem[item] : -1;
}

// Searches the table backwards. For an unknown index the -1 leaves the combo box without a
// selection.
int PerseusPanel_ItemForRateIndex(int index) {
  for (int item = 0; item < 8; ++item)
    if (kRateIndexOfItem[item] == index) return item;
  return -1;
}

std::string PerseusPanel_BandText(int band) {
  static const char* const kBands[11] = {
      "[0]  0 .. 1.7 MHz", "[1]  1.7 .. 2.1 MHz", "[2]  2.1 .. 3 MHz",  "[3]  3  .. 4.2 MHz",
      "[4]  4.2 .. 6 MHz", "[5]  6 .. 8.4 MHz",   "[6]  8.4 .. 12 MHz", "[7]  12 .. 17 MHz",
      "[8]  17 .. 24 MHz", "[9]  24 .. 32 MHz",   "[off]  0 .. 40 MHz"};
  if (band >= 0 && band <= 10) return kBands[band];
  return "[" + std::to_string(band) + "] ??";
}

TPerseusForm::TPerseusForm(QWidget* owner) : TReceiverPanel(owner, PerseusKind()) {
  // The VFO tab has to be added first, since ShowOnTab takes 0 for it and 1 for cfg.
  BuildVfoTab();
  BuildCfgTab();
  StayOnTop((UConfig.Sdr.Options & kStayOnTop) != 0);
}

void TPerseusForm::BuildVfoTab() {
  QFormLayout* form = VfoTabLayout();
  cbPreselector_ = new QComboBox;
  cbPreselector_->setObjectName("CB_Preselector");
  cbPreselector_->addItems({"[0]  0    ..  1.7 MHz", "[1]  1.7 ..  2.1 MHz", "[2]  2.1 ..  3.0 MHz",
                            "[3]  3.0 ..  4.2 MHz", "[4]  4.2 ..  6.0 MHz", "[5]  6.0 ..  8.4 MHz",
                            "[6]  8.4 ..  12.0 MHz", "[7]  12  ..  17 MHz", "[8]  17  ..  24 MHz",
                            "[9]  24  ..  32 MHz", "[10]  OFF (40 MHz)", "[11]  AUTOMATIC"});
  form->addRow("Presel.", cbPreselector_);
  labPreselInfo_ = new QLabel("<preselector info>");
  labPreselInfo_->setObjectName("Lab_PreselInfo");
  // As plain text, a label such as "<n/a>" is shown literally and not taken for markup.
  labPreselInfo_->setTextFormat(Qt::PlainText);
  form->addRow(labPreselInfo_);
  cbAttenuator_ = new QComboBox;
  cbAttenuator_->setObjectName("CB_Attenuator");
  cbAttenuator_->addItems({"0 dB", "10 dB", "20 dB", "30 dB"});
  form->addRow("Atten.", cbAttenuator_);
  chkPreamp_ = new QCheckBox("preamp");
  chkPreamp_->setObjectName("Chk_Preamp");
  form->addRow(chkPreamp_);
  tabs_->addTab(mainTab_, "VFO");
  // The activated and clicked signals come from user action only, not from setCurrentIndex or
  // setChecked, so UpdateControls does not set off these handlers.
  connect(cbAttenuator_, &QComboBox::activated, this, [this](int item) {
    if (Updating()) return;
    // Item 2 is stored as -20; item 0 or no item gives 0.
    UConfig.Perseus.RFgain_dB = item >= 1 && item <= 3 ? -10 * item : 0;
    if (SdrReceivers.perseus != nullptr)
      SdrReceivers.perseus->SetAttenuator(UConfig.Perseus.RFgain_dB);
  });
  connect(cbPreselector_, &QComboBox::activated, this, [this](int item) {
    if (Updating()) return;
    // Items 0 to 10 are band numbers; the last item, 11, is stored as the constant for automatic
    // choice.
    UConfig.Perseus.PreselectorNr = item >= 0 && item <= 10 ? item : PERSEUS_AUTOMATIC_PRESELECTOR;
    if (SdrReceivers.perseus != nullptr)
      SdrReceivers.perseus->SetPreselector(UConfig.Perseus.PreselectorNr);
    // The label asks the receiver for its band, so it is refreshed after the new setting has been
    // passed on.
    ShowPreselectorInfo();
  });
  connect(chkPreamp_, &QCheckBox::clicked, this, [this](bool checked) {
    if (Updating()) return;
    CFG_SetOrClearBits(!checked, UConfig.Sdr.Options, kPreampOff);
    if (SdrReceivers.perseus != nullptr) SdrReceivers.perseus->SetPreamp(checked ? 1 : 0);
  });
}

void TPerseusForm::BuildCfgTab() {
  auto* form = new QFormLayout(cfgTab_);
  cbSampleRate_ = new QComboBox;
  cbSampleRate_->setObjectName("CB_SampleRate");
  cbSampleRate_->setToolTip("Sample rate (IF, output from PERSEUS)");
  cbSampleRate_->addItems({"48.0769 kSamples/sec", "96.1538 kSamples/sec", "192.31 kSamples/sec",
                           "125 kSamples/sec", "250 kSamples/sec", "500 kSamples/sec",
                           "1 MSample/sec (beware!)", "2 MSample/sec (beware!!)"});
  form->addRow(cbSampleRate_);
  form->addRow(cbStayOnTop_);
  form->addRow(cbAddVfoInDisp_);
  // Only a first text; UpdateControls replaces it with the stored clock.
  edSdrIqFrequency_->setText("80000000.0");
  AddClockRow(form, "");
  edPathToDriver_ = new QLineEdit;
  edPathToDriver_->setObjectName("Ed_PathToDriver");
  btnSelFpgaPath_ = new QPushButton("...");
  btnSelFpgaPath_->setObjectName("Btn_SelFPGAPath");
  btnSelFpgaPath_->setToolTip(
      "select path to Perseus FPGA files (*.sbs) and interface DLL (perseususb.dll)");
  auto* path = new QHBoxLayout;
  path->addWidget(edPathToDriver_);
  path->addWidget(btnSelFpgaPath_);
  form->addRow("FPGA path:", path);
  AddButtonsRow(form);
  tabs_->addTab(cfgTab_, "cfg");
  miTestTone_ = pmCfg_->addAction("Generate test tone (1 kHz above VFO frequ)");
  miTestTone_->setObjectName("MI_TestTone");
  miTestTone_->setCheckable(true);
  connect(miTestTone_, &QAction::triggered, this, [this] { ToggleTestTone(); });
  // A new rate just marks the Apply button; ApplyControls stores it.
  connect(cbSampleRate_, &QComboBox::activated, this, [this] { MustApply(); });
  connect(btnSelFpgaPath_, &QPushButton::clicked, this, [this] { SelectFpgaPath(); });
}

void TPerseusForm::UpdateControls() {
  Updating_ guard(this);
  ShowVfo(UConfig.Sdr.NcoFreqHz, true);
  cbSampleRate_->setCurrentIndex(PerseusPanel_ItemForRateIndex(UConfig.Perseus.BitstreamNr));
  // -20 dB becomes -2 and selects item 2. A gain outside 0 to -30 dB, such as +10, clears the
  // selection.
  const int attenuator = UConfig.Perseus.RFgain_dB / 10;
  cbAttenuator_->setCurrentIndex(attenuator >= -3 && attenuator <= 0 ? -attenuator : -1);
  const int preselector = UConfig.Perseus.PreselectorNr;
  cbPreselector_->setCurrentIndex(preselector >= 0 && preselector <= 11 ? preselector : -1);
  const int32_t options = UConfig.Sdr.Options;
  chkPreamp_->setChecked((options & kPreampOff) == 0);
  ShowOptions();
  StayOnTop((options & kStayOnTop) != 0);
  ShowClock(MConfig.PerseusAdcClockFrequency);
  ShowPreselectorInfo();
  const char* folder = MConfig.PerseusPathToFPGAAndDriver;
  edPathToDriver_->setText(QString::fromLatin1(folder));
  // The normal colour is taken from the panel, not from the edit field, so a field marked invalid
  // earlier gets it back once the folder exists.
  QPalette palette = edPathToDriver_->palette();
  palette.setColor(QPalette::Base, UTL_FileOrDirExists(folder) != 0
                                       ? this->palette().color(QPalette::Base)
                                       : QColor::fromRgb(kInvalidRgb));
  edPathToDriver_->setPalette(palette);
  // Cleared at the end, so PerseusPanel_TimerTick rests until the flag is raised again.
  PerseusModule.panelRefresh = 0;
}

void TPerseusForm::ApplyControls() {
  ApplyOptions();
  const int index = PerseusPanel_RateIndexForItem(cbSampleRate_->currentIndex());
  // The receiver takes the new rate when the sound thread next applies its settings.
  if (index >= 0) UConfig.Perseus.BitstreamNr = index;
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, edPathToDriver_->text().toLatin1().constData(),
              511);
  ApplyClock();
  ShowPreselectorInfo();
  ApplyDone();
}

void TPerseusForm::ShowPreselectorInfo() {
  const CPerseusCtrl* perseus = SdrReceivers.perseus.get();
  const std::string text =
      perseus != nullptr ? PerseusPanel_BandText(perseus->GetPreselectorBand()) : "<n/a>";
  labPreselInfo_->setText(QString::fromLatin1(text.c_str()));
}

// The base class comes here for typed text, digit steps and the Apply button. The setting is
// stored even when there is no receiver, and Perseus_ApplyVfo can pass it on later.
void TPerseusForm::SetVfo(long hz) {
  UConfig.Sdr.NcoFreqHz = static_cast<double>(hz);
  if (SdrReceivers.perseus != nullptr) SdrReceivers.perseus->SetVfoFrequency(hz);
  NoteVfoFrequency(hz);
}

void TPerseusForm::AboutToShowMenu() { miTestTone_->setChecked(false); }

// While TestToneFreq is set, the receiver's reader delivers a tone that far above the VFO.
void TPerseusForm::ToggleTestTone() {
  if (SdrReceivers.perseus == nullptr) return;
  UConfig.Sdr.TestToneFreq = UConfig.Sdr.TestToneFreq != 0 ? 0 : kTestToneHz;
  SdrReceivers.perseus->SetTestToneFrequency(UConfig.Sdr.TestToneFreq);
}

// The typed folder goes into the settings first, so the dialog is given what the field shows, and
// it stays there if the dialog is cancelled. A chosen folder goes only into the field and is
// stored by Apply.
void TPerseusForm::SelectFpgaPath() {
  char path[512];
  SafeStrCopy(MConfig.PerseusPathToFPGAAndDriver, edPathToDriver_->text().toLatin1().constData(),
              511);
  SafeStrCopy(path, MConfig.PerseusPathToFPGAAndDriver, sizeof path);
  if (RunBrowseForFolderDialog(this, "Select Perseus FPGA file path", path, 511))
    edPathToDriver_->setText(QString::fromLatin1(path));
}

TPerseusForm* PerseusPanel() { return SdrPanels.perseus; }

bool ShowPerseusPanel(int tab) {
  return ShowReceiverPanel(SdrPanels.perseus, SdrPanels.perseusBusy, tab);
}

void ClosePerseusPanel() { CloseReceiverPanel(SdrPanels.perseus, SdrPanels.perseusBusy); }

// Both steps are optional: without a receiver only the panel is refreshed, and without a panel
// only the receiver is tuned.
void Perseus_ApplyVfo() {
  if (SdrReceivers.perseus != nullptr) SdrReceivers.perseus->SetVfoFrequency(UConfig.Sdr.NcoFreqHz);
  if (SdrPanels.perseus != nullptr) SdrPanels.perseus->UpdateControls();
}

void PerseusPanel_TimerTick() {
  TPerseusForm* form = SdrPanels.perseus;
  // A hidden panel leaves the flag standing; showEvent calls UpdateControls when the panel
  // appears, and that clears it.
  if (form != nullptr && form->isVisible() && PerseusModule.panelRefresh.load() != 0)
    form->UpdateControls();
}
