// The parameter text of serial audio devices and the line settings it gives a port.
#include "analyser/audio/device/com_port_params.h"

#include <gtest/gtest.h>

#include <string>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sample_format.h"
#include "analyser/common/error_history.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"
#include "sound_test_support.h"

namespace {

// Empties the message history into one string, a line per entry. Reading uses the entries up, so a
// call whose result is ignored serves to discard old messages.
std::string DrainMessages() {
  std::string all;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) all += std::string(entry.text) + "\n";
  return all;
}

// Parses each text over its own defaults and compares all eight fields, so a field the text leaves
// out is checked as closely as one it names.
TEST(ComPortParams, ParsesRateFramingFormatAndChannels) {
  struct Case {
    const char* text;
    T_ComParams defaults;  // what the open gives (bits, channels, the format held before)
    // The braces fill the fields by position: baud, databits, parity, stopbits, format, bits,
    // channels, bytesPerFrame. A field added or moved in T_ComParams shifts every row.
    T_ComParams expected;
  };
  // The flag stays in the stored format but adds nothing to the frame size: S16 with SYNC and 2
  // channels is still 4 bytes.
  const int s16Sync = SAMPLE_FORMAT_S16 | SAMPLE_FORMAT_SYNC_FLAG;
  const Case cases[] = {
      {"115200,8-N-1,S16,SYNC,2", {0, 8, -1, 0, 0, 16, 1, 2}, {115200, 8, 0, 0, s16Sync, 16, 2, 4}},
      // Without framing: 8 data bits, one stop bit, the port's parity; the format held before.
      {"115200",
       {0, 8, -1, 0, SAMPLE_FORMAT_S24, 24, 1, 3},
       {115200, 8, -1, 0, SAMPLE_FORMAT_S24, 24, 1, 3}},
      {" 9600 , 7-E-2 ,U8", {0, 8, -1, 0, 0, 16, 2, 4}, {9600, 7, 2, 2, SAMPLE_FORMAT_U8, 8, 2, 2}},
      {"57600,8O1.5,S24_BE,4",
       {0, 8, -1, 0, 0, 16, 1, 2},
       {57600, 8, 1, 1, SAMPLE_FORMAT_S24_BE, 24, 4, 12}},
      {"1200,5-m-1,S32", {0, 8, -1, 0, 0, 16, 1, 2}, {1200, 5, 3, 0, SAMPLE_FORMAT_S32, 32, 1, 4}},
      // Seven-bit packets: one header byte and 2 x 24 bits in 7-bit bytes; 4 channels need 14.
      {"500000,8-N-1,PACK7",
       {0, 8, -1, 0, 0, 16, 1, 2},
       {500000, 8, 0, 0, SAMPLE_FORMAT_PACK7, 24, 2, 8}},
      {"500000,8-N-1,PACK7,4",
       {0, 8, -1, 0, 0, 16, 1, 2},
       {500000, 8, 0, 0, SAMPLE_FORMAT_PACK7, 24, 4, 15}},
  };
  // One object serves all rows. Parsing does not clear an error code, so the single check after
  // the loop covers every row.
  CSound sound;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The parser writes into its argument, so it gets a copy and the table stays as it is.
    T_ComParams p = c.defaults;
    ASSERT_EQ(CSound_ParseComParams(&sound, c.text, true, &p), 1);
    EXPECT_EQ(p.baud, c.expected.baud);
    EXPECT_EQ(p.databits, c.expected.databits);
    EXPECT_EQ(p.parity, c.expected.parity);
    EXPECT_EQ(p.stopbits, c.expected.stopbits);
    EXPECT_EQ(p.format, c.expected.format);
    EXPECT_EQ(p.bits, c.expected.bits);
    EXPECT_EQ(p.channels, c.expected.channels);
    EXPECT_EQ(p.bytesPerFrame, c.expected.bytesPerFrame);
  }
  EXPECT_EQ(sound.m_InputErrorCode, 0);
}

// Has one row or more for each way the parser can fail, with both directions among them, since the
// message names InOpen or OutOpen accordingly.
TEST(ComPortParams, BadTextsFailWithTheirMessage) {
  struct Case {
    const char* text;
    bool input;
    const char* message;
  };
  const Case cases[] = {
      {"0,8-N-1", true, "CSound::InOpen: Bad serial bitrate in parameter string '0,8-N-1'"},
      {"fast", false, "CSound::OutOpen: Bad serial bitrate in parameter string 'fast'"},
      {"9600,8-X-1", true, "CSound::InOpen: Unknown parity bit option in '9600,8-X-1'"},
      {"9600,8-N-3", false, "CSound::OutOpen: Bad number of stopbits in '9600,8-N-3'"},
      {"9600,8-N-1,S17", true,
       "CSound::InOpen: Unknown sample format specifier in '9600,8-N-1,S17'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new object for each row, so that a code left by an earlier row cannot pass for this one's
    // or spoil the check of the other direction.
    CSound sound;
    // Discards what earlier rows logged; the search at the end can then find only this call's
    // message.
    DrainMessages();
    T_ComParams p;
    EXPECT_EQ(CSound_ParseComParams(&sound, c.text, c.input, &p), 0);
    EXPECT_EQ((c.input ? sound.m_InputErrorCode : sound.m_OutputErrorCode),
              SOUND_ERROR_ILLEGAL_PARAMETER);
    // A failure must stay in its own direction, because input and output keep separate codes and
    // texts.
    EXPECT_EQ((c.input ? sound.m_OutputErrorCode : sound.m_InputErrorCode), 0);
    EXPECT_STREQ(c.input ? sound.m_InputErrorText : sound.m_OutputErrorText, c.message);
    EXPECT_NE(DrainMessages().find(c.message), std::string::npos);
  }
}

// The rows run in order on one open port, and each builds on the settings the row before left
// there.
TEST(ComPortParams, ConfiguringAPortSetsRawModeAndTheRate) {
  // Declared before the pair and so destroyed after it: the folder outlives the pair whose paths
  // lie in it.
  platform::files::TempFolder folder;
  platform::serial::testing::PtyPair pair(folder.file("a"), folder.file("b"));
  ASSERT_TRUE(pair.ready());
  platform::serial::PortFailure failure;
  auto port = platform::serial::SerialPort::open(pair.a(), &failure);
  ASSERT_TRUE(port) << failure.text;
  struct Case {
    int baud, databits, parity, stopbits;
    int expectedBaud;
    platform::serial::StopBits expectedStop;
  };
  // Rate 100 is raised to 300 with two stop bits; then 250000 with -1 keeps the two stop bits;
  // then rate 0 keeps 250000 while stop code 0 goes back to one.
  for (const Case& c : {Case{100, 8, 0, 2, 300, platform::serial::StopBits::Two},  // at least 300
                        Case{250000, 0, -1, -1, 250000, platform::serial::StopBits::Two},
                        Case{0, 8, 0, 0, 250000, platform::serial::StopBits::One}}) {
    SCOPED_TRACE(c.baud);
    // Starts at 0, which no row expects, so a match shows that the call filled it in.
    int actual = 0;
    ASSERT_TRUE(
        CSound_ConfigureComPort(*port, c.baud, c.databits, c.parity, c.stopbits, &actual, &failure))
        << failure.text;
    EXPECT_EQ(actual, c.expectedBaud);
    // Reads the settings back from the port, to check what it really holds and not just the rate
    // the call reported.
    const auto settings = port->settings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->baud, c.expectedBaud);
    EXPECT_EQ(settings->stop_bits, c.expectedStop);  // -1 leaves the stop bits as they were
    EXPECT_EQ(settings->flow, platform::serial::FlowControl::None);
  }
}

}  // namespace
