/*
 * Connects the configuration dialog to the main window's objects by filling the function pointers
 * of ConfigDlg_Peers. Startup_RegisterConfigDialogPeers remembers the main form and installs the
 * functions; these look up spectra, sound device and windows when they are called, so objects
 * created or replaced after registration are found too. Most requests to the displays set flags or
 * call an existing window, and nothing here takes ownership of a spectrum.
 */
#include "analyser/main/config_dialog_wiring.h"

#include <QPointer>
#include <QTabWidget>

#include "analyser/audio/circuit/circuit_converters.h"
#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_state.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/spectrum/freq_list_file.h"
#include "analyser/streams/windows/webstream_form.h"

namespace {

// Becomes null by itself when the form is destroyed, so no dangling pointer is passed on as the
// owner.
QPointer<TAudalyx> Owner;

void ShowCircuitMenu(const char* menu) {
  // The window is shown first, so that there is a form for the menu to pop up on.
  ShowWindowByNumber(WINDOW_CIRCUIT, 3);
  if (TCircuitForm* circuit = TCircuitForm::Existing()) circuit->PopupMenuAtMouse(menu);
}

// The calibrators' window on the page of that name.
void ShowCalibratorOnPage(const char* name) {
  ShowSRCalibForm(Owner);
  TSRCalibForm* form = SRCalibForm_Existing();
  if (form == nullptr) return;
  // Pages are found by object name, not by index, so reordering the tabs does no harm but renaming
  // a page does. With an unknown name the window stays open on its current page.
  QWidget* page = form->findChild<QWidget*>(name);
  if (page == nullptr || page->parentWidget() == nullptr) return;
  // A tab page lies in the tab widget's stack.
  if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
    tabs->setCurrentWidget(page);
}

// One of the display's spectra: 0 current, 1 long-term average, 2 peak holding (channel 0's),
// 3 reference.
T_SPECTRUM* DisplaySpectrum(int which) {
  switch (which) {
    case 0:
      return Analysis.Channels[0].pSpectrum;
    case 1:
      return CLI_LongTermAverageSpectrum(0);
    case 2:
      return SpecDispState.PeakHold[0].pNewer;
    case 3:
      return SpecDispState.pRefSpectrum;
    default:
      return nullptr;
  }
}

T_SPECTRUM** DisplaySpectra() {
  // The array is static because its address is returned. Each call refills it, so a caller that
  // keeps the address sees the pointers of the latest call.
  static T_SPECTRUM* spectra[4];
  for (int i = 0; i < 4; ++i) spectra[i] = DisplaySpectrum(i);
  return spectra;
}

// The dialog's requests as the main timer serves them.
void MainWindowRequests(int requests) {
  T_DisplayForm& d = MainObjects.Display;
  // The bits are tested independently, so one call can carry several requests. This one is added
  // to the arrange requests already pending.
  if (requests & CONFIG_REQUEST_LAYOUT) d.iArrangeRequest |= ARRANGE_RESIZE;
  if (requests & CONFIG_REQUEST_FREQ_SCALE) d.fScaleOutdated = true;
  if (requests & CONFIG_REQUEST_SPECTRUM_GRAPH) d.fGraphOutdated = true;
  if (requests & CONFIG_REQUEST_SPECTROGRAM) SpecDispState.fDisplaysOutdated = true;
}

void InputBufferInfo(int* bufferSize, int* buffers, int* percentFilled) {
  const CSound* sound = SoundDev;
  // Without a sound object the three outputs stay untouched, so the caller must give them initial
  // values.
  if (sound == nullptr) return;
  *bufferSize = sound->GetInputBufferSize();
  *buffers = sound->GetNumInputBuffers();
  *percentFilled = sound->GetInputBufferUsagePercent();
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
  p.ShowSrCalibrator = [] { ShowCalibratorOnPage("TS_SRCalibrator"); };
  p.ShowFoCalibrator = [] { ShowCalibratorOnPage("TS_FOCalibrator"); };
  // -1 stands for "no sound object".
  p.SoundAsioHandle = [] { return SoundDev != nullptr ? SoundDev->GetAudioIOHandle() : -1; };
  // Hands out the address of the live buffer, not a copy.
  p.SpectrumBuffer = [] { return &MainObjects.SpectrumBuffer; };
  p.CurrentSpectrum = [] { return Analysis.Channels[0].pSpectrum; };
  p.LoadFrequencyLists = [](const char* list) { FreqList_LoadFiles(list); };
  p.ShowWebstreamPanel = [] { Webstream_ShowPanel(); };
  p.ShowAudioLibraryControl = [](int direction) { ShowAudioIODLLControlForm(direction); };
  p.DisplaySpectra = DisplaySpectra;
  p.SourceSpectrum = [](int which) -> const T_SPECTRUM* {
    // Source 3, the reference, is refused although DisplaySpectrum knows it, because the reference
    // can't serve as its own source.
    return which >= 0 && which < 3 ? DisplaySpectrum(which) : nullptr;
  };
  p.MainWindowRequests = MainWindowRequests;
  p.RequestCircuitRedraw = [] {
    // Existing() leaves a closed circuit window closed; the request then has no effect.
    if (TCircuitForm* circuit = TCircuitForm::Existing()) circuit->ResetDisplayCache();
  };
  p.InputBufferInfo = InputBufferInfo;
  p.RedesignChannelMixers = [] {
    // Applies all converters, not just a changed one, since the request doesn't say which was
    // edited.
    for (int n = 0; n < CIRCUIT_CONVERTERS; ++n) Circuit_ApplyConverter(n);
  };
  p.RequestDfRecalc = [] { RdfState.patternDirty = true; };
  // Unlike the pattern flag above, this asks for the calibration to be loaded again; both merely
  // leave a mark in RdfState.
  p.RequestCdfReload = [] { RdfState.calibReloadRequest = 1; };
  p.AudioFileLastError = [] { return SoundModule.Audio.FileExchangeError; };
  p.ShowPerseusOptions = [] { ShowPerseusPanel(1); };
}
