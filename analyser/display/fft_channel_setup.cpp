/*
 * Answers how a display channel's FFT is set up, reading the settings afresh on each call.
 * GetFftConfigChannel is the base: it maps the channel to a parameter set, and length, divisor,
 * mode and input count go through it. The sample rate comes from the peers while a file is
 * analysed, else from the audio chain.
 */
#include "analyser/display/fft_channel_setup.h"

#include <algorithm>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/common/units.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_settings.h"
#include "analyser/settings/user_config.h"

namespace {

const T_FftParams& Params(int a, int b) { return FftSettings(a).Params[GetFftConfigChannel(a, b)]; }

int ConnectedTap(const T_FftConfig& fft, int slot) {
  switch (slot) {
    case 0:
      return fft.ConnectSpectrumTo;
    case 1:
      return fft.ConnectSpectrumCh2To;
    case 2:
      return fft.ConnectSpectrumCh3To;
    default:
      return fft.ConnectSpectrumCh4To;
  }
}

}  // namespace

int GetFftConfigChannel(int a, int b) {
  const T_FftConfig& fft = FftSettings(a);
  if (fft.Params[0].NeedPhaseInfo == 1 || fft.Same4AllChnls) return 0;
  // Channels 4 and 5 have no set of their own and use set 3.
  return std::clamp(b, 0, CFG_FFT_CHANNELS - 1);
}

int GetFftLength(int a, int b) { return Params(a, b).NrOfSamples; }

int GetFftRateDivisor(int a, int b) { return Params(a, b).RateDivisor; }

int GetDisplayFftMode(int a, int b) {
  if (DisplaySettings(a).CorrelogramVisible) return 2;
  return Params(a, b).NeedPhaseInfo;
}

const char* GetFreqAxisUnitName(int, int b) { return b == CFG_CORRELOGRAM_PART ? "s" : "Hz"; }

int GetFreqAxisUnitCode(int, int b) { return b == CFG_CORRELOGRAM_PART ? UNIT_s : UNIT_Hz; }

int GetFftInputChannelCount(int a) {
  const T_FftConfig& fft = FftSettings(a);
  int count = 0;
  for (int slot = 0; slot < CFG_FFT_CHANNELS && ConnectedTap(fft, slot) != 0; ++slot) {
    ++count;
    // With a direction finder in set 0 every slot maps to set 0, so slots 0 and 2 count two each.
    if (fft.Params[GetFftConfigChannel(a, slot)].NeedPhaseInfo == 1) {
      ++count;  // the direction finder's second antenna
      ++slot;
    }
  }
  // A direction finder in the last slot would otherwise make 5.
  return std::min(count, CFG_FFT_CHANNELS);
}

bool IsAnalysingAudioFile() {
  return SPECDISP_Peers.IsAnalysingAudioFile && SPECDISP_Peers.IsAnalysingAudioFile();
}

double GetFftSourceSampleRate(int a, int second) {
  if (IsAnalysingAudioFile())
    return SPECDISP_Peers.AnalysedFileSampleRate ? SPECDISP_Peers.AnalysedFileSampleRate() : 0;
  const T_FftConfig& fft = FftSettings(a);
  const int tap = second ? fft.ConnectSpectrumCh2To : fft.ConnectSpectrumTo;
  return SOUND_GetCalibratedSampleRate(static_cast<uint8_t>(tap));
}
