/*
 * Converts between radio frequencies, audio frequencies and spectrum bins. The display's offset
 * and, if the settings ask for it, the tuned frequency form the VFO frequency, which
 * CLI_RfToAfFrequency subtracts before folding. CLI_FreqToBinIndex uses that result to find a bin.
 * Nothing is kept between calls: settings come from UConfig and live values from the SPEC_Peers
 * callbacks, which are tested for being set first.
 */
#include "analyser/spectrum/cli_spectrum_frequency.h"

#include <cmath>

#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_peers.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr int kScopeSource = 1;  // SpectrumSource of a channel fed by the radio's scope
constexpr int32_t kAddReceiverFrequency = 0x2;  // Sdr.Options: add the VFO in the display
constexpr double kMaxBinWidth = 50000.0;

// Any number other than 1 means analyser 0, so the result can index the settings directly.
int Analyser(int analyser) { return analyser == 1 ? 1 : 0; }

int DisplayChannel(int channel) {
  return channel >= 0 && channel < CFG_DISPLAY_PARTS ? channel : 0;
}

bool ReceiverFrequencyAdded() { return (UConfig.Sdr.Options & kAddReceiverFrequency) != 0; }

bool FedByRadioScope(int analyser, int channel) {
  return UConfig.Display[Analyser(analyser)].Channels[DisplayChannel(channel)].SpectrumSource ==
         kScopeSource;
}

// The centre of the radio's newest scope sweep; the rig frequency without one.
double RadioScopeCentre() {
  if (SPEC_Peers.RigScopeGetFreqRange) {
    double lower = 0.0;
    double upper = 0.0;
    int points = 0;
    SPEC_Peers.RigScopeGetFreqRange(&lower, &upper, &points);
    return 0.5 * (lower + upper);
  }
  return SPEC_Peers.GetRigFrequency ? SPEC_Peers.GetRigFrequency() : 0.0;
}

}  // namespace

double CLI_HalfNominalRate() {
  return SPEC_Peers.GetNominalSampleRate ? 0.5 * SPEC_Peers.GetNominalSampleRate(1) : 0.0;
}

int CLI_HasChannels(int channel) { return UConfig.Fft[0].ConnectSpectrumCh2To > 0 && channel > 0; }

double CLI_GetVfoFrequency(int analyser, int channel) {
  channel = DisplayChannel(channel);
  double f = UConfig.Display[Analyser(analyser)].FreqOffset;
  // Display channels from 4 up get the display offset alone.
  if (channel < 4 && ReceiverFrequencyAdded()) {
    if (FedByRadioScope(analyser, channel))
      f += RadioScopeCentre();
    else if (SPEC_Peers.GetSdrNcoFrequency)
      f += SPEC_Peers.GetSdrNcoFrequency();
  }
  return f;
}

double CLI_GetFreqOffsetOfSpectrum(int analyser, int channel, const T_SPECTRUM* spectrum) {
  if (!spectrum || !ReceiverFrequencyAdded() || !FedByRadioScope(analyser, channel)) return 0.0;
  if (spectrum->dblVfoFreq_Hz == 0.0) return 0.0;
  const double rig = SPEC_Peers.GetRigFrequency ? SPEC_Peers.GetRigFrequency() : 0.0;
  const double offset = rig - spectrum->dblVfoFreq_Hz;
  // A rig at 14 MHz and a stored 13.999 MHz give 1000 Hz; a difference of 0.005 Hz counts as none.
  return std::fabs(offset) <= 0.01 ? 0.0 : offset;
}

double CLI_RfToAfFrequency(int analyser, int channel, double f, int mode) {
  const double half = CLI_HalfNominalRate();
  if (mode == 2 || (mode != 1 && (f < -half || f > half)))
    f -= CLI_GetVfoFrequency(analyser, channel);
  // Also keeps a half rate of 0 away from fmod, which would return NaN.
  if (half > 1.0) {
    if (f < -half)
      f = -std::fmod(-f, half);
    else if (f > half)
      f = std::fmod(f, half);
  }
  return f;
}

double CLI_FoldAudioFrequency(int analyser, int, double f) {
  if (f >= 0.0 && f <= CLI_HalfNominalRate()) return f;
  const double shift = UConfig.Fft[Analyser(analyser)].Params[0].CenterFrequency;
  if (f >= shift) return f - shift;
  if (f <= -shift) return f + shift;
  return f;
}

int CLI_FreqToBinIndex(const T_SPECTRUM* spectrum, double f, int mode) {
  if (!spectrum) return -1;
  const double width = spectrum->dblBinWidth_Hz;
  // Written as a negated range so that a NaN width is refused too.
  if (!(width > 0.0 && width <= kMaxBinWidth)) return -1;
  // The VFO of analyser 0, channel 0 is used whatever spectrum is passed.
  if (f > CLI_HalfNominalRate() || mode == 2) f = CLI_RfToAfFrequency(0, 0, f, mode);
  // Bin b covers b - 1/2 .. b + 1/2 bin widths above the frequency of bin 0.
  const double position = (f - spectrum->dblOffset_Hz) / width + 0.5;
  // Checked before the cast, which is undefined for values an int cannot hold. With 10 Hz bins
  // from 0, -20 Hz gives -1.5 and ends in bin 0, while -30 Hz gives -2.5 and is refused.
  if (!(position > -2.0 && position < spectrum->iNrOfBins)) return -1;
  const int bin = static_cast<int>(position);  // toward 0: a little below bin 0 is still bin 0
  return bin < 0 ? 0 : bin;
}
