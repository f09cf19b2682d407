/*
 * Sets up the sample buffers from the chain's current rate, decimation and length; re-making even
 * one returns the acquisition percentage to 0.
 */
#include "analyser/main/analysis_input_buffers.h"

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kSecondAnalyserBuffer = 4;

// True when the buffer was made anew. Without force, one that is long enough stays as it is, even
// if its rate or centre frequency has changed since.
bool SetUpBuffer(int index, int channelSet, double centre, int force) {
  int channels = 1, length = 0, decimation = 1;
  double rate = 0, nco = 0;
  int taps[2] = {0, -1};
  GetChainSampleRateInfo(index, &channels, &length, &rate, &decimation, &nco, taps);
  T_BigBuffer* buffer = SoundModule.BigBuffers[index].load();
  if (buffer == nullptr || BigBuf_GetLengthInFrames(buffer) < length) force = 1;
  if (!force) return false;
  const T_FftConfig& fft = UConfig.Fft[index == kSecondAnalyserBuffer ? 1 : 0];
  const T_FftParams& set = fft.Params[channelSet];
  const double sweep = (fft.LoSweepMode & 1) ? fft.LoSweepRate : 0;
  BigBuf_Setup(&SoundModule.BigBuffers[index], taps[0], taps[1], rate, decimation, centre, sweep,
               set.ComplexFFT, channels, length);
  // Loaded again, since the set-up gets the table entry's address and may have put another buffer
  // there.
  if (T_BigBuffer* made = SoundModule.BigBuffers[index].load()) BigBuf_ResetChunkInfos(made);
  return true;
}

}  // namespace

T_BigBuffer* AnalyserInputBuffer(int channel) {
  if (channel < 0 || channel >= ANALYSIS_CHANNELS) return nullptr;
  return SoundModule.BigBuffers[channel].load();
}

// The percentage drops to 0 on every call, even with which = 2 and no peer, where no buffer is
// made.
void Analysis_InitBigBuffers(int which) {
  if (SPECMAIN_Peers.InitBigBuffers) {
    SPECMAIN_Peers.InitBigBuffers(which);
  } else if (which & 1) {
    UpdateFftInputBuffers(1);
  }
  Analysis.iAcquisitionPercent = 0;
}

void UpdateFftInputBuffers(int force) {
  bool made = false;
  // With |= instead of || each channel's set-up runs even after an earlier one returned true.
  for (int c = 0; c < ANALYSIS_CHANNELS; ++c)
    made |= SetUpBuffer(c, GetFftConfigChannel(0, c), GetDisplayCentreFrequency(0, c), force);
  made |= SetUpBuffer(kSecondAnalyserBuffer, 0, GetDisplayCentreFrequency(1, 0), force);
  if (made) Analysis.iAcquisitionPercent = 0;
}
