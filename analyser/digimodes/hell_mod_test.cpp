// The Hell modulator: columns of known characters (from a 7-row font table written here) sent in
// the three syntheses and checked in numpy against a model of the keyed carriers and by reading
// the picture back from the audio; the row frequencies, the column limits, the chirp length and a
// stop during a column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/hell_mod.h"
#include "analyser/digimodes/hell_ramp.h"
#include "analyser/testing/python_reference.h"
#include "platform/files/temp_folder.h"

namespace {

// A 5 x 7 font: one string per row, top row first, '#' lit.
struct Glyph {
  char ch;
  const char* rows[7];
};
const Glyph kFont[] = {
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
};

// The columns of a text: five per character and a blank one after it.
std::vector<T_HellColumn> Columns(const std::string& text) {
  std::vector<T_HellColumn> columns;
  for (char c : text) {
    const Glyph* g = nullptr;
    for (const Glyph& f : kFont) g = f.ch == c ? &f : g;
    for (int x = 0; x < 6; ++x) {
      T_HellColumn col{};
      col.pixel_count = 7;
      for (int y = 0; y < 7 && x < 5; ++y) col.pixel[y] = g->rows[y][x] == '#' ? 1.0f : 0.0f;
      columns.push_back(col);
    }
  }
  return columns;
}

// The font's picture of a text as numpy rows of 0 and 1.
std::string PictureLiteral(const std::string& text) {
  std::string rows = "[";
  for (int y = 0; y < 7; ++y) {
    rows += "[";
    for (const T_HellColumn& c : Columns(text)) rows += c.pixel[y] > 0.5f ? "1," : "0,";
    rows += "],";
  }
  return rows + "]";
}

constexpr double kRate = 8000.0;

class HellModulator : public DigimodeFixture {
 protected:
  HellModulator() : DigimodeFixture(kRate) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    HellMod_RegisterWithEngine();
  }
  void Configure(int modulation, int shaping) {
    Digimode_SetHellDefaults(0, 1000.0, 1.0);
    T_DigimodeConfig& c = DigimodeConfig[0];
    c.Modulation = modulation;
    c.pulse_shaping = shaping;
    c.special_options = 2;
    c.output_level = 70.0;
    Restart();
  }
  CHellMod* Modem() { return Digimode_Channel(0)->hell_mod; }

  // Sends the columns as the terminal window would (refilling the block queue), until the
  // transmission finished and `tail` seconds more were generated.
  std::vector<float> Send(const std::vector<T_HellColumn>& columns, std::vector<float>* aux,
                          double tail = 0.0) {
    Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
    std::vector<float> out, left(200), right(200);
    T_ChunkInfo chunk = MakeChunk(200, kRate);
    size_t next = 0;
    double after = -1.0;
    for (double t = 0.0; t < 60.0; t += 200 / kRate) {
      while (next < columns.size() && Digimode_PutTxBlock(0, &columns[next])) ++next;
      if (!Digimode_GenerateTxSamples(0, left.data(), right.data(), &chunk)) break;
      out.insert(out.end(), left.begin(), left.end());
      if (aux != nullptr) aux->insert(aux->end(), right.begin(), right.end());
      if (after < 0.0 && Digimode_Channel(0)->shared.tx_progress == DIGM_TX_FINISHED) after = t;
      if (after >= 0.0 && t - after >= tail) break;
    }
    return out;
  }
};

TEST_F(HellModulator, DefaultsAndRowFrequencies) {
  Configure(7, 1);
  EXPECT_EQ(DigimodeConfig[0].f_shift, 500.0);
  EXPECT_EQ(DigimodeConfig[0].symbol_rate, 5.0);
  T_HellColumn col{};
  col.pixel_count = 14;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  ASSERT_TRUE(Digimode_PutTxBlock(0, &col));
  std::vector<float> block(1700);
  T_ChunkInfo chunk = MakeChunk(1700, kRate);  // past the first column period
  Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
  ASSERT_EQ(Modem()->PixelCount(), 14);
  EXPECT_NEAR(Modem()->RowFrequency(0) - Modem()->RowFrequency(1), 35.714, 0.001);
  EXPECT_DOUBLE_EQ(Modem()->RowFrequency(0), 1250.0);
  DigimodeConfig[0].rev_keying = 1;
  EXPECT_DOUBLE_EQ(Modem()->RowFrequency(0), 750.0);
}

TEST_F(HellModulator, PixelCountLimits) {
  Configure(7, 1);
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  std::vector<float> block(1600);
  T_ChunkInfo half = MakeChunk(800, kRate);
  Digimode_GenerateTxSamples(0, block.data(), nullptr, &half);
  T_ChunkInfo chunk = MakeChunk(1600, kRate);  // one column period a block, each taking a column
  for (const auto& [given, used] : {std::pair{200, 128}, std::pair{1, 2}, std::pair{128, 128}}) {
    T_HellColumn col{};
    col.pixel_count = given;
    for (float& p : col.pixel) p = 1.0f;
    ASSERT_TRUE(Digimode_PutTxBlock(0, &col));
    Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
    EXPECT_EQ(Modem()->PixelCount(), used) << given;
  }
  // A full column of 128 rows is sounded, not dropped.
  float peak = 0.0f;
  for (float s : block) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.05f);
}

// The parallel multi-tone audio of "HEL7" against the numpy model of seven keyed carriers, each
// of continuous phase, the columns following one another every column period after a first blank
// one; and the picture read back from the audio by the rows' frequencies.
TEST_F(HellModulator, ParallelMultiToneMatchesTheModel) {
  Configure(7, 0);
  std::vector<float> aux;
  const std::vector<float> left = Send(Columns("HEL7"), &aux, 0.2);
  EXPECT_EQ(Modem()->ColumnsSent(), 24);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("left.f32"), left);
  WriteFloats(folder.file("aux.f32"), aux);
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "fs, cps, fc, span, level, n = 8000.0, 5.0, 1000.0, 500.0, 0.7, 7\n"
      "left = np.fromfile('" +
      folder.file("left.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "aux = np.fromfile('" +
      folder.file("aux.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "pic = np.array(" +
      PictureLiteral("HEL7") +
      ", dtype=float)\n"
      "freqs = fc + span / 2 - np.arange(n) * span / n\n"
      // Column index of every sample by the modulator's sample clock: column k + 1 of the
      // picture starts after k + 1 column periods.
      "col = np.zeros(len(left), int); t, c, T = 0.0, 0, 1.0 / cps\n"
      "for j in range(len(left)):\n"
      "    t += 1.0 / fs\n"
      "    if t > T:\n"
      "        t -= T; c += 1\n"
      "    col[j] = c\n"
      "bright = np.zeros((len(left), n))\n"
      "inside = (col >= 1) & (col <= pic.shape[1])\n"
      "bright[inside] = pic[:, col[inside] - 1].T\n"
      // Each row's tone advances while the column has that row: the blank start has two rows,
      // 250 Hz apart.
      "inc = np.tile(freqs / fs, (len(left), 1)); inc[col == 0, 2:] = 0; inc[col == 0, 1] = 1000.0 "
      "/ fs\n"
      "phase = 2 * np.pi * np.cumsum(inc, axis=0)\n"
      "expected = level / n * np.sum(bright * np.cos(phase), axis=1)\n"
      "expected_aux = level / n * np.sum(bright * np.sin(phase), axis=1)\n"
      // Reading back: the middle of each column projected on each row's tone.
      "L = int(fs / cps); errors = 0\n"
      "for k in range(pic.shape[1]):\n"
      "    seg = left[(k + 1) * L + L // 4:(k + 1) * L + 3 * L // 4]\n"
      "    tt = np.arange(len(seg)) / fs\n"
      "    amp = [2 * abs(np.mean(seg * np.exp(-2j * np.pi * f * tt))) / (level / n) for f in "
      "freqs]\n"
      "    errors += np.sum((np.array(amp) > 0.5) != (pic[:, k] > 0.5))\n"
      "print(np.max(np.abs(left - expected)), np.max(np.abs(aux - expected_aux)), errors, "
      "np.count_nonzero(bright))\n");
  ASSERT_EQ(r.size(), 4u);
  // The cosine table truncates each row's phase to 2 pi / 32768 and the phases are floats.
  EXPECT_LT(r[0], 1e-3) << "left channel";
  EXPECT_LT(r[1], 1e-3) << "quadrature output";
  EXPECT_EQ(r[2], 0) << "pixels read back wrong";
  EXPECT_GT(r[3], 1000);
}

// With pulse shaping the rows fade from one column to the next; the picture still reads back.
TEST_F(HellModulator, ShapedColumnsReadBack) {
  Configure(7, 1);
  const std::vector<float> left = Send(Columns("LEH"), nullptr, 0.2);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("left.f32"), left);
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "fs, cps, fc, span, level, n = 8000.0, 5.0, 1000.0, 500.0, 0.7, 7\n"
      "left = np.fromfile('" +
      folder.file("left.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "pic = np.array(" +
      PictureLiteral("LEH") +
      ", dtype=float)\n"
      "freqs = fc + span / 2 - np.arange(n) * span / n\n"
      "L = int(fs / cps); errors = 0; jumps = np.max(np.abs(np.diff(left)))\n"
      "for k in range(pic.shape[1]):\n"
      "    seg = left[(k + 1) * L + L // 2:(k + 2) * L]\n"
      "    tt = np.arange(len(seg)) / fs\n"
      "    amp = [2 * abs(np.mean(seg * np.exp(-2j * np.pi * f * tt))) / (level / n) for f in "
      "freqs]\n"
      "    errors += np.sum((np.array(amp) > 0.5) != (pic[:, k] > 0.5))\n"
      "print(errors, jumps)\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], 0);
  // No click: from sample to sample the signal moves no more than its fastest tone allows.
  EXPECT_LT(r[1], 0.7 * 2 * 3.1416 * 1250.0 / kRate + 0.01);
}

// The single tone visits the lit rows from the bottom up, each for its share of the column.
TEST_F(HellModulator, SequentialToneVisitsLitRows) {
  Configure(13, 0);
  T_HellColumn col{};
  col.pixel_count = 7;
  col.pixel[5] = 0.5f;
  col.pixel[2] = 1.0f;
  const std::vector<float> left = Send({col}, nullptr, 0.0);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("left.f32"), left);
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "fs, L = 8000.0, 1600\n"
      "x = np.fromfile('" +
      folder.file("left.f32") +
      "', dtype='<f4').astype(np.float64)[L:2 * L]\n"
      "def peak(seg):\n"
      "    spec = np.abs(np.fft.rfft(seg * np.hanning(len(seg)), 8 * len(seg)))\n"
      "    return np.argmax(spec) * fs / (8 * len(seg))\n"
      "print(peak(x[50:500]), peak(x[600:1550]), np.max(np.abs(x)))\n");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[0], 1250.0 - 5 * 500.0 / 7, 3.0);  // row 5 for a third of the column
  EXPECT_NEAR(r[1], 1250.0 - 2 * 500.0 / 7, 3.0);  // then row 2
  EXPECT_NEAR(r[2], 0.7, 1e-3);
}

// Chirped multi-tone at 8000 samples per second and 5 columns per second: N = 2048 and the
// symbol rate becomes 3.90625; each column's spectrum holds the rows one bin apart upwards from
// fc_tx, the top row highest, with the level of its pixel.
TEST_F(HellModulator, ChirpedColumns) {
  Configure(14, 0);
  std::vector<T_HellColumn> columns = Columns("E");
  std::vector<float> aux;
  const std::vector<float> left = Send(columns, &aux, 0.0);
  EXPECT_EQ(Modem()->ChirpLength(), 2048);
  EXPECT_DOUBLE_EQ(DigimodeConfig[0].symbol_rate, 3.90625);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("left.f32"), left);
  WriteFloats(folder.file("aux.f32"), aux);
  const std::vector<double> r = RunPythonForNumbers(
      "import numpy as np\n"
      "N, fs, level, n = 2048, 8000.0, 0.7, 7\n"
      "x = np.fromfile('" +
      folder.file("left.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "q = np.fromfile('" +
      folder.file("aux.f32") +
      "', dtype='<f4').astype(np.float64)\n"
      "pic = np.array(" +
      PictureLiteral("E") +
      ", dtype=float)\n"
      "b0 = int(1000.0 * N / fs); A = level * 0.5 / np.sqrt(2 * n) * 2\n"
      "worst = 0.0\n"
      "for k in range(pic.shape[1]):\n"
      "    seg = x[k * N:(k + 1) * N] + 1j * q[k * N:(k + 1) * N]\n"
      "    X = np.fft.fft(seg) / N\n"
      "    for i in range(n):\n"
      "        v = pic[n - 1 - i, k]\n"
      "        phi = -np.pi * i * i / n\n"
      "        worst = max(worst, abs(X[b0 + i] - v * A * np.exp(1j * phi)))\n"
      "    others = np.delete(np.abs(X), range(b0, b0 + n))\n"
      "    worst = max(worst, np.max(others))\n"
      "print(worst, len(x) / N)\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_LT(r[0], 1e-5);
  EXPECT_GE(r[1], 6.0);  // the six columns of the letter, the first at once
}

// A stop during a column: the next column is blank and the transmission is finished.
TEST_F(HellModulator, StopDuringAColumn) {
  Configure(7, 0);
  DigimodeConfig[0].AutoSwitch2Rx = 0;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const std::vector<T_HellColumn> columns = Columns("HH");
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(Digimode_PutTxBlock(0, &columns[k]));
  std::vector<float> block(2000);
  T_ChunkInfo chunk = MakeChunk(2000, kRate);
  Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);  // into the first column
  EXPECT_EQ(Modem()->ColumnsSent(), 1);
  Digimode_StopTransmission(0);
  EXPECT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_STOPPING);
  Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
  EXPECT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_FINISHED);
  EXPECT_EQ(Modem()->ColumnsSent(), 1);
  float peak = 0.0f;
  for (int i = 1300; i < 2000; ++i) peak = std::max(peak, std::fabs(block[i]));
  EXPECT_EQ(peak, 0.0f);  // the blank column from sample 3200 on
}

TEST(HellRamp, Shape) {
  std::vector<float> ramp;
  Hell_MakeRamp(&ramp, 101, 0.5);
  ASSERT_EQ(ramp.size(), 101u);
  EXPECT_EQ(ramp[25], 0.0f);  // start = int(0.25 x 100)
  EXPECT_NEAR(ramp[50], 0.5f, 1e-6);
  EXPECT_EQ(ramp[75], 1.0f);
  EXPECT_EQ(ramp[100], 1.0f);
  Hell_MakeRamp(&ramp, 10, 0.0);  // no rise: a step in the middle
  EXPECT_EQ(ramp[4], 0.0f);
  EXPECT_EQ(ramp[5], 1.0f);
  Hell_MakeRamp(&ramp, 1, 0.5);
  EXPECT_TRUE(ramp.empty());
}

}  // namespace
