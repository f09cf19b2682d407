// The blocks of the quick presets 1 to 21: each sets one group of user settings up for one kind
// of observation and names the result in "MenuText". "The FFT" is analyser 1, whose channel 1
// parameter set goes to the other channels once the block has changed it; "the display" is
// analyser 1's display and its first display channel.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "analyser/common/unit_format.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/preset_blocks.h"
#include "analyser/settings/receiver_rates.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

namespace {

// Turns a preset number and two caller values into direct writes to UConfig. CFG_RunQuickPreset
// picks the block, and what the two values mean depends on the preset. Within a block the order
// counts: the sample rate comes before the choice of FFT size, the one-pixel-per-bin span comes
// after it, and CopyChannel1 hands on channel 1's parameters as they stand at that moment.
// Settings that a block does not write keep their earlier values, so the result also depends on
// what was set before.
T_UserConfig& U() { return UConfig; }
T_FftParams& Channel1() { return UConfig.Fft[0].Params[0]; }
T_SpectrumDisplayConfig& MainDisplay() { return UConfig.Display[0]; }
T_SpectrumChannelDisplay& DisplayChannel(int n) { return UConfig.Display[0].Channels[n]; }

// A number the caller gave, cut toward zero into the integer range.
int Truncated(double value) {
  // std::clamp hands NaN back, and converting NaN to int is undefined, so it becomes 0 here.
  // Otherwise 37793.9 gives 37793, -0.5 gives 0, and 1e12 gives INT_MAX.
  if (std::isnan(value)) return 0;
  return static_cast<int>(
      std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The audio centre frequency of the slow modes: the caller's when it is a real frequency.
double CentreFrequency(double x) { return x >= 10 ? x : 650; }

void SetMenuText(const char* format, int value) {
  // The format must hold exactly one %d. A text too long for MenuText is cut and still ends with a
  // zero.
  std::snprintf(U().MenuText, sizeof(U().MenuText), format, value);
}

// A sound card runs fast enough for the centre frequency, unless the input comes from a file.
void RaiseRate(double centre) {
  if (U().AudioFileIo.ConsADCactive) return;
  const int rate = CFG_RoundSampleRate(centre + 100);
  // The rate is only raised, so a faster one chosen earlier stays.
  if (rate > U().SampleRate) U().SampleRate = rate;
}

// Channel 1's parameters into channels 2 .. lastChannel (1-based).
void CopyChannel1(int lastChannel) {
  T_FftConfig& fft = U().Fft[0];
  // The index c counts from 0, so a lastChannel of 2 fills just Params[1]. The whole record is
  // replaced; a value meant for one channel alone has to be written after this call.
  for (int c = 1; c < lastChannel; ++c) CFG_CopyRecord(fft.Params[c], fft.Params[0]);
}

// The centre (and the range around it that one pixel per bin gives) of a slow waterfall.
void ShowOnePixelPerBinAround(double centre) {
  DisplayChannel(0).OnePixelPerBin = 1;
  // Both limits start at the centre, and the span call then widens them. It has to follow
  // CFG_ChooseFftSize, because the width of a bin depends on the FFT size and the decimation.
  DisplayChannel(0).FreqMin = centre;
  DisplayChannel(0).FreqMax = centre;
  CFG_SetOnePixelPerBinSpan(0, 0);
}

void SlowCwDisplay(double scrollInterval, double timeGrid, double centre) {
  T_SpectrumDisplayConfig& d = MainDisplay();
  d.WaterScrollInterval = scrollInterval;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 3;
  d.WaterFreqGrid = 0;
  // For this call the FFT must already be set up, so SlowCw calls this function after
  // CFG_ChooseFftSize.
  ShowOnePixelPerBinAround(centre);
  d.TimeGridSeconds = timeGrid;
  d.WaterTimeLabel = 2;
}

// ---- Slow CW (QRSS) ------------------------------------------------------------------------

void Qrss1(double f) {
  CFG_SetText(U().MenuText, "\"QRSS 1\"");
  // Must come before CFG_ChooseFftSize, which works from SampleRate.
  RaiseRate(f);
  T_SpectrumDisplayConfig& d = MainDisplay();
  d.SpectrumOrient = 1;
  d.WaterScrollInterval = 0.2;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 3;
  d.WaterFreqGrid = 0;
  CFG_SetFftInputMode(0);
  // At 11025 samples/s this picks 32768 points: 65536 points would give 11025 / 19660.8 = 0.56,
  // which is cut to 0, while 32768 give 1.12, cut to 1.
  CFG_ChooseFftSize(1, 0.3);
  ShowOnePixelPerBinAround(f);
  d.TimeGridSeconds = 30;
  d.WaterTimeLabel = 3;
  CopyChannel1(CFG_FFT_CHANNELS);
}

// How presets 2 to 4 analyse and show a slow CW signal around f.
struct T_SlowCwSetUp {
  // Holds for ordinary devices; a complex input device makes CFG_SetFftInputMode use 2 instead.
  int InputMode;          // CFG_SetFftInputMode
  int MinDecimation;      // CFG_ChooseFftSize
  // A target rather than the exact result. The decimation is cut to a whole number, so the real
  // bins come out somewhat wider: 48000 / 131072 = 0.37 Hz for a wanted 0.3 at decimation 1.
  double BinWidth;        // Hz
  // When false, CenterFrequency keeps whatever value it had.
  bool ShiftToCentre;     // the complex FFT shifts f to 0
  double ScrollInterval;  // s
  double TimeGrid;        // s
};

void SlowCw(const char* menuText, double f, const T_SlowCwSetUp& setUp) {
  CFG_SetText(U().MenuText, menuText);
  RaiseRate(f);
  MainDisplay().SpectrumOrient = 1;
  CFG_SetFftInputMode(setUp.InputMode);
  CFG_ChooseFftSize(setUp.MinDecimation, setUp.BinWidth);
  // Written before CopyChannel1 so that all the channels shift by the same frequency.
  if (setUp.ShiftToCentre) Channel1().CenterFrequency = f;
  SlowCwDisplay(setUp.ScrollInterval, setUp.TimeGrid, f);
  CopyChannel1(CFG_FFT_CHANNELS);
}

void Qrss3(double f) { SlowCw("\"QRSS 3\"", f, {0, 1, 0.3, false, 0.5, 60}); }

// Asks for a complex FFT with a decimation of at least 2, so the slowed sample stream covers a
// narrow band around f and reaches fine bins with the same number of points.
void Qrss10(double f) { SlowCw("\"QRSS 10\"", f, {1, 2, 0.09, true, 1.5, 60}); }

void QrssSlow(double f, double secondsPerDot) {
  // Built in a local buffer of the same size, as SlowCw copies the finished text into MenuText. A
  // value of 60.9 shows as 60.
  char menuText[sizeof(UConfig.MenuText)];
  std::snprintf(menuText, sizeof(menuText), "\"QRSS %d\"", Truncated(secondsPerDot));
  // Switched on here alone among presets 1 to 4; the other three leave AntiAlias as it was.
  U().Fft[0].AntiAlias = 1;
  // Longer dots need finer bins: 30 s per dot asks for 0.042 Hz, 120 s for 0.0104 Hz. The time
  // grid grows from 300 to 900 s once a dot exceeds 60 s. With 0 s per dot the bin width becomes
  // infinite, every decimation comes out as 0, and the smallest FFT is taken.
  SlowCw(menuText, f, {1, 2, 1.25 / secondsPerDot, true, 5.0, secondsPerDot > 60 ? 900.0 : 300.0});
}

// ---- Fast Morse "tape reader" --------------------------------------------------------------

void MorseTape() {
  CFG_SetText(U().MenuText, "Morse Tape");
  U().SampleRateDivisor = 1;
  T_SpectrumDisplayConfig& d = MainDisplay();
  d.SpectrumOrient = 1;
  d.SpectrumStyleNPos = 0;
  d.FreqScaleOptions = 1;
  d.DrawingOptions = 16;
  d.WaterTimeLabel = 1;
  d.WaterStripPixels = 100;
  d.WaterScrollEnabled = 0;
  d.SmoothScroll = 1;
  U().Fft[0].TrigOptions = 0;
  CFG_SetFftInputMode(0);
  // Wide bins keep the FFT short enough to resolve fast keying. At 48000 samples/s it gets 4096
  // points, about 85 ms, and with a new line every 20 ms successive FFTs overlap strongly.
  CFG_ChooseFftSize(1, 10);
  Channel1().Average = 0;
  d.WaterScrollInterval = 0.02;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 2;
  d.WaterFreqGrid = 0;
  d.WaterLineWidth = 2;
  // Shows the 2000 Hz above the frequency offset, so an offset set earlier moves the window with
  // it.
  DisplayChannel(0).FreqMin = d.FreqOffset;
  DisplayChannel(0).FreqMax = d.FreqOffset + 2000;
  d.TimeGridSeconds = 1;
  CopyChannel1(CFG_FFT_CHANNELS);
}

// ---- Very slow modes with a calibrated sample rate -----------------------------------------

void CalibratedSlowMode(double stepSeconds, double resolution) {
  T_UserConfig& u = U();
  // The step is cut to whole seconds and held at 3 or more: 7.8 gives 7, while 2.9, negative
  // values and NaN all give 3.
  const int step = std::max(Truncated(stepSeconds), 3);
  // This preset takes no frequency from the caller. It reuses the centre already set for channel
  // 1, both for the display and for the first oscillator.
  const double centre = Channel1().CenterFrequency;
  char formatted[16];
  UTL_FormatValueWithUnit(formatted, 8, 3, UNIT_Hz, resolution);
  std::snprintf(u.MenuText, sizeof(u.MenuText), "QRSSS %s %ds", formatted, step);

  u.BitsPerSample = 16;
  T_SoundThreadConfig& thread = u.SoundThread;
  thread.ADC_Channels = 1;
  thread.ChainBothChannels = 0;
  thread.DAC_Switches = 9;
  thread.PrimaryTimeSource = 1;
  thread.StartSoundInput = 1;
  thread.StartSoundOutput = 0;
  thread.StartSignalGenerator = 0;
  thread.StartDigitalFilter = 0;
  thread.DigitalFilterBypass = 0;
  // Half the sample rate is the highest frequency that the samples can represent.
  u.GeneratorFSliderMax = u.SampleRate / 2;
  u.Generator.NoiseOn = 0;
  u.Circuit.ConnectGeneratorToInput = 0;
  u.Circuit.ConnectGeneratorToOutput = 3;
  for (int i = 0; i < CFG_FUNCTION_GENERATORS; ++i) {
    T_FunctionGeneratorConfig& oscillator = u.Generator.Generators[i];
    // The first two oscillators are enabled, but just the first gets a new frequency below; the
    // second keeps its own. Both are merely prepared, since StartSignalGenerator is 0.
    oscillator.Enabled = i < 2;
    oscillator.AmMod = 0;
    oscillator.FmMod = 0;
    // The square root of 0.1, which is 10 dB below an amplitude of 1.
    oscillator.SinAmpl = 0.316227766;
  }
  u.Generator.Generators[0].SinFreq = centre;
  u.SampleRateDivisor = 1;

  T_FftConfig& fft = u.Fft[0];
  CFG_ConnectSpectrumInputs(fft, 1, 0, 1, 0);
  CFG_SetFftInputMode(1);
  fft.AntiAlias = 1;
  fft.Same4AllChnls = 0;
  fft.ApplyFOCalib = 0;
  fft.TrigOptions = 0;
  Channel1().PhysicalUnit = UNIT_dBfs;
  // The caller's second value is the wanted bin width in Hz.
  CFG_ChooseFftSize(2, resolution);

  T_SpectrumDisplayConfig& d = MainDisplay();
  d.SpecialDisplayMode = 1;
  d.SpectrumOrient = 1;
  d.SpectrumStyleNPos = 2;
  d.SpecGraphArea = 150;
  d.AmplitudeBar = 1;
  d.WaterTimeGrid = 3;
  d.WaterScrollInterval = step;
  d.AutoScrollSpeed = 0;
  d.AutoScrollOverlap = 3;
  d.WaterFreqGrid = 0;
  d.WaterfallAveraging = 1;
  T_SpectrumChannelDisplay& first = DisplayChannel(0);
  first.VisualAGCMode = 0;
  first.VisualAGCRef = -100;
  first.AmplMin = -140;
  first.AmplMax = -40;
  first.ColorPalContrast = 140;
  first.ColorPalBrightness = 140;
  first.ColorPalSaturation = 128;
  d.ChnIndividualContrast = 0;
  d.FreqOffset = 0;
  d.SplitFreqPercent[0] = 75;
  CFG_SetText(u.FrequencyListFile, CFG_DEFAULT_FREQUENCY_LISTS);
  d.FreqScaleOptions = 33;
  d.FreqScaleFixedSize = 0;
  ShowOnePixelPerBinAround(centre);
  // One line is drawn per step, so the grid marks every 60 lines: 180 s at the shortest step of 3
  // s.
  d.TimeGridSeconds = 60.0 * step;
  d.WaterTimeLabel = 2;

  // The second channel watches a fixed reference transmitter.
  CopyChannel1(CFG_FFT_CHANNELS);
  // Has to follow the copy, which would otherwise put channel 1's centre back.
  fft.Params[1].CenterFrequency = 11904.7619;
  T_SpectrumChannelDisplay& second = DisplayChannel(1);
  // One pixel per bin is off here, so the fixed limits below hold: a 2 Hz window that contains the
  // 11904.7619 Hz centre.
  second.OnePixelPerBin = 0;
  second.FreqMin = 11903.5;
  second.FreqMax = 11905.5;
}

// ---- Narrow CW audio filter ----------------------------------------------------------------

void CwAudioFilter(int inputClass) {
  T_UserConfig& u = U();
  const bool complexInput = CFG_IsComplexInputDevice(inputClass);
  CFG_SetText(u.MenuText, "CW Audio Filter");
  u.UseDifferentOutputSR = 0;
  // A complex input dictates its own sample rate, so each device class gets a rate it can deliver.
  // A real input keeps the present one.
  if (complexInput) {
    CFG_SetText(u.MenuText, "IQ CW Audio Filter");
    if (inputClass == AUDIO_DEVICE_LIBRARY) {
      // The present rate serves as the wish, and the nearest one that the device supports replaces
      // it.
      u.SampleRate = CFG_NearestSupportedSampleRate(MConfig.AudioInputDeviceOrDriver, u.SampleRate);
    } else if (inputClass == AUDIO_DEVICE_PERSEUS) {
      // The bitstream number and the index passed for the rate are both 0 and must stay equal, or
      // the assumed rate would not fit the stream.
      u.Perseus.BitstreamNr = 0;
      u.SampleRate = Truncated(PerseusSampleRateFromIndex(MConfig.PerseusAdcClockFrequency, 0));
    } else {
      // Any complex class not named above ends up here. Filter number and sample rate belong
      // together and have to be changed as a pair.
      u.SdrIq.FilterNr = 2;
      u.SampleRate = 37793;
    }
    // The receiver's rate need not be one that the sound output can use, so the output gets its
    // own. For a real input the output simply follows the input rate.
    u.UseDifferentOutputSR = 1;
  } else {
    u.NominalOutputSampleRate = u.SampleRate;
  }
  u.SampleRateDivisor = 1;
  Channel1().NeedPhaseInfo = 2;
  Channel1().WindowFunc = 2;

  T_SpectrumDisplayConfig& d = MainDisplay();
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 1;
  d.WaterScrollInterval = 0.02;
  d.SpectrumOrient = 0;
  d.SpectrumStyleNPos = 2;
  d.FreqScaleOptions = 1;
  d.DrawingOptions = 0;
  d.WaterTimeLabel = 1;
  d.WaterStripPixels = 100;
  d.WaterScrollEnabled = 1;
  d.SmoothScroll = 1;
  DisplayChannel(0).AmplMin = -120;
  DisplayChannel(0).AmplMax = 0;
  Channel1().PhysicalUnit = UNIT_dBfs;
  u.Fft[0].TrigOptions = 0;
  Channel1().RateDivisor = 1;
  Channel1().NrOfSamples = 4096;
  Channel1().Average = 0;
  d.WaterFreqGrid = 0;
  d.WaterLineWidth = 2;
  CFG_SetFftInputMode(0);
  DisplayChannel(0).FreqMin = d.FreqOffset;
  DisplayChannel(0).FreqMax = d.FreqOffset + 2000;
  d.TimeGridSeconds = 1;
  d.AmplitudeBar = 1;
  d.AmplitudeBarOpts = 2;
  d.AmplitudeBarSize = 75;
  d.AmplitudeBarRange = 10;
  d.AmplBarShowChannelsFromWatchWindow = 0;
  CFG_EnableFilterPath();
  u.FilterDisplayOptions = 3;
  // Fills both filters with a band 100 Hz wide around 650 Hz, so 600 to 700 Hz. It must run before
  // the options of filter 0 are set further down, as it replaces the whole record.
  CFG_LoadFilterRecord(CFG_FilterRecordD);
  u.FreqMarkersHidden = 1;
  u.FreqMarkersShowInScreenshot = 0;
  CFG_SetPresetMarker(0, "filter center frequency", "filter[0].fft.fc=x", "filter[0].fft.fc");
  // The marker sits on the upper edge, half a bandwidth above the centre. With the centre at 650,
  // dragging it to 750 gives a bandwidth of 2 * (750 - 650) = 200 Hz.
  CFG_SetPresetMarker(1, "filter bandwidth (upper edge)", "filter[0].fft.bw=2*(x-filter[0].fft.fc)",
                      "filter[0].fft.fc+filter[0].fft.bw/2");
  CFG_SetPresetMarker(2, "audio pitch shift", "filter[0].fft.fs=x", "filter[0].fft.fs");
  T_SoundThreadConfig& thread = u.SoundThread;
  // The class given by the caller has the last word on channel counts and ComplexFFT, overriding
  // what CFG_SetFftInputMode chose above.
  if (complexInput) {
    thread.ADC_Channels = 2;
    thread.DAC_Channels = 2;
    u.FftFilter[0].FftFilterOptions = 0x8100;
    Channel1().ComplexFFT = 2;
    // A complex spectrum has negative frequencies too, so the view is extended to 2000 Hz on both
    // sides of the offset.
    DisplayChannel(0).FreqMin = d.FreqOffset - 2000;
  } else {
    thread.ADC_Channels = 1;
    thread.DAC_Channels = 1;
    u.FftFilter[0].FftFilterOptions = 0x8000;
    Channel1().ComplexFFT = 0;
  }
  CFG_LoadBlackboxRecord();
  // Stays at the end because ComplexFFT was still being changed in the branches above.
  CopyChannel1(CFG_FFT_CHANNELS);
}

// ---- Multi-tone Hellschreiber --------------------------------------------------------------

void MtHell(bool narrow) {
  T_UserConfig& u = U();
  CFG_SetText(u.MenuText, narrow ? "MT Hell, 5 Hz" : "MT Hell, 10 Hz");
  u.SampleRateDivisor = 1;
  T_SpectrumDisplayConfig& d = MainDisplay();
  d.SpectrumOrient = 1;
  // Tones half as far apart need bins half as wide, hence twice the points. The line interval
  // doubles with it: at 44100 samples/s without decimation the FFTs last 0.37 and 0.74 s, so lines
  // follow each other with almost no overlap.
  Channel1().NrOfSamples = narrow ? 32768 : 16384;
  d.WaterScrollInterval = narrow ? 0.74 : 0.37;
  Channel1().ComplexFFT = 0;
  u.Fft[0].TrigOptions = 0;
  // Around the digital-mode decoder's frequency when it decodes an audio frequency.
  const T_DigimodeConfig& decoder = DigimodeConfig[0];
  // Both limits are included. The lower one keeps the window above 0 Hz: a decoder at 40 Hz shows
  // 20 to 60 Hz, one at 1500 Hz shows 1480 to 1520. Anything else falls back to 500 to 850 Hz
  // above the offset.
  if (decoder.Active != 0 && decoder.fc_rx >= 40 && decoder.fc_rx <= 3000) {
    DisplayChannel(0).FreqMin = d.FreqOffset + decoder.fc_rx - 20;
    DisplayChannel(0).FreqMax = d.FreqOffset + decoder.fc_rx + 20;
  } else {
    DisplayChannel(0).FreqMin = d.FreqOffset + 500;
    DisplayChannel(0).FreqMax = d.FreqOffset + 850;
  }
  d.TimeGridSeconds = 10;
  d.WaterTimeLabel = 1;
  CopyChannel1(CFG_FFT_CHANNELS);
}

// ---- Direct-conversion receivers and the remote spectrum -----------------------------------

void DcReceiver(double sampleRate, bool remoteSpectrum) {
  T_UserConfig& u = U();
  u.SampleRate = Truncated(sampleRate);
  u.SampleRateDivisor = 1;
  u.BitsPerSample = 16;
  T_SoundThreadConfig& thread = u.SoundThread;
  thread.ADC_Channels = 2;
  thread.DAC_Channels = 2;
  thread.ChainBothChannels = 0;
  thread.DAC_Switches = 9;
  T_FftConfig& fft = u.Fft[0];
  T_FftParams& channel = Channel1();
  channel.CenterFrequency = 0;
  // Inputs 1 and 2 form the pair that the complex FFT of the first channel works on.
  CFG_ConnectSpectrumInputs(fft, 1, 2, 0, 0);
  channel.NrOfSamples = 32768;
  channel.RateDivisor = 1;
  channel.Average = 0;
  channel.PhysicalUnit = UNIT_dBfs;
  channel.ComplexFFT = 2;
  channel.NeedPhaseInfo = 2;
  channel.WindowFunc = 2;
  u.Sdr.Options = 34;

  T_SpectrumDisplayConfig& d = MainDisplay();
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 1;
  d.SpectrumOrient = 0;
  d.SpectrumStyleNPos = 2;
  d.SpecGraphArea = 100;
  d.AmplitudeBar = remoteSpectrum ? 0 : 1;
  d.WaterTimeGrid = 3;
  d.TimeGridStyle = 2;
  u.FreqMarkersHidden = 1;
  u.FreqMarkersShowInScreenshot = 0;
  if (remoteSpectrum) {
    CFG_SetText(u.MenuText, "Remote Spectrum Display");
    // OR keeps the other rig control flags.
    u.RigControlFlags |= 0x2;
    DisplayChannel(0).SpectrumSource = 1;
  } else {
    // Adding 0.5 Hz absorbs a rate that lies just under a whole kilohertz: 47999.6 shows as 48k.
    // It does not round to the nearest kilohertz, so 44100 shows as 44k.
    SetMenuText("DC Receiver %dk", Truncated((sampleRate + 0.5) / 1000));
  }
  d.WaterScrollEnabled = 1;
  d.SmoothScroll = 1;
  d.WaterScrollInterval = 0.15;
  d.WaterFreqGrid = 0;
  d.WaterLineWidth = 1;
  T_SpectrumChannelDisplay& first = DisplayChannel(0);
  first.OnePixelPerBin = 0;
  first.AmplMin = remoteSpectrum ? -146 : -130;
  first.AmplMax = 0;
  d.FreqOffset = 0;
  // The complex spectrum runs from minus to plus half the rate, -24000 to 24000 Hz at 48000, with
  // the receiver's tuned frequency at 0.
  first.FreqMin = -sampleRate / 2;
  first.FreqMax = sampleRate / 2;
  d.TimeGridSeconds = 30;
  d.WaterTimeLabel = 3;
  CopyChannel1(CFG_FFT_CHANNELS);
}

// ---- Natural sounds: sferics and tweeks, animal voices, bats -------------------------------

void NaturalSounds(unsigned preset) {
  T_UserConfig& u = U();
  u.WaveSave.Downsampled = 0;
  u.WaveSave.SampleRate = 22050;
  // A file that is being played sets its own rate and channel count, so these are changed for live
  // input only.
  if (!u.AudioFileIo.ConsADCactive) {
    // Half the rate is the highest frequency visible, so bats get 96000, which reaches 48 kHz,
    // while animal voices need just 22050.
    CFG_SetNominalSampleRate(preset == 15 ? 48000 : preset == 16 ? 22050 : 96000);
    if (preset == 17) {
      u.SoundThread.ADC_Channels = 1;
      u.SoundThread.DAC_Channels = 1;
    }
    u.SampleRateDivisor = 1;
  }
  u.FreqMarkersHidden = 1;
  u.FreqMarkersShowInScreenshot = 0;
  u.SampleRateDivisor = 1;
  T_FftParams& channel = Channel1();
  channel.RateDivisor = 1;
  channel.Average = 0;
  channel.ComplexFFT = 0;
  u.Fft[0].TrigOptions = 0;
  channel.PhysicalUnit = UNIT_dBfs;
  u.Circuit.TrigSource = 0;

  T_SpectrumDisplayConfig& d = MainDisplay();
  T_SpectrumChannelDisplay& first = DisplayChannel(0);
  d.SpectrumOrient = 1;
  d.SpectrumStyleNPos = 0;
  d.SplitFreqScale = 0;
  d.WaterTimeGrid = 3;
  d.TimeGridStyle = 2;
  d.WaterScrollEnabled = 0;
  d.SmoothScroll = 1;
  d.WaterFreqGrid = 0;
  first.AmplMin = -130;
  first.AmplMax = 0;
  d.FreqOffset = 0;
  first.FreqMin = 0;
  // Reads the input rate, so it has to come after the rate has been set above.
  first.FreqMax = CFG_GetInputSampleRate() / 2;
  d.TimeGridSeconds = 1;
  d.WaterTimeLabel = 1;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 1;
  d.WaterLineWidth = 2;
  first.OnePixelPerBin = 0;
  DisplayChannel(1).OnePixelPerBin = 0;
  d.AmplitudeBar = 1;
  d.AmplitudeBarSize = 75;
  d.AmplitudeBarRange = 100;
  first.ColorPalContrast = 100;
  first.ColorPalBrightness = 128;
  CFG_SetPaletteFile(u, first, "sunrise");
  // Done before the preset branches, because the bat converter loads black box 2 afresh
  // afterwards.
  for (T_BlackboxConfig& box : u.Blackbox) box.CompType = 0;

  if (preset == 15) {
    CFG_SetText(u.MenuText, "Sferics && Tweeks");
    // The FFT length trades frequency detail for timing. At 48000 samples/s, 512 points last 10.7
    // ms, and a new line every 2 ms lets short clicks and their tails show.
    channel.NrOfSamples = 512;
    d.WaterScrollInterval = 0.002;
  } else if (preset == 16) {
    CFG_SetText(u.MenuText, "Animal voices");
    channel.NrOfSamples = 1024;
    d.WaterScrollInterval = 0.02;
  } else {
    CFG_SetText(u.MenuText, "Bat Converter");
    channel.NrOfSamples = 512;
    // From here some of the common display values set above are replaced, so this branch must stay
    // below them.
    d.AmplitudeBarRange = 2;
    first.AmplMin = -130;
    first.AmplMax = -50;
    d.WaterScrollInterval = 0.001;
    d.TimeGridSeconds = 0.1;
    // Looks at ADC_Channels, which for live input was set to 1 above, so the filter then runs with
    // a single output channel.
    CFG_EnableFilterPath();
    u.FilterDisplayOptions = 3;
    // This record shifts by 40000 Hz, a frequency that exists in the sampled signal only at rates
    // above 80000, which the 96000 chosen for live input provides.
    CFG_LoadFilterRecord(CFG_FilterRecordC);
    CFG_LoadBlackboxRecord();
  }
  CopyChannel1(CFG_FFT_CHANNELS);
  // With one input channel there is no second source, so the first connection is kept and the
  // other three are set to 0.
  if (u.SoundThread.ADC_Channels <= 1) {
    CFG_ConnectSpectrumInputs(u.Fft[0], u.Fft[0].ConnectSpectrumTo, 0, 0, 0);
  }
}

// ---- The PALAOA hydrophone streams ---------------------------------------------------------

void Hydrophone(double variant) {
  T_UserConfig& u = U();
  CFG_SetNominalSampleRate(44100);
  u.SampleRateDivisor = 1;
  u.FreqMarkersHidden = 1;
  u.FreqMarkersShowInScreenshot = 0;
  T_FftParams& channel = Channel1();
  u.Fft[0].TrigOptions = 0;
  channel.RateDivisor = 1;
  channel.Average = 0;
  channel.ComplexFFT = 0;
  channel.PhysicalUnit = UNIT_dBfs;
  CopyChannel1(2);
  u.Circuit.TrigSource = 0;

  T_SpectrumDisplayConfig& d = MainDisplay();
  T_SpectrumChannelDisplay& first = DisplayChannel(0);
  T_SpectrumChannelDisplay& second = DisplayChannel(1);
  d.SpectrumOrient = 1;
  d.SpectrumStyleNPos = 0;
  d.SplitFreqScale = 0;
  d.WaterTimeGrid = 3;
  d.TimeGridStyle = 2;
  d.WaterScrollEnabled = 1;
  d.SmoothScroll = 1;
  d.WaterFreqGrid = 0;
  d.LogFreqScale = 1;
  // A logarithmic scale cannot start at 0, so the lower limit has to stay positive.
  first.FreqMin = second.FreqMin = 50;
  first.FreqMax = second.FreqMax = 15500;
  d.FreqOffset = 0;
  first.AmplMin = -100;
  first.AmplMax = -20;
  d.TimeGridSeconds = 1;
  d.WaterTimeLabel = 1;
  d.AutoScrollSpeed = 1;
  d.AutoScrollOverlap = 1;
  d.WaterLineWidth = 2;
  first.OnePixelPerBin = 0;
  second.OnePixelPerBin = 0;
  d.AmplitudeBar = 1;
  d.AmplitudeBarSize = 75;
  d.AmplitudeBarRange = 25;
  first.ColorPalContrast = 160;
  first.ColorPalBrightness = 128;
  channel.NrOfSamples = 8192;
  d.WaterScrollInterval = 0.1;
  CFG_SetPaletteFile(u, first, "sunrise");
  for (T_BlackboxConfig& box : u.Blackbox) box.CompType = 0;

  // Rounds to the nearest variant, halves away from zero: 1.4 gives 1 and 2.5 gives 3. Clamping
  // first keeps huge values within the range of long; NaN and infinities become -1. Both -1 and 3
  // lead to the default case.
  const long choice = std::isfinite(variant) ? std::lround(std::clamp(variant, -1.0, 3.0)) : -1;
  switch (choice) {
    case 0:
      CFG_SetText(u.MenuText, "PALAOA Mono WF");
      u.SoundThread.ADC_Channels = 1;
      break;
    case 1:
      CFG_SetText(u.MenuText, "PALAOA 2 channel");
      u.SoundThread.ADC_Channels = 2;
      break;
    case 2:
      CFG_SetText(u.MenuText, "PALAOA Stereo");
      u.SoundThread.ADC_Channels = 2;
      d.DrawingOptions = 4096;
      // Replaces the palette chosen for all the variants above.
      CFG_SetPaletteFile(u, first, "stereo3d_cyan_red");
      break;
    default:
      // An unknown variant keeps the earlier menu text and channel count, while the rest of the
      // set-up still applies.
      break;
  }
  T_FftConfig& fft = u.Fft[0];
  CFG_ConnectSpectrumInputs(fft, 1, 0, 0, 0);
  // Tests the count as it now stands, which in the default case is the one from before the preset.
  // The connection call above has just cleared the second channel, so it is connected here.
  if (u.SoundThread.ADC_Channels >= 2) {
    fft.ConnectSpectrumCh2To = 2;
    u.SoundThread.DAC_Channels = 2;
  }
  // Needed a second time because NrOfSamples was set after the first copy.
  CopyChannel1(2);
}

// ---- Generator tests -----------------------------------------------------------------------

void SetMacroButton(int n, const char* expression, const char* command) {
  // The index is not checked and must lie within MacroButtons.
  T_MacroButton& button = MacroButtons[n];
  CFG_SetText(button.Exprs, expression);
  CFG_SetText(button.Commands, command);
  button.Options = 2;
}

void GeneratorTest(unsigned preset, double tone1, double tone2) {
  T_UserConfig& u = U();
  u.BitsPerSample = 16;
  T_SoundThreadConfig& thread = u.SoundThread;
  thread.ADC_Channels = 1;
  thread.ChainBothChannels = 0;
  thread.DAC_Switches = 9;
  u.GeneratorFSliderMax = u.SampleRate / 2;
  thread.PrimaryTimeSource = 1;
  thread.StartSoundInput = 1;
  thread.StartSoundOutput = 1;
  thread.StartSignalGenerator = 1;
  u.Generator.NoiseOn = 0;
  u.Circuit.ConnectGeneratorToInput = 0;
  u.Circuit.ConnectGeneratorToOutput = 3;
  thread.StartDigitalFilter = 0;
  thread.DigitalFilterBypass = 0;
  // The third frequency is stored, but its oscillator stays disabled.
  const double tones[CFG_FUNCTION_GENERATORS] = {tone1, tone2, 1000};
  for (int i = 0; i < CFG_FUNCTION_GENERATORS; ++i) {
    T_FunctionGeneratorConfig& oscillator = u.Generator.Generators[i];
    oscillator.Enabled = i < 2;
    oscillator.AmMod = 0;
    oscillator.FmMod = 0;
    oscillator.SinAmpl = 0.316227766;
    oscillator.SinFreq = tones[i];
  }
  for (int n = 0; n < CFG_FREQ_MARKERS; ++n) {
    u.FreqMarkers[n].Color = CFG_MarkerColours[n];
    // Clears all names first, so that no label from an earlier preset remains. The markers used by
    // this test are named afterwards and would be wiped if the loop came later.
    u.FreqMarkers[n].Name[0] = '\0';
  }
  u.FreqMarkersHidden = 0;
  u.FreqMarkersShowInScreenshot = 0;
  CFG_SetPresetMarker(0, "Tone #1", "gen[0].freq=x", "gen[0].freq");
  CFG_SetPresetMarker(1, "Tone #2", "gen[1].freq=x", "gen[1].freq");

  T_FftConfig& fft = u.Fft[0];
  // The first analyser channel watches the generator itself and the second the signal coming back
  // from the device under test. The macro expressions rely on this with #1 and #2.
  CFG_ConnectSpectrumInputs(fft, 3, 0, 1, 0);
  T_SpectrumDisplayConfig& d = MainDisplay();
  d.SpectrumOrient = 0;
  d.SpectrumStyleNPos = 3;
  d.WaterScrollInterval = 0.1;
  d.WaterfallAveraging = 1;
  d.WaterFreqGrid = 0;
  d.FreqOffset = 0;
  DisplayChannel(0).FreqMin = 0;
  DisplayChannel(1).FreqMin = 0;
  if (preset == 21) {
    d.SpecialDisplayMode = 0;
    DisplayChannel(0).FreqMax = u.SampleRate / 2;
    d.SplitFreqPercent[0] = 50;
  } else {
    // The two-tone and SINAD tests look at the audio range, while preset 21 shows everything up to
    // half the sample rate.
    DisplayChannel(0).FreqMax = 3500;
    d.SpecialDisplayMode = 1;
    d.SplitFreqPercent[0] = 25;
    d.SplitFreqPercent[1] = 25;
  }
  DisplayChannel(1).FreqMax = DisplayChannel(0).FreqMax;
  d.TimeGridSeconds = 60;
  d.WaterTimeLabel = 2;
  T_FftParams& channel = Channel1();
  channel.RateDivisor = 1;
  channel.NrOfSamples = 16384;
  channel.ComplexFFT = 0;
  fft.TrigOptions = 0;
  u.Circuit.TrigSource = 0;

  if (preset == 19) {
    CFG_SetText(u.MenuText, "Two Tone Test (IMD3)");
    CFG_SetText(u.FreqMarkers[2].Name, "IMD3_a");
    // Third-order products lie one tone spacing outside the pair: tones at 1000 and 1200 Hz put
    // them at 800 and 1400 Hz. The formulas follow the generator settings, so the markers move
    // with the tones.
    CFG_SetText(u.FreqMarkers[2].GetFunc, "2*gen[0].freq-gen[1].freq");
    CFG_SetText(u.FreqMarkers[3].Name, "IMD3_b");
    CFG_SetText(u.FreqMarkers[3].GetFunc, "2*gen[1].freq-gen[0].freq");
    // The button shows the peak around the tone minus the peak around the product, each searched
    // within 20 Hz either way, so a larger figure means less distortion. Tones 40 Hz or less apart
    // make the two search ranges overlap.
    SetMacroButton(0,
                   "\"IMD3_a: \"+str(\"00.00\",peak_a(#2,gen[0].freq-20,gen[0].freq+20)-"
                   "peak_a(#2,2*gen[0].freq-gen[1].freq-20,2*gen[0].freq-gen[1].freq+20))+\" dB\"",
                   "REM IMD3 at 2*F2 - F1");
    SetMacroButton(1,
                   "\"IMD3_b: \"+str(\"00.00\",peak_a(#2,gen[1].freq-20,gen[1].freq+20)-"
                   "peak_a(#2,2*gen[1].freq-gen[0].freq-20,2*gen[1].freq-gen[0].freq+20))+\" dB\"",
                   "REM IMD3 at 2*F1 - F2");
  } else if (preset == 20) {
    CFG_SetText(u.MenuText, "SINAD Test");
    // SINAD needs a single tone, so the second oscillator goes off again and the caller's first
    // frequency is replaced.
    u.Generator.Generators[1].Enabled = 0;
    u.Generator.Generators[0].SinFreq = 1000;
    u.Generator.Generators[0].SinAmpl = 0.7071;
    // The 1000 in both expressions must equal the SinFreq set above, or the tone itself would
    // count as noise.
    SetMacroButton(0, "\"SINAD_i: \"+str(\"00.00\",sinad(#2,1000,30,1))+\" dB\"",
                   "REM calculate SINAD for device under test");
    SetMacroButton(1, "\"SINAD_g: \"+str(\"00.00\",sinad(#1,1000,30,1))+\" dB\"",
                   "REM calculate SINAD for generator (internal)");
  } else {
    CFG_SetText(u.MenuText, "AF Test Signal");
  }
  CopyChannel1(CFG_FFT_CHANNELS);
}

}  // namespace

// The meaning of x and y depends on the preset: a centre frequency for 1 to 4, with seconds per
// dot in y for 4; step and resolution for 8; the sample rate for 13 and 14; the stream variant for
// 18; the two tones for 19 and 21. Preset 10 uses inputClass instead.
void CFG_RunQuickPreset(unsigned preset, double x, double y, int inputClass) {
  // Below 10, or NaN, this gives 650. Just presets 1 to 4 use the result; the others that take x
  // receive it unchanged.
  const double f = CentreFrequency(x);
  switch (preset) {
    case 1:
      Qrss1(f);
      break;
    case 2:
      Qrss3(f);
      break;
    case 3:
      Qrss10(f);
      break;
    case 4:
      QrssSlow(f, y);
      break;
    case 7:
      MorseTape();
      break;
    case 8:
      CalibratedSlowMode(x, y);
      break;
    case 10:
      CwAudioFilter(inputClass);
      break;
    case 11:
      MtHell(true);
      break;
    case 12:
      MtHell(false);
      break;
    case 13:
      DcReceiver(x, false);
      break;
    case 14:
      DcReceiver(x, true);
      break;
    case 15:
    case 16:
    case 17:
      NaturalSounds(preset);
      break;
    case 18:
      Hydrophone(x);
      break;
    case 19:
    case 20:
    case 21:
      GeneratorTest(preset, x, y);
      break;
    // Numbers without a block, such as 0, 5, 6, 9 or anything above 21, change no settings.
    default:
      break;
  }
}
