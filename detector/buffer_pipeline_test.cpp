#include "buffer_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sox_signal.h"

namespace qvt {
namespace {

constexpr int32_t BufferBytes = 8192;

struct TPassHost : TDetectorHost {
  TDateTime Now = EncodeDateTime(2031, 3, 9, 7, 59, 58);
  TBufferPipeline* Pipeline = nullptr;
  std::vector<std::string> Calls;
  std::vector<std::string> Failures;
  int MinuteMarks = 0;
  bool MoveAll = true;  // false: each rollover moves only its own field on

  TDateTime GetUTCTime() override { return Now; }
  void RearmWatchdog() override { Calls.push_back("watchdog"); }
  // As the rollovers do: the period moves on to the buffer's time.
  void MoveOn(const char* Name) {
    Calls.push_back(Name);
    const TDateTimeParts p = DecodeDateTime(Pipeline->DataDateTime);
    const std::string name = Name;
    TPeriodFields& period = Pipeline->Period;
    if (MoveAll || name == "year") period.CurrentYear = static_cast<uint16_t>(p.Year);
    if (MoveAll || name == "month") period.CurrentMonth = static_cast<uint16_t>(p.Month);
    if (MoveAll || name == "day") period.CurrentDay = static_cast<uint16_t>(p.Day);
    if (MoveAll || name == "hour") period.CurrentHour = static_cast<uint16_t>(p.Hour);
  }
  void ANewYearHasBegun() override { MoveOn(Pipeline->Period.NewYear ? "year" : "year?"); }
  void ANewMonthHasBegun() override { MoveOn(Pipeline->Period.NewMonth ? "month" : "month?"); }
  void ANewDayHasBegun() override { MoveOn(Pipeline->Period.Newday ? "day" : "day?"); }
  void ANewHourHasBegun() override { MoveOn(Pipeline->Period.NewHour ? "hour" : "hour?"); }
  void DrawVerticalLineAndTime() override { ++MinuteMarks; }
  void PassFailed(const std::string& Reason) override { Failures.push_back(Reason); }
};

class QvtBufferPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.Pipeline = &Pipeline;
    Pipeline.DataDateTime = Host.Now;
    Host.MoveOn("start");
    Host.Calls.clear();
  }
  bool Pass(const uint8_t* Buffer, int32_t Size = BufferBytes) {
    const bool result = Pipeline.AudioIn1BufferFilled(Buffer, Size);
    Host.Now += 1.024 / 86400;
    return result;
  }
  TPassHost Host;
  TBufferPipeline Pipeline{Host};
};

TEST_F(QvtBufferPipeline, ToneOf700HzPeaksAtBin2867) {
  const auto tone = platform::testing::SoxRaw("synth 4.096 sine 700 vol 0.5");
  ASSERT_EQ(tone.size(), 4u * BufferBytes);
  for (int b = 0; b < 4; ++b) EXPECT_TRUE(Pass(tone.data() + b * BufferBytes));
  const auto& power = Pipeline.PowerSpectrum;
  EXPECT_EQ(std::max_element(power.begin(), power.end()) - power.begin(), 2867);
  const auto& band = Pipeline.Selected_Spectrum;
  ASSERT_EQ(band.size(), 819u);
  const long entry = std::max_element(band.begin(), band.end()) - band.begin();
  EXPECT_EQ(entry, 409);
  EXPECT_DOUBLE_EQ(Pipeline.StartFrequency + entry * Pipeline.SpectrumResol, 699.853515625);
  EXPECT_DOUBLE_EQ(Pipeline.Last_PeaksDataArray[0][0], 699.853515625);
  EXPECT_TRUE(Host.Failures.empty());
  // A full-scale-ish tone stands far above the rest of the band.
  EXPECT_GT(band[409] - Pipeline.AveragePower, 60);
}

TEST_F(QvtBufferPipeline, WindowSlidesByOneBufferAndStartsFromZeros) {
  std::vector<uint8_t> buffer(BufferBytes);
  for (int i = 0; i < 4096; ++i) {
    const auto sample = static_cast<int16_t>(i - 2048);
    buffer[2 * i] = static_cast<uint8_t>(sample & 0xFF);
    buffer[2 * i + 1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
  }
  Pass(buffer.data());
  const auto& window = Pipeline.TimeBufferInt;
  EXPECT_TRUE(
      std::all_of(window.begin(), window.begin() + 12288, [](int32_t s) { return s == 0; }));
  EXPECT_EQ(window[12288], -2048);
  EXPECT_EQ(window[16383], 2047);
  Pass(buffer.data());
  EXPECT_EQ(window[8192], -2048);
  EXPECT_EQ(window[12287], 2047);
  EXPECT_EQ(window[12288], -2048);
  // A short buffer leaves the rest of the new quarter at zero.
  int32_t half = BufferBytes / 2;
  Pipeline.AudioIn1BufferFilled(buffer.data(), half);
  EXPECT_EQ(window[12288 + 2047], -1);
  EXPECT_EQ(window[12288 + 2048], 0);
  EXPECT_EQ(window[16383], 0);
}

TEST_F(QvtBufferPipeline, EveryPassAddsOneSpectrogramColumn) {
  const auto noise = platform::testing::SoxRaw("synth 2.048 whitenoise vol 0.3");
  Pass(noise.data());
  const QRgb firstColumn = Pipeline.Image2.pixel(586, 150);
  EXPECT_NE(firstColumn, qRgb(240, 240, 240));
  EXPECT_EQ(Pipeline.Image2.pixel(585, 150), qRgb(240, 240, 240));
  EXPECT_EQ(Host.MinuteMarks, 300);  // one after every painted row
  Pass(noise.data() + BufferBytes);
  EXPECT_EQ(Pipeline.Image2.pixel(585, 150), firstColumn);
  EXPECT_EQ(Pipeline.PixelHeightR, 1.0);
}

TEST_F(QvtBufferPipeline, FailedPassEndsSilentlyAndTheNextRunsInFull) {
  const auto noise = platform::testing::SoxRaw("synth 3.072 whitenoise vol 0.3");
  // More samples than the window's step: the pass ends after filling the new quarter.
  std::vector<uint8_t> longer(noise.begin(), noise.begin() + BufferBytes + 2);
  EXPECT_TRUE(Pass(longer.data(), static_cast<int32_t>(longer.size())));
  ASSERT_EQ(Host.Failures.size(), 1u);
  EXPECT_EQ(Pipeline.Image2.pixel(586, 150), qRgb(240, 240, 240));  // no column painted
  EXPECT_EQ(Pipeline.Detector.LineCounter, 0);                      // no detection ran
  EXPECT_TRUE(Pass(noise.data() + BufferBytes));
  EXPECT_EQ(Host.Failures.size(), 1u);
  EXPECT_EQ(Pipeline.Detector.LineCounter, 1);
  // A band outside the spectrum, reversed, or of no width.
  for (const auto& band : {std::pair{600, 2100}, std::pair{800, 600}, std::pair{700, 700}}) {
    Pipeline.SetBand(band.first, band.second);
    EXPECT_TRUE(Pass(noise.data() + 2 * BufferBytes));
  }
  EXPECT_EQ(Host.Failures.size(), 4u);
  EXPECT_EQ(Pipeline.Detector.LineCounter, 1);
}

// Digital silence has bins of no power at all: they count as -300 dB and the pass goes through.
TEST_F(QvtBufferPipeline, SilenceIsProcessed) {
  const std::vector<uint8_t> silence(BufferBytes, 0);
  EXPECT_TRUE(Pass(silence.data()));
  EXPECT_TRUE(Host.Failures.empty());
  EXPECT_DOUBLE_EQ(Pipeline.PowerSpectrum[2867], -300.0);
  EXPECT_DOUBLE_EQ(Pipeline.AveragePower, -300.0);
  EXPECT_EQ(Pipeline.Detector.LineCounter, 1);
}

TEST_F(QvtBufferPipeline, RolloversInOrderOncePerPeriod) {
  const std::vector<uint8_t> silence(BufferBytes, 0);
  Pass(silence.data());  // 07:59:58
  Pass(silence.data());  // 07:59:59
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"watchdog", "watchdog"}));
  Host.Calls.clear();
  Pass(silence.data());  // 08:00:00: the hour only
  Pass(silence.data());
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"watchdog", "hour", "watchdog"}));
  // The year's rollover moves the whole period on: the later comparisons find no difference.
  Host.Calls.clear();
  Host.Now = EncodeDateTime(2032, 1, 1, 0, 0, 1);
  Pipeline.Period.CurrentHour = 0;
  Pass(silence.data());
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"watchdog", "year"}));
  EXPECT_FALSE(Pipeline.Period.NewMonth);  // its flag was never set
  // Every comparison that still differs gets its rollover, year first, hour last.
  Host.Calls.clear();
  Host.MoveAll = false;
  Host.Now = EncodeDateTime(2033, 2, 3, 4, 0, 0);
  Pass(silence.data());
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"watchdog", "year", "month", "day", "hour"}));
}

}  // namespace
}  // namespace qvt
