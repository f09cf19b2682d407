// The items of the "Quick Settings" menu: each asks what its preset needs, runs the settings
// store's preset, writes its own few settings and starts the follow-up.
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/common/debug_window_requests.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/check_list.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/reassigned_spectrogram.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/main/quick_settings.h"
#include "analyser/main/settings_files.h"
#include "analyser/main/start_stop.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/rig/rig_params.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/preset_blocks.h"
#include "analyser/settings/receiver_rates.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/url_history.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/freq_list_file.h"
#include "analyser/streams/net/inet_url.h"

namespace {

// ---- the common steps ----

int InputClass() {
  // Classified afresh on each call, so a device name that KeepOrSetDevice has just written is
  // already taken into account.
  return CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver,
                                 MConfig.AudioInputDriverParamStr);
}

// S: the sampling-rate question for a soundcard input; false on Cancel.
bool AskRate(QWidget* w) {
  // Another kind of input is not asked at all and counts as agreed, because the left side already
  // decides.
  return !SpecMain_IsSoundcardInput() || SpecMain_AskChangeSampleRate(w) != YESNO_CANCEL;
}
// S!: the same whatever the input.
bool AskRateAlways(QWidget* w) { return SpecMain_AskChangeSampleRate(w) != YESNO_CANCEL; }
// C: the audio centre frequency; false on Cancel.
bool AskCentre(QWidget* w, double* f) {
  *f = UConfig.PrefRxAudioCenterFreq;
  // f holds the stored preference before the question is put. Callers use it only after a true
  // result.
  return SpecMain_AskAudioCenterFreq(w, f, 1040);
}
void UpdateAll() { DisplayUpdateMask = 0xFFFF; }  // M
// Callers run this last, when the preset's fields are all written, so that the audio device is
// opened again with the final values.
void Apply() {                                    // A
  AdaptConfig();
  RequestAudioDeviceReinit();
}
void HideBottomBar(TAudalyx* form) {  // B
  form->BottomControls->hide();
  // The bit is added with |= so that other layout changes still pending are kept.
  form->fLayoutChanged |= 0x2;
}
void FftSize(int n) {
  // The second parameter set becomes a full copy of the first, not just its length. Fields of
  // Params[0] changed after this call do not reach Params[1].
  UConfig.Fft[0].Params[0].NrOfSamples = n;
  UConfig.Fft[0].Params[1] = UConfig.Fft[0].Params[0];
}
void Palette(const char* name) {
  // A reference to the array keeps its size, so sizeof gives 256 and not the size of a pointer. A
  // palette field of another length would not compile here.
  char(&file)[256] = UConfig.Display[0].Channels[0].WaterColorPalette;
  CFG_PaletteFileName(file, sizeof file, name);
}
// Keep a receiver or library input, else the named device.
void KeepOrSetDevice(const char* name) {
  // Any other input, such as a soundcard, is replaced by the named device. Only the name changes;
  // the driver's parameter string stays.
  const int c = InputClass();
  if (c == AUDIO_DEVICE_SDR_IQ || c == AUDIO_DEVICE_PERSEUS || c == AUDIO_DEVICE_LIBRARY) return;
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, name, sizeof MConfig.AudioInputDeviceOrDriver);
}
// The answer depends on the device name in the settings, so KeepOrSetDevice has to run before
// this.
int Nearest(int rate) {
  return CFG_NearestSupportedSampleRate(MConfig.AudioInputDeviceOrDriver, rate);
}
void ReceiverPanel() {
  UConfig.Sdr.Window.Visible = 1;
  UConfig.Sdr.Options = 3;
}
void DownconverterFilter(double bandwidth, double centre) {
  // The bandwidth comes first: 3000 and 1500 describe a band of 3000 Hz around 1500 Hz, from 0 to
  // 3000 Hz.
  CFG_ApplyBandFilterPresetA(bandwidth, centre);
  CFG_SetDefaultFreqExprs();
}
void BlackBoxesOff() {
  for (T_BlackboxConfig& b : UConfig.Blackbox) b.CompType = 0;
}
// A profile of the "configurations" folder; false (and nothing changed) when it is missing.
bool LoadProfile(QWidget* w, const char* name) {
  char path[300];
  std::snprintf(path, sizeof path, "configurations/%s", name);
  return SpecMain_LoadProfile(w, path);
}
bool ProfileExists(const char* name) {
  char path[600];
  // The relative name is expanded to a full path first, as access() would otherwise look from the
  // current folder.
  SettingsFiles_Expand((std::string("configurations/") + name).c_str(), path, sizeof path);
  return access(path, F_OK) == 0;
}
// Reads the file name from the settings, so a preset that changes the name must do so before this
// call.
void ReloadFrequencyLists() { FreqList_LoadFiles(UConfig.FrequencyListFile); }

// The built-in settings of an FFT filter (those of the complete defaults), made aside.
T_FftFilterConfig DefaultFilter() {
  // Static, so the large structure is not on the stack; the memset clears what the last call left
  // in it. The live settings are not touched, and the caller gets its own copy of the filter.
  static T_UserConfig defaults;
  std::memset(&defaults, 0, sizeof defaults);
  CFG_SetUserDefaults(defaults);
  return defaults.FftFilter[0];
}

QMessageBox::StandardButton Ask(QWidget* w, const char* text) {
  QMessageBox box(QMessageBox::Question, "Audalyx", AnalyserTextToQString(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, w);
  box.setObjectName("QuickSettingsQuestion");
  // Closing the box with Escape gives Cancel. The caller goes on only with Yes, so No and Cancel
  // come to the same.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// ---- the longer set-ups ----

struct T_QrssRates {
  double symbolRate, shift;
};
// The symbol rate is about one symbol per dot. Lengths not in the table follow a formula: 120 s
// gives 1/120 = 0.00833 symbols per second and a shift of 6/120 = 0.05 Hz. dotSeconds must not be
// 0. The listed values are rounded ones, and only the 3 s dot has a separate rate for DFCW.
T_QrssRates QrssRates(int dotSeconds, bool dfcw) {
  switch (dotSeconds) {
    case 1:
      return {1.0, 5.0};
    case 3:
      return {dfcw ? 0.3 : 0.3333, 2.0};
    case 10:
      return {0.1, 0.66};
    case 30:
      return {0.03333, 0.2};
    case 60:
      return {0.01667, 0.1};
    default:
      return {1.0 / dotSeconds, 6.0 / dotSeconds};
  }
}

}  // namespace

// Asks twice, first whether to set up the terminal at all and then for the options. The terminal's
// fields are assigned only after both are confirmed, so leaving either dialog skips them all.
void SpecMain_SetupQrssTerminal(QWidget* w, int terminal, int dotSeconds, double f) {
  char text[200];
  std::snprintf(text, sizeof text,
                "Also configure the digimode terminal to TRANSMIT QRSS%d\r\n or DFCW%d with an "
                "audio center frequency of %6.1lf Hz ?",
                dotSeconds, dotSeconds, f);
  if (Ask(w, text) != QMessageBox::Yes) return;
  // The engine must be set up before the terminal's configuration is read below for the current
  // options.
  if (!DigimodeEngine.initialised) Digimode_Init();
  Terminal_UpdateHellTxFont(terminal);
  T_DigimodeConfig& t = DigimodeConfig[terminal];
  // The terminal's present state becomes the ticks the list starts with: DFCW (modulation 3) with
  // beacon but hard keying gives 0x1 | 0x4 = 5.
  int options = (t.Modulation == 3 ? 0x1 : 0) | (t.pulse_shaping == 1 ? 0x2 : 0) |
                (t.BeaconMode != 0 ? 0x4 : 0);
  static const T_ChkListItem kItems[] = {{0x1, "DFCW (dual-frequency morse, not QRSS)"},
                                         {0x2, "soft amplitude transitions (avoid clicks)"},
                                         {0x4, "Beacon mode (repeat transmission endlessly)"},
                                         {0, ""}};
  // The list changes options in place, so from here on the bits are the user's choice and no
  // longer the terminal's state. No count is passed; the entry with bit 0 ends the list.
  if (!ChkList_Run("Select DFCW / QRSS transmit options",
                   "You can 'tweak' the settings in the terminal's menu later.", 223, kItems,
                   &options, nullptr, nullptr)) {
    return;
  }
  const bool dfcw = options & 0x1;
  t.OperMode = 1;
  t.Modulation = dfcw ? 3 : 2;
  t.CodesetNr = 1;
  t.BitEncoding = 1;
  // DFCW gets a shorter ramp than QRSS, 10 against 25 percent. With hard keying shape_percent
  // keeps its old value.
  if (options & 0x2) {
    t.pulse_shaping = 1;
    t.shape_percent = dfcw ? 10 : 25;
  } else {
    t.pulse_shaping = 0;
  }
  t.BeaconMode = (options & 0x4) ? 1 : 0;
  t.output_level = 75;
  t.use_afc = 0;
  // Receiver and transmitter share the one centre frequency.
  t.fc_rx = t.fc_tx = f;
  const T_QrssRates rates = QrssRates(dotSeconds, dfcw);
  // For 10 s dots this gives 0.1 symbols per second and a shift of 0.66 Hz. The tuning step equals
  // the shift, so one step moves the centre by exactly one tone distance.
  t.symbol_rate = rates.symbolRate;
  t.f_shift = rates.shift;
  t.fc_stepwidth = rates.shift;
  // The change flags are raised after all the fields are written, so whoever reacts to them finds
  // the complete configuration.
  DigimodeEngine.hell_font_changed[terminal] = 1;
  DigimodeEngine.config_changed[terminal] = 1;
  ShowTerminalForm(terminal, 3);
}

namespace {

// Both questions come before the preset, so a Cancel means it is not run. The terminal question
// comes after it: declining that one keeps the receiving preset, and the display is refreshed
// either way. y goes to the preset unchanged.
void SlowCw(TAudalyx* form, unsigned preset, int dotSeconds, double y) {
  double f = 0;
  if (!AskRate(form) || !AskCentre(form, &f)) return;
  CFG_SetDefaultSettings(preset, f, y);
  SpecMain_SetupQrssTerminal(form, 0, dotSeconds, f);
  UpdateAll();
}

void SpecMain_QsCalibratedSlowMode(TAudalyx* form, double seconds, double resolution) {
  if (!AskRate(form)) return;
  // The sound thread is stopped before its settings change. Until here a Cancel can simply return;
  // from here on each path has to reach the restart at the end.
  SOUND_TerminateAndDeleteThread();
  double f = 0;
  // Cancelling this question skips the settings but not the restart below.
  if (AskCentre(form, &f)) {
    UConfig.PrefRxAudioCenterFreq = f;
    UConfig.Fft[0].Params[0].CenterFrequency = f;
    SpecMain_AskSrCalibration(form);
    // The sample rate must cover the calibrator's reference too, so this runs after the
    // calibration question. With f = 1500 and an enabled reference at 15625 Hz, fmax is 15625 and
    // 15725 goes into the rounding below; a disabled or lower reference leaves fmax at f.
    double fmax = f;
    if (UConfig.SrCalibrator.Enabled && UConfig.SrCalibrator.RefFrequency > f)
      fmax = UConfig.SrCalibrator.RefFrequency;
    const int c = InputClass();
    // These two receivers have fixed rates, so fmax plays no part and the user is not asked.
    if (c == AUDIO_DEVICE_PERSEUS) {
      UConfig.Perseus.BitstreamNr = 0;
      UConfig.SampleRate =
          static_cast<int>(PerseusSampleRateFromIndex(MConfig.PerseusAdcClockFrequency, 0));
    } else if (c == AUDIO_DEVICE_SDR_IQ) {
      UConfig.SdrIq.FilterNr = 2;
      UConfig.SampleRate = 37793;
    } else {
      const int r2 = CFG_RoundSampleRate(fmax + 100);
      // The user is asked only when the present rate is too low. A rate that is already high
      // enough is kept.
      if (r2 > UConfig.SampleRate) {
        const int chosen = SpecMain_SelectSampleRate(form, r2);
        // A result of 100 or less is not taken as a rate, and the old one stays.
        if (chosen > 100) UConfig.SampleRate = chosen;
      }
    }
    CFG_SetDefaultSettings(8, seconds, resolution);
    // After the preset, because the list's file name is read from the settings.
    ReloadFrequencyLists();
    // Fills one programmable button. The caption is itself an expression, so fixed text such as
    // "Capture now" carries its own quotes, while the clock caption is a bare str() call that is
    // evaluated.
    auto button = [](int i, const char* caption, const char* command, int options) {
      SafeStrCopy(MacroButtons[i].Exprs, caption, sizeof MacroButtons[i].Exprs);
      SafeStrCopy(MacroButtons[i].Commands, command, sizeof MacroButtons[i].Commands);
      MacroButtons[i].Options = options;
    };
    button(0, "\"Capture now\"", "capture(\"capt\"+str(\"YYMMDDhhmmss\",now)+\".jpg\")", 1);
    button(1, "str(\"YYYY-MM-DD hh:mm:ss\",now)", "", 2);
    char peak[120];
    // The search range is cut to whole hertz and fixed into the text now: f = 1500 gives
    // peak_f(1499,1501), and f = 1500.7 gives peak_f(1500,1502). f lies at least half a hertz
    // inside it. A centre changed later does not move the range.
    std::snprintf(peak, sizeof peak, "\"peak at \"+str(\"###0.00 Hz\",peak_f(%d,%d))",
                  static_cast<int>(f - 0.5), static_cast<int>(f + 1.5));
    button(2, peak, "", 2);
    UpdateAll();
  }
  // Runs after a cancelled centre question as well, since the sound thread was ended above and has
  // to come back.
  RequestAudioDeviceReinit();
  SOUND_ResetInputSelection();
  SpecMain_StartProcessing(form);
}

// The radio's address from the user; then preset 14 in any case (false: cancelled).
bool AskRadioAddress(TAudalyx* form) {
  // 40 characters and the terminating zero, matching the limit given to the dialog.
  char text[41];
  SafeStrCopy(text, MConfig.RigPorts[0].FullPortName, sizeof text);
  if (!RunStringEditDialog("Enter Radio URL", "Click HELP for details and examples", text, 40,
                           255)) {
    return false;
  }
  // Stored before it is parsed, so a text that turns out invalid is also kept and offered again
  // the next time.
  SafeStrCopy(MConfig.RigPorts[0].FullPortName, text, sizeof MConfig.RigPorts[0].FullPortName);
  int kind = 0, port = 0;
  char host[80] = "";
  if (INET_ParseURL(text, &kind, host, &port) <= 0 || kind == 0) {
    QMessageBox box(QMessageBox::Warning, "Audalyx",
                    "Doesn't look like a valid 'Pseudo-URL'.\nPlease check the manual for "
                    "examples.",
                    QMessageBox::Ok, form);
    box.setObjectName("QuickSettingsMessage");
    box.exec();
    // The warning does not cancel: the caller still applies its preset, but the protocol and the
    // addresses stay as they were.
    return true;
  }
  MConfig.CtrlProtocol = 1;
  MConfig.MasterAddress = 0xE0;
  // The radio's address changes only when the host text names a known model; otherwise the address
  // already set stays.
  if (const T_RigModel* model = RigModel_FindInText(host)) MConfig.RadioAddress = model->id;
  return true;
}

// Shared by two menu items; variant 1 adds the VLF settings to the common part. The device is
// chosen first because the nearest supported rate depends on it.
void SdrIq37k(TAudalyx*, int variant) {
  KeepOrSetDevice("SDR-IQ / SDR-14");
  const int rate = Nearest(37793);
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.SoundThread.StartSignalGenerator = 0;
  BlackBoxesOff();
  UConfig.UseDifferentOutputSR = 1;
  UConfig.NominalOutputSampleRate = 11025;
  // The lines below adjust what the preset has set up, so they have to stay after it.
  CFG_SetDefaultSettings(13, rate, 0);
  FftSize(8192);
  UConfig.Display[0].FreqScaleOptions |= 0x20;
  UConfig.SampleRate = 11025;
  UConfig.SdrIq.FilterNr = 2;
  ReceiverPanel();
  DownconverterFilter(3000, 1500);
  if (variant == 1) {
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumOrient = 0;
    d.SpectrumStyleNPos = 1;
    UConfig.Sdr.NcoFreqHz = 17000;
    d.Channels[0].FreqMin = -6000;
    d.Channels[0].FreqMax = 12000;
    // Replaces the 11025 set above for both the processing and the output rate.
    UConfig.SampleRate = UConfig.NominalOutputSampleRate = 22050;
    DownconverterFilter(100, 650);
    // Starts from the built-in filter, so nothing of an earlier one remains, and changes three
    // fields: a band of 250 Hz around 650 Hz reaches from 525 to 775 Hz. Both filter channels get
    // the same copy.
    T_FftFilterConfig filter = DefaultFilter();
    filter.FftFilterFC = 650;
    filter.FftFilterBW = 250;
    filter.FftFreqShift = 6367;
    UConfig.FftFilter[0] = filter;
    UConfig.FftFilter[1] = filter;
  }
  UpdateAll();
  Apply();
}

void TerminalAndPeriodicDefaults() {
  if (!DigimodeEngine.initialised) Digimode_Init();
  Digimode_SetHellDefaults(0, 12345, 4);
  DigimodeConfig[0].ModulatorDest1 = 1;
  T_PeriodicActionConfig& p = UConfig.PeriodicActions;
  // The period runs from second 0 to 24 * 3600 - 1 = 86399, a whole day. The action is only
  // prepared: the timer stays off until the user starts it.
  p.Time_From = 0;
  p.Time_To = 86399;
  p.TimeInterval = 60;
  p.TimerActive = 0;
  SafeStrCopy(p.Actions[0],
              "di.tx(\"|  \"+str(\"hh:mm:ss\",now)) :  REM send some text with the digimode "
              "terminal",
              sizeof p.Actions[0]);
}

// False means that the rate question was cancelled and nothing was set, so the callers must not
// add their own changes then.
bool FilteredNaturalRadio(TAudalyx* form) {
  if (!AskRate(form)) return false;
  UConfig.SoundThread.ADC_Channels = 1;
  CFG_SetDefaultSettings(15, 0, 0);
  TerminalAndPeriodicDefaults();
  SafeStrCopy(UConfig.MenuText, "Sferics, Tweeks, Whistlers; filtered", sizeof UConfig.MenuText);
  UConfig.ResampleQuality1 = 1;
  T_FftConfig& fft = UConfig.Fft[0];
  fft.ConnectSpectrumTo = 3;
  fft.Params[0].NrOfSamples = 2048;
  fft.Params[0].NeedPhaseInfo = 2;
  fft.Params[0].WindowFunc = 2;
  // Copied after the three assignments above, so that both parameter sets agree.
  fft.Params[1] = fft.Params[0];
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.AutoScrollSpeed = 1;
  d.WaterScrollEnabled = 0;
  d.SmoothScroll = 1;
  // Set once more after the preset, so one channel is certain whatever the preset has chosen.
  UConfig.SoundThread.ADC_Channels = 1;
  UConfig.Blackbox[0].HumFiltTrackAlgo = 11;
  UConfig.Blackbox[0].HumFiltSlewRate = 0.1;
  UConfig.Blackbox[0].CompType = 0;
  CFG_SetupTestGenerator(0);
  CFG_ApplyBandFilterPresetB(13000, 6800);
  UpdateAll();
  return true;
}

// Does the work of Apply with one step in between: the filter window's frequency limits are
// renewed after the configuration is adapted and before the audio device is requested again. The
// filter window opens only if the preset has the filter running.
void NaturalSoundTail() {
  UpdateAll();
  if (UConfig.SoundThread.StartDigitalFilter != 0) ShowWindowByNumber(6, 1);
  AdaptConfig();
  FilterCtrl_UpdateFreqLimits();
  RequestAudioDeviceReinit();
}

// Three menu items differ only in the title and the displayed range. fmin must be above 0 because
// the frequency axis is logarithmic; the callers pass 26 or 82.
void MusicalNotes(const char* title, double fmin, double fmax) {
  CFG_SetDefaultSettings(16, 0, 0);
  CFG_SetNominalSampleRate(22050);
  FftSize(4096);
  Palette("sunrise");
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.Channels[0].FreqMin = fmin;
  d.Channels[0].FreqMax = fmax;
  d.Channels[0].AmplMin = -130;
  d.Channels[0].AmplMax = 0;
  d.SpectrumOrient = 0;
  d.SpectrumStyleNPos = 2;
  d.SplitFreqScale = 0;
  d.AmplitudeBar = 0;
  d.SpecGraphArea = 200;
  d.DrawingOptions = 0x0A;
  d.WaterTimeGrid = 3;
  d.TimeGridStyle = 2;
  d.WaterFreqGrid = 0;
  d.LogFreqScale = 1;
  d.WaterLineWidth = 1;
  d.WaterScrollEnabled = 1;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 3;
  d.FreqScaleFixedSize = 0;
  d.FreqScaleOptions = 0x21;
  // The name must be in place before the reload on the next statement, which reads it.
  SafeStrCopy(UConfig.FrequencyListFile, "frequencies/piano_key_notes.txt",
              sizeof UConfig.FrequencyListFile);
  ReloadFrequencyLists();
  SafeStrCopy(UConfig.MenuText, title, sizeof UConfig.MenuText);
  RASp_SetMode(3);
  UpdateAll();
  Apply();
}

void IqWater(int rate) {
  // The rate is fitted to the present input device, which is not changed here, and the audio
  // device is not restarted either.
  CFG_SetDefaultSettings(13, Nearest(rate), 0);
  UpdateAll();
}

}  // namespace

void TAudalyx::MI_TwoToneTestClick() {
  // This test and the next two ask for the rate whatever the input is, unlike the receiving
  // presets. A Cancel ends the handler before the preset runs and before the two windows open.
  if (!AskRateAlways(this)) return;
  CFG_SetDefaultSettings(19, 1200, 1700);
  UpdateAll();
  ShowWindowByNumber(5, 1);
  ShowGeneratorForm(1);
}
void TAudalyx::MI_SINAD_TestClick() {
  if (!AskRateAlways(this)) return;
  CFG_SetDefaultSettings(20, 1000, 0);
  UpdateAll();
  ShowWindowByNumber(5, 1);
  ShowGeneratorForm(1);
}
void TAudalyx::MI_TestSigGenClick() {
  if (!AskRateAlways(this)) return;
  CFG_SetDefaultSettings(21, 1000, 0);
  UpdateAll();
  ShowWindowByNumber(5, 1);
  ShowGeneratorForm(1);
}
void TAudalyx::Menu_SlowCW1Click() { SlowCw(this, 1, 1, 0); }
void TAudalyx::Menu_SlowCW3Click() { SlowCw(this, 2, 3, 0); }
void TAudalyx::Menu_SlowCW10Click() { SlowCw(this, 3, 10, 0); }
// The three longest dots share preset 4 and pass it their length as the last argument; the shorter
// ones have presets of their own and pass 0.
void TAudalyx::Menu_SlowCW30Click() { SlowCw(this, 4, 30, 30); }
void TAudalyx::Menu_SlowCW60Click() { SlowCw(this, 4, 60, 60); }
void TAudalyx::Menu_SlowCW120Click() { SlowCw(this, 4, 120, 120); }
void TAudalyx::Menu_Slow_CAL_60_4Click() { SpecMain_QsCalibratedSlowMode(this, 60, 0.004); }
void TAudalyx::Menu_Slow_CAL_120_2Click() { SpecMain_QsCalibratedSlowMode(this, 120, 0.002); }
void TAudalyx::Menu_Slow_CAL_600_1Click() { SpecMain_QsCalibratedSlowMode(this, 600, 0.001); }

void TAudalyx::QSMenu_BroadbandSpectrumViaCiVClick() {
  // False means cancelled. An address that only failed the parsing still goes on to the preset.
  if (!AskRadioAddress(this)) return;
  CFG_SetDefaultSettings(14, UConfig.SampleRate, 0);
  UpdateAll();
  // A waiting request to open the error history is withdrawn before page 4 is asked for.
  ErrorHistory_OpenRequest = 0;
  DebugWindow_ShowPage(4);
}

void TAudalyx::QSMenu_MtHell10HzClick() {
  double f = 0;
  if (!AskRate(this) || !AskCentre(this, &f)) return;
  CFG_SetDefaultSettings(12, f, 0);
  UpdateAll();
}
void TAudalyx::QSMenu_MtHell5HzClick() {
  double f = 0;
  if (!AskRate(this) || !AskCentre(this, &f)) return;
  CFG_SetDefaultSettings(11, f, 0);
  UpdateAll();
}
void TAudalyx::Menu_FastCW1Click() {
  if (!AskRate(this)) return;
  CFG_SetDefaultSettings(7, 0, 0);
  UpdateAll();
  HideBottomBar(this);
}
void TAudalyx::MI_QS_NarrowCWFilterClick() {
  if (!AskRate(this)) return;
  CFG_SetDefaultSettings(10, 650, 100);
  CFG_SetDefaultFreqExprs();
  // Added after the preset and with |=, so the preset's other scale options are kept.
  UConfig.Display[0].FreqScaleOptions |= 0x20;
  ShowWindowByNumber(6, 1);
  UpdateAll();
  HideBottomBar(this);
}
void TAudalyx::MI_QS_ChirpRadarClick() {
  // A missing profile is named before anything changes.
  if (!ProfileExists("ChirpRadar.usr")) {
    // The file is known to be missing, so this call serves only to let the loader report it.
    // Checking first keeps the user from answering the rate question for nothing.
    LoadProfile(this, "ChirpRadar.usr");
    return;
  }
  // The order counts: a Cancel of the rate question keeps the profile from being loaded.
  if (!AskRate(this) || !LoadProfile(this, "ChirpRadar.usr")) return;
  ShowWindowByNumber(7, 1);
  HideBottomBar(this);
}
void TAudalyx::MI_QS_EbNaut_rxClick() {
  if (!ProfileExists("EbNaut_Rcvr.usr")) {
    LoadProfile(this, "EbNaut_Rcvr.usr");
    return;
  }
  if (SpecMain_IsSoundcardInput()) {
    // 48000 is put into the settings before the question, so the user decides with that rate in
    // place. Inputs other than a soundcard keep theirs.
    UConfig.SampleRate = 48000;
    if (SpecMain_AskChangeSampleRate(this) == YESNO_CANCEL) return;
  }
  // The loader's result decides about the layout: when loading fails, the bottom bar stays.
  if (LoadProfile(this, "EbNaut_Rcvr.usr")) HideBottomBar(this);
}
void TAudalyx::QSMenu_IQWater48Click() { IqWater(48000); }
void TAudalyx::QSMenu_IQWater96Click() {
  IqWater(96000);
  // The 48 kHz item does without this; here the audio device is opened again for the new rate.
  RequestAudioDeviceReinit();
}
void TAudalyx::QSMenu_IQWater48AudioOutClick() {
  UConfig.SoundThread.ADC_Channels = 2;
  CFG_SetDefaultSettings(13, Nearest(48000), 0);
  FftSize(8192);
  UConfig.Display[0].FreqScaleOptions |= 0x20;
  UConfig.SampleRate = 48000;
  DownconverterFilter(3000, 1500);
  UpdateAll();
  Apply();
}
void TAudalyx::QSMenu_SdrIqWater196Click() {
  KeepOrSetDevice("SDR-IQ / SDR-14");
  // Classified after the device was set, so a newly chosen SDR-IQ gets exactly 196000. A Perseus
  // or library input that was kept gets the nearest rate it supports.
  const int rate = InputClass() == AUDIO_DEVICE_SDR_IQ ? 196000 : Nearest(196000);
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.SdrIq.FilterNr = 12;
  UConfig.UseDifferentOutputSR = 1;
  UConfig.NominalOutputSampleRate = 11025;
  CFG_SetDefaultSettings(13, rate, 0);
  UConfig.Display[0].FreqScaleOptions |= 0x20;
  ReceiverPanel();
  UpdateAll();
  Apply();
}
void TAudalyx::QSMenu_SdrIqSSB_USBClick() { SdrIq37k(this, 0); }
void TAudalyx::QSMenu_SdrIq_VLFClick() { SdrIq37k(this, 1); }

void TAudalyx::QSMenu_PerseusIqWater500Click() {
  KeepOrSetDevice("Perseus");
  // The input is asked for 125 kHz, not 500; the item for 500 kHz follows below. At that rate the
  // 65536-point FFT gives 125000 / 65536 = 1.9 Hz per bin.
  const int rate = Nearest(125000);
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.SoundThread.StartSignalGenerator = 0;
  BlackBoxesOff();
  CFG_SetDefaultSettings(13, rate, 0);
  FftSize(65536);
  UConfig.Display[0].FreqScaleOptions |= 0x20;
  UConfig.SampleRate = 11025;
  UConfig.ResampleQuality1 = 0;
  ReceiverPanel();
  T_PerseusUserConfig& p = UConfig.Perseus;
  p.BitstreamNr = 0;
  p.RFgain_dB = -10;
  p.PreselectorNr = 11;
  p.RefFrequency = 198000;
  DownconverterFilter(3000, 1500);
  UpdateAll();
  Apply();
}

void TAudalyx::QSMenu_Perseus_500kHzClick() {
  KeepOrSetDevice("Perseus");
  UConfig.SoundThread.ADC_Channels = 2;
  UConfig.UseDifferentOutputSR = 1;
  // Neither audio output nor the digital filter runs here, which is why no filter band is set up
  // as in the 125 kHz item.
  UConfig.SoundThread.StartSoundOutput = 0;
  UConfig.SoundThread.StartDigitalFilter = 0;
  UConfig.NominalOutputSampleRate = 11025;
  // The rate is passed as it is, with no search for a supported one, and goes with bitstream 2
  // below. The FFT bins are 500000 / 65536 = 7.6 Hz wide at this rate.
  CFG_SetDefaultSettings(13, 500000, 0);
  UConfig.ResampleQuality1 = 0;
  UConfig.InputPreprocFlags = 0;
  UConfig.InputPreprocNCOFreq = 0;
  ReceiverPanel();
  T_PerseusUserConfig& p = UConfig.Perseus;
  p.BitstreamNr = 2;
  FftSize(65536);
  UConfig.Display[0].FreqScaleOptions |= 0x20;
  p.RFgain_dB = -10;
  p.PreselectorNr = 11;
  p.RefFrequency = 198000;
  UConfig.Sdr.NcoFreqHz = 10700000;
  UpdateAll();
  Apply();
}

// Runs no preset: only the input mode and the antenna arrangement change, and the other parameters
// stay as the user has them. The next item differs only in the antenna value.
void TAudalyx::QSMenu_CDF_TwoLoops_CurrentParamsClick() {
  if (!AskRate(this)) return;
  RDF_SelectInputMode();
  RdfSettings.AntennaSetup = 1;
  UpdateAll();
}
void TAudalyx::QSMenu_CDF_HybridCombi_CurrentParamsClick() {
  if (!AskRate(this)) return;
  RDF_SelectInputMode();
  RdfSettings.AntennaSetup = 0;
  UpdateAll();
}
void TAudalyx::QSMenu_TweeksClick() {
  if (!AskRate(this)) return;
  CFG_SetDefaultSettings(15, 0, 0);
  CFG_AddDefaultUrlsToHistory();
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  TerminalAndPeriodicDefaults();
  UpdateAll();
}
void TAudalyx::QSMenu_TweeksFilteredClick() {
  // The addresses are added only when the set-up was not cancelled.
  if (FilteredNaturalRadio(this)) CFG_AddDefaultUrlsToHistory();
}
void TAudalyx::QSMenu_TweeksFilteredRASpecClick() {
  if (!FilteredNaturalRadio(this)) return;
  // These lines override the shared set-up and so must follow it: it had chosen 2048 samples, and
  // the reassigned display works with 1024.
  RASp_SetMode(3);
  UConfig.Display[0].AutoScrollOverlap = 2;
  UConfig.Fft[0].Params[0].NrOfSamples = 1024;
  CFG_AddDefaultUrlsToHistory();
}
void TAudalyx::QSM_AnimalVoicesClick() {
  CFG_SetDefaultSettings(16, 0, 0);
  UpdateAll();
  Apply();
}
void TAudalyx::QSM_BatConverterClick() {
  CFG_SetDefaultSettings(17, 0, 0);
  NaturalSoundTail();
}
// The three items for this source differ only in the preset's second argument: 0 for mono, 1 for
// two channels, 2 for stereo.
void TAudalyx::QSM_PALAOA_MonoClick() {
  CFG_SetDefaultSettings(18, 0, 0);
  NaturalSoundTail();
}
void TAudalyx::QSM_PALAOA_2ChnClick() {
  CFG_SetDefaultSettings(18, 1, 0);
  NaturalSoundTail();
}
void TAudalyx::QSM_PALAOA_StereoClick() {
  CFG_SetDefaultSettings(18, 2, 0);
  NaturalSoundTail();
}
void TAudalyx::MI_MusicalNotesClick() { MusicalNotes("Musical Notes", 82, 1200); }
void TAudalyx::MI_BassNotesClick() { MusicalNotes("Bass Notes", 26, 200); }
// 26 to 4200 Hz just encloses a piano's keys, from 27.5 Hz for the lowest A to 4186 Hz for the
// highest C.
void TAudalyx::MI_AllPianoNotesClick() { MusicalNotes("All Piano Notes", 26, 4200); }

void TAudalyx::MI_QS_ReassignedVoiceSpectrogramClick() {
  CFG_SetDefaultSettings(16, 0, 0);
  CFG_SetNominalSampleRate(22050);
  // At 22050 samples per second 1024 samples last 46 ms, against 186 ms for the 4096 of the
  // musical notes, so quick changes in a voice are resolved better in time at the cost of coarser
  // frequency steps.
  FftSize(1024);
  Palette("Blue2Red2Yellow");
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  // The logarithmic scale rules out 0 as the lower end. The upper end of 8000 Hz stays below half
  // the sample rate, 11025 Hz.
  d.Channels[0].FreqMin = 16;
  d.Channels[0].FreqMax = 8000;
  d.LogFreqScale = 1;
  d.WaterLineWidth = 2;
  d.WaterScrollEnabled = 0;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 4;
  SafeStrCopy(UConfig.MenuText, "Voices (reassigned)", sizeof UConfig.MenuText);
  RASp_SetMode(3);
  UpdateAll();
  Apply();
}
