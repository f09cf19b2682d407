// The DTMF modem: every key's tone pair, its timing and its quadrature against a numpy model;
// keys sent through numpy noise read back; the twist and third-tone rules; one delivery per
// key, when it ends; the bars of the tuning scope; the decoder's rates and the binding to the
// channel that uses DTMF.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/dtmf_modem.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

class DtmfModem : public DigimodeFixture {
 protected:
  explicit DtmfModem(double rate = 8000.0) : DigimodeFixture(rate) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    DtmfModem_RegisterWithEngine();
  }
  void Configure(int channel = 0) {
    T_DigimodeConfig& c = DigimodeConfig[channel];
    c.OperMode = 1;
    c.Modulation = 7;
    c.CodesetNr = CODESET_DTMF;
    c.symbol_rate = 10.0;
    c.output_level = 80.0;
    c.squelch_thrsh = 70;  // -30 dB: above the noise of the tests
    c.afc_tune_range = 0.0;
    Restart(channel);
    Digimode_SetTxRxState(channel, DIGIMODE_RECEIVE);
  }
  // Samples of a sum of tones (Hz, amplitude) for the given seconds.
  std::vector<float> Tones(std::initializer_list<std::pair<double, double>> tones,
                           double seconds) const {
    std::vector<float> x(static_cast<size_t>(seconds * rate_));
    for (size_t i = 0; i < x.size(); ++i) {
      double v = 0.0;
      for (auto [f, a] : tones) v += a * std::cos(2.0 * M_PI * f * i / rate_);
      x[i] = static_cast<float>(v);
    }
    return x;
  }
  static void Append(std::vector<float>& to, const std::vector<float>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
};

class DtmfModem48k : public DtmfModem {
 protected:
  DtmfModem48k() : DtmfModem(48000.0) {}
};

// Every key (and '.', 'a' .. 'd') at 10 characters per second: after one silent preamble period
// each character sounds its row and column tone for 0.07 s at output_level x 0.005 each and is
// silent for 0.03 s; left and right (special_options 2) are the cosines and sines of the pair.
TEST_F(DtmfModem48k, EveryKeyMatchesTheModel) {
  Configure();
  DigimodeConfig[0].special_options = 2;
  DigimodeConfig[0].AutoSwitch2Rx = 1;
  const std::string text = "123A456B789C*0#D.abcd";
  QueueText(0, text);
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  std::vector<float> q;
  const std::vector<float> left = TransmitUntilFinished(0, 48000.0, 0.0, 5.0, 480, &q);
  EXPECT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_FINISHED);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("i.f32"), left);
  WriteFloats(folder.file("q.f32"), q);
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "fs, L, A = 48000.0, 4800, 0.4\n"
      "x = np.fromfile('" +
      folder.file("i.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "y = np.fromfile('" +
      folder.file("q.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "z = x + 1j * y\n"
      "rows, cols = [697, 770, 852, 941], [1209, 1336, 1477, 1633]\n"
      "pad = ['123A', '456B', '789C', '*0#D']\n"
      "def pair(ch):\n"
      "    ch = {'.': '*'}.get(ch, ch.upper())\n"
      "    for r in range(4):\n"
      "        if ch in pad[r]: return rows[r], cols[pad[r].index(ch)]\n"
      "text = '" +
      text +
      "'\n"
      "worst_fit = worst_amp = worst_on = 0.0\n"
      "for j, ch in enumerate(text, start=1):\n"
      "    seg = z[j * L:(j + 1) * L]\n"
      "    on = np.count_nonzero(np.abs(seg) > 0)\n"
      "    worst_on = max(worst_on, abs(on - 0.07 * fs))\n"
      "    s = seg[4:3350]; t = np.arange(len(s)) / fs\n"
      "    fr, fc = pair(ch)\n"
      "    B = np.stack([np.exp(2j * np.pi * fr * t), np.exp(2j * np.pi * fc * t)], axis=1)\n"
      "    c = np.linalg.lstsq(B, s, rcond=None)[0]\n"
      "    worst_fit = max(worst_fit, np.max(np.abs(s - B @ c)))\n"
      "    worst_amp = max(worst_amp, np.max(np.abs(np.abs(c) - A)))\n"
      "print(worst_fit, worst_amp, worst_on, np.max(np.abs(z[:L])), np.max(np.abs(z[(len(text) + "
      "1) * L:])),\n"
      "      int(len(x) >= (len(text) + 1) * L))\n");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_LT(r[0], 2e-3) << "not exactly the key's two tones";
  EXPECT_LT(r[1], 1e-3) << "tone amplitude";
  EXPECT_LE(r[2], 2.0) << "samples of tone per character differ from 0.07 s";
  EXPECT_EQ(r[3], 0.0) << "the preamble is silent without an idle tone";
  EXPECT_EQ(r[4], 0.0) << "silence after the message";
  EXPECT_EQ(r[5], 1.0);
}

// Character periods and the preamble: a symbol rate of 0 gives 0.1 s characters; TxDelay_ms and
// TxIdleTone_Hz give a preamble of that length of the idle tone at output_level x 0.01.
TEST_F(DtmfModem, CharacterPeriodsAndPreamble) {
  Configure();
  T_DigimodeConfig& c = DigimodeConfig[0];
  c.symbol_rate = 0.0;
  c.TxDelay_ms = 250;
  c.TxIdleTone_Hz = 1000;
  c.AutoSwitch2Rx = 1;
  QueueText(0, "5");
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const std::vector<float> x = TransmitUntilFinished(0, 8000.0, 0.0, 3.0, 400);
  ASSERT_GE(x.size(), 2800u);
  // The preamble: 0.25 s of 1000 Hz at 0.8.
  double power = 0.0;
  for (int i = 0; i < 2000; ++i) power += static_cast<double>(x[i]) * x[i];
  EXPECT_NEAR(std::sqrt(2.0 * power / 2000), 0.8, 1e-3);
  int zeroCrossings = 0;
  for (int i = 1; i < 1990; ++i) zeroCrossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
  EXPECT_NEAR(zeroCrossings, 2 * 1000 * 1990 / 8000, 2);
  // The key from 0.25 s on: 0.07 s of tone of a 0.1 s character.
  int on = 0;
  for (int i = 2000; i < 2800; ++i) on += x[i] != 0.0f;
  EXPECT_NEAR(on, 560, 2);
}

// Keys of 50 ms with 50 ms pauses at 8000 Hz in white noise from numpy (each tone 0.2, noise
// 0.05 rms) are all found, each once.
TEST_F(DtmfModem, KeysThroughNoise) {
  Configure();
  EXPECT_EQ(Dtmf_Modem().BlockLength(), 219);
  const std::string keys = "0123456789ABCD*#5";
  platform::files::TempFolder folder;
  const std::vector<double> ok = RunPythonForNumbers(
      "import numpy as np\n"
      "fs = 8000.0\n"
      "rows, cols = [697, 770, 852, 941], [1209, 1336, 1477, 1633]\n"
      "pad = ['123A', '456B', '789C', '*0#D']\n"
      "rng = np.random.default_rng(7)\n"
      "parts = [np.zeros(800)]\n"
      "for ch in '" +
      keys +
      "':\n"
      "    r = [i for i in range(4) if ch in pad[i]][0]\n"
      "    t = np.arange(400) / fs\n"
      "    ph = rng.uniform(0, 2 * np.pi, 2)\n"
      "    parts.append(0.2 * np.cos(2 * np.pi * rows[r] * t + ph[0]) + 0.2 * np.cos(2 * np.pi * "
      "cols[pad[r].index(ch)] * t + ph[1]))\n"
      "    parts.append(np.zeros(400))\n"
      "parts.append(np.zeros(800))\n"
      "x = np.concatenate(parts) + rng.normal(0, 0.05, sum(len(p) for p in parts))\n"
      "x.astype('<f4').tofile('" +
      folder.file("keys.f32") +
      "')\n"
      "print(1)\n");
  ASSERT_EQ(ok.size(), 1u);
  const std::vector<float> x = ReadFloats(folder.file("keys.f32"));
  EXPECT_EQ(ReceiveAll(0, x, 8000.0, 256), keys);
}

// The twist rule (the second tone at most 12 dB below the first) and the third-tone rule.
TEST_F(DtmfModem, TwistAndThirdTone) {
  Configure();
  struct Case {
    const char* what;
    double second_db;  // level of 1477 Hz against 941 Hz
    double third;      // amplitude of a 770 Hz tone
    const char* keys;
    int cls;
  };
  const Case cases[] = {
      {"equal", 0.0, 0.0, "#", DTMF_CLASS_KEY},
      {"10 dB weaker", -10.0, 0.0, "#", DTMF_CLASS_KEY},
      {"14 dB weaker", -14.0, 0.0, "", DTMF_CLASS_WEAK_SECOND},
      {"third tone", 0.0, 0.2, "", DTMF_CLASS_THIRD_TONE},
      {"third tone 14 dB down", 0.0, 0.2 * std::pow(10.0, -14.0 / 20.0), "#", DTMF_CLASS_KEY},
  };
  for (const Case& c : cases) {
    Restart();
    std::vector<float> x = Tones(
        {{941.0, 0.2}, {1477.0, 0.2 * std::pow(10.0, c.second_db / 20.0)}, {770.0, c.third}}, 0.2);
    EXPECT_EQ(ReceiveAll(0, x, 8000.0, 200), "") << c.what << ": nothing before the key ends";
    EXPECT_EQ(Dtmf_Modem().LastClass(), c.cls) << c.what;
    EXPECT_EQ(ReceiveAll(0, std::vector<float>(800, 0.0f), 8000.0, 200), c.keys) << c.what;
  }
}

// A held key is delivered once, in the first block without it; a key that changes into another
// delivers the first at the change; the bars show the eight levels in dB with the key's two
// tones coloured, the key under them and the squelch line.
TEST_F(DtmfModem, DeliveryAndBars) {
  Configure();
  std::vector<float> x = Tones({{770.0, 0.3}, {1336.0, 0.3}}, 0.5);
  EXPECT_EQ(ReceiveAll(0, x, 8000.0, 200), "");
  const T_DigimodeSharedBlock& sh = Digimode_Channel(0)->shared;
  EXPECT_EQ(sh.scope_state, 7);
  EXPECT_EQ(sh.scope_count, 8);
  EXPECT_STREQ(sh.scope_text, "5");
  EXPECT_DOUBLE_EQ(sh.scope_marker[0], -30.0);
  EXPECT_EQ(sh.scope_marker_on[0], 1);
  EXPECT_FLOAT_EQ(sh.scope_min[0], -100.0f);
  EXPECT_FLOAT_EQ(sh.scope_max[0], 0.0f);
  for (int i = 0; i < 8; ++i) {
    const bool tone = i == 1 || i == 5;
    // 1336 Hz lies 0.43 bins beside its bin: the Hann window's scalloping costs about 1 dB.
    EXPECT_NEAR(sh.scope_points[i][0], tone ? 20.0 * std::log10(0.3) : -100.0, tone ? 1.5 : 75.0)
        << i;
    EXPECT_FLOAT_EQ(sh.scope_points[i][1], tone ? 0.0f : 0.3f) << i;
    EXPECT_FLOAT_EQ(sh.scope_points[i][2], tone ? 1.0f : 0.7f) << i;
    EXPECT_FLOAT_EQ(sh.scope_points[i][3], tone ? 0.7f : 0.0f) << i;
  }
  EXPECT_NEAR(Dtmf_Modem().Level(1), 0.3, 0.01);  // a full-scale tone gives about 1
  // Straight on to '9' without a pause: '5' is delivered at the change, '9' when it ends.
  x = Tones({{852.0, 0.3}, {1477.0, 0.3}}, 0.2);
  EXPECT_EQ(ReceiveAll(0, x, 8000.0, 200), "5");
  EXPECT_EQ(ReceiveAll(0, std::vector<float>(1000, 0.0f), 8000.0, 200), "9");
  EXPECT_STREQ(sh.scope_text, "");
  // One tone alone: class 2, nothing delivered, its bar coloured.
  x = Tones({{697.0, 0.3}}, 0.2);
  EXPECT_EQ(
      ReceiveAll(0, x, 8000.0, 200) + ReceiveAll(0, std::vector<float>(800, 0.0f), 8000.0, 200),
      "");
  x = Tones({{697.0, 0.3}}, 0.2);
  ReceiveAll(0, x, 8000.0, 200);
  EXPECT_EQ(Dtmf_Modem().LastClass(), DTMF_CLASS_ONE_TONE);
  EXPECT_FLOAT_EQ(sh.scope_points[0][1], 0.0f);
  EXPECT_FLOAT_EQ(sh.scope_points[0][2], 1.0f);
  EXPECT_FLOAT_EQ(sh.scope_points[0][3], 0.7f);
  EXPECT_FLOAT_EQ(sh.scope_points[4][1], 0.3f);
}

// The squelch: squelch_thrsh 25 puts the threshold at -75 dB; a pair at -70 dB is a key, one at
// -80 dB is not.
TEST_F(DtmfModem, SquelchThreshold) {
  Configure();
  DigimodeConfig[0].squelch_thrsh = 25;
  Restart();
  for (const auto& [db, keys] : {std::pair{-70.0, "1"}, std::pair{-80.0, ""}}) {
    const double a = std::pow(10.0, db / 20.0);
    std::vector<float> x = Tones({{697.0, a}, {1209.0, a}}, 0.2);
    Append(x, std::vector<float>(800, 0.0f));
    EXPECT_EQ(ReceiveAll(0, x, 8000.0, 200), keys) << db;
    EXPECT_DOUBLE_EQ(Digimode_Channel(0)->shared.scope_marker[0], -75.0);
  }
}

// The decoder's block of 2/73 s, a rate below 3000 Hz refused, and the levels over time in
// ScopeMode 2.
TEST_F(DtmfModem, DecoderRatesAndLevelTrace) {
  Configure();
  C_DTMF_Modem modem;
  t_DigM_Vars* v = Digimode_Channel(0);
  T_DigimodeConfig* cfg = &DigimodeConfig[0];
  EXPECT_EQ(modem.InitDecoder(cfg, &v->mode_block, &v->shared, 11025.0f), 1);
  EXPECT_EQ(modem.BlockLength(), 302);
  EXPECT_EQ(modem.InitDecoder(cfg, &v->mode_block, &v->shared, 8000.0f), 1);
  EXPECT_EQ(modem.BlockLength(), 219);
  EXPECT_EQ(modem.InitDecoder(cfg, &v->mode_block, &v->shared, 2000.0f), 0);
  EXPECT_EQ(modem.BlockLength(), 219);
  T_ChunkInfo chunk = MakeChunk(200, 8000.0);
  C_DTMF_Modem idle;
  EXPECT_EQ(idle.Decode(std::vector<float>(200).data(), nullptr, &chunk), 0) << "not ready";

  cfg->ScopeMode = 2;
  v->shared.scope_count = 0;
  v->shared.scope_wanted = 100;
  v->shared.scope_state = DIGM_SCOPE_ARMED;
  const std::vector<float> x = Tones({{941.0, 0.5}}, 0.5);
  ReceiveAll(0, x, 8000.0, 200);
  // Two results every block length: 2 x 4000 / 219 of them; the rate is that of one bank.
  EXPECT_NEAR(v->shared.scope_count, 2 * 4000 / 219, 1);
  EXPECT_EQ(v->shared.scope_components, 8);
  EXPECT_EQ(v->shared.scope_state, DIGM_SCOPE_TIME_TRACE);
  EXPECT_FLOAT_EQ(v->shared.scope_rate, 8000.0f / 219);
  EXPECT_NEAR(v->shared.scope_points[v->shared.scope_count - 1][3], 0.5, 0.02);
  EXPECT_FLOAT_EQ(v->shared.scope_max[7], 1.2f);
}

// The program has one modem; the start of a channel without DTMF leaves it with the DTMF
// channel, whose keys keep arriving in its own receive queue.
TEST_F(DtmfModem, StaysWithTheDtmfChannel) {
  Configure(1);
  Restart(2);  // a PSK channel starts after it
  std::vector<float> x = Tones({{852.0, 0.3}, {1633.0, 0.3}}, 0.2);
  Append(x, std::vector<float>(800, 0.0f));
  EXPECT_EQ(ReceiveAll(1, x, 8000.0, 200), "C");
  EXPECT_EQ(Digimode_GetRxChar(2), -1);
}

TEST(DtmfKeys, Table) {
  EXPECT_EQ(Dtmf_Key(0, 0), '1');
  EXPECT_EQ(Dtmf_Key(3, 0), '*');
  EXPECT_EQ(Dtmf_Key(3, 3), 'D');
  EXPECT_EQ(Dtmf_Key(4, 0), 0);
  int r = -1, c = -1;
  EXPECT_TRUE(Dtmf_KeyPosition('.', &r, &c));
  EXPECT_EQ(r * 4 + c, 12);
  EXPECT_TRUE(Dtmf_KeyPosition('b', &r, &c));
  EXPECT_EQ(r * 4 + c, 7);
  EXPECT_FALSE(Dtmf_KeyPosition('E', &r, &c));
  EXPECT_FALSE(Dtmf_KeyPosition(0, &r, &c));
}

}  // namespace
