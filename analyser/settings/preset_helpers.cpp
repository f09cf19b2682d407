// The small helpers of the quick presets and the built-in filter and black-box records they load.
#include <algorithm>
#include <climits>
#include <cmath>

#include "analyser/dsp/rate/rate.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/preset_blocks.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/user_config.h"

namespace {

// Writes preset building blocks into the global UConfig. The records are compile-time constants; a
// load copies one over whole filter or black-box entries, so changes to single fields must follow
// the load. The FFT helpers work on the first parameter set of analyser 1 and leave spreading it
// to other channels to the caller. CFG_ChooseFftSize divides by UConfig.SampleRate, so the rate
// must be settled before it runs.
constexpr int LARGEST_FFT = 262144;
constexpr int SMALLEST_FFT = 1024;

// What all four built-in filter records hold.
constexpr T_FftFilterConfig FilterRecord(int32_t options, double fc, double bw, double sw,
                                         double shift) {
  // The empty braces give each member not named below a defined value too, so the whole record can
  // be a constant and be copied as a unit.
  T_FftFilterConfig f{};
  f.FilterFftSize = 65536;
  f.FftSame4All = 1;
  f.FftFilterType = 3;
  f.FftFilterOptions = options;
  f.FftFilterFC = fc;
  f.FftFilterBW = bw;
  f.FftFilterSW = sw;
  f.FftFreqShift = shift;
  f.FftANotchSpeed = 0.05;
  f.FftANotchWidth = 5;
  f.FftANRegionWidth = 20;
  f.FftANotchThrsh = 4;
  f.FftANotchBurstReject = 3;
  f.FftANotchCombSpacing = 50;
  f.FftDenoiserLvl = -100;
  f.DecimateOutputSRateBy = 1;
  f.GraphMinLevel = -130;
  f.PluginWinWidth = 128;
  f.PluginWinHeight = 128;
  return f;
}

constexpr T_BlackboxConfig BlackboxRecord() {
  T_BlackboxConfig b{};
  b.CompType = 0;
  b.BandpassFC = 1500;
  b.BandpassBW = 1400;
  b.BandpassRespType = 0;
  b.AdderInputGainA = 1;
  b.AdderInputGainB = 1;
  b.AdderMultiplierMode = 0;
  b.DCRejectTimeConst = 10;
  b.DelaySeconds = 1.0;
  b.AdderGain = 0;
  b.InputGain = 1;
  b.FeedbackGain = 0;
  b.BypassGain = 1;
  b.SignalSource = 0;
  b.DeModType = 0;
  b.DeModOptions = 0;
  b.DeModFC = 0;
  b.DeModBW = 0;
  b.DeModFact = 1;
  b.DeModCarr = 1;
  b.DeemphTimeConst = 0.00005;
  b.ChirpRate = 2000;
  b.ChirpStartFreq = 500;
  b.ChirpLength = 1;
  b.ChirpFilterOpt = 0;
  b.Limiter_dB_above_FS = 6;
  b.Limiter_dB_above_AVRG = 10;
  b.NbRampTime = 0.01;
  b.NbTrigLevel = 20;
  b.NbAvrgDetTimeConst = 5;
  b.NbAvrgDetFallTimeConst = 0;
  b.NbPreTriggerTime = 0.0005;
  b.NbPostTriggerTime = 0.0005;
  b.EVE_NB_TrigLevel = 1500;
  b.HumFiltFC = 50;
  b.HumFiltEndStop = 0.5;
  b.HumFiltSlewRate = 0.01;
  b.HumFiltTrkCycle = 0.5;
  b.HumFiltStages = 4;
  b.HumFiltTrackAlgo = 12;
  b.HumFiltFlags = 0;
  const char expression[] = "peak_f(#1,49.8,50.2)";
  // Copied character by character because strcpy cannot run in a constant expression. sizeof
  // counts the closing zero, so 21 elements are written for 20 characters; an expression longer
  // than HumFreqExpr then stops the build instead of overrunning.
  for (size_t i = 0; i < sizeof(expression); ++i) b.HumFreqExpr[i] = expression[i];
  b.AGCMode = 3;
  b.AGCFlags = 1;
  b.AGCTargetLevel = -3;
  b.AGCMinGain = -20;
  b.AGCMaxGain = 70;
  b.AGCCustomAttack = 0.1;
  b.AGCCustomDecay = 0.1;
  return b;
}

constexpr T_FftFilterConfig RecordA = FilterRecord(0x8100, 1500, 3000, 20, 0);
// LoadBandFilter replaces the centre and bandwidth given here, so records A and B differ in effect
// by their options and by FftFilterSW, 20 against 1000.
constexpr T_FftFilterConfig RecordB = FilterRecord(0x2002, 7400, 14000, 1000, 0);

// Input, output and the filter path on, both filters from the record.
void LoadBandFilter(const T_FftFilterConfig& record, double bandwidth, double centre) {
  T_UserConfig& u = UConfig;
  u.SoundThread.StartSoundInput = 1;
  u.SoundThread.StartSoundOutput = 1;
  u.SoundThread.StartDigitalFilter = 1;
  u.SoundThread.DigitalFilterBypass = 0;
  u.FilterDisplayOptions = 3;
  // The record goes in first because it would wipe the caller's bandwidth and centre. Filter 1 is
  // then copied from filter 0, not from the record, so that it gets those two values as well.
  CFG_CopyRecord(u.FftFilter[0], record);
  u.FftFilter[0].FftFilterBW = bandwidth;
  u.FftFilter[0].FftFilterFC = centre;
  CFG_CopyRecord(u.FftFilter[1], u.FftFilter[0]);
}

}  // namespace

// Other source files use these two, and a const at namespace scope is private to its file unless
// an extern declaration comes before it.
const T_FftFilterConfig CFG_FilterRecordC = FilterRecord(0x0002, 5500, 10000, 500, 40000);
const T_FftFilterConfig CFG_FilterRecordD = FilterRecord(0x8100, 650, 100, 20, 0);

void CFG_LoadFilterRecord(const T_FftFilterConfig& record) {
  CFG_CopyRecord(UConfig.FftFilter[0], record);
  CFG_CopyRecord(UConfig.FftFilter[1], record);
}

void CFG_LoadBlackboxRecord() {
  static constexpr T_BlackboxConfig record = BlackboxRecord();
  // Just entry 2 is replaced; the other black boxes keep their settings.
  CFG_CopyRecord(UConfig.Blackbox[2], record);
}

void CFG_ConnectSpectrumInputs(T_FftConfig& fft, int channel1, int channel1Q, int channel2,
                               int channel2Q) {
  // All four inputs are overwritten. A caller that wants to keep one passes its present value back
  // in.
  fft.ConnectSpectrumTo = channel1;
  fft.ConnectSpectrumTo_Q = channel1Q;
  fft.ConnectSpectrumCh2To = channel2;
  fft.ConnectSpectrumCh2To_Q = channel2Q;
}

void CFG_SetPresetMarker(int n, const char* name, const char* setProc, const char* getFunc) {
  // The index is not checked, so n must be below CFG_FREQ_MARKERS. The two expressions should undo
  // each other: setProc stores the marker position x, and getFunc computes that position again
  // from the stored settings.
  T_FreqMarker& marker = UConfig.FreqMarkers[n];
  CFG_SetText(marker.Name, name);
  CFG_SetText(marker.SetProc, setProc);
  CFG_SetText(marker.GetFunc, getFunc);
}

void CFG_SetPaletteFile(const T_UserConfig& settings, T_SpectrumChannelDisplay& display,
                        const char* paletteName) {
  CFG_PaletteFileName(display.WaterColorPalette, sizeof(display.WaterColorPalette), paletteName);
  if (settings.UseRelativePaths) {
    CFG_SetText(display.WaterColorPalette, CFG_PathInProgramDir(display.WaterColorPalette));
  }
}

void CFG_SetFftInputMode(int mode) {
  const int inputClass =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  // A complex input overrides the mode asked for and forces two input channels. For other devices
  // ADC_Channels stays as it was.
  if (CFG_IsComplexInputDevice(inputClass)) {
    UConfig.SoundThread.ADC_Channels = 2;
    UConfig.Fft[0].Params[0].ComplexFFT = 2;
  } else {
    UConfig.Fft[0].Params[0].ComplexFFT = mode;
  }
}

void CFG_ChooseFftSize(int minDecimation, double binWidth) {
  // The decimation that a size gives, held in the integer range for any bin width.
  const auto decimation = [binWidth](int size) {
    // At 48000 samples/s and a bin width of 0.3 Hz, size 262144 gives 0.61, cut to 0, and size
    // 131072 gives 1.22, cut to 1. With minDecimation 1 the search stops at 131072.
    const double ratio = std::trunc(UConfig.SampleRate / (size * binWidth));
    // NaN arises when rate and bin width are both 0, for example. It must go before the cast, as
    // clamp would let it through and converting it to int is undefined.
    if (std::isnan(ratio)) return 0;
    return static_cast<int>(
        std::clamp(ratio, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
  };
  // When no size reaches the decimation, the smallest size is taken: never one below it.
  int size = LARGEST_FFT;
  while (size > SMALLEST_FFT && decimation(size) < minDecimation) size /= 2;
  T_FftParams& channel = UConfig.Fft[0].Params[0];
  channel.NrOfSamples = size;
  channel.RateDivisor = FindBestDecimationRatio(decimation(size), DECIMATOR_MAX_STAGES);
}

void CFG_EnableFilterPath() {
  T_SoundThreadConfig& thread = UConfig.SoundThread;
  thread.StartSoundInput = 1;
  thread.StartSoundOutput = 1;
  thread.DAC_Channels = 1;
  thread.StartDigitalFilter = 1;
  thread.DigitalFilterBypass = 0;
  // The channel count is read as it stands at the call, so a caller that changes ADC_Channels
  // should do it beforehand.
  if (thread.ADC_Channels > 1) {
    thread.StartDigitalFilter = 3;
    thread.DAC_Channels = 2;
  }
}

void CFG_ApplyBandFilterPresetA(double bandwidth, double centre) {
  LoadBandFilter(RecordA, bandwidth, centre);
  // Preset B has no such step and leaves the black box as it was.
  CFG_LoadBlackboxRecord();
}

void CFG_ApplyBandFilterPresetB(double bandwidth, double centre) {
  LoadBandFilter(RecordB, bandwidth, centre);
}

void CFG_SetupTestGenerator(int start) {
  T_UserConfig& u = UConfig;
  for (int i = 0; i < CFG_FUNCTION_GENERATORS; ++i) {
    T_FunctionGeneratorConfig& oscillator = u.Generator.Generators[i];
    oscillator.Enabled = 1;
    oscillator.AmMod = 0;
    oscillator.FmMod = 0;
    // Each oscillator gets its own tone: 50, then 60.2, then 70.4 Hz and so on.
    oscillator.SinFreq = 50 + 10.2 * i;
    oscillator.SinAmpl = 0.1;
    oscillator.Wave = 3;
    GeneratorParamsChanged[i] = 1;
  }
  u.Circuit.ConnectGeneratorToInput = 3;
  u.SoundThread.StartSignalGenerator = start;
}

void CFG_SetDefaultFreqExprs() {
  T_UserConfig& u = UConfig;
  CFG_SetPresetMarker(0, "VFO", "filter[0].fft.fs=x-filter[0].fft.fc",
                      "filter[0].fft.fs+filter[0].fft.fc");
  u.FreqMarkers[0].FreqIncludesVFO = 0;
  // The order of the two assignments matters. With fc 650 and fs 100, moving to x = 300 first
  // makes fc 450, then fs 300, so the sum stays 750. Setting fs first would leave fc unchanged and
  // move the sum.
  CFG_SetPresetMarker(1, "Zero Beat",
                      "filter[0].fft.fc=filter[0].fft.fc+filter[0].fft.fs-x : filter[0].fft.fs=x",
                      "filter[0].fft.fs");
  CFG_SetPresetMarker(2, "AudioBW", "filter[0].fft.bw=2*(x-filter[0].fft.fs-filter[0].fft.fc)",
                      "filter[0].fft.fs+filter[0].fft.fc+0.5*filter[0].fft.bw");
  u.FreqMarkersHidden = 1;
  u.FreqMarkersShowInScreenshot = 0;
  // The bit is added by OR, so the other options of each filter survive.
  for (T_FftFilterConfig& filter : u.FftFilter) filter.FftFilterOptions |= 0x8000;
}
