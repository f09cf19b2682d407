// The recorder and the pipeline together, as the detector runs them: sox-made audio goes through
// ALSA (a file PCM of the test's own), the recorder's capture thread and the Qt event loop into
// the pass, and comes out as detection records.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "alsa_file_pcm.h"
#include "audio_io.h"
#include "buffer_pipeline.h"
#include "echo_recording.h"
#include "event_wait.h"

namespace qvt {
namespace {

constexpr int Rate = 4000;
constexpr int32_t BufferBytes = 8192;
constexpr double BufferSeconds = 1.024;

using testing::EchoRecording;
using testing::TBurst;

// The detector's clock runs one buffer on per pass; every record is kept.
struct TRecordingHost : TDetectorHost {
  TDateTime Now = EncodeDateTime(2031, 3, 9, 7, 5, 0);
  std::vector<TDetectionRecord> Records;
  std::vector<std::string> Lines;
  std::vector<std::string> Failures;
  TDateTime GetUTCTime() override { return Now; }
  void WriteDetectionRecord(const TDetectionRecord& Record, const std::string& Line) override {
    Records.push_back(Record);
    Lines.push_back(Line);
  }
  void PassFailed(const std::string& Reason) override { Failures.push_back(Reason); }
};

TEST(QvtEndToEnd, EchoesThroughTheRecorderGiveOneRecordEach) {
  platform::testing::EnsureApplication();
  const std::vector<TBurst> bursts = {{10.24, 3}, {22.528, 6}, {38.912, 10}};
  const auto recording = EchoRecording(60, bursts);
  const int passes = static_cast<int>(recording.size() / BufferBytes);
  platform::testing::TAlsaFilePcm pcm(recording);

  TRecordingHost host;
  const TDateTime begin = host.Now;
  TBufferPipeline pipeline(host);
  pipeline.Period.CurrentYear = 2031;
  pipeline.Period.CurrentMonth = 3;
  pipeline.Period.CurrentDay = 9;
  pipeline.Period.CurrentHour = 7;
  platform::TAudioIn in;  // set up as the detector sets it up
  in.SetNumBuffers(4);
  in.SetBufferSize(TBufferPipeline::AudioInBufferSize / 4);
  in.SetWaveDevice(0);
  in.SetFrameRate(Rate);
  in.SetStereo(false);
  in.SetBits(16);
  int done = 0;
  std::vector<uint8_t> delivered;
  in.OnBufferFilled = [&](uint8_t* Buffer, int32_t& Size) {
    if (done < passes) {
      delivered.insert(delivered.end(), Buffer, Buffer + Size);
      pipeline.AudioIn1BufferFilled(Buffer, Size);
      host.Now += BufferSeconds / 86400;
      ++done;
    }
    return true;
  };
  ASSERT_TRUE(in.Start()) << in.ErrorMessage;
  ASSERT_TRUE(platform::testing::RunEventsUntil([&] { return done == passes; }, 60000));
  in.StopAtOnce();

  EXPECT_TRUE(std::equal(delivered.begin(), delivered.end(), recording.begin()));
  EXPECT_TRUE(host.Failures.empty());
  ASSERT_EQ(host.Records.size(), bursts.size());
  EXPECT_EQ(pipeline.Period.CurrentMeteorCounter, 3);
  EXPECT_EQ(pipeline.Period.DailyMeteorCountArray[7], 3);
  // A detection stands as long as the echo is in one of the 4.096 s analysis windows, less the
  // candidate's buffer and the windows where too little of it is: the echo's length plus at most
  // two buffers, the same overhang for every echo to within one buffer.
  std::vector<double> overhang;
  const std::regex line(R"(2031-03-09 07:0\d:\d\d\t[ \d]{2}\d\.\d\d\t699\.9)"
                        R"(\t[ \d]{2}\d\.\d\t[ \d]\d\.\d\r\n)");
  for (size_t i = 0; i < bursts.size(); ++i) {
    const TDetectionRecord& r = host.Records[i];
    SCOPED_TRACE("echo " + std::to_string(i) + ": " + host.Lines[i]);
    EXPECT_TRUE(std::regex_match(host.Lines[i], line));
    const double startSeconds = (r.Start - begin) * 86400;
    EXPECT_GE(startSeconds, bursts[i].Start);
    EXPECT_LE(startSeconds, bursts[i].Start + 3 * BufferSeconds);
    EXPECT_GT(r.DurationSeconds, bursts[i].Seconds);
    EXPECT_LE(r.DurationSeconds, bursts[i].Seconds + 2 * BufferSeconds);
    EXPECT_GT(r.PeakSN, 20);
    overhang.push_back(r.DurationSeconds - bursts[i].Seconds);
  }
  const auto [least, most] = std::minmax_element(overhang.begin(), overhang.end());
  EXPECT_LE(*most - *least, BufferSeconds);
}

}  // namespace
}  // namespace qvt
