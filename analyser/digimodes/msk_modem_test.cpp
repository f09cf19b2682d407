// The MSK modulator's audio against a model of continuous-phase FSK written in numpy (preamble of
// alternating tones, Varicode or raw bits, postamble, the end on the centre frequency), its tone
// steps, its keying of an outside transmitter, and the demodulator numbers that receive nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/msk_modem.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

class MskModem : public DigimodeFixture {
 protected:
  explicit MskModem(double rate = 11025.0) : DigimodeFixture(rate) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    MskModem_RegisterWithEngine();
    MConfig.PttPortNumber = 0;
    MConfig.KeyerLineNr = 3;
  }
  void Configure(int codeset, int encoding, double fc = 1000.0, double symbolRate = 100.0) {
    T_DigimodeConfig& c = DigimodeConfig[0];
    c.Modulation = 11;
    c.CodesetNr = codeset;
    c.BitEncoding = encoding;
    c.fc_rx = c.fc_tx = fc;
    c.symbol_rate = symbolRate;
    c.output_level = 80.0;
    c.special_options = 2;
    c.AutoSwitch2Rx = 1;
    Restart();
  }
  C_MSK_Modem* Modem() { return Digimode_Channel(0)->msk_modem; }
};

// The model: the symbol list of the transmission, built from the rules of the mode, then a
// continuous-phase tone whose frequency follows the symbols, sample clock as the modulator counts.
std::string ModelScript(const std::string& folder, const std::string& bits, bool varicode,
                        bool differential) {
  return "import numpy as np\n"
         "fs, rb, fc, level = 11025.0, 100.0, 1000.0, 0.8\n"
         "left = np.fromfile('" +
         folder +
         "/left.f32', dtype='<f4').astype(np.float64)\n"
         "aux = np.fromfile('" +
         folder +
         "/aux.f32', dtype='<f4').astype(np.float64)\n"
         "bits, varicode, differential = '" +
         bits + "', " + (varicode ? "True" : "False") + ", " + (differential ? "True" : "False") +
         "\n"
         // Tone numbers: -1 low, +1 high, 0 centre; None keeps the tone.
         "syms = [None]\n"
         "syms += [-1 if k % 2 == 0 else 1 for k in range(64)]\n"
         "data = ('0' if varicode else '0') + bits\n"  // the idle bit at the end of the preamble
         "for b in data:\n"
         "    last = syms[-1]\n"
         "    if varicode: syms.append(last if b == '1' else -last)\n"
         "    elif differential: syms.append(-last if b == '1' else last)\n"
         "    else: syms.append(1 if b == '1' else -1)\n"
         "last = syms[-1]\n"
         "for k in range(16):\n"
         "    last = -last\n"
         "    syms.append(last)\n"
         "syms.append(0)\n"
         "T, period = 1.0 / rb, 1.0 / fs\n"
         "freq = fc\n"
         "phase, clock, k, step = 0.0, 0.0, 0, fc\n"
         "f = np.zeros(len(left))\n"
         "for j in range(len(left)):\n"
         "    f[j] = step\n"
         "    clock += period\n"
         "    if clock > T:\n"
         "        clock -= T\n"
         "        s = syms[k] if k < len(syms) else None\n"
         "        k += 1\n"
         "        if s is not None: step = fc + s * rb / 4\n"
         "phi = 2 * np.pi * np.cumsum(f) / fs\n"
         "expected = level * np.cos(phi)\n"
         "expected_aux = level * np.sin(phi)\n"
         // Relative to the centre the phase moves a quarter turn per symbol.
         "print(len(left), np.max(np.abs(left - expected)), np.max(np.abs(aux - expected_aux)), k, "
         "len(syms))\n";
}

struct ModelCase {
  int codeset;
  int encoding;
  const char* text;  // queued characters
  const char* bits;  // the bits they are sent as (Varicode with its gap)
};

class MskModulatorModel : public MskModem, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(MskModulatorModel, AudioMatchesTheNumpyModel) {
  const ModelCase& c = GetParam();
  Configure(c.codeset, c.encoding);
  QueueText(0, c.text);
  ASSERT_EQ(Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT), 1);
  EXPECT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_STARTING);
  std::vector<float> aux;
  const std::vector<float> left = TransmitUntilFinished(0, 11025.0, 0.05, 30.0, 512, &aux);
  ASSERT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_FINISHED);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("left.f32"), left);
  WriteFloats(folder.file("aux.f32"), aux);
  const std::vector<double> r =
      RunPythonForNumbers(ModelScript(folder.path(), c.bits, c.codeset == 5, c.encoding == 2));
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], left.size());
  // The table of 32768 entries truncates the phase by at most 2 pi / 32768.
  EXPECT_LT(r[1], 2.5e-4) << "left channel";
  EXPECT_LT(r[2], 2.5e-4) << "quadrature output";
  EXPECT_GT(r[3], r[4]) << "the whole transmission was generated";
}

INSTANTIATE_TEST_SUITE_P(Codes, MskModulatorModel,
                         ::testing::Values(ModelCase{5, 1, "et", "110010100"},
                                           ModelCase{5, 2, "a", "101100"},
                                           ModelCase{0, 1, "0110100111", "0110100111"},
                                           ModelCase{0, 2, "0110100111", "0110100111"}));

// 100 symbols per second around 1000 Hz at 11025 samples per second: tones of 975 and 1025 Hz.
TEST_F(MskModem, TonesAroundTheCentre) {
  Configure(0, 1);
  C_MSK_Modem* modem = Modem();
  ASSERT_NE(modem, nullptr);
  EXPECT_NEAR(modem->PhaseStep(), 2972.154, 0.001);  // 1000 x 32768 / 11025
  QueueText(0, "0");
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  std::vector<float> block(1);
  T_ChunkInfo chunk = MakeChunk(1, 11025.0);
  std::vector<double> steps;
  for (int i = 0; i < 11025 && Digimode_Channel(0)->shared.tx_progress != DIGM_TX_FINISHED; ++i) {
    Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
    if (steps.empty() || steps.back() != modem->PhaseStep()) steps.push_back(modem->PhaseStep());
  }
  ASSERT_GE(steps.size(), 3u);
  EXPECT_NEAR(steps[1] * 11025.0 / 32768.0, 975.0, 1e-9);
  EXPECT_NEAR(steps[2] * 11025.0 / 32768.0, 1025.0, 1e-9);
  EXPECT_NEAR(steps.back() * 11025.0 / 32768.0, 1000.0, 1e-9);  // the end sits on the centre
}

// With a PTT port and a keyer line the tone changes key the transmitter's CW line, and the end
// drops the PTT, each event once, at the sample's output time plus the relay lead time; without
// a PTT port nothing is scheduled.
TEST_F(MskModem, KeyingEvents) {
  static std::vector<std::pair<int, double>> events;
  events.clear();
  DigimodePeers.ScheduleKeyingEvent = [](int event, double time) {
    events.emplace_back(event, time);
  };
  UConfig.RelayLeadTime = 50;
  for (int port : {0, 2}) {
    MConfig.PttPortNumber = port;
    Configure(0, 1, 1000.0, 100.0);
    QueueText(0, "0101");
    Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
    T_ChunkInfo chunk = MakeChunk(441, 11025.0);  // four symbols a block
    chunk.TimeOfArrival = 1.7e9;
    chunk.OutputLatency = 0.25;
    std::vector<float> block(441);
    for (int k = 0; k < 100 && Digimode_Channel(0)->shared.tx_progress != DIGM_TX_FINISHED; ++k) {
      ASSERT_TRUE(Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk));
    }
    if (port == 0) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_GT(events.size(), 60u);
    EXPECT_EQ(events.front().first, MSK_KEY_CW_OFF);  // the preamble begins on the low tone
    EXPECT_EQ(events.back().first, MSK_KEY_PTT_OFF);
    for (size_t i = 1; i < events.size(); ++i) EXPECT_NE(events[i].first, events[i - 1].first) << i;
    for (const auto& [event, time] : events) {
      EXPECT_GE(time, 1.7e9 + 0.25 + 0.05);
      EXPECT_LE(time, 1.7e9 + 0.25 + 0.05 + 441.0 / 11025.0);
    }
  }
  MConfig.PttPortNumber = 0;
}

// The transmission stops with its postamble when asked; the request in the preamble counts too.
TEST_F(MskModem, StopRequest) {
  Configure(0, 1);
  DigimodeConfig[0].AutoSwitch2Rx = 0;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  t_DigM_Vars* v = Digimode_Channel(0);
  Digimode_StopTransmission(0);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_STOPPING);
  const std::vector<float> out = TransmitUntilFinished(0, 11025.0, 0.0, 5.0);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_FINISHED);
  // Without the stop and an empty queue it idles on.
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  TransmitUntilFinished(0, 11025.0, 0.0, 2.0);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_SENDING);
  EXPECT_LT(out.size(), 11025u);  // the preamble and postamble, no more
}

// Demodulators 1 and 3 are names only: no bit reaches the receive queue. 0 and 2 decide bits.
TEST_F(MskModem, DemodulatorNumbers) {
  Configure(0, 1);
  QueueText(0, "0110");
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const std::vector<float> signal = TransmitUntilFinished(0, 11025.0, 0.1, 10.0);
  for (int decoder : {0, 1, 2, 3}) {
    DigimodeConfig[1] = DigimodeConfig[0];
    DigimodeConfig[1].UseDecoderNr = decoder;
    Restart(1);
    Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
    const std::string received = ReceiveAll(1, signal, 11025.0);
    const double symbols = signal.size() / 11025.0 * 100.0;
    if (decoder == 1 || decoder == 3) {
      EXPECT_TRUE(received.empty()) << decoder;
    } else {
      // One bit per symbol.
      EXPECT_NEAR(received.size(), symbols, 3.0) << decoder;
    }
  }
}

// Tuning the receiver retunes the decimating buffer's oscillator and the tracked centre.
TEST_F(MskModem, CentreFrequency) {
  Configure(0, 1);
  EXPECT_EQ(Digimode_SetCenterFreq(0, 1200.0f), 1);
  EXPECT_DOUBLE_EQ(Modem()->GetFrequency(), 1200.0);
  EXPECT_EQ(DigimodeConfig[0].fc_rx, 1200.0);
  EXPECT_EQ(Modem()->SamplesPerSymbol(), 9);  // a ratio of 12 for the wanted 14: 918.75 / 100 + 0.5
}

// The tuning scope: the discriminator's trace of frequency, magnitude and decision marks, the
// coherent demodulator's mark and space integrals, each with its ranges, state and rate.
TEST_F(MskModem, ScopeTraces) {
  Configure(0, 1);
  QueueText(0, "0110");
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const std::vector<float> signal = TransmitUntilFinished(0, 11025.0, 0.1, 10.0);
  for (int decoder : {0, 2}) {
    DigimodeConfig[1] = DigimodeConfig[0];
    DigimodeConfig[1].UseDecoderNr = decoder;
    Restart(1);
    Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
    T_DigimodeSharedBlock& sh = Digimode_Channel(1)->shared;
    sh.scope_count = 0;
    sh.scope_wanted = decoder == 0 ? 200 : 50;  // the coherent trace has a point per symbol
    sh.scope_triggered = 0;
    ReceiveAll(1, signal, 11025.0);
    EXPECT_EQ(sh.scope_count, sh.scope_wanted + 1) << decoder;  // up to and including scope_wanted
    EXPECT_EQ(sh.scope_mask, 2);
    if (decoder == 0) {
      EXPECT_EQ(sh.scope_state, DIGM_SCOPE_TIME_TRACE);
      EXPECT_EQ(sh.scope_components, 3);
      EXPECT_FLOAT_EQ(sh.scope_min[0], -25.0f);
      EXPECT_FLOAT_EQ(sh.scope_max[0], 25.0f);
      EXPECT_FLOAT_EQ(sh.scope_rate, 918.75f);
      int marks = 0;
      for (int i = 0; i < sh.scope_count; ++i) marks += sh.scope_points[i][2] == 1.0f;
      EXPECT_NEAR(marks, 200 / 9.1875, 2.0);  // one decision per symbol of 9.19 points
      EXPECT_NEAR(std::fabs(sh.scope_points[100][0]), 25.0, 6.0);  // the frequency offset of a tone
      EXPECT_GE(sh.bit_sync_phase, 0);
      EXPECT_LT(sh.bit_sync_phase, 100);
    } else {
      EXPECT_EQ(sh.scope_state, DIGM_SCOPE_MSK_XY_TRACE);
      EXPECT_EQ(sh.scope_components, 2);
      EXPECT_FLOAT_EQ(sh.scope_rate, 11025.0f);
      EXPECT_EQ(sh.scope_triggered, 0);  // the picture is full
    }
  }
}

// The receiver's lowpass: pass band to the cut-off, the stop band 86 dB down by the weights; a
// design the designer refuses gives 0 and a message.
TEST(MskLowpass, DesignAndFailure) {
  float taps[MSK_LOWPASS_TAPS];
  ASSERT_EQ(Digimode_DesignRemezLowpass(0.06375, MSK_LOWPASS_TAPS, nullptr, taps), 1);
  auto gain = [&](double f) {
    double re = 0.0, im = 0.0;
    for (int k = 0; k < MSK_LOWPASS_TAPS; ++k) {
      re += taps[k] * std::cos(2.0 * M_PI * f * k);
      im -= taps[k] * std::sin(2.0 * M_PI * f * k);
    }
    return std::sqrt(re * re + im * im);
  };
  EXPECT_NEAR(gain(0.0), 1.0, 0.01);
  EXPECT_NEAR(gain(0.05), 1.0, 0.01);
  for (double f = 0.0637 + 3.0 / MSK_LOWPASS_TAPS + 0.002; f <= 0.5; f += 0.01)
    EXPECT_LT(gain(f), 0.001) << f;
  double coefs[MSK_LOWPASS_TAPS];
  EXPECT_EQ(Digimode_DesignRemezLowpass(0.06375, MSK_LOWPASS_TAPS, coefs, nullptr), 1);
  EXPECT_FLOAT_EQ(static_cast<float>(coefs[50]), taps[50]);
  // A design too long for the designer's frequency grid.
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry) != 0) {
  }
  std::vector<float> many(1001, 0.5f);
  EXPECT_EQ(Digimode_DesignRemezLowpass(0.06375, 1001, nullptr, many.data()), 0);
  EXPECT_EQ(many[500], 0.5f);  // left as it was
  ASSERT_EQ(ErrorHistory_GetNextEntry(&entry), 1);
  EXPECT_EQ(entry.level, 10);
  EXPECT_NE(std::string(entry.text).find("Remez-algorithm failed to create filter: \""),
            std::string::npos)
      << entry.text;
}

}  // namespace
