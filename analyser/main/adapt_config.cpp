/*
 * Brings the running program into line with MConfig and UConfig after they may have changed.
 * AdaptConfig compares them with copies kept from its previous call and redoes the costly parts
 * only where something differs: the ports, the audio chain with its buffers, and the main
 * analyser's FFT. Palettes, filters and cursor colours are applied on every call. On the first
 * call the kept copies are only filled, without counting as a modification of the settings or
 * reopening ports.
 */
#include "analyser/main/adapt_config.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_lock.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/common/crc16.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/display_layout.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/palettes.h"
#include "analyser/display/peak_hold.h"
#include "analyser/main/analyser_fft.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/palette_files.h"
#include "analyser/main/main_window.h"
#include "analyser/main/radio_control_panel.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/status_icons.h"
#include "analyser/main/window_numbers.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

uint16_t DisplayUpdateMask = 0;
T_AdaptConfigHooks AdaptConfigHooks;
int MachineSettingsModified = 0;
int UserSettingsModified = 0;

namespace {

// The copies the comparison keeps (a checksum missed one change in 65536).
struct T_AdaptConfigState {
  bool fFirst = true;
  std::unique_ptr<T_MachineConfig> Machine = std::make_unique<T_MachineConfig>();
  std::unique_ptr<T_UserConfig> User = std::make_unique<T_UserConfig>();
  T_FftConfig Fft{};
  T_SpectrumDisplayConfig Display{};
  int iNominalRate = 0;
  int iDivisor = 0;
  int iChunk_ms = 0;
  int iDeviceKind = 0;
};
T_AdaptConfigState State;

// Compares byte by byte and, on a difference, takes over the new content, so each change is
// reported once. T must be plain data that memcpy may copy.
template <typename T>
bool Changed(const T& now, T* kept) {
  if (std::memcmp(&now, kept, sizeof now) == 0) return false;
  std::memcpy(kept, &now, sizeof now);
  return true;
}

// Without the hook the answer comes from the same settings AudioChangeBits tests, so the two
// channel bits then stay clear.
int RunningChannels() {
  if (SPECMAIN_Peers.ProcessingChannels) return SPECMAIN_Peers.ProcessingChannels();
  return (UConfig.SoundThread.ADC_Channels >= 2 || UConfig.SoundThread.ChainBothChannels) ? 2 : 1;
}

// Gives each cause its own bit, and 0 means the audio chain can stay as it is. On the first call
// the kept values are still 0, so any usual sample rate sets bit 0x1.
int AudioChangeBits(int kind) {
  const int rate = static_cast<int>(CFG_GetInputSampleRate() + 0.5);
  int bits = 0;
  // Rates are rounded to whole hertz and may differ by 1: 48000 against a kept 48001 is no change.
  if (std::abs(rate - State.iNominalRate) > 1) bits |= 0x1;
  if (kind != State.iDeviceKind) bits |= 0x2;
  if (MConfig.AudioChunkSize_ms != State.iChunk_ms) bits |= 0x4;
  if (UConfig.SampleRateDivisor != State.iDivisor) bits |= 0x8;
  const bool two = UConfig.SoundThread.ADC_Channels >= 2 || UConfig.SoundThread.ChainBothChannels;
  // The last two bits compare the settings with the channels really running: 0x10 when two are
  // wanted but not running, 0x20 when one is wanted but not running.
  if (two && RunningChannels() != 2) bits |= 0x10;
  if (!two && RunningChannels() != 1) bits |= 0x20;
  return bits;
}

// The chain and the buffers are re-made while the sound thread keeps out of them.
void RebuildAudio(int kind) {
  // These are the values AudioChangeBits compares with; without storing them every later call
  // would rebuild the audio again.
  State.iDeviceKind = kind;
  State.iNominalRate = static_cast<int>(CFG_GetInputSampleRate() + 0.5);
  State.iDivisor = UConfig.SampleRateDivisor;
  State.iChunk_ms = MConfig.AudioChunkSize_ms;
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, 0, "Changing sample rate or decimation factor.");
  Analysis.fRestartAveraging = 1;
  {
    // The guard is taken before the sound lock and ends with this block, so the calls after it run
    // with neither held.
    BigBuf_ChangeGuard guard;
    SoundLock();
    SOUND_ApplyConfig();
    SoundUnlock();
  }
  RequestAudioSettingsUpdate();
  if (SPECMAIN_Peers.SetHilbertFilterRate) SPECMAIN_Peers.SetHilbertFilterRate();
  Analysis_InitBigBuffers(3);
  UpdateDisplayDbOffset(1);
  MainTimer.fSampleRateAsked = 0;
}

// The stored sweep range of the display channels that show the own FFT: their shown range with
// the VFO frequency added.
void StoreSweepRanges() {
  for (int channel = 0; channel < CFG_FFT_CHANNELS; ++channel) {
    // Channels with source 1 keep the range they have. For the others a shown range of 0 to 3000
    // with a VFO at 10000 is stored as 10000 to 13000.
    if (UConfig.Display[0].Channels[channel].SpectrumSource == 1) continue;
    double fmin = 0, fmax = 0;
    GetDisplayFreqRange(0, channel, &fmin, &fmax, 1);
    const double vfo = CLI_GetVfoFrequency(0, channel);
    SpecDispState.ScopeSweepFmin[channel] = fmin + vfo;
    SpecDispState.ScopeSweepFmax[channel] = fmax + vfo;
  }
}

// The checksums serve only the log messages; whether anything changed was decided by the caller's
// byte comparison. Both are kept each time, so the next message shows the right old value.
void AnalyserChanged(bool display, bool fft) {
  static uint16_t displayCrc = 0, fftCrc = 0;
  const uint16_t d = CRC16_Block(&UConfig.Display[0], sizeof UConfig.Display[0]);
  const uint16_t f = CRC16_Block(&UConfig.Fft[0], sizeof UConfig.Fft[0]);
  if (display)
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1,
                            "AdaptConfig: Checksum of main analyser was modified (old=%d, new=%d).",
                            displayCrc, d);
  if (fft)
    ErrorHistory_AddMessage(
        ERROR_LEVEL_INFO, 0, -1,
        "AdaptConfig: Checksum of main FFT config was modified (old=%d, new=%d).", fftCrc, f);
  displayCrc = d;
  fftCrc = f;
  const T_FftParams& set = UConfig.Fft[0].Params[0];
  EnsureAnalyserFft(0, set.NrOfSamples, set.WindowFunc);
  StoreSweepRanges();
  MainObjects.Display.iArrangeRequest |= ARRANGE_RESIZE;
  MainTimer.iChannelShown = -1;
  SpecMain_LoadNewPaletteFiles();
  ResetPeakHold();
}

// The adjusted palettes (contrast and brightness) of both analysers' channels; the first
// analyser's go into the waterfall's bitmaps and the colour legend as well.
void ApplyPalettes() {
  // Starts at 1 because analyser 0 is handled below, through the main window if there is one and
  // directly if not.
  for (int a = 1; a < CFG_ANALYSERS; ++a)
    for (int channel = 0; channel < SPECDISP_ADJUSTED_PALETTES; ++channel)
      BuildAdjustedPalette(a, channel);
  if (Audalyx != nullptr) {
    SpecMain_ApplyPalettes(Audalyx, 0);
  } else {
    for (int channel = 0; channel < SPECDISP_ADJUSTED_PALETTES; ++channel)
      BuildAdjustedPalette(0, channel);
  }
}

}  // namespace

void ApplyFilterConfig() {
  SoundLock();
  FilterCtrl_ApplyConfig();
  SoundUnlock();
}

T_AdaptConfigResult AdaptConfig() {
  T_AdaptConfigResult result{};
  const int kind =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  // Room for the 80 characters asked for below and the terminating zero.
  char info[81];
  UTL_ShortenString(info, UConfig.InfoText, 80, 70);
  MainTimer_ShowStatus(2, info, 0);
  SelectInputSource(UConfig.SoundThread.StartSoundInput != 0,
                    UConfig.SoundThread.StartSoundOutput != 0);
  // Changed stands before the first-call test on purpose: it must run even then to fill the copy,
  // or the second call would report a change that never was.
  if (Changed(MConfig, State.Machine.get()) && !State.fFirst) {
    MachineSettingsModified = 1;
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1, "AdaptConfig: Closing and re-opening ports.");
    if (AdaptConfigHooks.SerialPortsCloseAll) AdaptConfigHooks.SerialPortsCloseAll();
    if (AdaptConfigHooks.SerialPortsOpenAll) AdaptConfigHooks.SerialPortsOpenAll();
    SpecMain_StopAudioViaTcpServer();
    result.fPortsReopened = 1;
  }
  if (Changed(UConfig, State.User.get()) && !State.fFirst) UserSettingsModified = 1;
  // Checked on every call and not only after a settings change, since the channel bits depend on
  // what is running.
  result.iAudioChangeBits = AudioChangeBits(kind);
  if (result.iAudioChangeBits) RebuildAudio(kind);
  if (Analysis.iFileInputMode == FILE_INPUT_ANALYSE) UpdateFftInputBuffers(1);
  T_DisplayForm& form = MainObjects.Display;
  if (form.UpdateFrequencyControls) form.UpdateFrequencyControls(form.iSelectedChannel, 1);
  // Both comparisons run before the test below. Written inside the ||, the second would be skipped
  // whenever the first is true, and its copy would go stale.
  const bool display = Changed(UConfig.Display[0], &State.Display);
  const bool fft = Changed(UConfig.Fft[0], &State.Fft);
  if (display || fft) {
    AnalyserChanged(display, fft);
    result.fAnalyserChanged = 1;
  }
  ApplyPalettes();
  RdfState.compassRedrawRequest = 1;
  MainObjects.Display.fScaleOutdated = true;
  if (!(UConfig.Display[0].DrawingOptions & 0x4000)) RequestDisplayRedraw(0);
  RefreshGeneratorForm();
  ApplyFilterConfig();
  ApplyCursorTextColors(Audalyx);
  if (RadioControlPanelWasOpen()) ShowRadioControlPanel(-1);
  if ((UConfig.WaveSave.Flags & 1) && SPECMAIN_Peers.PrepareWaveFileOutput)
    SPECMAIN_Peers.PrepareWaveFileOutput(0);
  // Cleared only here, after both tests that read it.
  State.fFirst = false;
  // Takes back bit 0x2 alone; other pending update bits stay set.
  DisplayUpdateMask &= static_cast<uint16_t>(~0x2);
  return result;
}
