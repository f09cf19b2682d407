// MSK modulator into MSK demodulator: raw bits, differentially coded bits and Varicode text sent
// by one channel, white Gaussian noise added by numpy at a given signal-to-noise ratio (in the
// bandwidth of the symbol rate), received by another channel with the frequency discriminator or
// the coherent demodulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/msk_modem.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

struct LoopCase {
  const char* name;
  double rate;
  double symbolRate;
  int codeset;            // 0 raw bits, 5 Varicode
  int encoding;           // 1 none, 2 differential
  int decoder;            // UseDecoderNr
  double snr;             // dB in a bandwidth of the symbol rate
  double maxErrors;       // share of wrong bits (raw bits) allowed
  int rxEncoding = 0;     // the receiver's BitEncoding when it differs from the sender's
  double rxOffset = 0.0;  // Hz, the receiver tuned off the sender's centre
};

class MskLoop : public DigimodeFixture, public ::testing::WithParamInterface<LoopCase> {
 protected:
  MskLoop() : DigimodeFixture(GetParam().rate) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    MskModem_RegisterWithEngine();
  }
};

// 300 pseudo-random bits as the characters '0' and '1' (code set 0 sends a character's low bit).
std::string RandomBits() {
  std::mt19937 gen(4711);
  std::string bits;
  for (int i = 0; i < 300; ++i) bits += (gen() & 1) ? '1' : '0';
  return bits;
}

// Adds noise in numpy and gives the noisy samples, with a second of noise in front.
std::vector<float> AddNoise(const std::vector<float>& clean, double rate, double symbolRate,
                            double snr) {
  platform::files::TempFolder folder;
  WriteFloats(folder.file("clean.f32"), clean);
  const std::vector<double> done = RunPythonForNumbers(
      "import numpy as np\n"
      "fs, rb, snr = " +
      std::to_string(rate) + ", " + std::to_string(symbolRate) + ", " + std::to_string(snr) +
      "\n"
      "x = np.fromfile('" +
      folder.file("clean.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "power = np.mean(x ** 2)\n"
      // White noise over 0 .. fs/2 whose share in a bandwidth of rb is power / 10^(snr/10).
      "sigma = np.sqrt(power / 10 ** (snr / 10) * (fs / 2) / rb)\n"
      "x = np.concatenate([np.zeros(int(fs)), x])\n"
      "noisy = x + np.random.default_rng(20241221).normal(0.0, sigma, len(x))\n"
      "noisy.astype('<f4').tofile('" +
      folder.file("noisy.f32") +
      "')\n"
      "print(len(noisy))\n");
  EXPECT_EQ(done.size(), 1u);
  return ReadFloats(folder.file("noisy.f32"));
}

// The fewest bit errors of the sent bits against any stretch of the received ones.
int FewestErrors(const std::string& sent, const std::string& received) {
  int best = static_cast<int>(sent.size());
  for (size_t at = 0; at + sent.size() <= received.size(); ++at) {
    int errors = 0;
    for (size_t i = 0; i < sent.size() && errors < best; ++i) errors += sent[i] != received[at + i];
    best = std::min(best, errors);
  }
  return best;
}

TEST_P(MskLoop, DataComesBackThroughNoise) {
  const LoopCase& c = GetParam();
  for (int channel : {0, 1}) {
    T_DigimodeConfig& cfg = DigimodeConfig[channel];
    cfg.Modulation = 11;
    cfg.CodesetNr = c.codeset;
    cfg.BitEncoding = channel == 1 && c.rxEncoding != 0 ? c.rxEncoding : c.encoding;
    cfg.UseDecoderNr = c.decoder;
    cfg.fc_rx = cfg.fc_tx = 1000.0;
    if (channel == 1) cfg.fc_rx += c.rxOffset;
    cfg.symbol_rate = c.symbolRate;
    cfg.AutoSwitch2Rx = 1;
    Restart(channel);
  }
  const std::string message =
      c.codeset == 5 ? "CQ DGPS de DL0TEST 0123456789 msk test" : RandomBits();
  QueueText(0, message);
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const std::vector<float> clean = TransmitUntilFinished(0, c.rate, 0.2, 60.0);
  ASSERT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_FINISHED);
  const std::vector<float> noisy = AddNoise(clean, c.rate, c.symbolRate, c.snr);
  ASSERT_EQ(noisy.size(), clean.size() + static_cast<size_t>(c.rate));

  Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
  const std::string received = ReceiveAll(1, noisy, c.rate);
  if (c.codeset == 5) {
    EXPECT_NE(received.find(message), std::string::npos) << received;
  } else {
    ASSERT_GE(received.size(), message.size());
    EXPECT_LE(FewestErrors(message, received), c.maxErrors * message.size()) << received;
  }
  // The discriminator stays where it was tuned; the coherent demodulator follows a receiver tuned
  // off the signal by its phase loops, its frequency moving only slowly.
  EXPECT_NEAR(Digimode_Channel(1)->shared.rx_frequency, 1000.0 + c.rxOffset,
              c.decoder == 2 ? 0.5 : 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Snr, MskLoop,
    ::testing::Values(
        LoopCase{"Bits_11025Hz_100Bd_20dB", 11025.0, 100.0, 0, 1, 0, 20.0, 0.0},
        LoopCase{"Bits_11025Hz_100Bd_10dB", 11025.0, 100.0, 0, 1, 0, 10.0, 0.0},
        LoopCase{"Bits_11025Hz_100Bd_6dB", 11025.0, 100.0, 0, 1, 0, 6.0, 0.08},
        LoopCase{"Bits_48000Hz_200Bd_10dB", 48000.0, 200.0, 0, 1, 0, 10.0, 0.01},
        LoopCase{"Differential_8000Hz_100Bd_10dB", 8000.0, 100.0, 0, 2, 0, 10.0, 0.01},
        LoopCase{"Varicode_11025Hz_50Bd_10dB", 11025.0, 50.0, 5, 1, 0, 10.0, 0.0},
        // The coherent demodulator's differential decision gives the tones of a
        // sender without differential coding.
        LoopCase{"Coherent_11025Hz_100Bd_10dB", 11025.0, 100.0, 0, 1, 2, 10.0, 0.0, 2},
        LoopCase{"Coherent_48000Hz_200Bd_6dB", 48000.0, 200.0, 0, 1, 2, 6.0, 0.03, 2},
        LoopCase{"CoherentTuned2HzOff_11025Hz_100Bd_10dB", 11025.0, 100.0, 0, 1, 2, 10.0, 0.0, 2,
                 2.0}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
