// The terminal's receive display and transmit pump over text controls held in strings, on a
// running engine: what the receive window shows and the log file holds, and what the pump hands
// to the transmit FIFO for typed text, commands, erased characters and a beacon.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "analyser/common/calendar.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/digimodes/async_codec.h"
#include "analyser/digimodes/dcf77_dec.h"
#include "analyser/digimodes/dcf77_test_support.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "analyser/digimodes/windows/terminal_rx_display.h"
#include "analyser/digimodes/windows/terminal_test_support.h"
#include "analyser/digimodes/windows/terminal_tx_pump.h"
#include "analyser/testing/python_reference.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// The display writes into strings instead of a control, so tests can read back window.text and,
// mark for mark beside it, window.red ('r' for red, '.' for normal).
class TerminalRx : public DigimodeFixture {
 protected:
  void SetUp() override {
    DigimodeFixture::SetUp();
    // With this at 0, queued codes print directly and OnTimer reads no time-signal characters; the
    // telegram test switches it on for itself.
    UConfig.Dcf77.Active = 0;
  }
  void TearDown() override {
    RestoreClock();
    DigimodeFixture::TearDown();
  }
  // Declared before rx, so it is destroyed after it: the display's destructor may still print an
  // abort message into the window.
  FakeRxText window;
  CTerminalRxDisplay rx{0, &window};
};

TEST_F(TerminalRx, PrintsEachCodeAsTheWindowShowsIt) {
  SetTestClock(UTL_CalendarToUnixSeconds(2026, 12, 27, 21, 5, 9) + 0.25);
  struct Case {
    const char* what;
    int code;
    int printDateOrTime, slashZero;
    const char* text;
    const char* red;
  };
  // The low byte picks the text and the flag bits pick the colour: 0x2000 | 'B' is 0x2042, so 0x42
  // prints as B, in red. The red column needs one mark for each printed character, which is why
  // code 7, shown as {7}, has three.
  const Case cases[] = {
      {"a letter", 'A', 0, 0, "A", "."},
      {"CR", 13, 0, 0, "\r\n", ".."},
      {"a control code", 7, 0, 0, "{7}", "..."},
      {"parity error", 0x2000 | 'B', 0, 0, "B", "r"},
      {"second error flag", 0x4000 | 'C', 0, 0, "C", "r"},
      {"zero", '0', 0, 0, "0", "."},
      {"slashed zero", '0', 0, 1, "\xD8", "."},
      {"Baudot shift", ASYNC_BAUDOT_SHIFT_CODE, 0, 0, "", ""},
      {"time stamp off", DIGM_RX_DATE_TIME, 0, 0, "", ""},
      {"hh:mm", DIGM_RX_DATE_TIME, 1, 0, "21:05 ", "......"},
      {"hh:mm:ss", DIGM_RX_DATE_TIME, 2, 0, "21:05:09 ", "........."},
      {"date and time", DIGM_RX_DATE_TIME, 4, 0, "2026-12-27 21:05:09 ", "...................."},
  };
  for (const Case& c : cases) {
    window.Clear();
    DigimodeConfig[0].PrintDateOrTime = c.printDateOrTime;
    DigimodeConfig[0].UseSlashZero = c.slashZero;
    rx.PrintRxChar(c.code);
    EXPECT_EQ(window.text, c.text) << c.what;
    EXPECT_EQ(window.red, c.red) << c.what;
  }
  window.Clear();
  rx.PrintRxString("ab");
  rx.PrintRxChar(8);
  EXPECT_EQ(window.text, "a");
  rx.PrintRxChar(8);  // the last character stays
  EXPECT_EQ(window.text, "a");
  rx.PrintRxChar(DIGM_RX_CLEAR_WINDOW);
  EXPECT_EQ(window.text, "");
}

TEST_F(TerminalRx, AWindowOver32000CharactersKeepsItsNewest30000) {
  window.Append(std::string(32000, 'x'), false);
  rx.PrintRxChar('y');
  EXPECT_EQ(window.Length(), 32001);               // exactly 32000: not cut
  // The length is 32001, so this is index 2001. Keeping the last 30000 characters, 2001 to 32000,
  // puts the mark first, and the 'z' added after the cut makes 30001.
  window.text[window.Length() - 1 - 29999] = 'k';  // the oldest character that is kept
  rx.PrintRxChar('z');
  ASSERT_EQ(window.Length(), 30001);
  EXPECT_EQ(window.text.front(), 'k');
  EXPECT_EQ(window.text.substr(29999), "yz");
}

TEST_F(TerminalRx, TheLogFileHoldsThePrintedBytes) {
  platform::files::TempFolder folder;
  const std::string name = folder.file("term1.txt");
  WriteWholeFile(name, "before|");
  ASSERT_TRUE(rx.StartLogging(name.c_str()));
  // Seven codes become nine logged characters: CR gives two, 7 gives three, the shift none, and
  // the x loses its error flag.
  for (int code : {int{'H'}, int{'i'}, 13, 7, 0x2000 | 'x', ASYNC_BAUDOT_SHIFT_CODE, int{'0'}})
    Digimode_PutRxChar(0, code);
  rx.PrintRxQueue();
  rx.PrintRxChar(8);  // neither a backspace, nor a clear, nor the plug-in status is logged
  rx.ShowDigimodeDLLStatus();
  rx.PrintRxChar(DIGM_RX_CLEAR_WINDOW);
  rx.StopLogging();
  EXPECT_EQ(ReadWholeFile(name), "before|Hi\r\n{7}x0");

  EXPECT_FALSE(rx.StartLogging(folder.file("no/such/folder/log.txt").c_str()));
  EXPECT_NE(rx.LastError().find("no/such/folder"), std::string::npos);
  EXPECT_FALSE(rx.IsLogging());
}

TEST_F(TerminalRx, TelegramsPrintTheirLineAndABadFrameInRed) {
  // The telegram decoder is used only when display mode 3 and an active time-signal decoder come
  // together.
  DigimodeConfig[0].ChrDisplayMode = 3;
  UConfig.Dcf77.Active = 1;
  // 68 0A 0A 68, user data, checksum, end byte: Tu 2026-06-02 09:30:15.
  std::vector<int> t = {0x68,    0x0A, 0x0A, 0x68,         0x53, 0,  0, 0x01,
                        15 << 2, 30,   9,    (2 << 5) | 2, 6,    26, 0, 0x16};
  // The checksum covers items 4 to 13, the user data: 0x53 + 1 + 60 + 30 + 9 + 66 + 6 + 26 = 281,
  // and its low byte is 25.
  int sum = 0;
  for (int k = 4; k < 14; ++k) sum += t[k];
  t[14] = sum & 0xFF;
  for (int item : t) Digimode_PutRxChar(0, item);
  // The line is 22 characters and a CR, so one pass cannot finish it; later passes fetch the rest
  // without new codes.
  for (int i = 0; i < 3; ++i) rx.PrintRxQueue();  // a pass prints at most 20 telegram characters
  EXPECT_EQ(window.text, "Tu 2026-06-02 09:30:15\r\n");
  EXPECT_EQ(window.red, std::string(window.text.size(), '.'));
  window.Clear();
  // Flipping the lowest bit turns 25 into 24. The fields stay intact, so the same line comes out,
  // now flagged as an error.
  t[14] ^= 1;
  for (int item : t) Digimode_PutRxChar(0, item);
  for (int i = 0; i < 3; ++i) rx.PrintRxQueue();
  EXPECT_EQ(window.text, "Tu 2026-06-02 09:30:15\r\n");
  EXPECT_EQ(window.red, std::string(window.text.size(), 'r'));
  UConfig.Dcf77.Active = 0;  // without the time-signal decoder the codes print as they are
  window.Clear();
  Digimode_PutRxChar(0, 'h');
  rx.PrintRxQueue();
  EXPECT_EQ(window.text, "h");
}

TEST_F(TerminalRx, APauseEndsTheLineOnce) {
  DigimodeConfig[0].LinefeedAfterPause = 2000;
  Digimode_PutRxChar(0, 'a');
  // The first tick prints the 'a', loads the countdown with 2000 and already takes off 100. The
  // 20th tick brings it to 0 and prints the line end; the other 30 find nothing to count down.
  for (int tick = 0; tick < 50; ++tick) rx.OnTimer(100, false);
  EXPECT_EQ(window.text, "a\r\n");
}

TEST_F(TerminalRx, RawBitsFromAFileInSlices) {
  DigimodeConfig[0].CodesetNr = 5;  // Varicode: 'e' is 11, 't' 101, each followed by 00
  Restart();
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  platform::files::TempFolder folder;
  // The ones in brackets are skipped as a comment, blanks and the newline carry no bit, and 0xD8,
  // a slashed zero, counts as 0.
  WriteWholeFile(folder.file("bits.txt"), "(a comment 1111) 1100 10100 \xD8\n");
  ASSERT_TRUE(rx.StartRawBitFile(folder.file("bits.txt").c_str()));
  EXPECT_EQ(Digimode_Channel(0)->rx_from_file, 1);
  int slices = 0;
  while (rx.DecodeRawBitSlice(4)) ++slices;
  // The file's 30 bytes give seven full slices of 4; the eighth meets the end and returns false.
  EXPECT_GT(slices, 5);
  EXPECT_EQ(window.text, "et\r\n(File analysis finished)\r\n");
  EXPECT_EQ(Digimode_Channel(0)->rx_from_file, 0);
  window.Clear();
  ASSERT_TRUE(rx.StartRawBitFile(folder.file("bits.txt").c_str()));
  rx.AbortRawBitFile();
  EXPECT_EQ(window.text, "\r\n(Aborted by User)\r\n");
  window.Clear();
  EXPECT_FALSE(rx.StartRawBitFile(folder.file("missing.txt").c_str()));
  EXPECT_EQ(window.text, "\r\n(File error)\r\n");
}

// Bases are built before members and destroyed after them, so the WidgetApplication part exists
// for the whole life of the strip. The pump comes last because it is given pointers to the other
// two.
class TerminalTx : public DigimodeFixture, public WidgetApplication {
 protected:
  FakeTxEditor editor;
  CHellStrip strip;
  CTerminalTxPump pump{0, &editor, &strip};
};

TEST_F(TerminalTx, ThePumpSendsTextAndRunsItsCommands) {
  struct Case {
    const char* what;
    const char* typed;
    const char* sent;
    // Counts typed characters, not sent codes: ab<chr 13>cd is 12 characters but sends five.
    int position;
  };
  const Case cases[] = {
      {"plain text", "CQ CQ", "CQ CQ", 5},
      {"a chr command between two words", "ab<chr 13>cd", "ab\rcd", 12},
      {"a chr expression", "<chr 60+5>", "A", 10},
      {"an open '<' waits", "xy<chr 1", "xy", 2},
      {"a bracketed word that is no command", "<hello>", "<hello>", 7},
      {"an empty pair goes out as two characters", "a<>b", "a<>b", 4},
  };
  for (const Case& c : cases) {
    editor = FakeTxEditor();
    pump = CTerminalTxPump(0, &editor, &strip);
    editor.Type(c.typed);
    // The pump runs on the change, again on the timer; a '<' ends a refill.
    for (int i = 0; i < 8; ++i) pump.FillTxBuffer();
    EXPECT_EQ(TakeTxCodes(0), c.sent) << c.what;
    EXPECT_EQ(pump.TxPosition(), c.position) << c.what;
    EXPECT_EQ(editor.red.substr(0, c.position), std::string(c.position, 'r')) << c.what;
  }
  // An open command, completed later: the pump goes on behind it.
  editor = FakeTxEditor();
  pump = CTerminalTxPump(0, &editor, &strip);
  editor.Type("xy<chr 1");
  pump.OnEditorChange();
  EXPECT_EQ(TakeTxCodes(0), "xy");
  // The text is now xy<chr 13>z. Only the CR and the z may follow, because xy has already been
  // sent and taken.
  editor.Type("3>z");
  for (int i = 0; i < 4; ++i) pump.OnEditorChange();
  EXPECT_EQ(TakeTxCodes(0), std::string("\x0D"
                                        "z"));
}

TEST_F(TerminalTx, BackspaceOverSentTextSendsABackspace) {
  editor.Type("abc");
  pump.OnEditorChange();
  EXPECT_EQ(TakeTxCodes(0), "abc");
  pump.OnBackspaceKey();  // before the editor drops the 'c', which was sent already
  editor.text.pop_back();
  editor.red.pop_back();
  pump.OnEditorChange();
  EXPECT_EQ(TakeTxCodes(0), "\b");
  editor.Type("d");
  pump.OnEditorChange();
  EXPECT_EQ(TakeTxCodes(0), "d");
  // Three were sent, the backspace took the position to 2, and the d brought it back to 3.
  EXPECT_EQ(pump.TxPosition(), 3);
}

TEST_F(TerminalTx, ABeaconStartsAgainAtTheBeginning) {
  DigimodeConfig[0].BeaconMode = 1;
  editor.Type("VVV ");
  // One refill sends all four characters and rewinds, so the next refill can repeat them without
  // any change in the editor.
  pump.FillTxBuffer();
  EXPECT_EQ(pump.TxPosition(), 0);
  EXPECT_EQ(editor.red, "....");  // black again: it is sent again
  pump.FillTxBuffer();
  EXPECT_EQ(TakeTxCodes(0), "VVV VVV ");
}

TEST_F(TerminalTx, AnInterpreterLineWaitsUntilEverythingBeforeItWasSent) {
  editor.Type("ab<!x=1>cd");
  pump.FillTxBuffer();
  pump.FillTxBuffer();
  EXPECT_TRUE(pump.HasPendingCommand());
  // The command's six characters are passed over, 2 + 6, although the line has not run yet; the
  // pending command holds back the cd.
  EXPECT_EQ(pump.TxPosition(), 8);
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  pump.RunPendingCommand();  // "ab" still queued: not idle
  EXPECT_TRUE(pump.HasPendingCommand());
  EXPECT_EQ(TakeTxCodes(0), "ab");
  pump.RunPendingCommand();  // idle now: the line runs and the pump goes on
  EXPECT_FALSE(pump.HasPendingCommand());
  // No refill is called in between, so RunPendingCommand itself must resume the pump.
  EXPECT_EQ(TakeTxCodes(0), "cd");
}

}  // namespace

namespace {

class HellTransmit : public DigimodeFixture, public WidgetApplication {
 protected:
  void SetUp() override {
    DigimodeFixture::SetUp();
    DigimodeConfig[0].OperMode = 3;
    DigimodeConfig[0].symbol_rate = 31.25;
    Restart();
  }
  FakeTxEditor editor;
  CHellStrip strip;
  CTerminalTxPump pump{0, &editor, &strip};
};

TEST_F(HellTransmit, APictureGoesOutAsColumnsOfItsBrightness) {
  platform::files::TempFolder folder;
  const std::string bmp = folder.file("picture.bmp");
  // A 24-bit Windows bitmap written by Python: 20 columns of 12 rows, pixel (x, y) =
  // (10 x, 200 - 8 y, 5 x + 3 y).
  ASSERT_EQ(
      RunPythonForNumbers(
          "import struct\n"
          "w, h = 20, 12\n"
          "row = (w * 3 + 3) // 4 * 4\n"
          "data = b''\n"
          "for y in range(h - 1, -1, -1):\n"
          "    line = b''.join(bytes((5 * x + 3 * y, 200 - 8 * y, 10 * x)) for x in range(w))\n"
          "    data += line + b'\\0' * (row - w * 3)\n"
          "head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)\n"
          "info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)\n"
          "open('" +
          bmp +
          "', 'wb').write(head + info + data)\n"
          "print(1)\n")
          .size(),
      1u);
  editor.Type("<img " + bmp + ">");
  pump.FillTxBuffer();
  EXPECT_EQ(pump.TxPosition(), static_cast<int>(editor.text.size()));
  EXPECT_EQ(strip.Column(), 20);
  strip.FeedColumns(0);
  for (int x = 0; x < 20; ++x) {
    // A block starts with a 4-byte row count, followed by one 4-byte float per row. memcpy reads
    // them because a byte array need not be aligned for wider types.
    uint8_t block[DIGIMODE_TX_BLOCK_SIZE];
    ASSERT_TRUE(Digimode_GetTxBlock(0, block)) << x;
    int32_t rows = 0;
    std::memcpy(&rows, block, 4);
    ASSERT_EQ(rows, 12) << x;
    for (int y = 0; y < rows; ++y) {
      float brightness = 0.0f;
      std::memcpy(&brightness, block + 4 + 4 * y, 4);
      // The weighted sum of red, green and blue, scaled from 0..255 to 0..1. Pixel (19, 11) is
      // (190, 112, 128): 57 + 66.08 + 14.08 = 137.16, or about 0.538. Row 0 of the block is the
      // picture's top row.
      const double expected =
          (0.30 * (10 * x) + 0.59 * (200 - 8 * y) + 0.11 * (5 * x + 3 * y)) / 255.0;
      EXPECT_NEAR(brightness, expected, 1e-4) << x << "," << y;
    }
  }
  EXPECT_EQ(Digimode_Channel(0)->hell_pending, 0);
}

TEST_F(HellTransmit, TextIsDrawnAndABackspaceErasesIt) {
  editor.Type("AB");
  pump.FillTxBuffer();
  const int afterTwo = strip.Column();
  EXPECT_GT(afterTwo, 0);
  pump.PutTxChar(8);
  // Only the B goes: the strip gets shorter but keeps the columns of the A.
  EXPECT_LT(strip.Column(), afterTwo);
  EXPECT_GT(strip.Column(), 0);
  const std::string missing = "<img /no/such/picture.bmp>";
  // Appended behind AB, so the position must pass the whole command; otherwise the pump would stay
  // in front of it at every refill.
  editor.Type(missing);
  pump.FillTxBuffer();  // a picture that cannot be loaded still counts as the command
  EXPECT_EQ(pump.TxPosition(), static_cast<int>(editor.text.size()));
  EXPECT_FALSE(pump.StatusText().empty());
}

}  // namespace
