// The filter-based FSK receiver and the RTTY transmitter against an independent modem: minimodem's
// RTTY (45.45 Bd, Baudot with figures and its letters/figures shifts) must come back character
// for character, and minimodem must read ours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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
    c.f_shift = std::fabs(mark - space);
    // Our mark is the tone above the centre; a lower mark (Bell-202) is reverse keying.
    c.rev_keying = mark < space;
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
  return ReadFloats(raw);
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
  platform::files::TempFolder folder;
  WriteFloats(folder.file("our.f32"), audio);
  const std::string wav = folder.file("our.wav");
  ASSERT_EQ(RunCommand("sox -t raw -e floating-point -b 32 -r 48000 -c 1 " +
                       ShellQuote(folder.file("our.f32")) + " " + ShellQuote(wav))
                .exitCode,
            0);
  const CommandResult rx =
      RunCommand("minimodem --rx rtty -q -M 1585 -S 1415 -f " + ShellQuote(wav));
  EXPECT_NE(rx.output.find("CQ 73 DE DL4 599 TU 1A2B"), std::string::npos) << rx.output;
}

}  // namespace
