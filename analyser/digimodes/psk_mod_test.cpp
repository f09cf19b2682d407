// The PSK modulator's audio against a model of PSK31-style BPSK written in numpy: differential
// phase reversals for 0 bits, steady phase for 1 bits, Varicode characters with a "00" gap, a
// preamble of reversals, a postamble of steady carrier and a ramp down to silence, in each of the
// three keying shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/psk_mod.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double kRate = 8000.0;

class PskModulator : public DigimodeFixture {
 protected:
  PskModulator() : DigimodeFixture(kRate) {}

  void Configure(int pulseShaping, int modulation = 8) {
    T_DigimodeConfig& c = DigimodeConfig[0];
    c.Modulation = modulation;
    c.CodesetNr = 5;
    c.fc_tx = 1000.0;
    c.symbol_rate = 31.25;
    c.pulse_shaping = pulseShaping;
    c.shape_percent = 100.0;
    c.output_level = 75.0;
    c.special_options = 2;  // the quadrature output for an I/Q modulator
    c.AutoSwitch2Rx = 1;
    Restart();
  }
};

// The model: symbols of the transmission, then the waveform, compared with the files.
std::string ModelScript(const std::string& folder, const std::string& text, int shaping,
                        bool preamble, bool postamble) {
  return "import numpy as np\n"
         "fs, rb, f0, amp = 8000.0, 31.25, 1000.0, 0.75 * 0.7\n"
         "left = np.fromfile('" +
         folder +
         "/left.f32', dtype='<f4').astype(np.float64)\n"
         "aux = np.fromfile('" +
         folder +
         "/aux.f32', dtype='<f4').astype(np.float64)\n"
         "text, shaping = " +
         "'" + text + "', " + std::to_string(shaping) +
         "\n"
         "varicode = {'e': '11', 't': '101', ' ': '1', 'C': '10101101', 'Q': '111011101', 'a': "
         "'1011'}\n"
         // One silent symbol, the ramp up, the preamble of reversals (32 and the one that ends it).
         "syms = ['off', 'rev'] + (['rev'] * 33 if " +
         (preamble ? "True" : "False") +
         " else [])\n"
         "for ch in text:\n"
         "    syms += ['rev'] + ['keep' if b == '1' else 'rev' for b in varicode[ch]] + ['rev']\n"
         "syms += ['rev']\n"  // the empty queue ends the message
         "syms += (['to0'] * 32 if " +
         (postamble ? "True" : "False") +
         " else []) + ['down']\n"
         // Symbol lengths as the sample clock counts them.
         "period, T, t, count, lengths = 1.0 / fs, 1.0 / rb, 0.0, 0, []\n"
         "for j in range(len(left)):\n"
         "    count += 1\n"
         "    t += period\n"
         "    if t >= T:\n"
         "        t -= T\n"
         "        lengths.append(count)\n"
         "        count = 0\n"
         "lengths.append(count)\n"
         "n = int(100.0 * fs / (rb * 100.0) + 1.0)\n"
         "i = np.arange(n)\n"
         "c = np.cos(np.pi * i / n)\n"
         "half = i < n // 2\n"
         "curves = {'ZERO': 0 * c, 'ONE': 0 * c + 1, 'MINUS': 0 * c - 1, 'FALL': c, 'RISE': -c,\n"
         "          'UP': np.where(half, 0, -c), 'DOWN_POS': np.where(half, c, 0), 'DOWN_NEG': "
         "np.where(half, -c, 0)}\n"
         // States: 0 phase 0, 2 phase 180 degrees, 4 silent.
         "def step(kind, p):\n"
         "    if kind == 'rev': return ({0: 'FALL', 2: 'RISE', 4: 'UP'}[p], 0 if p != 0 else 2)\n"
         "    if kind == 'keep': return ({0: 'ONE', 2: 'MINUS', 4: 'ZERO'}[p], p)\n"
         "    if kind == 'to0': return ({0: 'ONE', 2: 'RISE', 4: 'UP'}[p], 0)\n"
         "    if kind == 'down': return ({0: 'DOWN_POS', 2: 'DOWN_NEG', 4: 'ZERO'}[p], 4)\n"
         "    return ('ZERO', 4)\n"
         "I = np.zeros(len(left)); offset = np.zeros(len(left)); silent = np.zeros(len(left), "
         "bool)\n"
         "p, old, new, at = 4, 0.0, 0.0, 0\n"
         "for k, L in enumerate(lengths):\n"
         "    kind = syms[k] if k < len(syms) else 'off'\n"
         "    if k > 0:\n"  // the first symbol is the silence the modulator starts in
         "        curve, p = step(kind, p)\n"
         "        old, new = new, p * np.pi / 2\n"
         "    else:\n"
         "        curve = 'ZERO'\n"
         "    j = np.arange(L)\n"
         "    I[at:at + L] = curves[curve][np.minimum(j, n - 1)]\n"
         "    r = np.where(j >= n, 1.0, j / n)\n"
         "    offset[at:at + L] = r * new + (1 - r) * old\n"
         "    silent[at:at + L] = p == 4\n"
         "    at += L\n"
         "phi = 2 * np.pi * f0 / fs * np.arange(1, len(left) + 1)\n"
         "if shaping == 1:\n"
         "    expected = amp * I * (np.sin(phi) + np.cos(phi))\n"
         "    expected_aux = amp * I * (np.cos(phi) - np.sin(phi))\n"
         "if shaping == 0:\n"
         "    ph = np.zeros(len(left)); at = 0; p = 4\n"
         "    for k, L in enumerate(lengths):\n"
         "        kind = syms[k] if k < len(syms) else 'off'\n"
         "        curve, p = step(kind, p)\n"
         "        ph[at:at + L] = p * np.pi / 2\n"
         "        at += L\n"
         "    expected = np.where(silent, 0, amp * np.sin(phi + ph))\n"
         "    expected_aux = np.where(silent, 0, amp * np.cos(phi + ph))\n"
         "if shaping == 2:\n"
         "    expected = np.where(silent, 0, amp * np.sin(phi + offset))\n"
         "    expected_aux = amp * np.cos(phi + offset)\n"
         "print(len(left), len(aux), np.max(np.abs(left - expected)), np.max(np.abs(aux - "
         "expected_aux)),\n"
         "      len(lengths), np.count_nonzero(np.abs(left) > 1e-6))\n";
}

struct ModelCase {
  int shaping;
  int preambleFlags;
  const char* text;
};

class PskModulatorModel : public PskModulator, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(PskModulatorModel, AudioMatchesTheNumpyModel) {
  const ModelCase& c = GetParam();
  UConfig.DigimodePreambleFlags = c.preambleFlags;
  Configure(c.shaping);
  QueueText(0, c.text);
  ASSERT_EQ(Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT), 1);
  std::vector<float> aux;
  const std::vector<float> left = TransmitUntilFinished(0, kRate, 0.3, 30.0, 512, &aux);
  ASSERT_EQ(Digimode_Channel(0)->shared.tx_progress, DIGM_TX_FINISHED);
  platform::files::TempFolder folder;
  WriteFloats(folder.file("left.f32"), left);
  WriteFloats(folder.file("aux.f32"), aux);
  const std::vector<double> r = RunPythonForNumbers(ModelScript(
      folder.path(), c.text, c.shaping, !(c.preambleFlags & 1), !(c.preambleFlags & 2)));
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0], left.size());
  EXPECT_EQ(r[1], aux.size());
  EXPECT_LT(r[2], 2e-6) << "left channel";
  EXPECT_LT(r[3], 2e-6) << "quadrature output";
  EXPECT_GT(r[5], 1000);  // a real signal, not silence compared with silence
}

INSTANTIATE_TEST_SUITE_P(Shapes, PskModulatorModel,
                         ::testing::Values(ModelCase{1, 0, "CQ te"}, ModelCase{1, 3, "eat Q"},
                                           ModelCase{0, 0, "te"}, ModelCase{2, 0, "Ca t"},
                                           ModelCase{2, 3, "e"}));

TEST_F(PskModulator, ShapeLengthAndAmplitude) {
  Configure(1);
  const CPSKMod* mod = Digimode_Channel(0)->psk_mod;
  ASSERT_NE(mod, nullptr);
  EXPECT_EQ(mod->ShapeLength(), 257);  // 100 % of a symbol of 256 samples, plus one
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  TransmitUntilFinished(0, kRate, 0.0, 0.1);
  EXPECT_DOUBLE_EQ(mod->Amplitude(), 0.525);
  DigimodeConfig[0].shape_percent = 140.0;  // out of range: taken as 100
  DigimodeConfig[0].symbol_rate = 62.5;
  Restart();
  EXPECT_EQ(Digimode_Channel(0)->psk_mod->ShapeLength(), 129);
  EXPECT_EQ(DigimodeConfig[0].shape_percent, 100.0);
}

// With its phases locked to GPS time the carrier's phase is that of UTC within the week; the
// coherent carrier output shows it even while the modulator is silent.
TEST_F(PskModulator, CarrierPhaseFollowsUtc) {
  Configure(1);
  DigimodeConfig[0].special_options = 3;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  std::vector<float> left(64), right(64);
  T_ChunkInfo chunk = MakeChunk(64, kRate);
  chunk.ProcessingFlags = CHUNK_INFO_PHASES_LOCKED_TO_UTC;
  for (const long double utc : {1700000000.25L, 1700000123.0123L}) {
    chunk.UnixDateAndTime = utc;
    ASSERT_TRUE(Digimode_GenerateTxSamples(0, left.data(), right.data(), &chunk));
    const long double cycles = std::fmod(utc, 604800.0L) * 1000.0L;
    const double start = 2.0 * std::numbers::pi * static_cast<double>(cycles - std::floor(cycles));
    for (int i = 0; i < 64; ++i) {
      EXPECT_NEAR(right[i],
                  0.525 * std::sin(start + 2.0 * std::numbers::pi * 1000.0 / kRate * (i + 1)), 1e-5)
          << i;
    }
  }
}

// A stop request in the preamble or the data goes to the postamble, or straight to the end
// without one; a transmission that has ended is not stopped again.
TEST_F(PskModulator, StopRequests) {
  Configure(1);
  t_DigM_Vars* v = Digimode_Channel(0);
  DigimodeConfig[0].AutoSwitch2Rx = 0;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_STARTING);
  Digimode_StopTransmission(0);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_STOPPING);
  Digimode_StopTransmission(0);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_STOPPING);
  UConfig.DigimodePreambleFlags = 2;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_STARTING);
  Digimode_StopTransmission(0);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_FINISHED);
  UConfig.DigimodePreambleFlags = 1;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_SENDING);  // no preamble: data at once
}

// Idle while the preamble or postamble is 20 symbols on, or after half a second of idle data.
TEST_F(PskModulator, IdleReport) {
  Configure(1);
  DigimodeConfig[0].AutoSwitch2Rx = 0;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const t_DigM_Vars* v = Digimode_Channel(0);
  const CPSKMod* mod = v->psk_mod;
  std::vector<float> block(256);
  T_ChunkInfo chunk = MakeChunk(256, kRate);  // one symbol per block
  int symbols = 0;
  for (; symbols < 200 && !mod->IsIdle(); ++symbols)
    Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
  EXPECT_EQ(symbols, 21);  // the ramp up and 20 preamble symbols
  EXPECT_EQ(v->shared.tx_progress, DIGM_TX_STARTING);
  for (symbols = 0; symbols < 200 && v->shared.tx_progress == DIGM_TX_STARTING; ++symbols) {
    Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
  }
  EXPECT_FALSE(mod->IsIdle());
  for (symbols = 0; symbols < 200 && !mod->IsIdle(); ++symbols)
    Digimode_GenerateTxSamples(0, block.data(), nullptr, &chunk);
  EXPECT_EQ(symbols, 18);  // idle_count above 31.25 / 2 + 2
}

}  // namespace
