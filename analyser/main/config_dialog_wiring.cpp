#include "analyser/main/config_dialog_wiring.h"

#include <QPointer>
#include <QTabWidget>

#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/spectrum/freq_list_file.h"
#include "analyser/streams/windows/webstream_form.h"

namespace {

QPointer<TAudalyx> Owner;

void ShowCircuitMenu(const char* menu) {
  ShowWindowByNumber(WINDOW_CIRCUIT, 3);
  if (TCircuitForm* circuit = TCircuitForm::Existing()) circuit->PopupMenuAtMouse(menu);
}

void ShowSrCalibrator() {
  ShowSRCalibForm(Owner);
  TSRCalibForm* form = SRCalibForm_Existing();
  if (form == nullptr) return;
  QWidget* page = form->findChild<QWidget*>("TS_SRCalibrator");
  if (page == nullptr || page->parentWidget() == nullptr) return;
  // A tab page lies in the tab widget's stack.
  if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
    tabs->setCurrentWidget(page);
}

}  // namespace

void Startup_RegisterConfigDialogPeers(TAudalyx* form) {
  Owner = form;
  T_ConfigDlgPeers& p = ConfigDlg_Peers;
  p.ShowCircuitMenu = ShowCircuitMenu;
  p.ShowCircuitWindow = [](bool triggerMenu) {
    if (triggerMenu) {
      ShowCircuitMenu("PM_Trigger");
    } else {
      ShowWindowByNumber(WINDOW_CIRCUIT, 3);
    }
  };
  p.ShowSrCalibrator = ShowSrCalibrator;
  p.SoundAsioHandle = [] { return SoundDev != nullptr ? SoundDev->GetAudioIOHandle() : -1; };
  p.SpectrumBuffer = [] { return &MainObjects.SpectrumBuffer; };
  p.CurrentSpectrum = [] { return Analysis.Channels[0].pSpectrum; };
  p.LoadFrequencyLists = [](const char* list) { FreqList_LoadFiles(list); };
  p.ShowWebstreamPanel = [] { Webstream_ShowPanel(); };
  p.ShowAudioLibraryControl = [](int direction) { ShowAudioIODLLControlForm(direction); };
}
