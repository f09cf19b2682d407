// The popup menus of the circuit window: their items, the captions set when they pop up, and
// what each item changes.
#include <QAction>
#include <QMenu>
#include <cmath>

#include "analyser/audio/circuit/circuit_controls.h"
#include "analyser/audio/circuit/circuit_converters.h"
#include "analyser/audio/circuit/circuit_devices.h"
#include "analyser/audio/circuit/circuit_params.h"
#include "analyser/audio/circuit/circuit_sources.h"
#include "analyser/audio/circuit/circuit_taps.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/audio/circuit/window/circuit_form_text.h"
#include "analyser/audio/engine/chain_readings.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_stages.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_blackbox.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/widgets/mouse_position.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/window_placement.h"

namespace {

// Builds the popup menus once, refreshes their captions and check marks just before they appear,
// and carries out the chosen item. Item and Sub file each entry by name in items_, and the Prepare
// methods use those names to write current settings and readings into it. PopupAt picks the
// Prepare method from the menu's own name. Actions change the shared UConfig, open an editor or a
// dialog, or call optional peer functions that are tested for null first. The on/off and mixer
// menus serve several components, so onOffId_ or mixerIndex_ must be set before they pop up.
T_UserConfig& U() { return UConfig; }

QString Quoted(const std::string& s) { return "\"" + QString::fromLatin1(s.c_str()) + "\""; }

QString EngineeringValue(double v, const char* unit) {
  char text[32];
  UTL_FormatFloatWithName(text, 4, UNIT_FORMAT_BLANK, unit, v);
  return text;
}

}  // namespace

// Adds an entry and files it under its name, which must be unique across all menus since items_ is
// shared. Without an action the entry is a plain line of text, as with Menu_LOfrequency. The
// returned QAction lets the caller set more properties.
QAction* TCircuitForm::Item(QMenu* menu, const char* name, const char* caption,
                            std::function<void()> action) {
  QAction* a = menu->addAction(QString::fromLatin1(caption));
  a->setObjectName(name);
  items_.insert(name, a);
  // With this as context object, Qt drops the connection when the form is destroyed, so an action
  // that captured the form is not called afterwards.
  if (action) connect(a, &QAction::triggered, this, [action] { action(); });
  return a;
}

// What is filed in items_ is the action that opens the submenu, not the submenu itself. SetCaption
// and SetChecked can thus treat its title line like any other entry. The menu gets the suffix
// _Menu to keep the two object names apart.
QMenu* TCircuitForm::Sub(QMenu* menu, const char* name, const char* caption) {
  QMenu* sub = menu->addMenu(QString::fromLatin1(caption));
  sub->setObjectName(QString(name) + "_Menu");
  QAction* a = sub->menuAction();
  a->setObjectName(name);
  items_.insert(name, a);
  return sub;
}

// A name that is not in items_ yields a null pointer and the call does nothing. A misspelt name
// therefore shows up only as a caption that never changes; the same holds for SetChecked and
// SetEnabled.
void TCircuitForm::SetCaption(const char* item, const QString& caption) {
  if (QAction* a = items_.value(item)) a->setText(caption);
}

void TCircuitForm::SetChecked(const char* item, bool checked) {
  if (QAction* a = items_.value(item)) {
    // Entries are created without a check box, so the action is made checkable before the mark is
    // set. Setting the mark does not emit triggered, which means that a refresh does not run the
    // entry's action.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

void TCircuitForm::SetEnabled(const char* item, bool enabled) {
  if (QAction* a = items_.value(item)) a->setEnabled(enabled);
}

void TCircuitForm::Popup(QMenu* menu) {
  int x = 0, y = 0;
  // Without a usable mouse position there is no sensible place for the menu, so nothing is shown
  // and no caption is refreshed.
  if (menu == nullptr || GetMousePosIfDesktopActive(&x, &y) == 0) return;
  PopupAt(menu, QPoint(x, y));
}

void TCircuitForm::PopupMenuAtMouse(const char* name) { Popup(menus_.value(name)); }

// Refreshes the menu according to its object name and then shows it at a point in screen
// coordinates. A menu whose name is not in the chain is shown as it is; Popup_OnOff, for one, gets
// its captions from Popup_On_Off_Show beforehand.
void TCircuitForm::PopupAt(QMenu* menu, QPoint global) {
  if (menu == nullptr) return;
  const QString name = menu->objectName();
  if (name == "Popup_ADC")
    PrepareAdcMenu();
  else if (name == "Popup_DAC")
    PrepareDacMenu();
  else if (name == "Popup_PreProc")
    PreparePreProcMenu();
  else if (name == "Popup_FreqMixer")
    PrepareFreqMixerMenu();
  else if (name == "PM_Trigger")
    PrepareTriggerMenu();
  else if (name == "PM_PttVox")
    PreparePttVoxMenu();
  else if (name == "PM_Counter")
    PrepareCounterMenu();
  // popup returns at once and the chosen action runs later from the event loop. Members that the
  // actions read, such as mixerIndex_, have to keep their value until then.
  menu->popup(global);
}

void TCircuitForm::BuildMenus() {
  // Creates a menu owned by the form and files it in menus_, where PopupMenuAtMouse looks it up.
  // Name and key must agree, because PopupAt goes by the object name.
  auto menu = [this](const char* name) {
    QMenu* m = new QMenu(this);
    m->setObjectName(name);
    menus_.insert(name, m);
    return m;
  };
  QMenu* main = menu("PopupMenu1");
  Item(main, "Menu_StayOnTop", "Stay on top", [this] {
    // Qt flips a checkable action before it emits triggered, so isChecked already gives the new
    // state. The window is switched first and the choice is then stored in the configuration.
    const bool on = items_.value("Menu_StayOnTop")->isChecked();
    StayOnTop(on);
    UConfig.CircuitForm.FormStyle = on ? FORM_STYLE_STAY_ON_TOP : FORM_STYLE_NORMAL;
  })->setCheckable(true);
  Item(main, "Help1", "Help", [] { HELP_ShowHelpContext(900); });
  QMenu* slider = menu("Popup_ValueSlider1");
  Item(slider, "Pop_MinScrollRange", "Min = ", [this] { EditSliderRange(false); });
  Item(slider, "Pop_MaxScrollRange", "Max = ", [this] { EditSliderRange(true); });
  QMenu* onOff = menu("Popup_OnOff");
  // Ends the use of the menu by clearing the component id; the entries of this menu call it after
  // their work. If the menu is closed without a choice the old id stays, which does no more than
  // wait for the next Popup_On_Off_Show to replace it.
  auto endOnOff = [this] { onOffId_ = -1; };
  Item(onOff, "Pop_OnOff_NameOrSettings", "...", [this, endOnOff] {
    // Only component 50 leads to a settings page. For other ids the entry just shows the name and
    // ends the menu.
    if (onOffId_ == 50 && CircuitForm_Peers.ShowConfigDialog != nullptr)
      CircuitForm_Peers.ShowConfigDialog("Spectrum (1)");
    endOnOff();
  });
  Item(onOff, "Pop_OnOff_Status", "Status: ", endOnOff);
  // Ids 50 and 51 map to Display[0] and Display[1] by subtracting 50. Ids 52 and 53 share one
  // switch, the Active flag of the scope, so turning off either turns off both. Other ids change
  // nothing.
  auto turn = [this, endOnOff](int on) {
    if (onOffId_ == 50 || onOffId_ == 51) U().Display[onOffId_ - 50].SpectrumActive = on;
    if (onOffId_ == 52 || onOffId_ == 53) U().TDScope.Active = on;
    endOnOff();
  };
  Item(onOff, "Pop_TurnOn", "Turn ON", [turn] { turn(1); });
  Item(onOff, "Pop_TurnOff", "Turn OFF", [turn] { turn(0); });
  Item(onOff, "Pop_FindWindow", "Find window", [this, endOnOff] {
    const T_CircuitFormPeers& p = CircuitForm_Peers;
    if (onOffId_ == 50 && p.ShowMainWindow != nullptr) p.ShowMainWindow();
    if (onOffId_ == 51 && p.ShowSecondSpectrogram != nullptr) p.ShowSecondSpectrogram();
    if ((onOffId_ == 52 || onOffId_ == 53) && p.ShowScopeWindow != nullptr) p.ShowScopeWindow();
    endOnOff();
  });
  BuildAdcDacMenus();
  BuildPreProcMenu();
  BuildFreqMixerMenu();
  BuildConsumerMenus();
  BuildBlackBoxMenu();
}

// The id is stored before the menu appears because the entries read it when they are clicked. Name
// and state are read now, so an open menu does not follow later changes.
void TCircuitForm::Popup_On_Off_Show(int id) {
  onOffId_ = id;
  SetCaption("Pop_OnOff_NameOrSettings", QString(Circuit_ComponentName(id)) + "...");
  SetCaption("Pop_OnOff_Status", QString("Status: ") + GetComponentStateText(id));
  Popup(menus_.value("Popup_OnOff"));
}

// ---- input and output ---------------------------------------------------------------------

void TCircuitForm::BuildAdcDacMenus() {
  QMenu* adc = new QMenu(this);
  adc->setObjectName("Popup_ADC");
  menus_.insert("Popup_ADC", adc);
  // Opens the settings dialog at the named page, or does nothing if no dialog function is
  // registered. It captures nothing, so the entries can keep their own copies of it.
  auto config = [](const char* page) {
    if (CircuitForm_Peers.ShowConfigDialog != nullptr) CircuitForm_Peers.ShowConfigDialog(page);
  };
  // Decides on the page at the time of the click: the server page if the configured device is a
  // stream or if the sound module currently reads from an AD server, otherwise the general audio
  // page.
  auto inputPage = [] {
    return CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, nullptr) ==
                       AUDIO_DEVICE_STREAM ||
                   SoundModule.InputKind.load() == SOUND_IN_AD_SERVER
               ? "AD/DA Server"
               : "Audio I/O";
  };
  Item(adc, "Menu_ADC_ConfigureInput", "Configure input",
       [config, inputPage] { config(inputPage()); });
  // Flips the input flag and then hands over both flags, so that the output setting is passed
  // along unchanged. The diagram is redrawn last, when the new source has been selected. The DAC
  // entry below does the same for the output flag.
  Item(adc, "Menu_ADC_Enabled", "Enabled", [this] {
    T_SoundThreadConfig& s = U().SoundThread;
    s.StartSoundInput = s.StartSoundInput ? 0 : 1;
    SelectInputSource(static_cast<uint8_t>(s.StartSoundInput),
                      static_cast<uint8_t>(s.StartSoundOutput));
    UpdateDiagram();
  });
  // This entry opens the settings page instead of changing the channel count. The click still
  // flips its check mark, but PrepareAdcMenu sets the mark again from ADC_Channels before the next
  // display.
  Item(adc, "Menu_ADC_StereoMode", "Stereo", [config] { config("Audio I/O"); });
  Item(adc, "Menu_ADCSampleRate", "Nominal ADC Sample Rate", [config] { config("Audio I/O"); });
  // The preprocessor menu has an entry for this same flag, so a change made in one menu shows up
  // in the other.
  Item(adc, "Menu_ADC_SwapChannels", "Swap channels",
       [] { U().SoundThread.IQInputSwapChannels = U().SoundThread.IQInputSwapChannels ? 0 : 1; });
  Item(adc, "Menu_ADC_IQAdjustEnable", "I/Q adjustment enable",
       [] { U().SoundThread.IQInputAdjustEnable = U().SoundThread.IQInputAdjustEnable ? 0 : 1; });
  Item(adc, "Menu_ADC_IQ_GainAdjust", "I/Q adjustment: balance",
       [this] { EditParameter(232, -1); });
  Item(adc, "Menu_ADC_IQ_PhaseAdjust", "I/Q adjustment: phase", [this] { EditParameter(233, -1); });
  Item(adc, "Menu_ADC_Help", "Help", [] { HELP_ShowHelpContext(220); });
  Item(adc, "MI_ADC_ErrorMessage", "Last error", [this] {
    // The text is looked up when the entry is clicked, so it is the latest one stored. Without a
    // search function, found is false and the debug window opens on page 3 instead of page 1.
    const bool found = CircuitForm_Peers.ErrorHistoryFindAndSelect != nullptr &&
                       CircuitForm_Peers.ErrorHistoryFindAndSelect(adcErrorText_.c_str());
    if (CircuitForm_Peers.DebugWindowShowPage != nullptr)
      CircuitForm_Peers.DebugWindowShowPage(found ? 1 : 3);
  });
  QMenu* dac = new QMenu(this);
  dac->setObjectName("Popup_DAC");
  menus_.insert("Popup_DAC", dac);
  Item(dac, "MI_ConfigureOutput", "Configure output", [config] {
    config(SoundModule.OutputKind.load() == SOUND_OUT_DA_SERVER ? "AD/DA Server" : "Audio I/O");
  });
  Item(dac, "MI_DAC_Enable", "Enabled", [this] {
    T_SoundThreadConfig& s = U().SoundThread;
    s.StartSoundOutput = s.StartSoundOutput ? 0 : 1;
    SelectInputSource(static_cast<uint8_t>(s.StartSoundInput),
                      static_cast<uint8_t>(s.StartSoundOutput));
    UpdateDiagram();
  });
  Item(dac, "Menu_DACSampleRate", "Nominal DAC Sample Rate", [config] { config("Audio I/O"); });
  Item(dac, "MI_DAC_ErrorMessage", "Last error", [this] {
    const bool found = CircuitForm_Peers.ErrorHistoryFindAndSelect != nullptr &&
                       CircuitForm_Peers.ErrorHistoryFindAndSelect(dacErrorText_.c_str());
    // In contrast to the ADC entry, the debug window is opened here only if the message was found
    // in the history.
    if (found && CircuitForm_Peers.DebugWindowShowPage != nullptr)
      CircuitForm_Peers.DebugWindowShowPage(1);
  });
}

void TCircuitForm::PrepareAdcMenu() {
  const T_SoundThreadConfig& s = U().SoundThread;
  SetCaption("Menu_ADC_ConfigureInput",
             "Configure input (currently from " + Quoted(Circuit_InputDescription(20)) + ") ..");
  SetChecked("Menu_ADC_Enabled", s.StartSoundInput != 0);
  SetChecked("Menu_ADC_StereoMode", s.ADC_Channels > 1);
  // The rate is rounded to whole samples per second for display, so 47999.6 would read 48000.
  SetCaption("Menu_ADCSampleRate", QString("Nominal ADC Sample Rate = %1 S/sec")
                                       .arg(std::lround(SOUND_GetNominalSampleRate(TAP_L0))));
  SetChecked("Menu_ADC_SwapChannels", s.IQInputSwapChannels != 0);
  SetChecked("Menu_ADC_IQAdjustEnable", s.IQInputAdjustEnable != 0);
  SetCaption("Menu_ADC_IQ_GainAdjust",
             "I/Q adjustment: balance corr. = " + FormatFloat("#0.000", s.IQAdjustBalance) + " %");
  SetCaption("Menu_ADC_IQ_PhaseAdjust",
             "I/Q adjustment: phase offset = " + FormatFloat("0.000", s.IQAdjustPhase) + "\u00B0");
}

void TCircuitForm::PrepareDacMenu() {
  // The output kind is read once, so that the whole test below works on one value even if the
  // sound thread changes it meanwhile.
  const int kind = SoundModule.OutputKind.load();
  SetCaption("MI_ConfigureOutput",
             "Configure output (currently to " + Quoted(Circuit_OutputDescription(20)) + ") ..");
  // The check mark needs both the user's flag and one of the four listed output kinds. With
  // StartSoundOutput = 1 and kind 4, for example, the entry stays unchecked.
  SetChecked("MI_DAC_Enable", U().SoundThread.StartSoundOutput != 0 &&
                                  (kind == 2 || kind == 3 || kind == 5 || kind == 11));
  SetCaption("Menu_DACSampleRate", QString("Nominal DAC Sample Rate = %1 S/sec")
                                       .arg(std::lround(SOUND_GetNominalSampleRate(TAP_L6))));
}

// ---- preprocessor and frequency converters -------------------------------------------------

void TCircuitForm::BuildPreProcMenu() {
  QMenu* m = new QMenu(this);
  m->setObjectName("Popup_PreProc");
  menus_.insert("Popup_PreProc", m);
  // Opens the calibrator on its sampling rate page if that function is registered. The headline
  // passes false for drop and the Resample entry passes true.
  auto calibrator = [](bool drop) {
    if (CircuitForm_Peers.ShowCalibrator != nullptr)
      CircuitForm_Peers.ShowCalibrator("Sampling Rate Detector", drop);
  };
  // The headline reacts only while the input is being resampled; with mode 0 a click has no
  // effect.
  Item(m, "MI_PrePro_Headline", "Input Preprocessor", [calibrator] {
    if (U().SrCalibrator.ResampleInputMode > 0) calibrator(false);
  });
  Item(m, "MI_PrePro_SwapLR", "Swap L/R",
       [] { U().SoundThread.IQInputSwapChannels = U().SoundThread.IQInputSwapChannels ? 0 : 1; });
  QMenu* shift = Sub(m, "MI_PrePro_ShiftFreq", "Shift Freq");
  // Only bit 0 of the flags stands for the frequency shift, and the other bits are kept: flags of
  // 5 become 4 here, and the On entry makes 5 of them again.
  Item(shift, "MI_PrePro_FreqShiftOff", "Off", [] { U().InputPreprocFlags &= ~1; });
  Item(shift, "MI_PrePro_FreqShiftOn", "On", [] { U().InputPreprocFlags |= 1; });
  Item(shift, "MI_PrePro_SetFreqShift", "Set frequency ..", [this] { EditParameter(234, -1); });
  QMenu* dec = Sub(m, "MI_PrePro_DecimateBy", "Decimate by");
  const struct {
    const char* name;
    int divisor;
  } divisors[] = {{"MI_PrePro_DecBy1", 1},
                  {"MI_PrePro_DecBy2", 2},
                  {"MI_PrePro_DecBy4", 4},
                  {"MI_PrePro_DecBy8", 8},
                  {"MI_PrePro_DecBy16", 16}};
  // The divisor is copied into the action because the table is local to this method and gone by
  // the time of the click. The caption bytes need to last only until Item has made its own string
  // from them.
  for (const auto& d : divisors)
    Item(dec, d.name, QString::number(d.divisor).toLatin1().constData(),
         [n = d.divisor] { U().SampleRateDivisor = n; });
  Item(m, "MI_PrePro_Resample", "Resample", [calibrator] { calibrator(true); });
  Item(m, "MI_PreProc_Help", "Help", [] { HELP_ShowHelpContext(905); });
}

void TCircuitForm::PreparePreProcMenu() {
  const T_UserConfig& u = U();
  SetChecked("MI_PrePro_SwapLR", u.SoundThread.IQInputSwapChannels != 0);
  SetChecked("MI_PrePro_ShiftFreq", (u.InputPreprocFlags & 1) != 0);
  // Below 2 there is no decimation, and the caption then says that shifting is impossible,
  // whatever the flag holds. From 2 upwards the caption gives the shift frequency, with (OFF)
  // added while bit 0 is clear.
  if (u.SampleRateDivisor < 2) {
    SetCaption("MI_PrePro_ShiftFreq", "Frequency shift : impossible without decimation");
    // With resampling off the ratio is shown as 1 without asking the resampler, so the caption
    // does not depend on its current state.
    const double ratio =
        u.SrCalibrator.ResampleInputMode < 1 ? 1.0 : SOUND_GetInputResamplerRatio();
    SetCaption("MI_PrePro_DecimateBy", "Resample/decimate by " + FormatFloat("#0.00####", ratio));
    SetChecked("MI_PrePro_DecimateBy", false);
  } else {
    SetCaption("MI_PrePro_ShiftFreq", "Shift Freq down by " +
                                          FormatFloat("##0.0###", u.InputPreprocNCOFreq) + " Hz" +
                                          ((u.InputPreprocFlags & 1) == 0 ? "  (OFF)" : ""));
    SetCaption("MI_PrePro_DecimateBy", QString("Decimate by %1").arg(u.SampleRateDivisor));
    SetChecked("MI_PrePro_DecimateBy", true);
  }
  const int mode = u.SrCalibrator.ResampleInputMode;
  // A disabled calibrator takes precedence over the mode: Enabled = 0 with mode 2 reads
  // "disabled". A mode outside 0 to 2 is shown with its number, so mode 3 reads "? mode 3 ?".
  const QString state = u.SrCalibrator.Enabled == 0 ? "disabled"
                        : mode == 0                 ? "off"
                        : mode == 1                 ? "all except sync-input"
                        : mode == 2                 ? "enabled"
                                                    : QString("? mode %1 ?").arg(mode);
  SetCaption("MI_PrePro_Resample", "Resample (by SR calib) : " + state);
}

// Stores the mode chosen in the menu and brings it into effect. The configuration is written
// first, then the change is announced, and the converter is applied last.
void TCircuitForm::MixerModeItem(int mode) {
  T_CircuitConfig& c = U().Circuit;
  if (mode == 5) {
    c.Mixers[0].MixerSideband = 5;
    c.Mixers[1].MixerSideband = 5;
    c.FreqCvtSameLO = 1;
    c.FreqCvtQuadLO = 1;
    ConfigChanged(4);
    ApplyConverter(0);
    ApplyConverter(1);
    return;
  }
  c.Mixers[mixerIndex_].MixerSideband = mode;
  ConfigChanged(4);
  ApplyConverter(mixerIndex_);
}

void TCircuitForm::AskHilbertLength() {
  int length = U().Circuit.MixerHilbertLength;
  // The dialog works on a local copy, so a cancel leaves the configuration as it was. The range in
  // the prompt is only text; the answer goes through Circuit_HilbertLengthFromAnswer before it is
  // stored.
  if (!RunIntEditDialog("Set Hilbert FIR length", "(37..201)", &length, 900)) return;
  U().Circuit.MixerHilbertLength = Circuit_HilbertLengthFromAnswer(length);
  // Both converters share the one filter length, so both are applied again, not just the one whose
  // menu was open.
  ApplyConverter(0);
  ApplyConverter(1);
}

void TCircuitForm::BuildFreqMixerMenu() {
  // One menu serves both channels. Its actions read mixerIndex_ when they are clicked, not when
  // the menu is built, so they follow the channel last selected.
  QMenu* m = new QMenu(this);
  m->setObjectName("Popup_FreqMixer");
  menus_.insert("Popup_FreqMixer", m);
  Item(m, "Menu_MixerAndOscillator", "Mixer and Oscillator..", [] { HELP_ShowHelpContext(710); });
  Item(m, "Menu_MixerEnable", "Enabled", [this] {
    // The reference points into the configuration, so flipping it changes the stored setting
    // directly. DC reject below uses the same steps.
    int32_t& on = U().Circuit.Mixers[mixerIndex_].FreqMixerEnabled;
    on = on ? 0 : 1;
    ConfigChanged(4);
    ApplyConverter(mixerIndex_);
  });
  Item(m, "Menu_MixDcReject", "DC reject", [this] {
    int32_t& on = U().Circuit.Mixers[mixerIndex_].MixerDcReject;
    on = on ? 0 : 1;
    ConfigChanged(4);
    ApplyConverter(mixerIndex_);
  });
  Item(m, "Menu_LOfrequency", "LO freq=");
  // The numbers are the values stored in MixerSideband. They must match the order of the names in
  // PrepareFreqMixerMenu, which finds the checked entry by its index.
  const struct {
    const char* name;
    const char* caption;
    int mode;
  } modes[] = {{"Menu_MixBothBands", "Both bands (DSB)", 0},
               {"Menu_MixLSBOnly", "LSB only, up", 1},
               {"Menu_MixUSBOnly", "USB only, up", 2},
               {"Menu_MixLSBdown", "LSB, down", 3},
               {"Menu_MixUSBdown", "USB, down", 4},
               {"Menu_MixComplex", "Complex multiplier (L=I, R=Q)", 5}};
  for (const auto& mode : modes)
    Item(m, mode.name, mode.caption, [this, n = mode.mode] { MixerModeItem(n); });
  Item(m, "Menu_MixerHilbertLength", "Hilbert FIR length", [this] { AskHilbertLength(); });
  Item(m, "MI_SameLO", "Same LO for both channels", [this] {
    U().Circuit.FreqCvtSameLO = U().Circuit.FreqCvtSameLO ? 0 : 1;
    ConfigChanged(4);
  });
  Item(m, "MI_QuadLO", "Quadrature LO", [this] {
    U().Circuit.FreqCvtQuadLO = U().Circuit.FreqCvtQuadLO ? 0 : 1;
    ConfigChanged(4);
  });
  // Slider parameter 1 belongs to the left oscillator and 2 to the right one.
  Item(m, "Pop_ConnectVfoToSlider1", "Connect to slider",
       [this] { ConnectSlider(mixerIndex_ == 0 ? 1 : 2); });
}

void TCircuitForm::PrepareFreqMixerMenu() {
  // The index is checked before it is used to reach into Mixers. An unknown channel is mentioned
  // in the headline and then replaced by the left one, so the actions chosen afterwards also work
  // on an existing mixer.
  if (mixerIndex_ != 0 && mixerIndex_ != 1) {
    SetCaption("Menu_MixerAndOscillator", "Mixer and Oscillator for unknown channel..");
    mixerIndex_ = 0;
  } else {
    SetCaption("Menu_MixerAndOscillator", mixerIndex_ == 0
                                              ? "Mixer and Oscillator for LEFT channel.."
                                              : "Mixer and Oscillator for RIGHT channel..");
  }
  const T_CircuitConfig& c = U().Circuit;
  const T_FreqMixerConfig& mixer = c.Mixers[mixerIndex_];
  // The mark and the LO frequency below come from the running converter, whereas the entry itself
  // flips the configured flag. The menu thus shows what is in effect rather than what was asked
  // for.
  SetChecked("Menu_MixerEnable", Circuit_RunningConverterOn(mixerIndex_));
  SetChecked("Menu_MixDcReject", mixer.MixerDcReject != 0);
  SetCaption(
      "Menu_LOfrequency",
      "LO freq=" + FormatFloat("#####0.0###", Circuit_RunningLoFrequency(mixerIndex_)) + " Hz");
  const char* modes[] = {"Menu_MixBothBands", "Menu_MixLSBOnly", "Menu_MixUSBOnly",
                         "Menu_MixLSBdown",   "Menu_MixUSBdown", "Menu_MixComplex"};
  // The six entries behave like a radio group: with MixerSideband = 3 only the fourth,
  // Menu_MixLSBdown, is checked and the marks of the others are removed.
  for (int i = 0; i < 6; ++i) SetChecked(modes[i], mixer.MixerSideband == i);
  SetCaption("Menu_MixerHilbertLength",
             QString("Hilbert FIR length = %1").arg(c.MixerHilbertLength));
  // The length can be edited in every mode but 0, where both sidebands are kept.
  SetEnabled("Menu_MixerHilbertLength", mixer.MixerSideband != 0);
  SetChecked("MI_SameLO", c.FreqCvtSameLO != 0);
  // The quadrature option is open only while both channels share an oscillator. Its check mark
  // below still shows the stored flag even when the entry is greyed out.
  SetEnabled("MI_QuadLO", c.FreqCvtSameLO != 0);
  SetChecked("MI_QuadLO", c.FreqCvtQuadLO != 0);
}

// ---- trigger, PTT/VOX, counter ---------------------------------------------------------------

void TCircuitForm::BuildConsumerMenus() {
  QMenu* t = new QMenu(this);
  t->setObjectName("PM_Trigger");
  menus_.insert("PM_Trigger", t);
  Item(t, "MI_TrigMod", "Universal Trigger", [] { HELP_ShowHelpContext(760); });
  Item(t, "MI_TrigUsedBy", "Used by : ");
  QMenu* mode = Sub(t, "MI_TrigMode", "Mode     : ");
  Item(mode, "MI_TrigNormal", "NORMAL", [] { U().Circuit.TrigMode = 0; });
  Item(mode, "MI_TrigAuto", "AUTO", [] { U().Circuit.TrigMode = 1; });
  Item(t, "MI_TrigSrc", "Source  : ", [] { Circuit_SelectSource(222, 0, 13); });
  Item(t, "MI_CurrentLevel", "Curr.Level: ");
  // Parameter 222 covers several trigger values, and the second argument picks one: 0 for the
  // level, 1 for hysteresis, 2 for pretrigger and 3 for the timer interval. Parameters with a
  // single value, such as 236, are edited with -1 instead.
  Item(t, "MI_TrigLevel", "Level     : ", [this] { EditParameter(222, 0); });
  Item(t, "MI_TrigHyst", "Hysteresis : ", [this] { EditParameter(222, 1); });
  QMenu* slope = Sub(t, "MI_TrigSlope", "Slope     : ");
  // TrigPolarity holds the sign of the wanted slope, with 0 for either direction.
  // PrepareTriggerMenu turns the same three values back into text.
  Item(slope, "MI_TrigSlopePos", "Positive", [] { U().Circuit.TrigPolarity = 1; });
  Item(slope, "MI_TrigSlopeNeg", "Negative", [] { U().Circuit.TrigPolarity = -1; });
  Item(slope, "MI_TrigSlopeAny", "Any transition", [] { U().Circuit.TrigPolarity = 0; });
  Item(t, "MI_PretriggerTime", "Pretrigger : ", [this] { EditParameter(222, 2); });
  Item(t, "MI_TrigTimerInterval", "Timer Interval : ", [this] { EditParameter(222, 3); });
  // Pushes the time stamp last published by the sound thread, which makes the event look like one
  // at the current position of the audio stream.
  Item(t, "MI_ForceTrigger", "Force trigger",
       [] { PushSampleTimestamp(SoundModule.Thread.PublishedUtc.Load()); });

  QMenu* p = new QMenu(this);
  p->setObjectName("PM_PttVox");
  menus_.insert("PM_PttVox", p);
  Item(p, "MI_PttVox", "PTT / VOX");
  Item(p, "MI_VoxSource", "Source : ", [] { Circuit_SelectSource(235, 0, 13); });
  // The names double as captions for the moment, since PreparePttVoxMenu replaces them with the
  // text and value before the menu is shown. The order in this table is the order in the menu, not
  // that of the ids.
  const struct {
    const char* name;
    int id;
  } ptt[] = {{"MI_PTTLeadTime", 236},
             {"MI_PttFollowUpTime", 237},
             {"MI_VoxTrigLev", 239},
             {"MI_AudioLatencyComp", 238}};
  for (const auto& e : ptt)
    Item(p, e.name, e.name, [this, id = e.id] { EditParameter(id, -1, "PTT/VOX"); });

  QMenu* c = new QMenu(this);
  c->setObjectName("PM_Counter");
  menus_.insert("PM_Counter", c);
  // Passes the complete counter settings to the counter again, read from the configuration at the
  // time of the call. It must therefore run after a setting has been stored. Without a registered
  // function it does nothing.
  auto reapply = [] {
    if (SOUND_Peers.FreqCounterInit != nullptr) {
      const T_CounterTimerConfig& ct = U().CounterTimer;
      SOUND_Peers.FreqCounterInit(ct.Mode, ct.Options, ct.TriggerLevel, ct.Hysteresis, ct.GateTime,
                                  ct.HoldoffTime);
    }
  };
  Item(c, "CounterTimer1", "Counter/Timer", [] { HELP_ShowHelpContext(765); });
  QMenu* cm = Sub(c, "MI_CounterMode", "Mode : ");
  const struct {
    const char* name;
    const char* caption;
    int mode;
  } modes[] = {{"MI_CounterOff", "off", 0},
               {"MI_CounterModeCounter", "Counter", 1},
               {"MI_CounterModePulseDurationTimer", "Pulse Duration Timer", 2},
               {"MI_CounterModePulseDiffTimer", "Pulse Difference Timer", 3}};
  for (const auto& m : modes)
    Item(cm, m.name, m.caption, [reapply, n = m.mode] {
      // Choosing the mode that is already set returns early, so a running counter is not
      // initialised again for nothing.
      if (U().CounterTimer.Mode == n) return;
      U().CounterTimer.Mode = n;
      reapply();
    });
  for (int s = 0; s < 2; ++s)
    Item(c, s == 0 ? "MI_CounterSource1" : "MI_CounterSource2", "Source", [s] {
      int32_t& source = U().CounterTimer.Source[s];
      // The present source goes in as the starting choice and the result is written back through
      // the reference. Index 0 is the primary source and 1 the second.
      source = Circuit_PickSource(s == 0 ? "Select primary source for Counter/Timer"
                                         : "Select 2nd source for Counter/Timer",
                                  source, 13);
    });
  const struct {
    const char* name;
    int id;
    const char* title;
  } edits[] = {{"MI_CounterTrigLevel", 241, "Counter Trigger Level"},
               {"MI_CounterTrigHyst", 242, "Counter Trigger Hysteresis"},
               {"MI_CounterGateTime", 243, "Counter Gate Time"},
               {"MI_CounterHoldoff", 244, "Counter Holdoff Time"}};
  for (const auto& e : edits)
    Item(c, e.name, e.title, [this, reapply, e] {
      // The table entry is captured by value, which is enough because its strings are literals
      // that outlive the table.
      EditParameter(e.id, -1, e.title);
      reapply();  // also after a cancel
    });
  Item(c, "MI_CounterTrigSlope", "Trigger Slope", [reapply] {
    // Bit 0 selects the slope, and the XOR flips it without touching the other options: 2 becomes
    // 3 for falling, then 2 again for rising.
    U().CounterTimer.Options ^= 1;
    reapply();
  });
  Item(c, "MI_CounterInfo", "Info", [] { HELP_ShowHelpContext(765); });
}

void TCircuitForm::PrepareTriggerMenu() {
  const T_UserConfig& u = U();
  const T_CircuitConfig& c = u.Circuit;
  // Collects the consumers whose own settings refer to the trigger. The list is made anew for each
  // display, and an empty one reads "not used".
  QStringList users;
  if (u.Fft[0].TrigOptions & 1) users << "1st spectrum";
  if (u.Fft[1].TrigOptions & 1) users << "2nd spectrum";
  if (u.TDScope.TriggerSource == 3) users << "TDScope";
  // The recorder counts only if both low bits are set: flags of 3 or 7 list it, flags of 1 or 2 do
  // not.
  if ((u.WaveSave.Flags & 3) == 3) users << "WaveRecorder";
  SetCaption("MI_TrigUsedBy",
             "Used by : " + (users.isEmpty() ? QString("not used") : users.join(", ")));
  // Any value other than 1 reads NORMAL here, but the two check marks each need an exact match. A
  // mode of 2 would thus give the caption NORMAL with neither entry checked.
  SetCaption("MI_TrigMode", QString("Mode     : ") + (c.TrigMode == 1 ? "AUTO" : "NORMAL"));
  SetChecked("MI_TrigNormal", c.TrigMode == 0);
  SetChecked("MI_TrigAuto", c.TrigMode == 1);
  SetCaption("MI_TrigSrc", QString("Source  : ") + Circuit_TapDisplayName(c.TrigSource));
  const T_ChainStageState& stages = SoundModule.Chain.Stages;
  // The minimum and maximum are measured values that the menu reads once. They are loaded one
  // after the other and may come from different moments.
  SetCaption("MI_CurrentLevel",
             "Curr.Level: min=" + FormatFloat("#.0", stages.TriggerMinPercent.load()) + ", max=" +
                 FormatFloat("#.0", stages.TriggerMaxPercent.load()) + " (% of full swing)");
  // Rounding affects only the caption: a stored level of 12.6 reads 13, and the configuration
  // keeps the fraction.
  SetCaption("MI_TrigLevel",
             QString("Level     : %1 (% of full swing)").arg(std::lround(c.TrigLevel)));
  SetCaption("MI_TrigHyst",
             QString("Hysteresis : %1 (% of full swing)").arg(std::lround(c.TrigHysteresis)));
  const QString slope = c.TrigPolarity == -1  ? "Negative"
                        : c.TrigPolarity == 0 ? "Any transition"
                        : c.TrigPolarity == 1 ? "Positive"
                                              : QString("%1 ??").arg(c.TrigPolarity);
  SetCaption("MI_TrigSlope", "Slope     : " + slope);
  SetCaption("MI_PretriggerTime",
             "Pretrigger : " + FormatFloat("0.000", c.PretriggerTime) + " sec");
  SetCaption("MI_TrigTimerInterval",
             "Timer Interval : " + FormatFloat("0.000", c.TrigTimerIntvl) + " sec");
}

// Gives the entries their real captions, with the values as they are stored now. The names used
// here must match the table in BuildConsumerMenus, or the bare name would remain visible.
void TCircuitForm::PreparePttVoxMenu() {
  const T_UserConfig& u = U();
  SetCaption("MI_VoxSource", QString("Source : ") + Circuit_TapDisplayName(u.VoxSource));
  SetCaption("MI_PTTLeadTime", QString("Lead Time (for PTT relais): %1 ms").arg(u.RelayLeadTime));
  SetCaption("MI_PttFollowUpTime", QString("VOX follow-up time : %1 ms").arg(u.FollowUpTime));
  SetCaption("MI_VoxTrigLev",
             QString("VOX audio trigger level : %1  (1...32767)").arg(u.VoxTrigLevel));
  SetCaption(
      "MI_AudioLatencyComp",
      QString("Audio latency compensation : %1 ms").arg(u.SoundThread.AudioOutputLatency_ms));
}

void TCircuitForm::PrepareCounterMenu() {
  const T_CounterTimerConfig& c = U().CounterTimer;
  const char* modes[] = {"off", "Counter", "Pulse Duration Timer", "Pulse Difference Timer"};
  SetCaption("MI_CounterMode",
             QString("Mode : ") + (c.Mode >= 0 && c.Mode <= 3 ? modes[c.Mode] : "???"));
  SetCaption("MI_CounterSource1", QString("Source1 : ") + Circuit_TapDisplayName(c.Source[0]));
  SetCaption("MI_CounterSource2", QString("Source2 : ") + Circuit_TapDisplayName(c.Source[1]));
  SetCaption("MI_CounterTrigLevel", "Trigger Level : " + FormatFloat("0.0", c.TriggerLevel) + " %");
  SetCaption("MI_CounterTrigHyst",
             "Trigger Hysteresis : " + FormatFloat("0.0", c.Hysteresis) + " %");
  // Reads the same bit that the entry flips: set means falling, clear means rising.
  SetCaption("MI_CounterTrigSlope",
             (c.Options & 1) != 0 ? "Trigger Slope : Falling" : "Trigger Slope : Rising");
  SetCaption("MI_CounterGateTime", "Gate Time : " + FormatFloat("0.0", c.GateTime) + " s");
  // The holdoff time goes through the unit formatter, unlike the gate time, which has a fixed
  // number format and its unit written behind it.
  SetCaption("MI_CounterHoldoff", "Holdoff Time : " + EngineeringValue(c.HoldoffTime, "s"));
}
