// The filter-based FSK receiver and the RTTY transmitter against an independent modem: minimodem's
// RTTY (45.45 Bd, Baudot with figures and its letters/figures shifts) must come back character
// for character, and minimodem must read ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analyser/testing/python_reference.h"
#include "analyser/testing/test_tools.h"
#include "analyser/digimodes/ask_fsk_mod.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/code_sets.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr double RATE = 48000.0;

class FskPeerModem : public DigimodeFixture {
 protected:
  FskPeerModem() : DigimodeFixture(RATE) {}
  void SetUp() override {
    DigimodeFixture::SetUp();
    AsyncCoDec_RegisterWithEngine();
    AskFskMod_RegisterWithEngine();
  }
  // Channel 0 for FSK at the tones, framed start bit, data bits and stop bits (index as the
  // dialog stores it: 1 one, 2 one and a half).
  void Configure(double space, double mark, double baud, int codeset, int dataBits, int stopBits) {
    T_DigimodeConfig& c = DigimodeConfig[0];
    c.OperMode = 1;
    c.Modulation = 5;
    c.CodesetNr = codeset;
    c.fc_rx = c.fc_tx = (space + mark) / 2.0;
    // Mark lies at the centre + f_shift / 2 for the receiver and the transmitter alike, so a
    // mark below the space (Bell-202) is a negative shift.
    c.f_shift = mark - space;
    c.rev_keying = 0;
    c.symbol_rate = baud;
    c.AsyncStartBit = 1;
    c.AsyncDataBits = dataBits;
    c.AsyncParityBit = 0;
    c.AsyncStopBit = stopBits;
    c.AsyncMsbFirst = 0;
    c.pulse_shaping = 0;
    c.output_level = 50.0;
    c.ScopeMode = 0;
    Restart();
  }
  static std::string Received(const std::vector<float>& x) {
    Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
    std::string text;
    for (int c : ReceiveAll(0, x, RATE)) {
      if ((c & 0xFF) != (ASYNC_BAUDOT_SHIFT_CODE & 0xFF)) text += static_cast<char>(c);
    }
    return text;
  }
};

// The sender's idle mark tone goes on for `seconds` after its signal (a receiver needs half a stop
// bit and its filters' delay after the last character): the tone's phase and amplitude are
// fitted to the last 10 ms by least squares, so the tail joins without a click.
void ContinueTone(std::vector<float>& x, double frequency, double seconds) {
  const double w = 2.0 * M_PI * frequency / RATE;
  const size_t n = static_cast<size_t>(RATE / 100), end = x.size();
  ASSERT_GT(end, n);
  double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
  for (size_t i = end - n; i < end; ++i) {
    const double s = std::sin(w * i), c = std::cos(w * i);
    ss += s * s, sc += s * c, cc += c * c, xs += x[i] * s, xc += x[i] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
  for (size_t i = end; i < end + static_cast<size_t>(seconds * RATE); ++i)
    x.push_back(static_cast<float>(a * std::sin(w * i) + b * std::cos(w * i)));
}

// minimodem's signal of the text as float samples at RATE.
std::vector<float> PeerSignal(const std::string& mode, double space, double mark,
                              const std::string& text, const platform::files::TempFolder& folder) {
  const std::string wav = folder.file("peer.wav");
  const std::string raw = folder.file("peer.f32");
  WriteWholeFile(folder.file("text.txt"), text);
  const CommandResult tx =
      RunCommand("minimodem --tx " + mode + " -R 48000 -M " + std::to_string(mark) + " -S " +
                 std::to_string(space) + " -f " + ShellQuote(wav) + " < " +
                 ShellQuote(folder.file("text.txt")));
  EXPECT_EQ(tx.exitCode, 0) << tx.output;
  const CommandResult convert =
      RunCommand("sox " + ShellQuote(wav) + " -t raw -e floating-point -b 32 " + ShellQuote(raw));
  EXPECT_EQ(convert.exitCode, 0) << convert.output;
  std::vector<float> x = ReadFloats(raw);
  ContinueTone(x, mark, 0.1);
  return x;
}
// What minimodem reads (quietly) from our signal with the given space and mark tones.
CommandResult PeerReads(const std::string& mode, double space, double mark,
                        const std::vector<float>& audio) {
  platform::files::TempFolder folder;
  WriteFloats(folder.file("our.f32"), audio);
  const std::string wav = folder.file("our.wav");
  const CommandResult convert =
      RunCommand("sox -t raw -e floating-point -b 32 -r 48000 -c 1 " +
                 ShellQuote(folder.file("our.f32")) + " " + ShellQuote(wav));
  EXPECT_EQ(convert.exitCode, 0) << convert.output;
  return RunCommand("minimodem --rx " + mode + " -q -M " + std::to_string(mark) + " -S " +
                    std::to_string(space) + " -f " + ShellQuote(wav));
}

TEST_F(FskPeerModem, ReadsAnIndependentModemsRttyWithFigures) {
  platform::files::TempFolder folder;
  const std::string rtty = "RYRY CQ DE DL4ABC 599 73 TU 12.30 UTC\n";
  const std::vector<float> x = PeerSignal("rtty", 1415.0, 1585.0, rtty, folder);
  Configure(1415.0, 1585.0, 45.45, CODESET_BAUDOT, 5, 2);
  // minimodem sends a figures shift before "599" and a letters shift after it: the figures must
  // come back as figures, the first letters as letters.
  EXPECT_EQ(Received(x), rtty);
}

TEST_F(FskPeerModem, OurRttyWithFiguresIsReadByAnIndependentModem) {
  Configure(1415.0, 1585.0, 45.45, CODESET_BAUDOT, 5, 2);
  const std::string text = "CQ 73 DE DL4 599 TU 1A2B ";
  QueueText(0, text);
  DigimodeConfig[0].AutoSwitch2Rx = 1;
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  const std::vector<float> audio = TransmitUntilFinished(0, RATE, 0.5, 30.0);
  const CommandResult rx = PeerReads("rtty", 1415.0, 1585.0, audio);
  EXPECT_NE(rx.output.find("CQ 73 DE DL4 599 TU 1A2B"), std::string::npos) << rx.output;
}

// A terminal set to reverse keying sends as it receives: it reads its own transmission, and so
// does the independent modem when its mark and space change places; with normal keying both read
// it with the tones as they are.
TEST_F(FskPeerModem, AReverseKeyedTerminalReadsItsOwnTransmission) {
  const std::string text = "CQ DE DL4ABC 599 73 ";
  for (int reverse : {0, 1}) {
    SCOPED_TRACE(reverse);
    Configure(1415.0, 1585.0, 45.45, CODESET_BAUDOT, 5, 2);
    DigimodeConfig[0].rev_keying = reverse;
    Restart();
    QueueText(0, text);
    DigimodeConfig[0].AutoSwitch2Rx = 1;
    Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
    std::vector<float> audio = TransmitUntilFinished(0, RATE, 0.5, 30.0);
    ContinueTone(audio, reverse != 0 ? 1415.0 : 1585.0, 0.1);
    EXPECT_NE(Received(audio).find(text), std::string::npos) << "our own receiver";
    const CommandResult rx = reverse != 0 ? PeerReads("rtty", 1585.0, 1415.0, audio)
                                          : PeerReads("rtty", 1415.0, 1585.0, audio);
    EXPECT_NE(rx.output.find("CQ DE DL4ABC 599 73"), std::string::npos) << rx.output;
  }
}

// Bell-103 and Bell-202 ASCII (8 data bits, one stop bit) both ways.
struct T_BellCase {
  const char* mode;  // minimodem's baud mode
  double space, mark, baud;
};
const T_BellCase kBellCases[] = {{"300", 1070.0, 1270.0, 300.0}, {"1200", 2200.0, 1200.0, 1200.0}};
const std::string kBellText =
    "The quick brown fox jumps over the lazy dog 0123456789 times; ASCII at 300 and 1200 baud "
    "must read as cleanly as RTTY does, first character included!\n";

// Characters to insert, delete or replace to turn a into b.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// minimodem starts its characters two bit times after its tone: the first character must come
// back too, and no lone mark bit may frame a character early.
TEST_F(FskPeerModem, ReadsAnIndependentModemsBellAscii) {
  for (const T_BellCase& c : kBellCases) {
    SCOPED_TRACE(c.mode);
    platform::files::TempFolder folder;
    const std::vector<float> x = PeerSignal(c.mode, c.space, c.mark, kBellText, folder);
    Configure(c.space, c.mark, c.baud, CODESET_ASCII8, 8, 1);
    EXPECT_EQ(Received(x), kBellText);
  }
}

TEST_F(FskPeerModem, OurBellAsciiIsReadByAnIndependentModem) {
  for (const T_BellCase& c : kBellCases) {
    SCOPED_TRACE(c.mode);
    Configure(c.space, c.mark, c.baud, CODESET_ASCII8, 8, 1);
    // minimodem finds the carrier only after some characters of it: four blanks go first.
    QueueText(0, "    " + kBellText);
    DigimodeConfig[0].AutoSwitch2Rx = 1;
    Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
    const std::vector<float> audio = TransmitUntilFinished(0, RATE, 0.2, 30.0);
    platform::files::TempFolder folder;
    WriteFloats(folder.file("our.f32"), audio);
    const std::string wav = folder.file("our.wav");
    ASSERT_EQ(RunCommand("sox -t raw -e floating-point -b 32 -r 48000 -c 1 " +
                         ShellQuote(folder.file("our.f32")) + " " + ShellQuote(wav))
                  .exitCode,
              0);
    const CommandResult rx =
        RunCommand(std::string("minimodem --rx ") + c.mode + " -q -f " + ShellQuote(wav));
    ASSERT_GE(rx.output.size(), kBellText.size()) << rx.output;
    EXPECT_EQ(rx.output.substr(rx.output.size() - kBellText.size()), kBellText) << rx.output;
  }
}

// numpy's continuous-phase FSK of the text (two bit times of mark in front, one stop bit, a
// mark tail) in white Gaussian noise at Eb/N0 = 14 dB: at most 2 of the 150 characters differ.
TEST_F(FskPeerModem, ReadsBellAsciiInNoise) {
  for (const T_BellCase& c : kBellCases) {
    SCOPED_TRACE(c.mode);
    platform::files::TempFolder folder;
    const std::string file = folder.file("fsk.f32");
    WriteWholeFile(folder.file("text.txt"), kBellText);
    const std::vector<double> done = RunPythonForNumbers(
        "import numpy as np\n"
        "fs, space, mark, baud, ebn0_db = 48000.0, " +
        std::to_string(c.space) + ", " + std::to_string(c.mark) + ", " + std::to_string(c.baud) +
        ", 14.0\n"
        "text = open('" +
        folder.file("text.txt") +
        "', 'rb').read()\n"
        "bits = [1, 1]\n"
        "for ch in text:\n"
        "    bits += [0] + [(ch >> b) & 1 for b in range(8)] + [1]\n"
        "bits += [1] * 30\n"
        "ends = np.round(np.arange(1, len(bits) + 1) * fs / baud).astype(int)\n"
        "sym = np.concatenate([np.full(e - s, b) for b, s, e in zip(bits, np.r_[0, ends[:-1]], "
        "ends)])\n"
        "phase = 2 * np.pi * np.cumsum(np.where(sym == 1, mark, space)) / fs\n"
        "amplitude = 0.5\n"
        // Eb = amplitude^2 / 2 * (fs / baud) sample energies; N0 / 2 = sigma^2 per sample.
        "eb = amplitude ** 2 / 2 * fs / baud\n"
        "sigma = np.sqrt(eb / 10 ** (ebn0_db / 10) / 2)\n"
        "x = amplitude * np.sin(phase) + np.random.default_rng(41).normal(0, sigma, len(phase))\n"
        "x.astype('<f4').tofile('" +
        file +
        "')\n"
        "print(len(x))\n");
    ASSERT_EQ(done.size(), 1u);
    Configure(c.space, c.mark, c.baud, CODESET_ASCII8, 8, 1);
    const std::string got = Received(ReadFloats(file));
    EXPECT_LE(EditDistance(got, kBellText), 2u) << got;
  }
}

}  // namespace
