/*
 * Takes a channel's input block through one FFT and its after-treatment into the channel's output
 * array, all on the shared Analysis state. ComputeAnalyserFft first lets EnsureAnalyserFft bring
 * the channel's Cfft in line with the settings, then measures the input range and either hands the
 * block to the reassigned spectrogram or transforms it and corrects the result in place. The two
 * small query functions tell callers how many outputs are meaningful and where the frequency axis
 * starts. The input array must be filled before the call.
 */
#include "analyser/main/analyser_fft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/float_array_helpers.h"
#include "analyser/display/gauss_smooth.h"
#include "analyser/display/reassigned_spectrogram.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/receivers/sdr/ripple_table.h"
#include "analyser/scripting/cli_long_term_average.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kMaxFftLength = 2097152;
constexpr int kLongTermAverageCurve = 0x20;  // DrawingOptions
constexpr int kCorrectRipple = 0x8;          // SDR Options

const T_FftParams& ChannelSet(int analyser, int channel) {
  return FftSettings(analyser).Params[GetFftConfigChannel(analyser, channel)];
}

void DropFft(T_AnalysisChannel& c) {
  c.Fft.reset();
  Analysis_InitBigBuffers(1);
  Analysis.fRestartAveraging = 1;
  Analysis.Channels[0].Average.iCount = 0;
  Analysis.Channels[1].Average.iCount = 0;
}

// Rises to a new peak at once and falls by a quarter of the difference: 100 then 200 gives 200,
// and a following 100 gives (600 + 100) / 4 = 175.
void UpdateStatistic(int64_t* statistic, int64_t value) {
  *statistic = value > *statistic ? value : (3 * *statistic + value) / 4;
}

// The reassigned spectrogram takes the block in place of the FFT; the input range travels with
// the block through its delay.
void Reassign(int analyser, int channel, int fftLength, const T_FftParams& set,
              const T_ChunkInfo* chunk, float range[2]) {
  T_AnalysisChannel& c = Analysis.Channels[channel];
  const double rate = chunk ? chunk->PrecSamplingRate : 0;
  // Without a chunk the rate is 0, and so is this count; 0.1 s per line at 8000 samples/s gives
  // 800.
  const int samplesPerLine =
      static_cast<int>(std::lround(GetWaterfallSecondsPerLine(analyser) * rate));
  // The two floats cross the call as raw 32-bit patterns; memcpy copies the bits without
  // converting the values or breaking the aliasing rules.
  uint32_t pair[2];
  std::memcpy(pair, range, sizeof pair);
  RASp_ProcessSpectrum(&c.pSpectrum, channel, c.Input.data, fftLength,
                       set.ComplexFFT == 1 || set.ComplexFFT == 2, samplesPerLine, chunk,
                       &UConfig.Fft[0], pair);
  std::memcpy(range, pair, sizeof pair);
}

// The receivers' passband ripple, for magnitudes of separate I/Q inputs.
void CorrectRipple(const T_FftParams& set, const Cfft& fft, float* output, int fftLength) {
  // Leaves the output alone for re/im pairs, as the tables are meant for one magnitude per bin.
  if (!(UConfig.Sdr.Options & kCorrectRipple) || set.ComplexFFT != 2 || fft.IsComplexOutput())
    return;
  const int kind =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  if (kind == AUDIO_DEVICE_PERSEUS) Perseus_MakeRippleCompensationTable(output, fftLength);
  if (kind == AUDIO_DEVICE_SDR_IQ) SdrIq_MakeRippleCompensationTable(output, fftLength);
}

}  // namespace

void EnsureAnalyserFft(int channel, int fftLength, int windowType) {
  if (channel < 0 || channel >= ANALYSIS_CHANNELS) return;
  T_FftParams& set = UConfig.Fft[0].Params[GetFftConfigChannel(0, channel)];
  const bool complexInput = set.ComplexFFT != 0;
  // The cap goes into the user's settings, hence the non-const reference; the fftLength argument
  // stays as the caller gave it.
  if (set.NrOfSamples > kMaxFftLength) set.NrOfSamples = kMaxFftLength;
  const bool complexOutput = GetDisplayFftMode(0, channel) > 0;
  T_AnalysisChannel& c = Analysis.Channels[channel];
  // All four properties are fixed when a Cfft is constructed, so a difference in one of them means
  // a new object.
  if (c.Fft &&
      (c.Fft->GetSize() != fftLength || c.Fft->IsComplexInput() != complexInput ||
       c.Fft->IsComplexOutput() != complexOutput || c.Fft->GetWindowType() != windowType)) {
    DropFft(c);
  }
  if (c.Fft) return;
  // When memory runs out the pointer stays null instead of an exception flying; ComputeAnalyserFft
  // tests for that and returns.
  c.Fft.reset(new (std::nothrow) Cfft(fftLength, complexInput, complexOutput, windowType, 2));
  Analysis.fRestartAveraging = 1;
  Analysis.Channels[0].Average.iCount = 0;
  Analysis.Channels[1].Average.iCount = 0;
}

int GetFftOutputCount(int analyser, int channel, int n) {
  const T_FftParams& set = ChannelSet(analyser, channel);
  // With a divisor of 2, a complex FFT of 4096 gives 2048 usable bins; GetFftFirstBinFrequency
  // must use the matching span.
  return (set.ComplexFFT == 1 || set.ComplexFFT == 2) && set.RateDivisor > 1 ? n / 2 : n;
}

double GetFftFirstBinFrequency(int analyser, int channel) {
  const T_FftParams& set = ChannelSet(analyser, channel);
  if (set.ComplexFFT != 1 && set.ComplexFFT != 2) return 0;
  const T_BigBuffer* buffer = AnalyserInputBuffer(channel);
  const double rate = BigBuf_GetDecimatedSampleRate(buffer);
  // The n/2 bins kept span rate / 2 around the NCO: at 48000 samples/s and an NCO of 10000 Hz the
  // axis starts at 10000 - 12000 = -2000 Hz. Without decimation it starts at -24000 Hz.
  if (set.RateDivisor >= 2) return BigBuf_GetNcoFrequency(buffer) - rate / 4;
  return -rate / 2;
}

void ComputeAnalyserFft(int analyser, int channel, int rangeCount, int fftLength, int windowType,
                        const T_ChunkInfo* chunk, float range[2]) {
  if (channel < 0 || channel >= ANALYSIS_CHANNELS || fftLength < 4) return;
  if (fftLength != GetFftLength(analyser, channel)) return;
  EnsureAnalyserFft(channel, fftLength, windowType);
  T_AnalysisChannel& c = Analysis.Channels[channel];
  if (!c.Fft) return;
  const int m = GetFftOutputCount(analyser, channel, fftLength);
  rangeCount = std::min(rangeCount, m);
  // Two floats per FFT point are demanded even for real input, so that re/im pairs fit too.
  if (FloatArray_GetSize(&c.Input) < 2 * fftLength) return;
  if (FloatArray_GetSize(&c.Output) < 2 * fftLength &&
      !FloatArray_SetSize(&c.Output, 2 * fftLength))
    return;
  int64_t stopwatch = 0;
  TIM_StartStopwatch(&stopwatch);
  const double scale = chunk && chunk->FullScaleValue > 0 ? chunk->FullScaleValue : 1.0;
  double lo = 0, hi = 0;
  // Skips equally much on both sides: with m 4096 and rangeCount 1000 it starts at value 1548. The
  // clamp of rangeCount to m above keeps the window inside the block.
  FloatArrayMinMax(c.Input.data + std::max(0, (m - rangeCount) / 2), rangeCount, scale, &lo, &hi);
  range[0] = static_cast<float>(lo);
  range[1] = static_cast<float>(hi);
  const T_FftParams& set = ChannelSet(analyser, channel);
  // The reassigned path ends here, so the plug-in hook, bin smoothing, ripple correction and
  // long-term average below don't apply to it.
  if (DisplaySettings(analyser).ReassignmentFlags) {
    Reassign(analyser, channel, fftLength, set, chunk, range);
    UpdateStatistic(&Analysis.llFftTime_us, TIM_ReadStopwatch_us(&stopwatch));
    return;
  }
  // A pending restart transforms once with averaging 0, so that results from before the change
  // don't leak in; the flag is cleared only after that transform.
  const int average = Analysis.fRestartAveraging ? 0 : set.Average;
  c.Fft->Transform(c.Input.data, average, channel & 1, static_cast<float>(1.0 / scale),
                   c.Output.data, m);
  Analysis.fRestartAveraging = 0;
  const double rate = chunk && chunk->PrecSamplingRate > 0 ? chunk->PrecSamplingRate : 0;
  // The hook sees the spectrum before smoothing and ripple correction; the bin width it gets is 0
  // when the chunk has no rate.
  FFP_CallProcessDisplaySpectrum(&SoundModule.FftFilters[0], c.Output.data, m,
                                 GetDisplayFftMode(analyser, channel), channel, rate / fftLength,
                                 GetFftFirstBinFrequency(analyser, channel));
  if (set.BinSmoothing > 0) GaussSmoothBins(c.Output.data, m, set.BinSmoothing);
  CorrectRipple(set, *c.Fft, c.Output.data, fftLength);
  const T_SpectrumDisplayConfig& display = DisplaySettings(0);
  // Comes last so that the long-term average collects the corrected values; either of the two
  // options is enough to keep it running.
  if ((display.DrawingOptions & kLongTermAverageCurve) || (display.LongTermAvrgOptions & 1)) {
    CLI_UpdateLongTermAverage(channel, c.Output.data, m, GetDisplayFftMode(analyser, channel),
                              chunk);
  }
  UpdateStatistic(&Analysis.llFftTime_us, TIM_ReadStopwatch_us(&stopwatch));
}
