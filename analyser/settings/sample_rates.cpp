/*
 * Works out sample rates in steps: the class of the input device selects where its rate comes
 * from, a table lookup swaps in the calibrated value, and decimation and FFT length then divide it
 * down to a bin width. Queries read the calling thread's settings views, while the two setters
 * write to UConfig. Nominal and calibrated rates share one table index, which ties the lookups
 * together.
 */
#include "analyser/settings/sample_rates.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/device_info_cache.h"
#include "analyser/settings/receiver_rates.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_view.h"

// The position of a rate is also its index in the nominal and calibrated arrays (44100 is 8, 48000
// is 9), so reordering the list would pair rates with the wrong calibration.
const int CFG_StandardSampleRates[CFG_STANDARD_RATES] = {5512,  8000,  11025, 12000, 16000, 22050,
                                                         24000, 32000, 44100, 48000, 96000, 192000};

namespace {

// The standard rates followed by three zero entries, so that a rate of 0 finds index 12.
int TableRate(int index) { return index < CFG_STANDARD_RATES ? CFG_StandardSampleRates[index] : 0; }

// Fractions are cut before the lookup, so 48000.7 still finds entry 9. For an unlisted rate the
// lookup returns an empty slot or slot 14, which need not belong to it; hence the 100 Hz window.
// With slot 12 at 50000, a rate of 50000 gets its calibrated value, while 12345 meets an empty
// slot and comes back unchanged.
double CalibratedRate(double rate, const double* calibrated) {
  const int index = CFG_SampleRateToIndex(static_cast<int>(rate));
  if (index < CFG_STANDARD_RATES) return calibrated[index];
  const int slot = CFG_MachineView().NominalSampleRates[index];
  return slot - 100 < rate && rate < slot + 100 ? calibrated[index] : rate;
}

// A channel number out of range reads channel 0, so the callers needn't check it first.
const T_FftParams& Channel(const T_FftConfig& config, int channel) {
  return config.Params[channel >= 0 && channel < CFG_FFT_CHANNELS ? channel : 0];
}

const T_FftConfig& Analyser(int analyser) { return CFG_UserView().Fft[analyser == 1 ? 1 : 0]; }

}  // namespace

// Classified again only when the name or the parameters changed: the rate queries ask for the
// class about ten times on each tick of the main timer. One memory per thread, as each thread
// reads its own view of the settings.
int CFG_InputDeviceClass() {
  const T_MachineConfig& m = CFG_MachineView();
  // Known is needed because the empty start values could equal an empty configured name, and Kind
  // 0 would then be returned without any classification.
  thread_local struct {
    char Name[sizeof m.AudioInputDeviceOrDriver] = "";
    char Parameters[sizeof m.AudioInputDriverParamStr] = "";
    bool Known = false;
    int Kind = 0;
  } last;
  if (!last.Known || std::strncmp(last.Name, m.AudioInputDeviceOrDriver, sizeof last.Name) != 0 ||
      std::strncmp(last.Parameters, m.AudioInputDriverParamStr, sizeof last.Parameters) != 0) {
    // Both buffers take their size from the source arrays, so the copies fit exactly, terminator
    // included.
    std::memcpy(last.Name, m.AudioInputDeviceOrDriver, sizeof last.Name);
    std::memcpy(last.Parameters, m.AudioInputDriverParamStr, sizeof last.Parameters);
    last.Kind = CFG_ClassifyAudioDevice(m.AudioInputDeviceOrDriver, m.AudioInputDriverParamStr);
    last.Known = true;
  }
  return last.Kind;
}

bool CFG_IsStandardSampleRate(int rate) {
  for (int standard : CFG_StandardSampleRates) {
    if (rate == standard) return true;
  }
  return false;
}

int CFG_SampleRateToIndex(int rate) {
  for (int i = 0; i < CFG_RATE_TABLE_SIZE; ++i) {
    if (TableRate(i) == rate) return i;
  }
  // Exact matches are sought in all custom slots before an empty one is accepted. With slot 12
  // empty and 2000 in slot 13, the rate 2000 must give 13, not 12.
  for (int i = CFG_STANDARD_RATES; i < CFG_RATE_TABLE_SIZE; ++i) {
    if (CFG_MachineView().NominalSampleRates[i] == rate) return i;
  }
  for (int i = CFG_STANDARD_RATES; i < CFG_RATE_TABLE_SIZE; ++i) {
    if (CFG_MachineView().NominalSampleRates[i] == 0) return i;
  }
  return CFG_RATE_TABLE_SIZE - 1;
}

int CFG_IndexToSampleRate(int index) {
  int rate = CFG_UserView().SampleRate;
  if (index >= 0 && index < CFG_STANDARD_RATES) rate = CFG_StandardSampleRates[index];
  if (index >= CFG_STANDARD_RATES && index < CFG_RATE_TABLE_SIZE) {
    rate = CFG_MachineView().NominalSampleRates[index];
  }
  // Catches both an empty slot and an index out of range, for which `rate` still holds the user's
  // rate.
  return rate > 0 ? rate : CFG_UserView().SampleRate;
}

void CFG_SetNominalSampleRate(int rate) {
  const int kind = CFG_InputDeviceClass();
  // These receivers set their own input rate, so SampleRate is left alone and the request is kept
  // as a separate output rate. The flag tells CFG_GetNominalSampleRate which of the two fields to
  // read.
  if (kind == AUDIO_DEVICE_SDR_IQ || kind == AUDIO_DEVICE_PERSEUS) {
    UConfig.UseDifferentOutputSR = 1;
    UConfig.NominalOutputSampleRate = rate;
  } else {
    UConfig.SampleRate = rate;
    UConfig.UseDifferentOutputSR = 0;
  }
}

int CFG_GetNominalSampleRate() {
  // The temporary rate is read once into a local, so the value tested is the value returned even
  // if another thread changes it in between.
  const int temporary = TempOutputSampleRate.load(std::memory_order_relaxed);
  if (temporary > 0) return temporary;
  if (CFG_UserView().UseDifferentOutputSR == 0) return CFG_UserView().SampleRate;
  return CFG_UserView().NominalOutputSampleRate > 0 ? CFG_UserView().NominalOutputSampleRate
                                                    : CFG_UserView().SampleRate;
}

double CFG_GetInputSampleRate() {
  double rate = CFG_UserView().SampleRate;
  switch (CFG_InputDeviceClass()) {
    case AUDIO_DEVICE_TCP:
    case AUDIO_DEVICE_SERIAL:
    case AUDIO_DEVICE_UDP:
    case AUDIO_DEVICE_STREAM:
      // Without a cache entry for this stream the rate stays at the configured SampleRate.
      if (const T_AudioDeviceInfo* info =
              CFG_FindDeviceInfo(CFG_MachineView().AudioInputDeviceOrDriver)) {
        rate = info->SampleRate;
      }
      break;
    case AUDIO_DEVICE_PERSEUS:
      rate = PerseusSampleRateFromIndex(CFG_MachineView().PerseusAdcClockFrequency,
                                        CFG_UserView().Perseus.BitstreamNr);
      break;
    case AUDIO_DEVICE_SDR_IQ:
      rate = SDR14_SampleRateForIndex(CFG_UserView().SdrIq.FilterNr);
      break;
    default:
      break;
  }
  // Also covers a receiver index without a rate, for which the Perseus table gives 0; later
  // divisions and ratios thus get a positive rate.
  return rate > 0.0 ? rate : 48000.0;
}

int CFG_NearestSupportedSampleRate(const char* deviceName, int rate) {
  // The nearest of `count` candidate rates (the first of equals).
  const auto nearest = [rate](int count, auto candidate) {
    double best = candidate(0);
    for (int i = 1; i < count; ++i) {
      if (std::fabs(candidate(i) - rate) < std::fabs(best - rate)) best = candidate(i);
    }
    return best;
  };
  switch (CFG_ClassifyAudioDevice(deviceName, "")) {
    case AUDIO_DEVICE_LIBRARY:
      // Without a registered peer the library is taken to run at whatever rate is asked for.
      return CFG_Peers.CheckExtIOSampleRate ? CFG_Peers.CheckExtIOSampleRate(rate) : rate;
    case AUDIO_DEVICE_SDR_IQ:
      return static_cast<int>(nearest(12, [](int i) { return SDR14_SampleRateForIndex(i); }));
    case AUDIO_DEVICE_PERSEUS:
      // Compares against the nominal 80 MHz clock, not the configured one, so the choice doesn't
      // shift with a calibrated clock.
      return static_cast<int>(
          nearest(7, [](int i) { return PerseusSampleRateFromIndex(80e6, i); }));
    case AUDIO_DEVICE_SOUNDCARD: {
      // An empty custom slot yields the user's SampleRate, so that rate competes as a candidate
      // too.
      const int best = static_cast<int>(nearest(CFG_RATE_TABLE_SIZE, [](int i) {
        return static_cast<double>(CFG_IndexToSampleRate(i));
      }));
      // Accepts the candidate only within about ten percent. For 44000 the window is 39600..48888
      // and 44100 is taken; for 60000 it starts at 54000, so 48000 is refused and 60000 returned.
      return best >= rate * 9 / 10 && best <= rate * 10 / 9 ? best : rate;
    }
    default:
      return rate;
  }
}

double CFG_GetCalibratedInputRate(double rate) {
  return CalibratedRate(rate, CFG_MachineView().CalibratedInputRates);
}

double CFG_GetCalibratedOutputRate(double rate) {
  return CalibratedRate(rate, CFG_MachineView().CalibratedOutputRates);
}

// Up to 96000 each result is more than twice the need: 22999 gives 48000, and 23000 already moves
// on to 96000. From 46000 upwards the answer is 192000, however large the need.
int CFG_RoundSampleRate(double rate) {
  if (rate < 5512) return 11025;
  if (rate < 11025) return 22050;
  if (rate < 23000) return 48000;
  if (rate < 46000) return 96000;
  return 192000;
}

double CFG_GetFftInputSampleRate(int) {
  // The fraction is dropped before the division, so the result can still have one: 48001.75 with
  // divisor 4 gives 48001 / 4 = 12000.25.
  double rate = std::trunc(CFG_GetCalibratedInputRate(CFG_GetInputSampleRate()));
  if (CFG_UserView().SampleRateDivisor > 1) rate /= CFG_UserView().SampleRateDivisor;
  return rate;
}

double CFG_GetFftBinWidth(double rate, const T_FftConfig* config, int channel) {
  // Decimation comes first, since the FFT sees the decimated stream: 48000 with divisor 4 and 1024
  // samples gives 12000 / 1024 = 11.71875 Hz. Rate 0 is resolved in that call as well.
  rate = CFG_GetDecimatedRate(rate, config, channel);
  const T_FftParams& params = Channel(config ? *config : CFG_UserView().Fft[0], channel);
  if (params.NrOfSamples >= 4) rate /= params.NrOfSamples;
  return rate;
}

double CFG_GetDecimatedRate(double rate, const T_FftConfig* config, int channel) {
  // This fallback is the uncalibrated input rate. A caller that needs the calibrated one passes
  // CFG_GetFftInputSampleRate's result, as CFG_SetOnePixelPerBinSpan does.
  if (rate == 0.0) rate = CFG_GetInputSampleRate();
  const T_FftParams& params = Channel(config ? *config : CFG_UserView().Fft[0], channel);
  // A divisor of 0 or below counts as no decimation, which also avoids dividing by zero.
  if (params.RateDivisor >= 1) rate /= params.RateDivisor;
  return rate;
}

double CFG_GetChannelCenterFreq(int analyser, int channel) {
  const T_FftConfig& config = Analyser(analyser);
  const T_FftParams& params = Channel(config, channel);
  if (params.RateDivisor <= 1 || (params.ComplexFFT != 1 && params.ComplexFFT != 2)) return 0.0;
  // With phase information wanted, channel 0's centre applies to the other channels too, although
  // the tests above looked at the requested channel's own parameters.
  return config.Params[0].NeedPhaseInfo == 1 ? config.Params[0].CenterFrequency
                                             : params.CenterFrequency;
}

void CFG_SetOnePixelPerBinSpan(int analyser, int channel) {
  if (CFG_Peers.DisplayChannelWidth == nullptr || channel < 0 || channel >= CFG_DISPLAY_PARTS) {
    return;
  }
  const int a = analyser == 1 ? 1 : 0;
  const bool channelUsable = channel < CFG_FFT_CHANNELS && UConfig.Fft[0].ConnectSpectrumCh2To >= 0;
  // Display parts and FFT channels are numbered separately; a part without a usable FFT channel
  // borrows channel 0's bin width.
  const int fftChannel = channelUsable ? channel : 0;
  const int width = CFG_Peers.DisplayChannelWidth(a, channel);
  const double bin = CFG_GetFftBinWidth(CFG_GetFftInputSampleRate(a), &UConfig.Fft[a], fftChannel);
  T_SpectrumChannelDisplay& display = UConfig.Display[a].Channels[channel];
  // The centre must be taken before either limit is overwritten. A range of 900..1100 on 200
  // pixels with 2 Hz bins keeps centre 1000 and becomes 800..1200.
  const double centre = (display.FreqMin + display.FreqMax) / 2.0;
  display.FreqMin = centre - width * bin / 2.0;
  display.FreqMax = centre + width * bin / 2.0;
}

int CFG_CountActiveChannels(int analyser) {
  const T_FftConfig& config = Analyser(analyser);
  // Each comparison adds 0 or 1, so any nonzero source number counts once, whatever its size or
  // sign.
  return (config.ConnectSpectrumTo != 0) + (config.ConnectSpectrumCh2To != 0) +
         (config.ConnectSpectrumCh3To != 0) + (config.ConnectSpectrumCh4To != 0);
}
