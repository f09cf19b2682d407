// The radio and audio frequencies of spectra and the bins that hold them, with the rates, the
// oscillator and the radio reached through the spectrum's peers.
#include "analyser/spectrum/cli_spectrum_frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_peers.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

constexpr double kBinWidth = 10.0;  // Hz

// Settings and peers start from zero in every test, at a nominal rate of 48 kS/s, and the test's
// records are freed.
class SpectrumFrequency : public ::testing::Test {
 protected:
  SpectrumFrequency() {
    Reset();
    SPEC_Peers.GetNominalSampleRate = [](int) { return 48000.0; };
  }
  ~SpectrumFrequency() override {
    for (T_SPECTRUM*& record : records_) DeleteSpectrum(&record);
    Reset();
  }
  static void Reset() {
    std::memset(&UConfig, 0, sizeof(UConfig));
    SPEC_Peers = T_SpectrumPeers{};
  }
  // A record of `bins` bins of kBinWidth whose bin 0 stands at `offset` Hz.
  T_SPECTRUM* Record(int bins, double offset = 0.0) {
    T_SPECTRUM* record = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, bins);
    record->dblBinWidth_Hz = kBinWidth;
    record->dblOffset_Hz = offset;
    records_[count_++] = record;
    return record;
  }

 private:
  T_SPECTRUM* records_[2] = {nullptr, nullptr};
  int count_ = 0;
};

TEST_F(SpectrumFrequency, FrequenciesToBins) {
  T_SPECTRUM* spectrum = Record(100);
  T_SPECTRUM* shifted = Record(100, 500.0);
  UConfig.Display[0].FreqOffset = 7000000.0;
  struct Case {
    const T_SPECTRUM* spectrum;
    double f;
    int mode;
    int bin;
  };
  const Case cases[] = {
      {spectrum, 0.0, 0, 0},
      {spectrum, 100.0, 0, 10},
      {spectrum, 104.9, 0, 10},
      {spectrum, 105.0, 0, 11},
      {spectrum, -4.0, 0, 0},
      {spectrum, 994.0, 0, 99},
      {spectrum, 995.0, 0, -1},
      {spectrum, -20.0, 0, 0},
      {spectrum, -30.0, 0, -1},
      {shifted, 500.0, 0, 0},
      {shifted, 620.0, 0, 12},
      {shifted, 400.0, 0, -1},
      // Radio frequencies: above half the sample rate, or by mode 2, less the VFO.
      {spectrum, 7000250.0, 0, 25},
      {spectrum, 7000250.0, 2, 25},
      {nullptr, 100.0, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CLI_FreqToBinIndex(c.spectrum, c.f, c.mode), c.bin) << c.f << " mode " << c.mode;
  spectrum->dblBinWidth_Hz = 60000.0;
  EXPECT_EQ(CLI_FreqToBinIndex(spectrum, 0.0, 0), -1);

  // Radio to audio: mode 1 leaves f, mode 2 always subtracts, others only outside +-24 kHz;
  // what stays outside is folded into the half rate.
  EXPECT_EQ(CLI_RfToAfFrequency(0, 0, 7000500.0, 1), 7000500.0 - 24000.0 * 291);
  EXPECT_EQ(CLI_RfToAfFrequency(0, 0, 7000500.0, 0), 500.0);
  EXPECT_EQ(CLI_RfToAfFrequency(0, 0, 500.0, 2), -std::fmod(6999500.0, 24000.0));
  EXPECT_EQ(CLI_RfToAfFrequency(0, 0, 500.0, 0), 500.0);
  // Folding: inside 0..half unchanged, else the frequency shift c taken off or added.
  UConfig.Fft[0].Params[0].CenterFrequency = 1000.0;
  EXPECT_EQ(CLI_FoldAudioFrequency(0, 0, 300.0), 300.0);
  EXPECT_EQ(CLI_FoldAudioFrequency(0, 0, 30000.0), 29000.0);
  EXPECT_EQ(CLI_FoldAudioFrequency(0, 0, -3000.0), -2000.0);
  EXPECT_EQ(CLI_FoldAudioFrequency(0, 0, -300.0), -300.0);
}

TEST_F(SpectrumFrequency, VfoOfChannelsFedByTheRadio) {
  UConfig.Fft[0].ConnectSpectrumCh2To = 1;
  EXPECT_EQ(CLI_HasChannels(2), 1);
  EXPECT_EQ(CLI_HasChannels(0), 0);
  UConfig.Fft[0].ConnectSpectrumCh2To = 0;
  EXPECT_EQ(CLI_HasChannels(2), 0);

  UConfig.Display[0].FreqOffset = 100.0;
  EXPECT_EQ(CLI_GetVfoFrequency(0, 0), 100.0);
  UConfig.Sdr.Options |= 0x2;
  SPEC_Peers.GetSdrNcoFrequency = [] { return 7.0e6; };
  SPEC_Peers.GetRigFrequency = [] { return 14.0e6; };
  EXPECT_EQ(CLI_GetVfoFrequency(0, 0), 7.0e6 + 100.0);
  EXPECT_EQ(CLI_GetVfoFrequency(0, 9), 7.0e6 + 100.0);  // outside 0..5: channel 0
  UConfig.Display[0].Channels[1].SpectrumSource = 1;    // the radio's scope
  EXPECT_EQ(CLI_GetVfoFrequency(0, 1), 14.0e6 + 100.0);
  SPEC_Peers.RigScopeGetFreqRange = [](double* lower, double* upper, int* points) {
    *lower = 14.1e6;
    *upper = 14.3e6;
    *points = 475;
    return 1;
  };
  EXPECT_EQ(CLI_GetVfoFrequency(0, 1), 14.2e6 + 100.0);
  T_SPECTRUM* spectrum = Record(1);
  EXPECT_EQ(CLI_GetFreqOffsetOfSpectrum(0, 1, spectrum), 0.0);  // no frequency stored
  spectrum->dblVfoFreq_Hz = 13.999e6;
  EXPECT_DOUBLE_EQ(CLI_GetFreqOffsetOfSpectrum(0, 1, spectrum), 1000.0);
  spectrum->dblVfoFreq_Hz = 14.0e6 + 0.005;
  EXPECT_EQ(CLI_GetFreqOffsetOfSpectrum(0, 1, spectrum), 0.0);
  EXPECT_EQ(CLI_GetFreqOffsetOfSpectrum(0, 0, spectrum), 0.0);  // not fed by the scope
}

}  // namespace
