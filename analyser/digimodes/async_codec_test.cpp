// The asynchronous character decoder on soft samples (framing, parity, stop-bit timing, Baudot
// shifts, the start-bit index) and the filter-based FSK demodulator: RTTY and serial ASCII made
// by numpy at several baud rates, through noise, read back as text; reversed keying and the
// scope's start-bit trigger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

struct Framing {
  int data_bits = 8, parity = 0, stop_bits = 1, msb_first = 0, codeset = CODESET_ASCII8;
};

class AsyncCodec : public DigimodeFixture {
 protected:
  AsyncCodec() : DigimodeFixture(1000.0) {}
  // A codec on channel 0's records at 1000 samples per second and 100 bits per second.
  void Init(const Framing& f, int start_bit = 1) {
    t_DigM_Vars* v = Digimode_Channel(0);
    codec.Init(&DigimodeConfig[0], &v->mode_block, &v->shared, 1000.0, 100.0, f.codeset, start_bit,
               f.data_bits, f.parity, f.stop_bits, f.msb_first);
  }
  // 10 samples per bit: idle, the start bit, the bits (first on the line first), then idle.
  static std::vector<float> Line(const std::vector<int>& bits, int idle_before = 5,
                                 int idle_after = 30) {
    std::vector<float> x(idle_before, 1.0f);
    for (int b : bits) x.insert(x.end(), 10, b ? 1.0f : -1.0f);
    x.insert(x.end(), idle_after, 1.0f);
    return x;
  }
  static std::vector<int> Framed(int code, int data_bits, int extra_bit = -1) {
    std::vector<int> bits{0};
    for (int b = 0; b < data_bits; ++b) bits.push_back((code >> b) & 1);
    if (extra_bit >= 0) bits.push_back(extra_bit);
    return bits;
  }
  // Each sample as a block of its own; every delivered code with the index of its sample.
  std::vector<std::pair<int, int>> Feed(const std::vector<float>& x) {
    std::vector<std::pair<int, int>> got;
    T_ChunkInfo chunk = MakeChunk(1, 1000.0);
    for (size_t j = 0; j < x.size(); ++j) {
      codec.DecodeSamples(&x[j], &chunk);
      for (int c; (c = Digimode_GetRxChar(0)) >= 0;) got.emplace_back(c, static_cast<int>(j));
    }
    return got;
  }
  CAsyncCoDec codec;
};

// 0x41 in 8N1, start bit below 0, LSB first, 10 samples per bit: delivered half a bit into the
// stop bit, which begins at sample 95; with even parity and a parity bit of 1, with the error
// mark; with odd parity, without; MSB first; without a stop bit on the sample after the last bit.
TEST_F(AsyncCodec, FramingParityAndStopTiming) {
  struct Case {
    const char* what;
    Framing f;
    std::vector<int> bits;
    int code, at;
  };
  std::vector<int> msb{0, 0, 1, 0, 0, 0, 0, 0, 1};
  const Case cases[] = {
      {"8N1", {}, Framed(0x41, 8), 0x41, 100},
      {"8E1, parity 1", {8, 1, 1, 0, CODESET_ASCII8}, Framed(0x41, 8, 1), 0x2041, 110},
      {"8E1, parity 0", {8, 1, 1, 0, CODESET_ASCII8}, Framed(0x41, 8, 0), 0x41, 110},
      {"8O1, parity 1", {8, 2, 1, 0, CODESET_ASCII8}, Framed(0x41, 8, 1), 0x41, 110},
      {"8N1 MSB first", {8, 0, 1, 1, CODESET_ASCII8}, msb, 0x41, 100},
      {"7N0", {7, 0, 0, 0, CODESET_ASCII7}, Framed(0x41, 7), 0x41, 86},
      {"8E0", {8, 1, 0, 0, CODESET_ASCII8}, Framed(0x41, 8, 1), 0x2041, 106},
  };
  for (const Case& c : cases) {
    Init(c.f);
    const auto got = Feed(Line(c.bits));
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].first, c.code) << c.what;
    EXPECT_NEAR(got[0].second, c.at, 1) << c.what;
  }
}

// The start bit's index within its block; a line that stays at the start level after a
// character is not a new start bit; a start bit above 0.
TEST_F(AsyncCodec, StartIndexAndLineLevels) {
  Init({});
  std::vector<float> x = Line(Framed(0x55, 8), 37, 0);
  x.insert(x.end(), 60, -1.0f);  // a break: no stop level
  T_ChunkInfo chunk = MakeChunk(static_cast<int>(x.size()), 1000.0);
  codec.DecodeSamples(x.data(), &chunk);
  EXPECT_EQ(codec.GetStartIndex(), 37);
  EXPECT_EQ(Digimode_GetRxChar(0), 0x55);  // the stop bit's middle falls into the break
  EXPECT_EQ(codec.State(), ASYNC_STOP_BIT);
  std::vector<float> idle(20, 1.0f);
  chunk = MakeChunk(20, 1000.0);
  codec.DecodeSamples(idle.data(), &chunk);
  EXPECT_EQ(codec.GetStartIndex(), -1);
  EXPECT_EQ(codec.State(), ASYNC_HUNT);
  EXPECT_EQ(Digimode_GetRxChar(0), -1);

  // On an inverted line only the start and stop levels turn; the data bits are read as they are.
  Init({}, 2);
  std::vector<float> inverted = Line(Framed(0x7E, 8));
  for (float& s : inverted) s = -s;
  const auto got = Feed(inverted);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 0x81);
}

// A dip of the line shorter than a quarter bit, in the idle line or late in a stop bit, is no
// start bit: gapless characters after it keep their framing (taking one framed every following
// character one bit early).
TEST_F(AsyncCodec, ShortDipsAreNoStartBits) {
  Init({});
  for (int dip : {1, 2}) {
    std::vector<float> x(20, 1.0f);
    x.insert(x.end(), dip, -1.0f);
    x.insert(x.end(), 20, 1.0f);
    const size_t first_start = x.size();
    std::vector<int> bits = Framed(0x41, 8);
    bits.push_back(1);  // one stop bit, and the next start bit at once
    const std::vector<int> second = Framed(0x3C, 8);
    bits.insert(bits.end(), second.begin(), second.end());
    const std::vector<float> line = Line(bits, 0);
    x.insert(x.end(), line.begin(), line.end());
    // The dip sits in the last samples of the first stop bit.
    const size_t stop_end = first_start + 100;
    for (int k = 1; k <= dip; ++k) x[stop_end - k - 1] = -1.0f;
    const auto got = Feed(x);
    ASSERT_EQ(got.size(), 2u) << dip;
    EXPECT_EQ(got[0].first, 0x41) << dip;
    EXPECT_EQ(got[1].first, 0x3C) << dip;
    EXPECT_NEAR(got[0].second, first_start + 95, 1) << dip;
  }
}

// Baudot: the figures shift, then '3'; the letters shift, then 'E'; the line feed in both cases;
// a parity mark kept through the translation.
TEST_F(AsyncCodec, BaudotShifts) {
  Init({5, 0, 1, 0, CODESET_BAUDOT});
  std::vector<int> bits;
  for (int code : {0x1B, 0x01, 0x02, 0x1F, 0x01, 0x02}) {
    const std::vector<int> one = Framed(code, 5, 1);
    bits.insert(bits.end(), one.begin(), one.end());
  }
  std::vector<int> codes;
  for (auto [code, at] : Feed(Line(bits))) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<int>{ASYNC_BAUDOT_SHIFT_CODE, '3', '\n', ASYNC_BAUDOT_SHIFT_CODE,
                                     'E', '\n'}));
  EXPECT_EQ(codec.TranslateBaudot(0x2000 | 0x03), 0x2000 | 'A');
  EXPECT_EQ(codec.TranslateBaudot(0x1B), ASYNC_BAUDOT_SHIFT_CODE);
  EXPECT_EQ(codec.TranslateBaudot(0x03), '-');
}

// A block of more than one value per sample point is ignored.
TEST_F(AsyncCodec, InterleavedBlocksIgnored) {
  Init({});
  std::vector<float> x = Line(Framed(0x41, 8));
  T_ChunkInfo chunk = MakeChunk(static_cast<int>(x.size()), 1000.0);
  chunk.NrChannels = 2;
  codec.DecodeSamples(x.data(), &chunk);
  EXPECT_EQ(codec.GetStartIndex(), -1);
  EXPECT_EQ(Digimode_GetRxChar(0), -1);
}

// ---- the FSK demodulator ----

class FskDemodulator : public DigimodeFixture {
 protected:
  FskDemodulator() : DigimodeFixture(8000.0) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    AsyncCoDec_RegisterWithEngine();
  }
  void Configure(double centre, double shift, double baud, const Framing& f) {
    T_DigimodeConfig& c = DigimodeConfig[0];
    c.OperMode = 1;
    c.Modulation = 5;
    c.CodesetNr = f.codeset;
    c.fc_rx = centre;
    c.f_shift = shift;
    c.symbol_rate = baud;
    c.AsyncStartBit = 1;
    c.AsyncDataBits = f.data_bits;
    c.AsyncParityBit = f.parity;
    c.AsyncStopBit = f.stop_bits;
    c.AsyncMsbFirst = 0;
    c.ScopeMode = 0;
    Restart();
    Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  }
  // The received codes, shift codes left out.
  static std::string Text(int channel, const std::vector<float>& x, int block = 256) {
    std::string text;
    T_ChunkInfo chunk = MakeChunk(block, 8000.0);
    for (size_t at = 0; at + block <= x.size(); at += block) {
      Digimode_ProcessRxSamples(channel, x.data() + at, nullptr, &chunk);
      for (int c; (c = Digimode_GetRxChar(channel)) >= 0;) {
        if (c != ASYNC_BAUDOT_SHIFT_CODE) text += static_cast<char>(c & 0xFF);
      }
    }
    return text;
  }
};

// Continuous-phase FSK made by numpy (mark = the higher tone = 1, idle on mark, 1.5 stop bits),
// with white noise, at 45.45 baud in Baudot with shifts, at 110 baud in 7E1 and at 300 baud in
// 8N1: the text comes back.
TEST_F(FskDemodulator, TextAtSeveralBaudRates) {
  struct Case {
    const char* what;
    double centre, shift, baud;
    Framing f;
    const char* text;
  };
  const Case cases[] = {
      {"RTTY 45.45 Bd",
       2210.0,
       170.0,
       45.45,
       {5, 0, 1, 0, CODESET_BAUDOT},
       "RYRY CQ DE DL4 599 73"},
      {"110 Bd 7E1", 1500.0, 200.0, 110.0, {7, 1, 1, 0, CODESET_ASCII7}, "Hello, world 0123!"},
      {"300 Bd 8N1", 1500.0, 600.0, 300.0, {8, 0, 1, 0, CODESET_ASCII8}, "The quick brown fox 9"},
  };
  for (const Case& c : cases) {
    Configure(c.centre, c.shift, c.baud, c.f);
    platform::files::TempFolder folder;
    const std::string file = folder.file("fsk.f32");
    const std::vector<double> ok = RunPythonForNumbers(
        "import numpy as np\n"
        "fs, fc, shift, baud = 8000.0, " +
        std::to_string(c.centre) + ", " + std::to_string(c.shift) + ", " + std::to_string(c.baud) +
        "\n"
        "bits, parity, baudot = " +
        std::to_string(c.f.data_bits) + ", " + std::to_string(c.f.parity) + ", " +
        (c.f.codeset == CODESET_BAUDOT ? "True" : "False") +
        "\n"
        "text = '" +
        c.text +
        "'\n"
        "letters = "
        "{'A':3,'B':0x19,'C':0x0E,'D':9,'E':1,'F':0x0D,'G':0x1A,'H':0x14,'I':6,'J':0x0B,'K':0x0F,\n"
        "  "
        "'L':0x12,'M':0x1C,'N':0x0C,'O':0x18,'P':0x16,'Q':0x17,'R':0x0A,'S':5,'T':0x10,'U':7,'V':"
        "0x1E,\n"
        "  'W':0x13,'X':0x1D,'Y':0x15,'Z':0x11,' ':4}\n"
        "figures = "
        "{'0':0x16,'1':0x17,'2':0x13,'3':1,'4':0x0A,'5':0x10,'6':0x15,'7':7,'8':6,'9':0x18,' ':4}\n"
        "codes = []\n"
        "if baudot:\n"
        "    case = None\n"
        "    for ch in text:\n"
        "        if ch != ' ' and ch in figures and case != 'f': codes.append(0x1B); case = 'f'\n"
        "        if ch != ' ' and ch in letters and case != 'l': codes.append(0x1F); case = 'l'\n"
        "        codes.append(letters[ch] if case == 'l' or ch == ' ' else figures[ch])\n"
        // A receiver returns to letters at a blank (unshift on space).
        "        if ch == ' ': case = 'l' if case == 'f' else case\n"
        "else:\n"
        "    codes = [ord(ch) for ch in text]\n"
        // (level, length in bits): 1.5 stop bits after each character.
        "line = [(1, 20)]\n"
        "for code in codes:\n"
        "    data = [(code >> b) & 1 for b in range(bits)]\n"
        "    line += [(b, 1) for b in [0] + data + ([sum(data) % 2] if parity == 1 else [])] + "
        "[(1, 1.5)]\n"
        "line += [(1, 20)]\n"
        "ends = np.round(np.cumsum([n for b, n in line]) * fs / baud).astype(int)\n"
        "sym = np.concatenate([np.full(e - s, b) for (b, n), s, e in zip(line, np.r_[0, "
        "ends[:-1]], ends)])\n"
        "f = fc + (sym - 0.5) * shift\n"
        "phase = 2 * np.pi * np.cumsum(f) / fs\n"
        "rng = np.random.default_rng(3)\n"
        "x = 0.5 * np.cos(phase) + rng.normal(0, 0.05, len(phase))\n"
        "x.astype('<f4').tofile('" +
        file +
        "')\n"
        "print(len(x))\n");
    ASSERT_EQ(ok.size(), 1u) << c.what;
    EXPECT_EQ(Text(0, ReadFloats(file)), c.text) << c.what;
  }
}

// Reversed keying turns a steady mark tone into a negative soft level; the start-bit trigger
// starts a picture only in a block in which a start bit was found.
TEST_F(FskDemodulator, ReversedKeyingAndStartTrigger) {
  Configure(1500.0, 200.0, 100.0, {});
  std::vector<float> mark(2048);
  for (size_t i = 0; i < mark.size(); ++i)
    mark[i] = static_cast<float>(0.5 * std::cos(2 * M_PI * 1600.0 * i / 8000.0));
  T_ChunkInfo chunk = MakeChunk(256, 8000.0);
  t_DigM_Vars* v = Digimode_Channel(0);
  for (int at = 0; at < 2048; at += 256)
    Digimode_ProcessRxSamples(0, mark.data() + at, nullptr, &chunk);
  EXPECT_GT(v->fsk_level, 0.05f);
  EXPECT_GT(v->chunk_buffer[255], 0.05f);
  DigimodeConfig[0].rev_keying = 1;
  Digimode_ProcessRxSamples(0, mark.data(), nullptr, &chunk);
  EXPECT_LT(v->chunk_buffer[255], -0.05f);
  DigimodeConfig[0].rev_keying = 0;

  DigimodeConfig[0].ScopeMode = 2;
  DigimodeConfig[0].ScopeTrigger = 3;
  v->shared.scope_count = 0;
  v->shared.scope_wanted = 1000;
  v->shared.scope_triggered = 0;
  v->shared.scope_state = DIGM_SCOPE_ARMED;
  for (int at = 0; at < 2048; at += 256)
    Digimode_ProcessRxSamples(0, mark.data() + at, nullptr, &chunk);
  EXPECT_EQ(v->shared.scope_count, 0) << "no start bit, no picture";
  std::vector<float> space(256);
  for (size_t i = 0; i < space.size(); ++i) {
    space[i] = static_cast<float>(0.5 * std::cos(2 * M_PI * 1400.0 * (i + 2048) / 8000.0));
  }
  Digimode_ProcessRxSamples(0, space.data(), nullptr, &chunk);
  EXPECT_EQ(v->shared.scope_triggered, 1);
  EXPECT_GT(v->shared.scope_count, 0);
  EXPECT_EQ(v->shared.scope_count, 256 - v->async_codec->GetStartIndex());
  EXPECT_LT(v->shared.scope_points[0][2], 0.0f) << "the picture begins on the start bit";
  EXPECT_EQ(v->shared.scope_components, 3);
  EXPECT_EQ(v->shared.scope_state, DIGM_SCOPE_TIME_TRACE);
}

}  // namespace

namespace {

// After a start or a retune the demodulator's first output is no signal: a dip below 0 within
// the first bit period frames no character, and the first real character after it comes through.
TEST_F(AsyncCodec, NoStartBitWhileTheDemodulatorSettles) {
  Init(Framing{});
  codec.Settle();
  std::vector<float> x(6, -1.0f);  // the filters' first output dips
  const std::vector<float> after = Line(Framed('A', 8, 1), 10);
  x.insert(x.end(), after.begin(), after.end());
  const auto got = Feed(x);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, 'A');
}

// The automatic scope mode resolved by modulation; FSK with it records its X/Y picture.
TEST_F(FskDemodulator, TheAutomaticScopeModeDrawsForEachModulation) {
  struct Case {
    int modulation, mode;
  };
  for (const Case c : {Case{8, 3}, Case{4, 3}, Case{11, 2}, Case{5, 1}, Case{7, 1}}) {
    DigimodeConfig[0].Modulation = c.modulation;
    DigimodeConfig[0].ScopeMode = 5;
    EXPECT_EQ(Digimode_GetScopeMode(0), c.mode) << c.modulation;
    DigimodeConfig[0].ScopeMode = 2;
    EXPECT_EQ(Digimode_GetScopeMode(0), 2);
  }
  Configure(1500.0, 200.0, 100.0, Framing{});
  DigimodeConfig[0].ScopeMode = 5;
  T_DigimodeSharedBlock& sh = Digimode_Channel(0)->shared;
  sh.scope_state = DIGM_SCOPE_ARMED;
  sh.scope_count = 0;
  sh.scope_wanted = 100;
  std::vector<float> tone(256);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1600.0 * i / 8000.0));
  T_ChunkInfo chunk = MakeChunk(256, 8000.0);
  Digimode_ProcessRxSamples(0, tone.data(), nullptr, &chunk);
  EXPECT_EQ(sh.scope_state, DIGM_SCOPE_XY_TRACE);
  EXPECT_EQ(sh.scope_count, 101);
}

}  // namespace
