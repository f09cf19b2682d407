/*
 * Builds the control panel of the SDR-IQ and SDR-14 and links its controls to the stored settings
 * and to the receiver object. Gain choices are stored and sent as soon as the user makes them,
 * while bandwidth, remote address and clock wait until the changes are applied. In the other
 * direction, settings are copied into the controls under a guard that keeps the handlers from
 * treating this as user input. The receiver may not exist, so each use of it is preceded by a null
 * test; the settings are updated either way.
 */
#include "analyser/receivers/sdr/sdr_iq_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kStayOnTop = 0x1, kRemote = 0x1000;  // SDR Options

T_ReceiverPanelKind SdrIqKind() {
  return {"SDR-IQ / SDR-14 Control Panel",
          30.0,
          33333333,
          &SdrPanels.sdrIqBusy,
          "stay on top",
          UConfig.SdrIq.FftCompensationFile,
          "SpectraVue FCF files (*.fcf *.FCF)",
          SdrIq_LoadFftCompensationFile,
          SdrIq_CalibrateClock,
          &MConfig.SdrIqAdcClockFrequency,
          224};
}

}  // namespace

TSdrIqForm::TSdrIqForm(QWidget* owner) : TReceiverPanel(owner, SdrIqKind()) {
  // The main tab must be added first: ShowSdrIqPanel counts on "main" being tab 0 and "cfg" tab 1.
  BuildMainTab();
  BuildCfgTab();
}

void TSdrIqForm::BuildMainTab() {
  QFormLayout* form = VfoTabLayout();
  cbRfGain_ = new QComboBox;
  cbRfGain_->setObjectName("CB_RF_gain");
  cbRfGain_->addItems({"+10 dB", " 0   dB", "-10 dB", "-20 dB"});
  form->addRow("RF", cbRfGain_);
  cbIfGain_ = new QComboBox;
  cbIfGain_->setObjectName("CB_IF_gain");
  cbIfGain_->addItems({"+24 dB", "+18 dB", "+12 dB", "+ 6 dB", "0 dB"});
  form->addRow("IF", cbIfGain_);
  memInfo_ = new QPlainTextEdit;
  memInfo_->setObjectName("Mem_Info");
  form->addRow(memInfo_);
  tabs_->addTab(mainTab_, "main");
  // Qt emits activated for a choice by the user, not for setCurrentIndex. The stored gain is -10
  // times the item number, so the four items give 0, -10, -20 and -30.
  connect(cbRfGain_, &QComboBox::activated, this, [this](int item) {
    if (Updating() || item < 0 || item > 3) return;
    UConfig.SdrIq.RFgain_dB = -10 * item;
    if (SdrReceivers.sdr14 != nullptr) SdrReceivers.sdr14->SetRfGain(UConfig.SdrIq.RFgain_dB);
  });
  connect(cbIfGain_, &QComboBox::activated, this, [this](int item) {
    if (Updating() || item < 0 || item > 4) return;
    // Items run from the highest gain down in steps of 6: item 0 gives 24, item 1 gives 18, item 4
    // gives 0. These are the five values SetIfGain accepts.
    UConfig.SdrIq.IFgain_dB = 24 - 6 * item;
    if (SdrReceivers.sdr14 != nullptr) SdrReceivers.sdr14->SetIfGain(UConfig.SdrIq.IFgain_dB);
  });
}

void TSdrIqForm::BuildCfgTab() {
  auto* form = new QFormLayout(cfgTab_);
  cbBandwidth_ = new QComboBox;
  cbBandwidth_->setObjectName("CB_Bandwidth");
  cbBandwidth_->addItems({"5 kHz BW,    8138 Hz sampling", "10 kHz BW,  16276 Hz sampling",
                          "25 kHz BW,  37793 Hz sampling", "50 kHz BW,  55555 Hz sampling",
                          "100 kHz BW, 111.1 kHz sampling", "150 kHz BW, 158.7 kHz sampling",
                          "190 KHz BW, 196.078 KHz sampling"});
  form->addRow("BW/ SampRate", cbBandwidth_);
  form->addRow(cbStayOnTop_);
  form->addRow(cbAddVfoInDisp_);
  AddClockRow(form, "SDR clock freq.");
  chkRemote_ = new QCheckBox("remote:");
  chkRemote_->setObjectName("Chk_Remote");
  edNetAddr_ = new QLineEdit("127.0.0.1:50000");
  edNetAddr_->setObjectName("Ed_NetAddr");
  edNetAddr_->setToolTip("IP address of external SDR-Server");
  form->addRow(chkRemote_, edNetAddr_);
  AddButtonsRow(form);
  tabs_->addTab(cfgTab_, "cfg");
  // A new bandwidth stops or restarts the receiver, so it is just marked as a pending change here
  // and takes effect in ApplyControls.
  connect(cbBandwidth_, &QComboBox::activated, this, [this] { MustApply(); });
}

void TSdrIqForm::UpdateControls() {
  // Marks the form as updating until the function returns, which the gain handlers test through
  // Updating().
  Updating_ guard(this);
  ShowVfo(UConfig.Sdr.NcoFreqHz, false);
  const int index = UConfig.SdrIq.FilterNr;
  // Filter numbers 0 to 5 are their own item and 12 is the seventh, item 6. Any other number
  // selects nothing, so the box does not show a rate that is not set. ApplyControls does the
  // reverse.
  cbBandwidth_->setCurrentIndex(index >= 0 && index <= 5 ? index : index == 12 ? 6 : -1);
  // Whole-number division cuts towards zero, so a stored -15 shows the item for -10. Values
  // outside the four items show none.
  const int rf = UConfig.SdrIq.RFgain_dB / 10;
  cbRfGain_->setCurrentIndex(rf >= -3 && rf <= 0 ? -rf : -1);
  // Only the five steps have an item (IF gain 7 shows none).
  const int ifSteps = 24 - UConfig.SdrIq.IFgain_dB;
  // An IF gain of 12 gives 12 steps and item 2; a gain of 7 gives 17, which 6 does not divide.
  const bool ifListed = ifSteps % 6 == 0 && ifSteps >= 0 && ifSteps <= 24;
  cbIfGain_->setCurrentIndex(ifListed ? ifSteps / 6 : -1);
  ShowOptions();
  chkRemote_->setChecked((UConfig.Sdr.Options & kRemote) != 0);
  edNetAddr_->setText(QString::fromLatin1(MConfig.SdrIqRemoteIPAddr));
  edSdrIqFrequency_->setText(
      QString::fromStdString(FormatDecimals(MConfig.SdrIqAdcClockFrequency, 2, 5)));
  // Cleared once the values are shown, so the timer does not refresh the panel again until
  // something sets the flag anew.
  Sdr14Module.panelRefresh = 0;
}

// The options and the remote address are stored before the receiver is restarted, so they are
// already in the settings when StartSdrIq runs.
void TSdrIqForm::ApplyControls() {
  ApplyOptions();
  CFG_SetOrClearBits(chkRemote_->isChecked(), UConfig.Sdr.Options, kRemote);
  SafeStrCopy(MConfig.SdrIqRemoteIPAddr, edNetAddr_->text().toLatin1().constData(), 40);
  const int item = cbBandwidth_->currentIndex();
  // With nothing selected the item is -1, and the stored filter number is kept.
  if (item >= 0 && item <= 6) {
    const int index = item == 6 ? 12 : item;
    // Applying other changes must not interrupt reception, so the receiver is touched only when
    // the filter number differs.
    if (index != UConfig.SdrIq.FilterNr) {
      UConfig.SdrIq.FilterNr = index;
      // A running receiver restarts with the new rate, an idle one is only stopped.
      if (SdrReceivers.sdr14 != nullptr) StartSdrIq(SdrReceivers.sdr14->IsRunning() ? 1 : 0);
    }
  }
  ApplyClock();
  ApplyDone();
}

void TSdrIqForm::SetVfo(long hz) { SdrIq_SetVfoFrequency(static_cast<int>(hz)); }

void TSdrIqForm::StyleOnShow() { StayOnTop((UConfig.Sdr.Options & kStayOnTop) != 0); }

TSdrIqForm* SdrIqPanel() { return SdrPanels.sdrIq; }

bool ShowSdrIqPanel(int tab) {
  return ShowReceiverPanel(SdrPanels.sdrIq, SdrPanels.sdrIqBusy, tab);
}

void CloseSdrIqPanel() { CloseReceiverPanel(SdrPanels.sdrIq, SdrPanels.sdrIqBusy); }

// Stores the frequency first, so it is kept for SdrIq_ApplyVfo even when no receiver exists yet.
void SdrIq_SetVfoFrequency(int hz) {
  UConfig.Sdr.NcoFreqHz = hz;
  if (SdrReceivers.sdr14 != nullptr) SdrReceivers.sdr14->SetFrequency(hz);
  NoteVfoFrequency(hz);
}

// The audio engine gets the frequency the tuning word really gives, not the one asked for, so
// SetFrequency has to come before GetNcoFrequency. Both may wait for the receiver's first answer,
// up to about 2.5 s.
int SdrIq_ApplyVfo() {
  CSDR14Ctrl* sdr = SdrReceivers.sdr14.get();
  if (sdr == nullptr) return 0;
  sdr->SetFrequency(UConfig.Sdr.NcoFreqHz);
  SoundModule.SdrNcoFrequency.store(sdr->GetNcoFrequency());
  if (SdrPanels.sdrIq != nullptr && SdrPanels.sdrIq->isVisible()) SdrPanels.sdrIq->UpdateControls();
  return sdr->IsConnected() ? 1 : 0;
}

void SdrIqPanel_TimerTick() {
  TSdrIqForm* form = SdrPanels.sdrIq;
  // While the panel is hidden the flag stays set, so the refresh is made up for at the first tick
  // after it is shown.
  if (form != nullptr && form->isVisible() && Sdr14Module.panelRefresh.load() != 0)
    form->UpdateControls();
}
