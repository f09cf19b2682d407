// Modulator into detector: a message sent by one channel, with white Gaussian noise from numpy
// at a given signal-to-noise ratio (in 3 kHz), received by another channel. OQPSK runs without
// the AFC: its receiver takes the in-phase half of the signal from the baseband's real axis, so
// it needs the carrier in phase with its oscillator, which the loop of one sample clock gives and
// a frequency correction would turn away.
#include <gtest/gtest.h>

#include <string>

#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

const std::string kMessage = "CQ CQ de DL0TEST pse k 0123456789 The quick brown fox, jumps!";

struct LoopCase {
  int modulation;  // 8 BPSK, 9 QPSK, 10 OQPSK
  double rate;
  double snr;      // dB in 3 kHz
  double minimum;  // share of the message's characters that must come back in place
  bool afc = true;
};

class PskLoop : public DigimodeFixture, public ::testing::WithParamInterface<LoopCase> {
 protected:
  PskLoop() : DigimodeFixture(GetParam().rate) {}
};

// Characters of the message found at their place in the received text (a simple alignment: the
// received text is searched for the message's characters in order).
double Recovered(const std::string& sent, const std::string& received) {
  size_t at = received.find(sent.substr(0, 3));
  if (at == std::string::npos) at = 0;
  int matched = 0;
  for (size_t i = 0; i < sent.size() && at < received.size(); ++i) {
    const size_t next = received.find(sent[i], at);
    if (next != std::string::npos && next - at <= 2) {
      ++matched;
      at = next + 1;
    }
  }
  return static_cast<double>(matched) / sent.size();
}

std::string LoopName(const ::testing::TestParamInfo<LoopCase>& info) {
  const LoopCase& c = info.param;
  const char* const kinds[] = {"BPSK", "QPSK", "OQPSK"};
  const int snr = static_cast<int>(c.snr);
  return std::string(kinds[c.modulation - 8]) + "_" + std::to_string(static_cast<int>(c.rate)) +
         "Hz_" + (snr < 0 ? "minus" : "") + std::to_string(snr < 0 ? -snr : snr) + "dB";
}

TEST_P(PskLoop, MessageComesBackThroughNoise) {
  const LoopCase& c = GetParam();
  for (int channel : {0, 1}) {
    T_DigimodeConfig& cfg = DigimodeConfig[channel];
    cfg.Modulation = c.modulation;
    cfg.CodesetNr = 5;
    cfg.fc_rx = cfg.fc_tx = 1500.0;
    cfg.AutoSwitch2Rx = 1;
    cfg.use_afc = c.afc ? 1 : 0;
    Restart(channel);
  }
  QueueText(0, kMessage);
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const std::vector<float> clean = TransmitUntilFinished(0, c.rate, 0.1, 60.0);
  ASSERT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_FINISHED);

  platform::files::TempFolder folder;
  WriteFloats(folder.file("clean.f32"), clean);
  const std::vector<double> done = RunPythonForNumbers(
      "import numpy as np\n"
      "fs, snr = " +
      std::to_string(c.rate) + ", " + std::to_string(c.snr) +
      "\n"
      "x = np.fromfile('" +
      folder.file("clean.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "power = np.mean(x[np.abs(x) > 0] ** 2)\n"
      // White noise over 0 .. fs/2 whose share in 3 kHz is power / 10^(snr/10).
      "sigma = np.sqrt(power / 10 ** (snr / 10) * (fs / 2) / 3000.0)\n"
      "x = np.concatenate([np.zeros(int(fs)), x])\n"
      "noisy = x + np.random.default_rng(20240501).normal(0.0, sigma, len(x))\n"
      "noisy.astype('<f4').tofile('" +
      folder.file("noisy.f32") +
      "')\n"
      "print(len(noisy))\n");
  ASSERT_EQ(done.size(), 1u);
  const std::vector<float> noisy = ReadFloats(folder.file("noisy.f32"));
  ASSERT_EQ(noisy.size(), static_cast<size_t>(done[0]));

  Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
  const std::string received = ReceiveAll(1, noisy, c.rate);
  if (c.minimum >= 1.0) {
    // The whole message; the noise in front of it may open the squelch for a character or two.
    EXPECT_NE(received.find(kMessage), std::string::npos) << received;
    EXPECT_LE(received.size(), kMessage.size() + 2) << received;
  } else {
    EXPECT_GE(Recovered(kMessage, received), c.minimum) << received;
  }
  // The receiver stayed on the signal.
  EXPECT_NEAR(Digimode_Channel(1)->shared.rx_frequency, 1500.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Snr, PskLoop,
    ::testing::Values(LoopCase{8, 8000.0, 20.0, 1.0}, LoopCase{8, 8000.0, 0.0, 1.0},
                      LoopCase{8, 8000.0, -8.0, 1.0}, LoopCase{8, 8000.0, -12.0, 0.8},
                      LoopCase{8, 48000.0, -5.0, 1.0}, LoopCase{8, 11025.0, -5.0, 1.0},
                      LoopCase{9, 8000.0, 20.0, 1.0}, LoopCase{9, 8000.0, -5.0, 1.0},
                      LoopCase{10, 8000.0, 20.0, 1.0, false}),
    LoopName);

}  // namespace
