// TPerseusForm, "PERSEUS Control Panel": VFO, preselector, attenuator and preamplifier on the
// "VFO" tab; output rate, ADC clock and its calibration, the folder of the FPGA files and the
// receiver library, and the ripple compensation on "cfg". One window, made on first show with the
// owner given to SdrPanels_SetOwner (receiver_panel.h); it edits the settings and drives the
// receiver through CPerseusCtrl.
#pragma once

#include "analyser/receivers/sdr/receiver_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TPerseusForm final : public TReceiverPanel {
 public:
  explicit TPerseusForm(QWidget* owner);
  void UpdateControls() override;
  void ApplyControls() override;
  void SetVfo(long hz) override;
  void ShowPreselectorInfo();

 protected:
  void AboutToShowMenu() override;
  bool StoresVisibleFlag() const override { return true; }

 private:
  void BuildVfoTab();
  void BuildCfgTab();
  void SelectFpgaPath();
  void ToggleTestTone();
  QComboBox* cbPreselector_;
  QLabel* labPreselInfo_;
  QComboBox* cbAttenuator_;
  QCheckBox* chkPreamp_;
  QComboBox* cbSampleRate_;
  QLineEdit* edPathToDriver_;
  QPushButton* btnSelFpgaPath_;
  QAction* miTestTone_;
};

// The item of CB_SampleRate (ascending rates) for a rate index of the bit stream table, and back;
// -1 outside 0..7.
int PerseusPanel_ItemForRateIndex(int index);
int PerseusPanel_RateIndexForItem(int item);
// The text of Lab_PreselInfo for a band (0..10), "[n] ??" for another value.
std::string PerseusPanel_BandText(int band);

// Makes the panel on first use, restores its placement, shows it on tab 0 "VFO" or 1 "cfg";
// gives whether it is visible.
bool ShowPerseusPanel(int tab);
void ClosePerseusPanel();
TPerseusForm* PerseusPanel();  // null until shown once
// Tunes the receiver to NcoFreqHz and refreshes an existing panel.
void Perseus_ApplyVfo();
// For the main window's timer every 320 ms: refreshes a visible panel whose values changed.
void PerseusPanel_TimerTick();
