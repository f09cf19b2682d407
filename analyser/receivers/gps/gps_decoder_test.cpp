/*
 * Feeds the decoder sentences and character streams and compares the published state with values
 * worked out by hand. Checksums come from a separate Python script, so the decoder's own
 * arithmetic is not used to check itself. The decoder is one global module, hence the fixture
 * initialises it before each test. The last test sets a writer thread against two readers to show
 * that a position is published whole.
 */
#include "analyser/receivers/gps/gps_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analyser/testing/test_tools.h"

namespace {

// Sentences with checksums computed by Python from their bodies.
std::vector<std::string> WithChecksums(const std::vector<std::string>& bodies) {
  std::string command = std::string("python3 ") + STATION_SOURCE_DIR
                        "/analyser/receivers/gps/testdata/nmea_checksum.py";
  // All bodies go into one run of the script, each as a shell argument of its own; its output
  // lines are matched to the bodies by order.
  for (const std::string& body : bodies) command += " " + ShellQuote(body);
  const CommandResult result = RunCommand(command);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::vector<std::string> sentences;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) sentences.push_back(line);
  // One line per body is expected, since callers pick sentences by index.
  EXPECT_EQ(sentences.size(), bodies.size());
  return sentences;
}

std::string Checked(const std::string& body) { return WithChecksums({body}).at(0); }

const char kRmcBody[] = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
// One second later than the RMC above, so parsing both in turn gives two changes of the second.
const char kGgaBody[] = "GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

int Parse(const std::string& sentence) {
  const char* cursor = sentence.c_str();
  return GpsDec_ParseSentence(&cursor, nullptr);
}

// Reads the published copy, so the tests also see that a parse was published and not merely
// stored.
T_GpsDecoderState State() {
  T_GpsDecoderState s;
  GpsDec_ReadState(&s);
  return s;
}

class GpsDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsDec_Init(1);
    // Set separately because GpsDec_Init leaves the correction as it was, and a test that changes
    // it would affect the next.
    GpsDec_SetDateRolloverCorrection(0);
  }
};

TEST_F(GpsDecoderTest, RmcExampleYieldsTimePositionSpeedAndDate) {
  ASSERT_EQ(Parse(Checked(kRmcBody)), GPSDEC_RMC);
  const T_GpsDecoderState s = State();
  EXPECT_EQ(s.hour, 12);
  EXPECT_EQ(s.minute, 35);
  EXPECT_EQ(s.second, 19);
  EXPECT_TRUE(s.timeValid);
  EXPECT_EQ(s.status, 'A');
  // 4807.038 is 48 degrees and 7.038 minutes; 7.038 / 60 = 0.1173, so the stored integer is
  // 17322228.
  EXPECT_EQ(s.latitude, std::lround(48.1173 * 360000));
  EXPECT_EQ(s.longitude, std::lround((11.0 + 31.0 / 60.0) * 360000));
  EXPECT_TRUE(s.positionValid);
  // 22.4 knots times 1.852 is 41.48 km/h.
  EXPECT_NEAR(s.speed, 41.48, 0.01);
  // The two-digit year 94 is placed in the 2000s.
  EXPECT_EQ(s.year, 2094);
  EXPECT_EQ(s.month, 3);
  EXPECT_EQ(s.day, 23);
  EXPECT_TRUE(s.dateValid);
  EXPECT_EQ(s.nRMC, 1);
  EXPECT_EQ(s.changeCounter, 1);
  EXPECT_EQ(std::string(s.lastRMC), Checked(kRmcBody));
  EXPECT_EQ(GpsDec_LastErrorPosition(), 0);
}

TEST_F(GpsDecoderTest, TodaysTalkersAreTakenLikeGps) {
  for (const char* talker : {"GN", "GL", "GA", "GB"}) {
    // Starts the counts afresh, so that each talker must bring nRMC to 1 by itself.
    GpsDec_Init(1);
    std::string body = kRmcBody;
    body.replace(0, 2, talker);
    EXPECT_EQ(Parse(Checked(body)), GPSDEC_RMC) << talker;
    EXPECT_EQ(State().nRMC, 1);
  }
  // A receiver that has a fix in one constellation only still counts its GSV as unknown.
  EXPECT_EQ(Parse(Checked("GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0")), GPSDEC_OTHER);
  EXPECT_EQ(State().nUnknown, 1);
}

// Sentences that must store nothing decoded, whatever they contain.
TEST_F(GpsDecoderTest, RejectedSentencesChangeNoDecodedValue) {
  ASSERT_EQ(Parse(Checked(kRmcBody)), GPSDEC_RMC);
  const T_GpsDecoderState before = State();
  std::string wrongChecksum = Checked("GPRMC,010203,A,5000.000,N,00800.000,E,0,0,010100,0,E");
  // Swaps the last hex digit for a different one whatever it was, so the checksum is certain to be
  // wrong.
  wrongChecksum.back() = wrongChecksum.back() == '0' ? '1' : '0';
  // The two checksum cases are not counted, because they are dropped before their type is looked
  // at; the others fail in a field, after count and copy were taken. The limits are tried closely:
  // 9000.001 is a thousandth of a minute beyond 90 degrees, and 4860.000 has exactly 60 minutes.
  struct Case {
    const char* what;
    std::string sentence;
    bool counted;  // the sentence still counts as arrived
  } cases[] = {
      {"wrong checksum", wrongChecksum, false},
      {"checksum without digits", "$GPRMC,010203,A,5000.000,N,00800.000,E,0,0,010100,0,E*", false},
      {"bad hemisphere", Checked("GPRMC,010203,A,5000.000,X,00800.000,E,0,0,010100,0,E"), true},
      {"latitude beyond 90", Checked("GPRMC,010203,A,9000.001,N,00800.000,E,0,0,010100,0,E"), true},
      {"longitude beyond 180", Checked("GPGGA,010203,5000.000,N,24622.120,W,1,08,0.9,1,M,1,M,,"),
       true},
      {"60 minutes", Checked("GPRMC,010203,A,4860.000,N,00800.000,E,0,0,010100,0,E"), true},
      {"truncated", Checked("GPRMC,010203,A,5000.0"), true},
      {"time without digits", Checked("GPRMC,01x203,A,5000.000,N,00800.000,E,0,0,010100,0,E"),
       true},
      {"GGA without fix quality", Checked("GPGGA,010203,5000.000,N,00800.000,E,,08,0.9,1,M,1,M,,"),
       true},
  };
  // Running totals, as the state is not reset between the cases.
  int rmcCount = before.nRMC, ggaCount = before.nGGA;
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.sentence), GPSDEC_NONE) << c.what;
    EXPECT_NE(GpsDec_LastErrorPosition(), 0) << c.what;
    const T_GpsDecoderState s = State();
    EXPECT_EQ(s.latitude, before.latitude) << c.what;
    EXPECT_EQ(s.longitude, before.longitude) << c.what;
    EXPECT_EQ(s.hour, before.hour) << c.what;
    EXPECT_EQ(s.second, before.second) << c.what;
    EXPECT_EQ(s.day, before.day) << c.what;
    EXPECT_EQ(s.changeCounter, before.changeCounter) << c.what;
    // Index 3 is the first letter of the type: R in "$GPRMC", G in "$GPGGA".
    if (c.counted) (c.sentence[3] == 'R' ? rmcCount : ggaCount) += 1;
    EXPECT_EQ(s.nRMC, rmcCount) << c.what;
    EXPECT_EQ(s.nGGA, ggaCount) << c.what;
  }
}

// A sentence cut short at the end of what was received decodes as nothing; its type is not read
// beyond its end (each text lies in a buffer of its own size, for AddressSanitizer to see).
TEST_F(GpsDecoderTest, ASentenceCutShortIsReadOnlyToItsEnd) {
  // The longest of these has six characters, one short of the seven that a type with its comma
  // needs.
  for (const char* text : {"$", "$G", "$GP", "$GPR", "$GPRM", "$GPRMC"}) {
    const std::unique_ptr<char[]> exact(new char[std::strlen(text) + 1]);
    std::strcpy(exact.get(), text);
    const char* cursor = exact.get();
    EXPECT_EQ(GpsDec_ParseSentence(&cursor, nullptr), GPSDEC_NONE) << text;
  }
}

TEST_F(GpsDecoderTest, UncheckedSentencesAreDecodedAndCounted) {
  EXPECT_EQ(Parse(std::string("$") + kRmcBody), GPSDEC_RMC);
  EXPECT_EQ(State().nUnchecked, 1);
  EXPECT_EQ(Parse("$GPXYZ,1,2,3"), GPSDEC_NONE);  // unknown and unchecked
  EXPECT_EQ(State().nUnknown, 1);
  EXPECT_EQ(std::string(State().lastUnknown), "$GPXYZ,1,2,3");
  EXPECT_EQ(Parse(Checked("GPXYZ,1,2,3")), GPSDEC_OTHER);
  EXPECT_EQ(Parse(Checked("GPGSV,1,1,00")), GPSDEC_OTHER);
  const T_GpsDecoderState s = State();
  EXPECT_EQ(s.nUnknown, 2);
  EXPECT_EQ(s.nOtherKnown, 1);
  // The RMC and the first GPXYZ came without a checksum; the three checked sentences add nothing
  // here.
  EXPECT_EQ(s.nUnchecked, 2);
}

TEST_F(GpsDecoderTest, GgaGllAndZdaFields) {
  // The RMC comes first because the GGA's fix time needs its date.
  ASSERT_EQ(Parse(Checked(kRmcBody)), GPSDEC_RMC);
  ASSERT_EQ(Parse(Checked(kGgaBody)), GPSDEC_GGA);
  T_GpsDecoderState s = State();
  EXPECT_EQ(s.fixQuality, 1);
  EXPECT_EQ(s.satellites, 8);
  EXPECT_FLOAT_EQ(s.hdop, 0.9f);
  EXPECT_FLOAT_EQ(s.altitude, 545.4f);
  EXPECT_EQ(s.second, 20);
  EXPECT_EQ(s.changeCounter, 2);
  // 2094-03-23 12:35:20 UTC, from the RMC's date and the GGA's time.
  EXPECT_DOUBLE_EQ(s.fixTime, 3920186120.0);

  ASSERT_EQ(Parse(Checked("GPGLL,4916.45,N,12311.12,W,225444,A")), GPSDEC_GLL);
  s = State();
  // A minute is 6000 units, so 16.45 minutes are 16 * 6000 + 2700.
  EXPECT_EQ(s.latitude, 49 * 360000 + 16 * 6000 + 2700);
  // West is negative, and 0.12 minutes are 720 units.
  EXPECT_EQ(s.longitude, -(123 * 360000 + 11 * 6000 + 720));
  EXPECT_EQ(s.hour, 22);
  EXPECT_EQ(s.second, 44);
  EXPECT_EQ(s.nGLL, 1);

  // ZDA reports GPSDEC_OTHER although it replaces both time and date; the fraction .25 becomes 250
  // ms.
  ASSERT_EQ(Parse(Checked("GPZDA,201530.25,04,07,2002,00,00")), GPSDEC_OTHER);
  s = State();
  EXPECT_EQ(s.year, 2002);
  EXPECT_EQ(s.month, 7);
  EXPECT_EQ(s.day, 4);
  EXPECT_EQ(s.millisecond, 250);
  EXPECT_EQ(s.nZDA, 1);
}

TEST_F(GpsDecoderTest, DateRolloverCorrectionMovesTheDate) {
  GpsDec_SetDateRolloverCorrection(7168);  // 1024 weeks
  ASSERT_EQ(Parse(Checked("GPRMC,000000,A,4807.038,N,01131.000,E,0,0,060499,0,E")), GPSDEC_RMC);
  const T_GpsDecoderState s = State();  // 2099-04-06 + 7168 days
  EXPECT_EQ(s.year, 2118);
  EXPECT_EQ(s.month, 11);
  EXPECT_EQ(s.day, 21);
}

// Cuts the same stream into batches of 1 to 8 characters, so that line ends and checksums fall on
// either side of a cut.
TEST_F(GpsDecoderTest, CharactersBecomeLinesInAnySplit) {
  const std::vector<std::string> sentences = WithChecksums({kRmcBody, kGgaBody});
  std::string stream = "garbage without end\r\n" + sentences[0] + "\r\n" + sentences[1] + "\r\n";
  for (int split = 1; split < 9; ++split) {
    GpsDec_Init(1);
    bool decoded = false;
    for (size_t i = 0; i < stream.size(); i += split) {
      const int n = static_cast<int>(std::min<size_t>(split, stream.size() - i));
      // The offset of the batch serves as its reception time. The last CR is at size - 2 and its
      // batch starts at most split - 1 earlier, which gives the bound size - split - 1 checked
      // below.
      decoded |= GpsDec_ProcessChars(stream.data() + i, n, 100.0 + i, nullptr);
    }
    EXPECT_TRUE(decoded);
    const T_GpsDecoderState s = State();
    EXPECT_EQ(s.nRMC, 1) << split;
    EXPECT_EQ(s.nGGA, 1) << split;
    EXPECT_EQ(s.nUnknown, 0) << split;  // the line without "$" is no sentence
    // The GGA changed the second: its line's CR arrived at the last batch.
    EXPECT_GE(s.receptionTime, 100.0 + stream.size() - split - 1) << split;
  }
}

TEST_F(GpsDecoderTest, ReceptionTimeOnlyWhenTheSecondChanges) {
  const std::string rmc = Checked(kRmcBody) + "\r\n";
  ASSERT_TRUE(GpsDec_ProcessChars(rmc.data(), static_cast<int>(rmc.size()), 5.0, nullptr));
  // The same sentence again, read a second later: it decodes, but brings no new second.
  ASSERT_TRUE(GpsDec_ProcessChars(rmc.data(), static_cast<int>(rmc.size()), 6.0, nullptr));
  EXPECT_EQ(State().receptionTime, 5.0);
  EXPECT_EQ(State().changeCounter, 1);
}

TEST_F(GpsDecoderTest, LongLineKeepsItsFirst84Characters) {
  // 100 characters: the first 84 are kept and decode as an RMC sentence without checksum; its
  // copy holds the first 83.
  std::string longLine = std::string("$") + kRmcBody + ",A";
  while (longLine.size() < 100) longLine += "9";
  // No LF follows: the CR alone has to complete the line.
  const std::string stream = longLine + "\r";
  EXPECT_TRUE(GpsDec_ProcessChars(stream.data(), static_cast<int>(stream.size()), 1.0, nullptr));
  const T_GpsDecoderState s = State();
  EXPECT_EQ(s.nRMC, 1);
  EXPECT_EQ(std::string(s.lastRMC), longLine.substr(0, 83));
  // A sentence of 84 characters with its checksum fits whole.
  GpsDec_Init(1);
  std::string body = "GPTXT,01,01,02,";
  // The 4 stands for "$", "*" and the two checksum digits, which make up 84 characters together
  // with the body.
  body += std::string(84 - 4 - body.size(), 'x');
  const std::string fits = Checked(body) + "\r";
  ASSERT_EQ(fits.size(), 85u);
  EXPECT_TRUE(GpsDec_ProcessChars(fits.data(), static_cast<int>(fits.size()), 1.0, nullptr));
  // GPTXT is an unknown type, but counting it shows that the checksum arrived whole; a lost digit
  // would have dropped the sentence uncounted.
  EXPECT_EQ(State().nUnknown, 1);
}

TEST_F(GpsDecoderTest, GetPositionWritesCoordinatesOnlyWhileValid) {
  // 99.0 is a marker that shows whether the call wrote to the outputs.
  double lat = 99.0, lon = 99.0, fix = 0.0;
  EXPECT_EQ(GpsDec_GetPosition(nullptr, &lat, &lon, nullptr, nullptr, nullptr, &fix, nullptr), 0);
  EXPECT_EQ(lat, 99.0);
  EXPECT_EQ(lon, 99.0);
  ASSERT_EQ(Parse(Checked(kRmcBody)), GPSDEC_RMC);
  int counter = 0;
  EXPECT_EQ(GpsDec_GetPosition(nullptr, &lat, &lon, nullptr, nullptr, &counter, &fix, nullptr), 1);
  EXPECT_NEAR(lat, 48.1173, 1e-6);
  EXPECT_NEAR(lon, 11.516667, 1e-6);
  EXPECT_EQ(counter, 1);
  // One second less than the fix time of the GGA example, which is sent at 12:35:20.
  EXPECT_DOUBLE_EQ(fix, 3920186119.0);
}

TEST_F(GpsDecoderTest, CallersOwnStateIsLeftToTheCaller) {
  // Zeroed by the test, since GpsDec_Init clears only the module's own state.
  T_GpsDecoderState own{};
  const std::string rmc = Checked(kRmcBody);
  const char* cursor = rmc.c_str();
  EXPECT_EQ(GpsDec_ParseSentence(&cursor, &own), GPSDEC_RMC);
  // The cursor has passed the checksum and, with no line end to skip, stands on the terminator.
  EXPECT_EQ(*cursor, '\0');
  EXPECT_EQ(own.nRMC, 1);
  EXPECT_EQ(State().nRMC, 0);
}

// One writer alternates two fixes whose latitude and longitude belong together; readers in other
// threads must never see a latitude of one with the longitude of the other.
TEST_F(GpsDecoderTest, ReadersNeverMixTwoFixes) {
  // The two fixes differ in latitude, longitude and both signs, so a mixed pair matches neither.
  // Whole degrees come back from the division exactly, which allows the comparison with ==.
  const std::vector<std::string> fixes =
      WithChecksums({"GPRMC,000001,A,1000.000,N,02000.000,E,0,0,010125,0,E",
                     "GPRMC,000002,A,3000.000,S,04000.000,W,0,0,010125,0,E"});
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0}, reads{0};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      const std::string line = fixes[i & 1] + "\r\n";
      GpsDec_ProcessChars(line.data(), static_cast<int>(line.size()), i, nullptr);
    }
    done = true;
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r) {
    readers.emplace_back([&] {
      while (!done) {
        double lat = 0.0, lon = 0.0;
        // Before the first fix is published the position is not valid; such reads are neither
        // compared nor counted.
        if (GpsDec_GetPosition(nullptr, &lat, &lon, nullptr, nullptr, nullptr, nullptr, nullptr)) {
          if (!(lat == 10.0 && lon == 20.0) && !(lat == -30.0 && lon == -40.0)) ++mixed;
          ++reads;
        }
      }
    });
  }
  writer.join();
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(mixed, 0);
  // Without this the test would pass even if the readers had never seen a valid position.
  EXPECT_GT(reads, 0);
}

}  // namespace
