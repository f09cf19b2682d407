// The "Quick Settings" menu: its user entries, the factory reset, the reassigned-spectrogram
// choices, and the prompts that the presets share.
#include "analyser/main/quick_settings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <cstdio>
#include <string>
#include <vector>

#include "analyser/audio/engine/arbitrary_waveform.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/common/widgets/list_box_dialog.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/windows/terminal_form.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/palettes.h"
#include "analyser/display/reassigned_spectrogram.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/settings_files.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/user_menu_editor.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/user_menus.h"

namespace {

// Bit in MConfig.StopBuggingMe. The prompt below both tests it and hands it to YesNo_Run with a
// pointer to that field, so the two uses have to name the same bit.
constexpr int kSilencedRateQuestion = 0x1;  // StopBuggingMe
// Upper limit for the index into the rate table. The list may end sooner, because filling stops at
// the first rate that is not positive.
constexpr int kRateTableSize = 15;
constexpr int kCentreSlot = 6;  // interpreter context slot of the entered expression

// Classifies the device named in the configuration, using both the device or driver name and the
// driver's parameter string. It does not ask whether that device is currently open.
int InputClass() {
  return CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver,
                                 MConfig.AudioInputDriverParamStr);
}

// Shared question box for this file. Qt reports Cancel when the box is closed with Escape or its
// close button, so callers compare against Yes and treat every other answer as a refusal. The text
// may hold line breaks and is converted to a QString first.
QMessageBox::StandardButton Ask(QWidget* window, const char* text) {
  QMessageBox box(QMessageBox::Question, "Audalyx", AnalyserTextToQString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, window);
  box.setObjectName("QuickSettingsQuestion");
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The circuit window owns the list-box form when it exists.
QWidget* ListBoxOwner(QWidget* window) {
  // The search starts at the top-level window, because the widget passed in may be nested deep
  // inside it. findChild descends recursively, so the circuit window need not be a direct child.
  // The pointer passed in must not be null.
  if (QWidget* circuit = window->window()->findChild<QWidget*>("CircuitForm")) return circuit;
  return window;
}

}  // namespace

// Works by exclusion: every class other than the two named here counts as a soundcard, including
// any other kind of driver the classifier can report.
bool SpecMain_IsSoundcardInput() {
  const int c = InputClass();
  return c != AUDIO_DEVICE_SDR_IQ && c != AUDIO_DEVICE_PERSEUS;
}

// Returns the answer to the yes/no question, not whether the rate changed. YESNO_YES also comes
// back when the question is silenced, in which case no list is shown and UConfig.SampleRate stays
// as it is, and when the user says yes but then cancels the list.
int SpecMain_AskChangeSampleRate(QWidget* window) {
  if (MConfig.StopBuggingMe & kSilencedRateQuestion) return YESNO_YES;
  const int rate = UConfig.SampleRate;
  char text[200];
  std::snprintf(text, sizeof text,
                "Select a different sampling rate ?\r\n\r\n Currently %d samples/second,\r\n -> "
                "max signal frequency = %d Hz .",
                rate, rate / 2);
  const int answer = YesNo_Run("Audalyx - Configuration", text, "remember this, stop bugging me",
                               &MConfig.StopBuggingMe, kSilencedRateQuestion);
  if (answer == YESNO_YES) {
    const int chosen = SpecMain_SelectSampleRate(window, rate);
    // The selector returns 0 when cancelled, and atoi gives 0 for text that is not a number. The
    // threshold rejects both, so the old rate survives.
    if (chosen > 100) UConfig.SampleRate = chosen;
  }
  return answer;
}

// Returns the chosen rate in samples per second, or 0 if the dialog was not confirmed. It stores
// nothing in the configuration itself; that is left to the caller.
int SpecMain_SelectSampleRate(QWidget* window, int preselected) {
  if (ListBoxForm == nullptr) ListBoxForm = new TListBoxForm(ListBoxOwner(window));
  std::vector<std::string> lines;
  // Stays at -1 when the preselected rate is not in the table, so no row index is claimed for it.
  int selected = -1;
  for (int i = 0; i < kRateTableSize; ++i) {
    const int rate = CFG_IndexToSampleRate(i);
    if (rate <= 0) break;
    // Taken before the push, so the size is the index this rate is about to get. With two rates
    // already listed, a match on the third gives 2.
    if (rate == preselected) selected = static_cast<int>(lines.size());
    lines.push_back(std::to_string(rate));
  }
  ListBoxForm->SetItems(lines, selected);
  char chosen[256];
  // The buffer starts out with the current rate as text. It is passed to the dialog and read back
  // afterwards as the result.
  std::snprintf(chosen, sizeof chosen, "%d", preselected);
  const int ok =
      RunListBoxDialog("Select the soundcard sampling rate",
                       "(certain cards don't work well with certain sampling rates)", 1040, chosen);
  // The form is destroyed after every run, confirmed or not, even if it already existed when this
  // function was entered. Nothing may hold on to it across this call. The result is already in the
  // local buffer, so it does not depend on the form.
  delete ListBoxForm.data();
  return ok ? std::atoi(chosen) : 0;
}

// On entry *frequency is a suggestion, and zero or a negative value means there is none. It is
// overwritten only when the dialog is confirmed; on cancel the function returns false and leaves
// both *frequency and the stored preference alone.
bool SpecMain_AskAudioCenterFreq(QWidget*, double* frequency, int helpContext) {
  double f = *frequency;
  // The suggestion is found by falling through several sources, each tried only while the value is
  // still not positive: the caller's value, the FFT centre frequency of the selected channel, the
  // digimode receive frequency converted to audio, and finally 650 Hz.
  if (f <= 0) {
    const int selected = MainObjects.Display.iSelectedChannel;
    // A negative selected channel means none is selected; channel 0 is used then, which keeps the
    // lookup from getting a negative index.
    f = UConfig.Fft[0].Params[GetFftConfigChannel(0, selected >= 0 ? selected : 0)].CenterFrequency;
  }
  if (f <= 0) f = CLI_RfToAfFrequency(0, 0, DigimodeConfig[0].fc_rx, 0);
  if (f <= 0) f = 650;
  char text[20];
  // Ten significant digits without trailing zeros: 650 appears as "650" and 1500.25 as "1500.25".
  // The length passed to the dialog is 19, leaving room for the terminator in the 20-byte buffer.
  std::snprintf(text, sizeof text, "%.10g", f);
  int remember = 0;
  if (!RunStringEditDialogEx("Audalyx", "Enter AUDIO center frequency [Hz]", "Remember this answer",
                             &remember, text, 19, helpContext)) {
    return false;
  }
  // The entry is evaluated as an expression and not parsed as a plain number, so a formula is
  // accepted too. The suggested value is passed along as the third argument.
  f = CLI_EvalExpressionString(kCentreSlot, text, f);
  if (remember) UConfig.PrefRxAudioCenterFreq = f;
  *frequency = f;
  return true;
}

// Returns true once the user has agreed and the calibration dialog has been shown, however that
// dialog was left. No and Cancel have the same effect: calibration is switched off in the
// configuration and the result is false.
bool SpecMain_AskSrCalibration(QWidget* window) {
  // A reference into the live configuration, so each assignment below takes effect there at once
  // and not in a copy.
  T_SrCalibratorConfig& c = UConfig.SrCalibrator;
  const auto answer = Ask(window,
                          "Turn on the sample rate 'calibration'\r\nusing a VLF MSK transmitter, "
                          "GPS, OCXO,\r\nor a similar reference signal ?\r\n\r\n (select a "
                          "suitable reference in the following step,\r\n  then click 'OK' to "
                          "close the SR calibration dialog)");
  if (answer != QMessageBox::Yes) {
    c.Enabled = 0;
    return false;
  }
  // An already visible calibration form is closed before the settings below change and before the
  // modal one is shown. The query does not create a form, hence the null test.
  if (TSRCalibForm* form = SRCalibForm_Existing(); form != nullptr && form->isVisible())
    form->close();
  c.Enabled = 1;
  c.ConnectTo = 1;
  c.MinRefAmpl = -80;
  c.MeasureOnly = 0;
  c.TestPulseOutput = 0;
  c.SubtractPulseFromInput = 0;
  // In parts per million: at 48000 samples/second, 50 ppm is a deviation of 2.4 samples/second.
  c.MaxOffset_ppm = 50;
  ShowSRCalibFormModal(window);
  return true;
}

// Returns false only when the file does not exist, after telling the user. True means that the
// load was started and the name was added to the recent files; it says nothing about the outcome
// of the load.
bool SpecMain_LoadProfile(QWidget* window, const char* fileName) {
  char path[600];
  // The expanded path serves the existence test and the message. Loading and the recent-files list
  // get the name as the caller gave it.
  SettingsFiles_Expand(fileName, path, sizeof path);
  if (!QFileInfo::exists(AnalyserTextToQString(path))) {
    QMessageBox box(QMessageBox::Warning, "Audalyx",
                    "Cannot find the settings file\n" + AnalyserTextToQString(path),
                    QMessageBox::Ok, window);
    box.setObjectName("QuickSettingsMessage");
    box.exec();
    return false;
  }
  LoadSettingsFile(window, fileName, 2);
  AddRecentSettingsFile(fileName);
  return true;
}

void SpecMain_LoadUserMenuEntry(QWidget* window, int index) {
  // Valid indices are zero-based, while the menu item names count from 1: index 0 belongs to
  // QSMenu_User1.
  if (index < 0 || index >= CFG_USER_DEFINED_MENUS) return;
  SpecMain_LoadProfile(window, UserMenuEntries[index].Filename);
}

// Runs each time the menu is about to open, and brings the user entries in line with the current
// table. AddQuickSettingsMenu must have created the items first, because the lookup result is used
// without a null test.
void TAudalyx::MI_QSetClick() {
  // A negative result matches no index in the loop, so no entry gets ticked.
  const int current = CFG_FindUserMenuByName();
  for (int i = 0; i < CFG_USER_DEFINED_MENUS; ++i) {
    // The name has to match the one built in AddQuickSettingsMenu, counting from 1.
    QAction* item = findChild<QAction*>(QString("QSMenu_User%1").arg(i + 1));
    const T_UserMenuEntry& e = UserMenuEntries[i];
    const bool empty = e.MenuText[0] == '\0';
    item->setText(empty ? QString("for rent #%1").arg(i + 1) : AnalyserTextToQString(e.MenuText));
    item->setStatusTip(empty ? QString() : AnalyserTextToQString(e.InfoText));
    // Copied from the status tip, so it has to follow the line that sets it.
    item->setToolTip(item->statusTip());
    item->setEnabled(!empty);
    // Set explicitly for every entry because Qt toggles a checkable action when it is clicked;
    // this replaces that state with the entry actually in use.
    item->setChecked(!empty && i == current);
  }
}

void TAudalyx::QSMenu_UserDefinedClick() {
  const int entry = CFG_FindUserMenuByName();
  // Done before the editor opens, so the configuration already holds the present window states
  // while the editor is running.
  SaveWindowStatesToConfig();
  TMenuDefForm form(this);
  // Without a current entry the form keeps its own initial number.
  if (entry >= 0) form.iMenuNumber = entry;
  form.exec();
}

void TAudalyx::QSMenu_FactorySettingsClick() {
  if (Ask(this,
          "Are you sure to restore all\r\ndefault \"factory\" settings ?\r\n (except the "
          "\"system\" settings)") != QMessageBox::Yes) {
    return;
  }
  // The defaults come first because the steps below work on the configuration: palettes, sound and
  // filter are applied from it, and the frequency range is derived from it.
  CFG_SetDefaultSettings(0, 0, 0);
  MainObjects.Display.iSelectedChannel = 0;
  SetDefaultMacroButtons();
  ShowControlPanel(true);
  fLayoutChanged |= 0x2;
  UConfig.ExpressionExport.Active = 0;
  // Every display part gets its default palette before the colour controls are refreshed and the
  // adjusted palettes are built.
  for (int c = 0; c < CFG_DISPLAY_PARTS; ++c) InitDefaultPalette(c);
  DisplayUpdateMask = 0xFFFF;
  SpecMain_UpdateColorControls();
  for (int c = 0; c < CFG_DISPLAY_PARTS; ++c) BuildAdjustedPalette(0, c);
  AdaptConfig();
  SOUND_ApplyConfig();
  FilterCtrl_ApplyConfig();
  UConfig.FftGraphFmin = 0;
  // The graph spans 0 to half the sampling rate, e.g. 0 to 24000 Hz at 48000. The rate is read
  // only now, after the configuration has been adapted and applied. Both limits must be set before
  // the frequency controls are updated further down.
  UConfig.FftGraphFmax = UConfig.SampleRate / 2;
  TestGen_ReloadArbWaveform();
  if (MainObjects.Display.UpdateFrequencyControls)
    MainObjects.Display.UpdateFrequencyControls(MainObjects.Display.iSelectedChannel, 0);
  fLayoutChanged |= 0x2;
  SpecMain_ApplyPalettes(this, 0);
}

// Ticks the choice that matches the flags, each time the submenu is about to open. By the
// captions, 3 stands for time and frequency, 1 for frequency only and 0 for the classic display.
// Any other value, such as 2, leaves all three unticked.
void TAudalyx::ReassignedSpectrograms1Click() {
  const int flags = UConfig.Display[0].ReassignmentFlags;
  findChild<QAction*>("MI_QS_UseReassignedSpectrogram")->setChecked(flags == 3);
  findChild<QAction*>("MI_QS_OnlyFreqReassigned")->setChecked(flags == 1);
  findChild<QAction*>("MI_QS_UseClassicSpectrogram")->setChecked(flags == 0);
}

void TAudalyx::MI_QS_UseReassignedSpectrogramClick() { RASp_SetMode(3); }
void TAudalyx::MI_QS_OnlyFreqReassignedClick() { RASp_SetMode(1); }
// Leaving the reassigned display bypasses RASp_SetMode and writes the two fields directly, for the
// first FFT configuration and the first display only.
void TAudalyx::MI_QS_UseClassicSpectrogramClick() {
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 2;
  UConfig.Display[0].ReassignmentFlags = 0;
}

void TAudalyx::QSMenu_PredefDigimodesClick() {
  // The settings are copied to the terminal only if it was shown and its form exists; the && order
  // keeps the form from being used otherwise.
  if (ShowTerminalForm(0, 3) && TerminalForm(0) != nullptr) TerminalForm(0)->ApplySettingsToGUI(1);
}

// Builds the menu once; MI_QSet must already exist. The static entries come from a table, the user
// entries start blank and are filled by MI_QSetClick. Object names matter here, since the refresh
// handlers find their items by them.
void TAudalyx::AddQuickSettingsMenu() {
  QMenu* m = MI_QSet;
  using H = void (TAudalyx::*)();
  const struct {
    const char* name;  // empty: a separator
    const char* caption;
    H handler;
  } items[] = {
      {"MI_TwoToneTest", "Two Tone Test (IMD3)", &TAudalyx::MI_TwoToneTestClick},
      {"MI_SINAD_Test", "SINAD Test (1 kHz)", &TAudalyx::MI_SINAD_TestClick},
      {"MI_TestSigGen", "Audio Test Signal Generator", &TAudalyx::MI_TestSigGenClick},
      {"", "", nullptr},
      {"Menu_SlowCW1", "Slow CW, 1 sec/dot", &TAudalyx::Menu_SlowCW1Click},
      {"Menu_SlowCW3", "Slow CW, 3 sec/dot", &TAudalyx::Menu_SlowCW3Click},
      {"Menu_SlowCW10", "Slow CW, 10 sec/dot", &TAudalyx::Menu_SlowCW10Click},
      {"Menu_SlowCW30", "Slow CW, 30 sec/dot", &TAudalyx::Menu_SlowCW30Click},
      {"Menu_SlowCW60", "Slow CW, 60 sec/dot", &TAudalyx::Menu_SlowCW60Click},
      {"Menu_SlowCW120", "Slow CW, 120 sec/dot", &TAudalyx::Menu_SlowCW120Click},
      {"Menu_Slow_CAL_60_4", "60 sec/step, 4 mHz resolution, with SR CAL",
       &TAudalyx::Menu_Slow_CAL_60_4Click},
      {"Menu_Slow_CAL_120_2", "120 sec/step, 2 mHz resolution, with SR CAL",
       &TAudalyx::Menu_Slow_CAL_120_2Click},
      {"Menu_Slow_CAL_600_1", "600 sec/step, 1 mHz resolution, with SR CAL",
       &TAudalyx::Menu_Slow_CAL_600_1Click},
      {"", "", nullptr},
      {"QSMenu_BroadbandSpectrumViaCiV", "Remote Spectrum Display (via CI-V, Icom)",
       &TAudalyx::QSMenu_BroadbandSpectrumViaCiVClick},
      {"QSMenu_MtHell10Hz", "MT HELL, 0.7 sec/pixel, 10 Hz BW", &TAudalyx::QSMenu_MtHell10HzClick},
      {"QSMenu_MtHell5Hz", "MT HELL, 1.5 sec/pixel, 5 Hz BW", &TAudalyx::QSMenu_MtHell5HzClick},
      {"Menu_FastCW1", "Fast Morse tape reader", &TAudalyx::Menu_FastCW1Click},
      {"MI_QS_NarrowCWFilter", "Narrow CW filter, adjustable with frequency-markers",
       &TAudalyx::MI_QS_NarrowCWFilterClick},
      {"MI_QS_ChirpRadar", "Chirp Radar Experiment", &TAudalyx::MI_QS_ChirpRadarClick},
      {"MI_QS_EbNaut_rx", "EbNaut Receiver (decimating wave file recorder)",
       &TAudalyx::MI_QS_EbNaut_rxClick},
      {"QSMenu_PredefDigimodes", "Predefined digimodes ...",
       &TAudalyx::QSMenu_PredefDigimodesClick},
      {"", "", nullptr},
      {"QSMenu_IQWater48", "SDR on stereo soundcard, broadband display, 48 kHz  sample rate",
       &TAudalyx::QSMenu_IQWater48Click},
      {"QSMenu_IQWater96", "SDR on stereo soundcard, broadband display, 96 kHz sample rate",
       &TAudalyx::QSMenu_IQWater96Click},
      {"QSMenu_IQWater48AudioOut",
       "SDR on stereo soundcard, 48 kHz sampling, downconverter, adjustable filter",
       &TAudalyx::QSMenu_IQWater48AudioOutClick},
      {"QSMenu_SdrIqWater196", "SDR-IQ, 196 kHz sampling rate, waterfall + spectrum only",
       &TAudalyx::QSMenu_SdrIqWater196Click},
      {"QSMenu_SdrIqSSB_USB", "SDR-IQ, 37 kHz sampling rate, downconverter, adjustable filter",
       &TAudalyx::QSMenu_SdrIqSSB_USBClick},
      {"QSMenu_SdrIq_VLF", "SDR-IQ, 37 kHz sampling rate, as VLF station monitor",
       &TAudalyx::QSMenu_SdrIq_VLFClick},
      {"QSMenu_PerseusIqWater500", "PERSEUS, 125 kHz sampling, downconverter, adjustable filter",
       &TAudalyx::QSMenu_PerseusIqWater500Click},
      {"QSMenu_Perseus_500kHz", "PERSEUS, 500 kHz sampling, waterfall + spectrum only",
       &TAudalyx::QSMenu_Perseus_500kHzClick},
      {"", "", nullptr},
      {"QSMenu_CDF_TwoLoops_CurrentParams", "Two loops, using current FFT parameters",
       &TAudalyx::QSMenu_CDF_TwoLoops_CurrentParamsClick},
      {"QSMenu_CDF_HybridCombi_CurrentParams", "2 loops + 1 E-field ant, current FFT params",
       &TAudalyx::QSMenu_CDF_HybridCombi_CurrentParamsClick},
      {"QSMenu_Tweeks", "Sferics and Tweeks (fast broadband waterfall)",
       &TAudalyx::QSMenu_TweeksClick},
      {"QSMenu_TweeksFiltered", "Sferics, Tweeks, Whistlers with filtered audio output",
       &TAudalyx::QSMenu_TweeksFilteredClick},
      {"QSMenu_TweeksFilteredRASpec", "Sferics, Tweeks, Whistlers, reassigned spectrogram",
       &TAudalyx::QSMenu_TweeksFilteredRASpecClick},
      {"QSM_AnimalVoices", "Animal Voices (non-scrolling medium speed waterfall)",
       &TAudalyx::QSM_AnimalVoicesClick},
      {"QSM_BatConverter", "Bat Converter (fast spectrogram + downconverter)",
       &TAudalyx::QSM_BatConverterClick},
      {"QSM_PALAOA_Mono", "simple, monophone", &TAudalyx::QSM_PALAOA_MonoClick},
      {"QSM_PALAOA_2Chn", "two channels, separate spectrograms", &TAudalyx::QSM_PALAOA_2ChnClick},
      {"QSM_PALAOA_Stereo", "stereo, cyan/red composite spectrogram",
       &TAudalyx::QSM_PALAOA_StereoClick},
      {"MI_MusicalNotes", "Logarithmic display with Musical Note Frequencies",
       &TAudalyx::MI_MusicalNotesClick},
      {"MI_BassNotes", "Bass notes only", &TAudalyx::MI_BassNotesClick},
      {"MI_AllPianoNotes", "All 88 piano key notes", &TAudalyx::MI_AllPianoNotesClick},
      {"MI_QS_ReassignedVoiceSpectrogram", "Voices (reassigned, log frequency scale)",
       &TAudalyx::MI_QS_ReassignedVoiceSpectrogramClick},
  };
  for (const auto& item : items) {
    if (item.name[0] == '\0') {
      m->addSeparator();
      continue;
    }
    // Copied into a local so that the lambda captures the member pointer by value. The table and
    // the loop reference are gone by the time the user clicks.
    const H handler = item.handler;
    AddMenuItem(m, item.name, item.caption, [this, handler] { (this->*handler)(); });
  }
  QMenu* reassigned = m->addMenu("Reassigned Spectrograms");
  reassigned->setObjectName("ReassignedSpectrograms1");
  const struct {
    const char *name, *caption;
    H handler;
  } choices[] = {{"MI_QS_UseReassignedSpectrogram", "Time- and  Frequency reassigned display",
                  &TAudalyx::MI_QS_UseReassignedSpectrogramClick},
                 {"MI_QS_OnlyFreqReassigned", "Frequency- but not time-reassigned display",
                  &TAudalyx::MI_QS_OnlyFreqReassignedClick},
                 {"MI_QS_UseClassicSpectrogram", "Classic spectrogram (not reassigned)",
                  &TAudalyx::MI_QS_UseClassicSpectrogramClick}};
  for (const auto& c : choices) {
    const H handler = c.handler;
    // The items are checkable but not grouped, so Qt does not make them exclusive; the handler
    // connected below sets all three ticks.
    AddMenuItem(reassigned, c.name, c.caption, [this, handler] {
      (this->*handler)();
    })->setCheckable(true);
  }
  connect(reassigned, &QMenu::aboutToShow, this, [this] { ReassignedSpectrograms1Click(); });
  m->addSeparator();
  for (int i = 0; i < CFG_USER_DEFINED_MENUS; ++i) {
    const std::string name = "QSMenu_User" + std::to_string(i + 1);
    // The caption is empty because it is set whenever the menu opens. The index is captured by
    // value, so each item keeps its own: i = 0 creates QSMenu_User1 and loads entry 0.
    AddMenuItem(m, name.c_str(), "", [this, i] {
      SpecMain_LoadUserMenuEntry(this, i);
    })->setCheckable(true);
  }
  // The doubled ampersand shows as a single "&"; a lone one would mark a keyboard shortcut.
  AddMenuItem(m, "QSMenu_UserDefined", "Load && Create user-def'd entries...",
              [this] { QSMenu_UserDefinedClick(); });
  AddMenuItem(m, "QSMenu_FactorySettings", "Restore all factory settings",
              [this] { QSMenu_FactorySettingsClick(); });
  // Qt menus do not show action tooltips unless this is switched on.
  m->setToolTipsVisible(true);  // the user entries' info texts
  connect(m, &QMenu::aboutToShow, this, [this] { MI_QSetClick(); });
}
