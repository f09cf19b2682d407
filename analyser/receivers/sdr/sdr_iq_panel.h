// TSdrIqForm, "SDR-IQ / SDR-14 Control Panel": VFO, RF and IF gain, output rate, the link (USB or
// a remote address), the A/D clock and its calibration, and the ripple compensation of an SDR-14,
// SDR-IQ or SDR-IP receiver. One window, made on first show with the owner given to
// SdrPanels_SetOwner (receiver_panel.h); it edits the settings and drives the receiver through
// CSDR14Ctrl.
#pragma once

#include "analyser/receivers/sdr/receiver_panel.h"

class QComboBox;
class QPlainTextEdit;

class TSdrIqForm final : public TReceiverPanel {
 public:
  explicit TSdrIqForm(QWidget* owner);
  void UpdateControls() override;
  void ApplyControls() override;
  void SetVfo(long hz) override;

 protected:
  void StyleOnShow() override;

 private:
  void BuildMainTab();
  void BuildCfgTab();
  QComboBox* cbRfGain_;
  QComboBox* cbIfGain_;
  QPlainTextEdit* memInfo_;
  QComboBox* cbBandwidth_;
  QCheckBox* chkRemote_;
  QLineEdit* edNetAddr_;
};

// Makes the panel on first use, restores its placement, shows it on tab 0 "main" or 1 "cfg";
// gives whether it is visible.
bool ShowSdrIqPanel(int tab);
void CloseSdrIqPanel();
TSdrIqForm* SdrIqPanel();  // null until shown once
// Tunes the receiver to NcoFreqHz and hands its NCO frequency to the audio engine; 1 when the
// receiver is connected.
int SdrIq_ApplyVfo();
void SdrIq_SetVfoFrequency(int hz);
// For the main window's timer every 320 ms: refreshes a visible panel whose values changed.
void SdrIqPanel_TimerTick();
