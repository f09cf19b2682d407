#include "echo_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "peak_table.h"

namespace qvt {
namespace {

constexpr double FMin = 600, FMax = 800, FStep = 0.244140625;
constexpr int Entries = 819;  // 600..800 Hz
constexpr double Second = 1.0 / 86400;

// The background of every band: -30 dB at even entries, -31 dB at odd ones. Its noise level is
// about -30.55 dB, so a walk over it stops at the first odd entry.
std::vector<double> Background() {
  std::vector<double> band(Entries);
  for (int e = 0; e < Entries; ++e) band[e] = e % 2 ? -31 : -30;
  return band;
}

// An echo: a tent of +20 dB at entry Centre, falling 0.1 dB per entry to Centre ± HalfWidth.
std::vector<double> WithTent(std::vector<double> Band, int Centre, int HalfWidth = 50) {
  for (int e = Centre - HalfWidth; e <= Centre + HalfWidth; ++e) {
    if (e >= 0 && e < Entries) Band[e] = 20 - 0.1 * std::abs(e - Centre);
  }
  return Band;
}

struct TRecordingHost : TDetectorHost {
  TDateTime Now = EncodeDateTime(2031, 3, 9, 7, 5, 30);
  std::vector<TDetectionRecord> Records;
  std::vector<std::string> Lines;
  std::vector<TDetectionRecord> Shown;
  std::vector<TDateTime> Pings;
  std::vector<std::string> DebugRows;
  int Archives = 0;
  bool BurstOn = false;
  int BurstStarts = 0;
  int ProcessingViews = 0;

  TDateTime GetUTCTime() override { return Now; }
  void WriteDetectionRecord(const TDetectionRecord& Record, const std::string& Line) override {
    Records.push_back(Record);
    Lines.push_back(Line);
  }
  void ShowDetection(const TDetectionRecord& Record) override { Shown.push_back(Record); }
  bool BurstTimerOn() override { return BurstOn; }
  void StartBurstTimer() override { ++BurstStarts; }
  void PingPicture(TDateTime Start) override { Pings.push_back(Start); }
  void AppendDebugRow(const std::string& Row) override { DebugRows.push_back(Row); }
  void ArchiveDebugTable() override { ++Archives; }
  void ShowProcessingView() override { ++ProcessingViews; }
};

class QvtEchoDetector : public ::testing::Test {
 protected:
  void SetUp() override {
    Image.fill(qRgb(1, 2, 3));
    Period.CurrentHour = 7;
  }
  // One buffer: the detection, then the clock moves on by one buffer.
  void Feed(const std::vector<double>& Band) {
    Detector.CalculatePowerMetrics2(Band, FMin, FMax, FStep, AveragePower, Peaks);
    Host.Now += 1.024 * Second;
  }
  // Noise, then an echo standing in Buffers buffers, then noise again.
  void Echo(int Buffers, int Centre = 409) {
    Feed(Background());
    for (int i = 0; i < Buffers; ++i) Feed(WithTent(Background(), Centre));
    Feed(Background());
  }

  TRecordingHost Host;
  TPeriodFields Period;
  QImage Image{587, 300, QImage::Format_RGB32};
  TEchoDetector Detector{Host, Period, Image};
  double AveragePower = 0;
  PeaksArrayType Peaks{};
};

TEST_F(QvtEchoDetector, PeakTableWidthsAndSpacing) {
  const double noise = -22549.0 / 738;  // 409 odd entries at -31 and 329 even ones at -30
  // One entry above the noise is three entries wide. Peaks more than 150 Hz apart: only the
  // strongest fits, the other rows stay empty and one entry wide.
  auto band = Background();
  band[408] = 10;
  PeaksArrayType table = BuildPeakTable(band, FMin, FMax, FStep, 300, noise);
  EXPECT_DOUBLE_EQ(table[0][0], FMin + 408 * FStep);
  EXPECT_DOUBLE_EQ(table[0][1], 10);
  EXPECT_DOUBLE_EQ(table[0][2], 3 * FStep);
  EXPECT_DOUBLE_EQ(table[0][3], 408);
  for (int row = 1; row < 10; ++row) {
    EXPECT_EQ(table[row][0], 0) << row;
    EXPECT_DOUBLE_EQ(table[row][2], FStep) << row;
  }
  // No least distance: the ten strongest entries, adjacent or not, widest first.
  table = BuildPeakTable(WithTent(Background(), 409, 5), FMin, FMax, FStep, 0, noise);
  for (int row = 0; row < 10; ++row) {
    EXPECT_LE(std::abs(table[row][3] - 409), 5) << row;
    if (row < 9) {
      EXPECT_GE(table[row][2], table[row + 1][2]) << row;
    }
  }
  // The lower edge stops at entry 1 (it moves on only from index 2 on), the upper one at the
  // fourth entry from the band's end.
  band = Background();
  band[0] = band[1] = band[2] = 0;
  band[3] = 5;
  band[812] = band[813] = band[814] = band[815] = band[816] = band[817] = band[818] = 0;
  table = BuildPeakTable(band, FMin, FMax, FStep, 300, noise);
  EXPECT_DOUBLE_EQ(table[0][0], FMin + 3 * FStep);
  EXPECT_DOUBLE_EQ(table[0][2], (5 - 1 + 1) * FStep);  // entries 1 .. 5
  EXPECT_DOUBLE_EQ(table[1][0], FMin + 812 * FStep);
  EXPECT_DOUBLE_EQ(table[1][2], (815 - 811 + 1) * FStep);  // entries 811 .. 815
}

TEST_F(QvtEchoDetector, EchoGivesOneRecordAndTheCounts) {
  const TDateTime start = Host.Now + 2 * 1.024 * Second;  // noise, candidate, confirmation
  Echo(4);
  ASSERT_EQ(Host.Records.size(), 1u);
  const TDetectionRecord& r = Host.Records[0];
  EXPECT_EQ(r.Buffers, 3);  // the candidate's buffer is not counted
  EXPECT_DOUBLE_EQ(r.Start, start);
  EXPECT_DOUBLE_EQ(r.Stop, start + 3 * 1.024 * Second);
  EXPECT_DOUBLE_EQ(r.PeakFrequency, FMin + 409 * FStep);
  EXPECT_NEAR(r.PeakSN, 20 + 22549.0 / 738, 1e-9);  // over the ending buffer's noise level
  // 101 raised entries lift the noise level above the even background entries: the walk ends on
  // the entries next to the tent, 103 entries in all.
  EXPECT_DOUBLE_EQ(r.PeakWidth, 103 * FStep);
  EXPECT_EQ(Host.Lines[0], "2031-03-09 07:05:32\t  3.07\t699.9\t 50.6\t25.1\r\n");
  EXPECT_EQ(Host.Shown.size(), 1u);
  ASSERT_EQ(Host.Pings.size(), 1u);
  EXPECT_DOUBLE_EQ(Host.Pings[0], start);
  EXPECT_EQ(Period.CurrentMeteorCounter, 1);
  EXPECT_EQ(Period.DailyMeteorCountArray[7], 1);
  EXPECT_EQ(Host.BurstStarts, 0);  // three buffers are too short for the burst picture
  EXPECT_FALSE(Detector.Alert2);
  EXPECT_FALSE(Detector.PreAlert2);
  EXPECT_EQ(Detector.Meteorduration2, 0);
}

TEST_F(QvtEchoDetector, AlertMarksTheNewColumn) {
  Feed(Background());
  Feed(WithTent(Background(), 409));
  EXPECT_EQ(Image.pixel(586, 0), qRgb(1, 2, 3));  // a candidate is not marked
  Feed(WithTent(Background(), 409));
  for (int y = 0; y <= 5; ++y) EXPECT_EQ(Image.pixel(586, y), qRgb(0, 255, 0)) << y;
  EXPECT_EQ(Image.pixel(586, 6), qRgb(1, 2, 3));
  EXPECT_EQ(Image.pixel(585, 0), qRgb(1, 2, 3));
}

TEST_F(QvtEchoDetector, NoCandidateWithoutAPreviousBandOrWithoutARise) {
  Feed(WithTent(Background(), 409));  // the first buffer after a start: the previous band is 0
  EXPECT_FALSE(Detector.PreAlert2);
  for (int i = 0; i < 5; ++i) {  // a steady carrier
    Feed(WithTent(Background(), 409));
    EXPECT_FALSE(Detector.PreAlert2) << i;
    EXPECT_FALSE(Detector.Alert2) << i;
  }
  // A steady carrier at the top of the band: beyond the band's last entry nothing of the previous
  // band is compared, so it raises no candidate either.
  Detector.ClearPreviousBand();  // as at a restart
  Feed(WithTent(Background(), 814, 105));
  for (int i = 0; i < 3; ++i) {
    Feed(WithTent(Background(), 814, 105));
    EXPECT_GT(Peaks[0][2], 20);  // wide enough to be a candidate
    EXPECT_FALSE(Detector.PreAlert2) << i;
    EXPECT_FALSE(Detector.Alert2) << i;
  }
  EXPECT_TRUE(Host.Records.empty());
}

TEST_F(QvtEchoDetector, ConfirmationWithinTwoHertz) {
  struct Case {
    int Shift;  // entries between the candidate and the next buffer's peak
    bool Confirmed;
  };
  for (const Case c : {Case{8, true}, Case{-8, true}, Case{9, false}, Case{-9, false}}) {
    TRecordingHost host;
    TEchoDetector detector(host, Period, Image);
    double noise;
    PeaksArrayType peaks;
    detector.CalculatePowerMetrics2(Background(), FMin, FMax, FStep, noise, peaks);
    detector.CalculatePowerMetrics2(WithTent(Background(), 409), FMin, FMax, FStep, noise, peaks);
    ASSERT_TRUE(detector.PreAlert2);
    EXPECT_DOUBLE_EQ(detector.PAFreq2, FMin + 409 * FStep);
    detector.CalculatePowerMetrics2(WithTent(Background(), 409 + c.Shift), FMin, FMax, FStep, noise,
                                    peaks);
    EXPECT_EQ(detector.Alert2, c.Confirmed) << c.Shift;
    EXPECT_EQ(host.Pings.size(), c.Confirmed ? 1u : 0u) << c.Shift;
  }
}

TEST_F(QvtEchoDetector, LongEchoArmsTheBurstPictureOnce) {
  Echo(6);  // candidate and five: too short
  EXPECT_EQ(Host.BurstStarts, 0);
  Echo(7);  // candidate and six buffers: 6.14 s
  ASSERT_EQ(Host.BurstStarts, 1);
  EXPECT_EQ(Host.Lines[1].substr(19), "\t  6.14\t699.9\t 50.6\t25.1\r\n");
  EXPECT_DOUBLE_EQ(Detector.Last_Burst_FPeak2, FMin + 409 * FStep);
  EXPECT_EQ(Detector.Last_Burst_StartDateTimestr2, Host.Lines[1].substr(0, 19));
  EXPECT_EQ(Detector.Last_Burst_StoNStr2, "20.0");  // the peak level itself
  EXPECT_EQ(Detector.Last_Burst_DurationStr2, " 6.1");
  Host.BurstOn = true;  // its picture is still pending: a second long echo changes nothing
  Echo(9, 300);
  EXPECT_EQ(Host.BurstStarts, 1);
  EXPECT_DOUBLE_EQ(Detector.Last_Burst_FPeak2, FMin + 409 * FStep);
  EXPECT_EQ(Host.Records.size(), 3u);
  EXPECT_EQ(Period.CurrentMeteorCounter, 3);
}

TEST_F(QvtEchoDetector, DebugTableFillsOnceThenArchives) {
  Detector.DebugMaxLines = 5;
  for (int i = 0; i < 8; ++i) Feed(Background());
  EXPECT_EQ(Host.DebugRows.size(), 4u);
  EXPECT_EQ(Host.Archives, 1);
  EXPECT_EQ(Detector.LineCounter, 5);
  EXPECT_EQ(Host.DebugRows[0].substr(0, 20), "2031-03-09 07:05:30\t");
  EXPECT_EQ(Host.DebugRows[0].substr(Host.DebugRows[0].size() - 13), "FALSE\tFALSE\r\n");
}

TEST_F(QvtEchoDetector, ProcessingViewRequestIsPassedOnOnce) {
  Detector.ViewProcessing = true;
  Feed(Background());
  Feed(Background());
  EXPECT_EQ(Host.ProcessingViews, 1);
  EXPECT_FALSE(Detector.ViewProcessing);
}

TEST_F(QvtEchoDetector, SensitivitySetsTheWidthThresholds) {
  // At sensitivity 100 every positive width passes; at 0 a candidate needs more than 40 Hz.
  Detector.SensitivityPosition = 0;
  Detector.InterPeaksMin = 40;
  Echo(4);
  EXPECT_TRUE(Host.Records.empty());
  Detector.SensitivityPosition = 100;
  Detector.InterPeaksMin = 0;
  Echo(4);
  EXPECT_EQ(Host.Records.size(), 1u);
}

TEST_F(QvtEchoDetector, BandUnderFiveEntriesEndsTheDetection) {
  const std::vector<double> band(4, 1.0);
  EXPECT_THROW(Detector.CalculatePowerMetrics2(band, FMin, FMax, FStep, AveragePower, Peaks),
               std::out_of_range);
}

}  // namespace
}  // namespace qvt
