#include "analyser/receivers/sdr/sdr_iq_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/vfo_follow.h"
#include "analyser/receivers/sdr/clock_calibration.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/receivers/sdr/sdr_panel_dialogs.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kStayOnTop = 0x1, kAddVfo = 0x2, kRipple = 0x8, kRemote = 0x1000;
constexpr int kHelpTopic = 224;

}  // namespace

TSdrIqForm::TSdrIqForm(QWidget* owner)
    : TReceiverPanel(owner, "SDR-IQ / SDR-14 Control Panel", 30.0, 33333333, &SdrPanels.sdrIqBusy) {
  BuildMainTab();
  BuildCfgTab();
}

void TSdrIqForm::BuildMainTab() {
  auto* form = new QFormLayout(mainTab_);
  auto* vfo = new QHBoxLayout;
  vfo->addWidget(edNcoFreq_);
  vfo->addWidget(new QLabel("MHz"));
  form->addRow("VFO", vfo);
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
  connect(cbRfGain_, &QComboBox::activated, this, [this](int item) {
    if (Updating() || item < 0 || item > 3) return;
    UConfig.SdrIq.RFgain_dB = -10 * item;
    if (SdrReceivers.sdr14 != nullptr) SdrReceivers.sdr14->SetRfGain(UConfig.SdrIq.RFgain_dB);
  });
  connect(cbIfGain_, &QComboBox::activated, this, [this](int item) {
    if (Updating() || item < 0 || item > 4) return;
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
  cbStayOnTop_ = new QCheckBox("stay on top");
  cbStayOnTop_->setObjectName("CB_StayOnTop");
  cbAddVfoInDisp_ = new QCheckBox("add VFO frequency in spectrum display");
  cbAddVfoInDisp_->setObjectName("CB_AddVfoInDisp");
  form->addRow(cbStayOnTop_);
  form->addRow(cbAddVfoInDisp_);
  edSdrIqFrequency_ = new QLineEdit;
  edSdrIqFrequency_->setObjectName("Ed_SdrIqFrequency");
  btnCalibClockFreq_ = new QPushButton("Calibrate !");
  btnCalibClockFreq_->setObjectName("Btn_CalibClockFreq");
  auto* clock = new QHBoxLayout;
  clock->addWidget(edSdrIqFrequency_);
  clock->addWidget(btnCalibClockFreq_);
  form->addRow("SDR clock freq.", clock);
  chkRemote_ = new QCheckBox("remote:");
  chkRemote_->setObjectName("Chk_Remote");
  edNetAddr_ = new QLineEdit("127.0.0.1:50000");
  edNetAddr_->setObjectName("Ed_NetAddr");
  edNetAddr_->setToolTip("IP address of external SDR-Server");
  form->addRow(chkRemote_, edNetAddr_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnApply_);
  buttons->addWidget(btnMore_);
  form->addRow(buttons);
  tabs_->addTab(cfgTab_, "cfg");
  connect(cbBandwidth_, &QComboBox::activated, this, [this] { MustApply(); });
  connect(cbStayOnTop_, &QCheckBox::clicked, this, [this] { MustApply(); });
  connect(cbAddVfoInDisp_, &QCheckBox::clicked, this, [this] { MustApply(); });
  connect(btnCalibClockFreq_, &QPushButton::clicked, this, [this] { CalibrateClock(); });
  connect(btnApply_, &QPushButton::clicked, this, [this] {
    ApplyControls();
    UpdateControls();
    SdrIq_SetVfoFrequency(static_cast<int>(UConfig.Sdr.NcoFreqHz));
  });
}

void TSdrIqForm::UpdateControls() {
  Updating_ guard(this);
  ShowVfo(UConfig.Sdr.NcoFreqHz, false);
  const int index = UConfig.SdrIq.FilterNr;
  cbBandwidth_->setCurrentIndex(index >= 0 && index <= 5 ? index : index == 12 ? 6 : -1);
  const int rf = UConfig.SdrIq.RFgain_dB / 10;
  cbRfGain_->setCurrentIndex(rf >= -3 && rf <= 0 ? -UConfig.SdrIq.RFgain_dB / 10 : -1);
  const int ifItem = (24 - UConfig.SdrIq.IFgain_dB) / 6;
  const bool ifListed = (24 - UConfig.SdrIq.IFgain_dB) % 6 == 0 && ifItem >= 0 && ifItem <= 4;
  cbIfGain_->setCurrentIndex(ifListed ? ifItem : -1);
  cbAddVfoInDisp_->setChecked((UConfig.Sdr.Options & kAddVfo) != 0);
  cbStayOnTop_->setChecked((UConfig.Sdr.Options & kStayOnTop) != 0);
  chkRemote_->setChecked((UConfig.Sdr.Options & kRemote) != 0);
  edNetAddr_->setText(QString::fromLatin1(MConfig.SdrIqRemoteIPAddr));
  edSdrIqFrequency_->setText(
      QString::fromStdString(FormatDecimals(MConfig.SdrIqAdcClockFrequency, 2, 5)));
  Sdr14Module.panelRefresh = 0;
}

void TSdrIqForm::ApplyControls() {
  int32_t& options = UConfig.Sdr.Options;
  CFG_SetOrClearBits(cbAddVfoInDisp_->isChecked(), options, kAddVfo);
  CFG_SetOrClearBits(cbStayOnTop_->isChecked(), options, kStayOnTop);
  CFG_SetOrClearBits(chkRemote_->isChecked(), options, kRemote);
  SafeStrCopy(MConfig.SdrIqRemoteIPAddr, edNetAddr_->text().toLatin1().constData(), 40);
  const int item = cbBandwidth_->currentIndex();
  if (item >= 0 && item <= 6) {
    const int index = item == 6 ? 12 : item;
    if (index != UConfig.SdrIq.FilterNr) {
      UConfig.SdrIq.FilterNr = index;
      // A running receiver restarts with the new rate, an idle one is only stopped.
      if (SdrReceivers.sdr14 != nullptr) StartSdrIq(SdrReceivers.sdr14->IsRunning() ? 1 : 0);
    }
  }
  MConfig.SdrIqAdcClockFrequency = CFG_StrToFloatDef(
      edSdrIqFrequency_->text().toLatin1().constData(), MConfig.SdrIqAdcClockFrequency);
  ApplyDone();
}

void TSdrIqForm::SetVfo(long hz) { SdrIq_SetVfoFrequency(static_cast<int>(hz)); }

void TSdrIqForm::AboutToShowMenu() {
  miUseRipple_->setChecked((UConfig.Sdr.Options & kRipple) != 0);
  const std::string text =
      "Select FFT compensation file (" + PanelFileNameOnly(UConfig.SdrIq.FftCompensationFile) + ")";
  miSelectFile_->setText(QString::fromLatin1(text.c_str()));
}

void TSdrIqForm::ToggleRippleCompensation() {
  UConfig.Sdr.Options ^= kRipple;
  if (UConfig.SdrIq.FftCompensationFile[0] != '\0')
    SdrIq_LoadFftCompensationFile(UConfig.SdrIq.FftCompensationFile);
}

void TSdrIqForm::SelectCompensationFile() {
  const std::string chosen =
      PanelChooseCompensationFile(this, UConfig.SdrIq.FftCompensationFile,
                                  "SpectraVue FCF files (*.fcf *.FCF)", "fcf", kHelpTopic);
  if (chosen.empty()) return;
  SafeStrCopy(UConfig.SdrIq.FftCompensationFile, chosen.c_str(), 255);
  SdrIq_LoadFftCompensationFile(UConfig.SdrIq.FftCompensationFile);
}

void TSdrIqForm::CalibrateClock() {
  const double n = SdrIq_CalibrateClock(PanelPrompt(this, kHelpTopic), PanelConfirm(this));
  if (n > 0) edSdrIqFrequency_->setText(QString::fromStdString(FormatDecimals(n, 1, 3)));
}

TSdrIqForm* SdrIqPanel() { return SdrPanels.sdrIq; }

bool ShowSdrIqPanel(int tab) {
  SdrPanels.sdrIqBusy = true;
  UConfig.Sdr.Window.Visible = 1;
  if (SdrPanels.sdrIq == nullptr) {
    SdrPanels.sdrIq = new TSdrIqForm(SdrPanels.owner);
    SdrPanels.sdrIq->RestorePlacement();
  }
  TSdrIqForm* form = SdrPanels.sdrIq;
  form->show();
  form->SelectTab(tab);
  form->StayOnTop((UConfig.Sdr.Options & kStayOnTop) != 0);
  SdrPanels.sdrIqBusy = false;
  return form->isVisible();
}

void CloseSdrIqPanel() {
  if (SdrPanels.sdrIq == nullptr) return;
  SdrPanels.sdrIqBusy = true;
  if (SdrPanels.sdrIq->isVisible()) SdrPanels.sdrIq->close();
  delete SdrPanels.sdrIq;
  SdrPanels.sdrIq = nullptr;
  SdrPanels.sdrIqBusy = false;
}

void SdrIq_SetVfoFrequency(int hz) {
  UConfig.Sdr.NcoFreqHz = hz;
  if (SdrReceivers.sdr14 != nullptr) SdrReceivers.sdr14->SetFrequency(hz);
  NoteVfoFrequency(hz);
}

int SdrIq_ApplyVfo() {
  CSDR14Ctrl* sdr = SdrReceivers.sdr14.get();
  if (sdr == nullptr) return 0;
  sdr->SetFrequency(UConfig.Sdr.NcoFreqHz);
  SOUND_SdrNcoFrequency.store(sdr->GetNcoFrequency());
  if (SdrPanels.sdrIq != nullptr && SdrPanels.sdrIq->isVisible()) SdrPanels.sdrIq->UpdateControls();
  return sdr->IsConnected() ? 1 : 0;
}

void SdrIqPanel_TimerTick() {
  TSdrIqForm* form = SdrPanels.sdrIq;
  if (form != nullptr && form->isVisible() && Sdr14Module.panelRefresh.load() != 0)
    form->UpdateControls();
}
