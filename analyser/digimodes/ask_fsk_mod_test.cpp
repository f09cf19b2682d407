// The ASK/FSK keyer-modulator: CW keying of 'A' against a numpy model of the keyed carrier, slow
// CW without a preamble, FSK tones by the instantaneous frequency of its I/Q output, RTTY and
// serial ASCII sent through the FSK demodulator and read back, the keying events of an outside
// transmitter and the element duration of a zero rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyser/digimodes/ask_fsk_mod.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double kRate = 8000.0;

std::vector<std::pair<int, double>> KeyEvents;

// The I/Q audio saved in the folder, and the numpy lines that read it back as z at fs.
std::string IqScript(const platform::files::TempFolder& folder, const std::vector<float>& i,
                     const std::vector<float>& q) {
  WriteFloats(folder.file("i.f32"), i);
  WriteFloats(folder.file("q.f32"), q);
  return "import numpy as np\n"
         "fs = 8000.0\n"
         "i = np.fromfile('" +
         folder.file("i.f32") +
         "', dtype='<f4').astype(np.float64)\n"
         "q = np.fromfile('" +
         folder.file("q.f32") +
         "', dtype='<f4').astype(np.float64)\n"
         "z = i + 1j * q\n";
}

class AskFskModulator : public DigimodeFixture {
 protected:
  AskFskModulator() : DigimodeFixture(kRate) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    AskFskMod_RegisterWithEngine();
    AsyncCoDec_RegisterWithEngine();
    KeyEvents.clear();
    DigimodePeers.ScheduleKeyingEvent = [](int event, double t) {
      KeyEvents.emplace_back(event, t);
    };
    MConfig.PttPortNumber = 0;
    MConfig.KeyerLineNr = 0;
    UConfig.RelayLeadTime = 0;
  }
  void Configure(int channel, int modulation, int codeset, double fc, double shift, double rate) {
    T_DigimodeConfig& c = DigimodeConfig[channel];
    c.OperMode = 1;
    c.Modulation = modulation;
    c.CodesetNr = codeset;
    c.fc_tx = c.fc_rx = fc;
    c.f_shift = shift;
    c.symbol_rate = rate;
    c.output_level = 50.0;
    c.pulse_shaping = 0;
    c.AutoSwitch2Rx = 1;
    c.AsyncStartBit = 1;
    c.AsyncStopBit = 1;
    c.AsyncParityBit = 0;
    c.afc_tune_range = 0.0;
    Restart(channel);
    Digimode_SetTxFreq(channel, static_cast<float>(fc));
  }
  std::vector<float> Send(const std::string& text, double tail, std::vector<float>* q = nullptr) {
    QueueText(0, text);
    Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
    // As TransmitUntilFinished, with the blocks' output times.
    std::vector<float> out, left(400), right(400);
    T_ChunkInfo chunk = MakeChunk(400, kRate);
    double after = -1.0;
    for (double t = 0.0; t < 60.0; t += 400 / kRate) {
      chunk.TimeOfArrival = 1000.0 + t;
      if (!Digimode_GenerateTxSamples(0, left.data(), q != nullptr ? right.data() : nullptr,
                                      &chunk))
        break;
      out.insert(out.end(), left.begin(), left.end());
      if (q != nullptr) q->insert(q->end(), right.begin(), right.end());
      if (after < 0.0 && Digimode_Channel(0)->shared.tx_progress == DIGM_TX_FINISHED) after = t;
      if (after >= 0.0 && t - after >= tail) break;
    }
    return out;
  }
};

// CW 'A' at 10 elements per second after the preamble's idle element (0.2 s): on 0.1 s, off
// 0.1 s, on 0.3 s, then silence; the carrier is 800 Hz at output_level of full scale, of one
// continuous phase, as numpy models it.
TEST_F(AskFskModulator, CwKeyingMatchesTheModel) {
  Configure(0, 2, CODESET_MORSE, 800.0, 0.0, 10.0);
  const std::vector<float> x = Send("A", 0.5);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("cw.f32"), x);
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "fs, f, level = 8000.0, 800.0, 0.5\n"
      "x = np.fromfile('" +
      folder.file("cw.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "on = np.abs(x) > 0\n"
      "edges = np.flatnonzero(np.diff(on.astype(int))) + 1\n"
      "n = np.arange(len(x))\n"
      "model = level * np.cos(2 * np.pi * f * (n + 1) / fs) * on\n"
      "print(len(edges), *edges[:4], np.max(np.abs(x - model)), len(x) / fs)\n");
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0], 4) << "two keyed elements";
  // Symbols switch after the sample whose time passes the element's end.
  EXPECT_NEAR(r[1], 1 + 1600, 2) << "start after 0.2 s";
  EXPECT_NEAR(r[2] - r[1], 800, 2) << "dot";
  EXPECT_NEAR(r[3] - r[2], 800, 2) << "element gap";
  EXPECT_NEAR(r[4] - r[3], 2400, 2) << "dash";
  EXPECT_LT(r[5], 5e-4) << "carrier";
  EXPECT_GT(r[6], 1.0);
}

// With pulse shaping over the whole element each change of the key becomes a raised cosine of
// one element: the dot of 'E' rises through its element and falls through the gap after it,
// without a step anywhere.
TEST_F(AskFskModulator, ShapedKeying) {
  Configure(0, 2, CODESET_MORSE, 800.0, 0.0, 10.0);
  DigimodeConfig[0].pulse_shaping = 1;
  DigimodeConfig[0].shape_percent = 100.0;
  const std::vector<float> x = Send("E", 0.2);
  ASSERT_GT(x.size(), 3300u);
  auto peak = [&x](int from, int to) {
    float p = 0.0f;
    for (int i = from; i < to; ++i) p = std::max(p, std::fabs(x[i]));
    return p;
  };
  const int dot = 1601, gap = dot + 800;
  EXPECT_LT(peak(dot, dot + 40), 0.01f) << "the first 5 % of the dot";
  EXPECT_NEAR(peak(dot + 380, dot + 420), 0.25f, 0.03f) << "the middle of the dot";
  EXPECT_GT(peak(gap - 40, gap), 0.49f) << "the end of the dot";
  EXPECT_NEAR(peak(gap + 380, gap + 420), 0.25f, 0.03f) << "the middle of the gap";
  EXPECT_LT(peak(gap + 760, gap + 800), 0.01f) << "the end of the gap";
  float step = 0.0f;
  for (size_t i = 1; i < x.size(); ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
  EXPECT_LT(step, 0.5f * 2.0f * 3.1416f * 800.0f / 8000.0f + 0.01f);
}

// Slow CW (a dot of 3 s): no preamble, the first dot keys at once; a rate of 0 gives elements of
// a day.
TEST_F(AskFskModulator, SlowCwHasNoPreamble) {
  Configure(0, 2, CODESET_MORSE, 800.0, 0.0, 0.3333);
  QueueText(0, "E");
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  std::vector<float> block(400);
  T_ChunkInfo chunk = MakeChunk(400, kRate);
  Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
  EXPECT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_SENDING);
  EXPECT_EQ(block[0], 0.0f);
  EXPECT_NE(block[1], 0.0f);
  EXPECT_NE(block[399], 0.0f);
  C_ASK_FSK_Mod modem;
  t_DigM_Vars* v = Digimode_Channel(0);
  modem.Init(&DigimodeConfig[0], &v->mode_block, &v->shared, kRate, 2, CODESET_MORSE, 800.0, 0.0);
  EXPECT_EQ(modem.BaseDuration(), 86400.0);
}

// FSK with a shift of 170 Hz around 2200 Hz: the I/Q output's instantaneous frequency is the
// mark (2285 Hz) or the space (2115 Hz) everywhere but at the transitions.
TEST_F(AskFskModulator, FskTones) {
  Configure(0, 5, CODESET_BAUDOT, 2200.0, 170.0, 45.45);
  DigimodeConfig[0].special_options = 2;
  std::vector<float> q;
  const std::vector<float> x = Send("RYRY", 0.0, &q);
  platform::files::TempFolder folder;
  const std::vector<double> r =
      RunPythonForNumbers(IqScript(folder, x, q) +
                          "z = z[1:]\n"
                          "f = np.diff(np.unwrap(np.angle(z))) * fs / (2 * np.pi)\n"
                          "mark = np.abs(f - 2285) < 1; space = np.abs(f - 2115) < 1\n"
                          "print(np.mean(mark | space), np.mean(mark), np.mean(space), "
                          "np.max(np.abs(np.abs(z) - 0.5)))\n");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_GT(r[0], 0.99);
  EXPECT_GT(r[1], 0.2);
  EXPECT_GT(r[2], 0.2);
  EXPECT_LT(r[3], 1e-3);
}

// Modulator into demodulator: RTTY (letters only: the transmit side sends no shift codes) and
// 8N1 ASCII at 300 baud come back through the FSK demodulator of another channel; the idle
// characters of the preamble are the line's idle patterns.
TEST_F(AskFskModulator, FskLoopThroughTheDemodulator) {
  struct Case {
    int codeset, bits;
    double centre, shift, baud;
    const char* text;
  };
  const Case cases[] = {
      {CODESET_BAUDOT, 5, 2210.0, 170.0, 45.45, "RYRY CQ DE TEST"},
      {CODESET_ASCII8, 8, 1500.0, 600.0, 300.0, "Hello, 300 baud!"},
  };
  for (const Case& c : cases) {
    for (int ch : {0, 1}) {
      DigimodeConfig[ch].AsyncDataBits = c.bits;
      Configure(ch, 5, c.codeset, c.centre, c.shift, c.baud);
    }
    Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
    std::vector<float> x = Send(c.text, 0.2);
    std::string text;
    T_ChunkInfo chunk = MakeChunk(400, kRate);
    for (size_t at = 0; at + 400 <= x.size(); at += 400) {
      Digimode_ProcessRxSamples(1, x.data() + at, nullptr, &chunk);
      for (int code; (code = Digimode_GetRxChar(1)) >= 0;) {
        if (code != 0 && code != 0xFF && code != ASYNC_BAUDOT_SHIFT_CODE)
          text += static_cast<char>(code);
      }
    }
    // The receiver may take its filters' settling at the start for a start bit.
    ASSERT_GE(text.size(), std::string(c.text).size()) << c.baud;
    EXPECT_EQ(text.substr(text.size() - std::string(c.text).size()), c.text) << c.baud;
    EXPECT_LE(text.size(), std::string(c.text).size() + 1) << text;
    Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  }
}

// The keyed segments of I/Q audio as numpy finds them, in order: (the tone's frequency in Hz
// rounded to 10, 0 for silence; length in samples).
std::vector<std::pair<int, int>> Segments(const std::vector<float>& i,
                                          const std::vector<float>& q) {
  platform::files::TempFolder folder;
  const std::vector<double> r =
      RunPythonForNumbers(IqScript(folder, i, q) +
                          "on = np.abs(z) > 1e-6\n"
                          "f = np.r_[0, np.angle(z[1:] * np.conj(z[:-1])) * fs / (2 * np.pi)]\n"
                          // A change of tone within a run of sound starts a new segment.
                          "label = np.where(on, np.round(f / 10) * 10, 0)\n"
                          "label[1:][on[1:] & ~on[:-1]] = label[np.minimum(np.flatnonzero(on[1:] & "
                          "~on[:-1]) + 2, len(f) - 1)]\n"
                          "edges = np.r_[0, np.flatnonzero(np.diff(label)) + 1, len(f)]\n"
                          "for a, b in zip(edges[:-1], edges[1:]):\n"
                          "    if b - a > 2: print(int(np.median(label[a:b])), b - a)\n");
  std::vector<std::pair<int, int>> out;
  for (size_t k = 0; k + 1 < r.size(); k += 2)
    out.emplace_back(static_cast<int>(r[k]), static_cast<int>(r[k + 1]));
  return out;
}

// Dual-frequency CW of 'A' at 10 elements per second with a 200 Hz shift around 800 Hz: after
// the preamble's silent element the dot sounds on 700 Hz and the dash on 900 Hz, each an element
// long, each after a gap of a third (left out with "minimize gaps" where the element differs
// from the one before); the stepped keying of Modulation 13 steps down by the shift for the dot
// and up for the dash.
TEST_F(AskFskModulator, DualFrequencyAndSteppedKeying) {
  struct Case {
    const char* what;
    int modulation, flags;
    std::vector<std::pair<int, int>> segments;  // the last one, silence, runs on
  };
  const Case cases[] = {
      {"DFCW", 3, 0, {{0, 1 + 800 + 267}, {700, 800}, {0, 267}, {900, 800}, {0, 0}}},
      {"DFCW, minimised gaps", 3, 1, {{0, 1 + 800}, {700, 800}, {900, 800}, {0, 0}}},
      {"stepped", 13, 0, {{0, 1 + 800}, {600, 800}, {1000, 800}, {0, 0}}},
  };
  for (const Case& c : cases) {
    Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
    Configure(0, c.modulation, CODESET_MORSE, 800.0, 200.0, 10.0);
    DigimodeConfig[0].special_options = 2;
    DigimodeConfig[0].SpecialFlags = c.flags;
    std::vector<float> q;
    const std::vector<float> x = Send("A", 0.0, &q);
    const std::vector<std::pair<int, int>> got = Segments(x, q);
    ASSERT_EQ(got.size(), c.segments.size()) << c.what;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].first, c.segments[k].first) << c.what << ", segment " << k;
      if (k + 1 < got.size())
        EXPECT_NEAR(got[k].second, c.segments[k].second, 3) << c.what << ", segment " << k;
    }
  }
}

// With a PTT port and a keyer line set, the CW key follows the elements, each change once, at
// the block's output time plus the relay lead time; without them nothing is scheduled.
TEST_F(AskFskModulator, KeyingEvents) {
  Configure(0, 2, CODESET_MORSE, 800.0, 0.0, 10.0);
  Send("E", 0.1);
  EXPECT_TRUE(KeyEvents.empty());
  MConfig.PttPortNumber = 1;
  MConfig.KeyerLineNr = 2;
  UConfig.RelayLeadTime = 50;
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  Configure(0, 2, CODESET_MORSE, 800.0, 0.0, 10.0);
  Send("E", 0.1);
  ASSERT_GE(KeyEvents.size(), 3u);
  EXPECT_EQ(KeyEvents[0].first, ASK_KEY_CW_OFF);  // the preamble's idle element
  EXPECT_EQ(KeyEvents[1].first, ASK_KEY_CW_ON);
  EXPECT_EQ(KeyEvents[2].first, ASK_KEY_CW_OFF);
  // The dot starts 0.2 s after the first sample, 0.05 s early for the relay.
  EXPECT_NEAR(KeyEvents[1].second - KeyEvents[0].second, 0.2, 0.001);
  EXPECT_NEAR(KeyEvents[2].second - KeyEvents[1].second, 0.1, 0.001);
  EXPECT_NEAR(KeyEvents[0].second, 1000.0 + 0.05, 0.001);
  for (size_t k = 1; k < KeyEvents.size(); ++k)
    EXPECT_NE(KeyEvents[k].first, KeyEvents[k - 1].first);
  MConfig.PttPortNumber = 0;
  MConfig.KeyerLineNr = 0;
  UConfig.RelayLeadTime = 0;
}

}  // namespace
