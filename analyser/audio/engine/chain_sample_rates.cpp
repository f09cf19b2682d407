// The sample rates at the chain's taps, the calibration table, the processing rate and the
// parameters of the big buffers.
#include "analyser/audio/engine/chain_sample_rates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_settings_view.h"
#include "analyser/common/error_history.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

namespace {

// Taps 4 to 6 of either side lie behind the FFT filter, so its decimation lowers their rate.
bool IsFilteredTap(int tap) {
  return tap == TAP_L4 || tap == TAP_R4 || tap == TAP_L5 || tap == TAP_R5 || tap == TAP_L6 ||
         tap == TAP_R6;
}

// The FFT filter of the tap's own channel: left taps filter 0, right taps filter 1.
int FilterOfTap(int tap) { return tap == TAP_R4 || tap == TAP_R5 || tap == TAP_R6 ? 1 : 0; }

// The decimation of the tap's filter while it is started, not bypassed and decimating; else 1.
int FilterDecimation(int tap) {
  // Bit 0 stands for the left filter and bit 1 for the right one: with StartDigitalFilter = 2 and
  // a decimation of 4, R5 drops from 48000 to 12000 while L5 stays at 48000.
  const int filter = FilterOfTap(tap);
  const int bit = 1 << filter;
  if ((SndU().SoundThread.StartDigitalFilter & bit) == 0 ||
      (SndU().SoundThread.DigitalFilterBypass & bit) != 0) {
    return 1;
  }
  // A decimation of zero or less also gives 1, so callers may divide by the result.
  const int decimation = SoundModule.FftFilters[filter].GetDecimation();
  return decimation > 1 ? decimation : 1;
}

bool OutputAtOwnRate() {
  return SndU().UseDifferentOutputSR != 0 || SndU().ResampleToNominalOutputSR != 0;
}

// The first analyser's channel set for a channel index (channel 0 when all share one).
const T_FftParams& ChannelSet(int analyser, int channel) {
  const T_FftConfig& config = SndU().Fft[analyser];
  return config.Same4AllChnls != 0 ? config.Params[0] : config.Params[channel];
}

// For n >= 0: 1001 gives 1004, and 1004 stays as it is.
int RoundUpToFour(int n) { return (n + 3) / 4 * 4; }

}  // namespace

// Works through the stages in signal order: source rate, input resampler, divider, forced output
// rate, filter decimation. The rate of an analysed file replaces the first three, yet the later
// steps still apply to it.
double SOUND_GetSampleRate(int calibrated, uint8_t tap) {
  double r = SOUND_AnalysedFileRate();
  if (r <= 0.0) {
    const double n = CFG_GetInputSampleRate();
    r = n;
    if (calibrated != 0) {
      r = GetCalibratedRateForNominal(static_cast<int>(std::trunc(n)));
      // The table holds 0 for a rate that was never measured; the negated test catches NaN as
      // well.
      if (!(r > 0.0)) r = n;
    }
    // These taps sit ahead of the resampler and the divider, so they must return before both.
    if (tap == TAP_L0 || tap == TAP_R0) return r;
    // Behind the resampler the measured rate no longer counts: 48012.5 becomes 48000 again, and a
    // divisor of 4 then gives 12000.
    const int resample = SndU().SrCalibrator.ResampleInputMode;
    if (resample == 1 || resample == 2) r = n;
    if (SndU().SampleRateDivisor > 1) r /= SndU().SampleRateDivisor;
  }
  // Replaces the divided rate too, so it has to come after the divider.
  if (tap != TAP_NONE && SndU().SrCalibrator.ResampleInputMode > 0 &&
      SndU().UseDifferentOutputSR != 0 && SndU().NominalOutputSampleRate > 0) {
    r = SndU().NominalOutputSampleRate;
  }
  if (IsFilteredTap(tap)) {
    r /= FilterDecimation(tap);
    // The output taps drop the decimated rate when the output has a rate of its own.
    if ((tap == TAP_L6 || tap == TAP_R6) && OutputAtOwnRate()) r = CFG_GetNominalSampleRate();
  } else if (tap == TAP_FFT_INPUT) {
    // Only the low byte names the tap. Requiring a source below TAP_FFT_INPUT ends the recursion
    // after one level.
    const int source = SndU().Fft[0].ConnectSpectrumTo & 0xFF;
    if (source < TAP_FFT_INPUT) {
      r = SOUND_GetSampleRate(calibrated, static_cast<uint8_t>(source));
      const int divisor = SndU().Fft[0].Params[0].RateDivisor;
      if (divisor > 1) r /= divisor;
    }
  }
  return r;
}

// Asks the sources in order of precedence: analysed file, the receiver's own report, then the
// table.
double GetCalibratedRateForNominal(int nominal) {
  const double fileRate = SOUND_AnalysedFileRate();
  if (fileRate > 0.0) return fileRate;
  const int deviceClass = CFG_InputDeviceClass();
  if ((deviceClass == AUDIO_DEVICE_PERSEUS || deviceClass == AUDIO_DEVICE_SDR_IQ) &&
      SOUND_Peers.ReceiverSampleRate != nullptr) {
    const double rate = SOUND_Peers.ReceiverSampleRate(deviceClass);
    if (rate > 0.0) {
      // The exchange stores and compares in one atomic step, so a new rate raises the change flag
      // once and repeated calls with the same rate do not.
      if (deviceClass == AUDIO_DEVICE_SDR_IQ && SoundModule.LastSdrRate.exchange(rate) != rate) {
        SoundModule.InputRateChanged.store(1);
      }
      return rate;
    }
  }
  const int i = CFG_SampleRateToIndex(nominal);
  const double calibrated = SndM().CalibratedInputRates[i];
  // Returned even when it is 0; SOUND_GetSampleRate then falls back to the nominal rate.
  if (i < CFG_STANDARD_RATES) return calibrated;
  // A custom slot may belong to another rate, so its nominal rate must lie within 200 Hz and its
  // value within about 10 %. For 50000, a stored 50003 passes, but 70000 fails because 0.9 x 70000
  // = 63000 is above 50000.
  const bool sameSlot = std::abs(SndM().NominalSampleRates[i] - nominal) < 200;
  const bool plausible = 0.9 * calibrated < nominal && nominal < 1.1 * calibrated;
  return sameSlot && plausible ? calibrated : nominal;
}

bool SetSampleRateCorrection(int nominal, double measured) {
  // For 48000 this accepts 38400 to 57600; NaN fails both comparisons and is refused.
  if (!(measured >= 0.8 * nominal && measured <= 1.2 * nominal)) return false;
  const int i = CFG_SampleRateToIndex(nominal);
  if (i < 0 || i >= CFG_RATE_TABLE_SIZE) return false;
  MConfig.CalibratedInputRates[i] = measured;
  // A custom slot names its nominal rate, or the measurement could never be found again.
  if (i >= CFG_STANDARD_RATES) MConfig.NominalSampleRates[i] = nominal;
  return true;
}

// Starts from the rate at L0, which does not contain the divider yet, and applies the divider here
// once.
double GetProcessingSampleRate(int tap) {
  double rate = SOUND_AnalysedFileRate();
  if (rate <= 0.0) {
    rate = SOUND_GetCalibratedSampleRate(TAP_L0);
    // A calibrated rate outside 100 Hz .. 2 MHz gives way to the nominal one.
    if (rate < 100.0 || rate > 2.0e6) rate = SOUND_GetNominalSampleRate(TAP_L0);
  }
  if (SndU().SampleRateDivisor > 1) rate /= SndU().SampleRateDivisor;
  // Stored ahead of the filter decimation, so the shared value does not depend on which tap was
  // asked for.
  SoundModule.ProcessingSampleRate.store(rate);
  // The display copy ignores small moves: from 48000 it stays put at 48200 and follows at 48300.
  if (std::fabs(SoundModule.DisplaySampleRate.load() - rate) > 250.0)
    SoundModule.DisplaySampleRate.store(rate);
  if (!IsFilteredTap(tap)) return rate;
  rate /= FilterDecimation(tap);
  if ((tap == TAP_L6 || tap == TAP_R6) && OutputAtOwnRate()) rate = CFG_GetNominalSampleRate();
  return rate;
}

int IsOutputResampled() {
  // Called only to refresh the stored processing and display rates; the result is dropped.
  GetProcessingSampleRate(TAP_L1);
  if (SndU().SrCalibrator.ResampleInputMode > 0) return 0;
  // Compared in whole hertz, so a fraction alone does not call for the resampler.
  return OutputAtOwnRate() || static_cast<int>(std::trunc(SOUND_GetNominalSampleRate(TAP_L1))) !=
                                  CFG_GetNominalSampleRate()
             ? 1
             : 0;
}

double GetSdrNcoFrequency() {
  const double reported = SoundModule.SdrNcoFrequency.load();
  const double configured = SndU().Sdr.NcoFreqHz;
  // With 7000000 configured, a report of 7000004 is returned, while 7100000 yields the configured
  // value.
  if (std::fabs(reported - configured) <= 10.0) return reported;
  // fetch_add returns the previous count, so counts 0 to 9 write a message and later ones stay
  // silent.
  if (SoundModule.NcoWarnings.fetch_add(1) < 10) {
    ErrorHistory_AddMessage(
        ERROR_LEVEL_WARNING, 0, -1.0,
        "NCO frequency reported by SDR suspiciously far off: %lf, expected %lf Hz", reported,
        configured);
  }
  return configured;
}

void GetChainSampleRateInfo(int i, int* channels, int* length, double* rate, int* decimation,
                            double* ncoFrequency, int* taps) {
  const T_FftConfig& first = SndU().Fft[0];
  const T_FftConfig& second = SndU().Fft[1];
  int tap1 = TAP_L1;
  int tap2 = TAP_R1;
  switch (i) {
    case 0:
      tap1 = first.ConnectSpectrumTo;
      tap2 = first.ConnectSpectrumTo_Q;
      break;
    case 1:
      tap1 = first.ConnectSpectrumCh2To;
      tap2 = first.ConnectSpectrumCh2To_Q;
      break;
    case 4:
      tap1 = second.ConnectSpectrumTo;
      tap2 = second.ConnectSpectrumTo_Q;
      break;
    case 5:
      tap1 = SndU().TDScope.Channels[0].ConnectTo;
      tap2 = -1;
      break;
    case 6:
      tap1 = SndU().TDScope.Channels[1].ConnectTo;
      tap2 = -1;
      break;
    // Buffers 2, 3, 7 and 8 keep L1 and R1 and the half-second length.
    default:
      break;
  }
  const double fileRate = SOUND_AnalysedFileRate();
  // A file's rate applies whatever the tap; otherwise the cast keeps just the low byte of the
  // setting.
  const double r =
      fileRate > 0.0 ? fileRate : SOUND_GetNominalSampleRate(static_cast<uint8_t>(tap1));
  const int whole = static_cast<int>(std::trunc(r));
  const int g = std::max(RoundUpToFour(whole / 2), 1024);  // half a second
  int n = g;
  int d = 1;
  double nco = 0.0;
  if (i == 0 || i == 1) {
    const T_FftParams& set = ChannelSet(0, i);
    // Room for one whole FFT on top of the half second: 24000 + 65536 frames at 48000.
    n = g + set.NrOfSamples;
    d = set.RateDivisor;
    // The oscillator frequency stays 0 unless the analyser decimates; channel 1 uses its own
    // centre only when the settings are not shared.
    if (d > 1) nco = CFG_GetChannelCenterFreq(0, i == 1 && first.Same4AllChnls == 0 ? 1 : 0);
  } else if (i == 4) {
    if (fileRate > 0.0) {
      // At 8000 this makes 4000 + 8000 frames, and the decimation stays 1.
      n = g + whole;  // one more second
    } else {
      n = g + second.Params[0].NrOfSamples;
      d = second.Params[0].RateDivisor;
      if (d > 1) nco = CFG_GetChannelCenterFreq(1, 0);
    }
  } else if (i == 5 || i == 6) {
    // Replaces the half-second length, so the minimum of 1024 does not hold here: a rate of 1001
    // gives 1004.
    n = RoundUpToFour(whole);  // one second
  }
  if (channels != nullptr) *channels = 1;
  if (length != nullptr) *length = n;
  if (rate != nullptr) *rate = r;
  if (decimation != nullptr) *decimation = d < 1 ? 1 : d;
  if (ncoFrequency != nullptr) *ncoFrequency = nco;
  if (taps != nullptr) {
    taps[0] = tap1;
    taps[1] = tap2;
  }
}

void SetChannelNcoFreqs(int analyser) {
  const auto store = [](int buffer, double frequency) {
    // Loaded once, so the check and the store act on the same record even if the slot is changed
    // meanwhile.
    T_BigBuffer* b = SoundModule.BigBuffers[buffer].load();
    if (BigBuf_IsValid(b)) b->NcoFrequency.store(frequency);
  };
  if (analyser == 0) {
    store(0, CFG_GetChannelCenterFreq(0, 0));
    store(1, CFG_GetChannelCenterFreq(0, SndU().Fft[0].Same4AllChnls != 0 ? 0 : 1));
  } else if (analyser == 1) {
    store(4, CFG_GetChannelCenterFreq(1, 0));
  }
}

// Codes in the gaps between the ranges, such as 164 and 204, reach the end and give L1.
int GetTapForComponentInput(int code) {
  if (code == 21 || code == 29 || code == 56 || (code >= 100 && code <= 127)) return TAP_R1;
  if (code == 23 || code == 31 || code == 58 || (code >= 180 && code <= 203) ||
      (code >= 205 && code <= 207)) {
    return TAP_R5;
  }
  if (code == 22 || code == 30 || code == 57 || (code >= 140 && code <= 163) ||
      (code >= 165 && code <= 167)) {
    return TAP_L5;
  }
  // The generator: the input's rate when it is added to the input, else the output's.
  if (code >= 35 && code <= 42)
    return (SndU().Circuit.ConnectGeneratorToInput & 1) != 0 ? TAP_L1 : TAP_L5;
  // Configured taps are returned as stored, so a source set to -1 comes back as -1.
  if (code == 25) return SndU().CounterTimer.Source[0];
  if (code == 27) return SndU().CounterTimer.Source[1];
  // The digital-mode terminal: its modulator's destination and its decoder's source.
  if (code >= 45 && code <= 47) return DigimodeConfig[0].ModulatorDest1;
  if (code == 48) return DigimodeConfig[0].DemodSource1;
  if (code == 50) return SndU().Fft[0].ConnectSpectrumTo;
  if (code == 51) return SndU().Fft[1].ConnectSpectrumTo;
  if (code == 52) return SndU().TDScope.Channels[0].ConnectTo;
  if (code == 53) return SndU().TDScope.Channels[1].ConnectTo;
  // The time-signal decoder listens where the first digital-mode channel does.
  if (code >= 222 && code <= 226) return DigimodeConfig[0].DemodSource1;
  return TAP_L1;
}
