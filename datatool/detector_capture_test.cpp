// The detector's spectrogram counted by the data tool: a receiver's noise with echoes, made by
// sox, goes through the detector's own buffer pipeline into its spectrogram picture; the
// spectrogram is laid into a capture of the detector's capture geometry, written as JPEG by
// cjpeg at the detector's quality, and the capture is counted as a "QVT.jpg" picture.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "buffer_pipeline.h"
#include "datatool/picture_counting.h"
#include "datatool/test_support.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"
#include "sox_signal.h"

namespace varigon {
namespace {

using platform::files::TempFolder;

constexpr int kRate = 4000;

struct Burst {
  double start;    // s from the beginning of the recording
  double seconds;  // its length
};

std::vector<int16_t> samples(const std::vector<uint8_t>& raw) {
  std::vector<int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);
  return out;
}

// Noise with 700 Hz echoes, each a strong tone over a weaker spread of +-10 Hz.
std::vector<uint8_t> echo_recording(double seconds, const std::vector<Burst>& bursts) {
  using platform::testing::SoxRaw;
  std::vector<int32_t> mix;
  for (int16_t s : samples(SoxRaw("synth " + std::to_string(seconds) + " whitenoise vol 0.005")))
    mix.push_back(s);
  for (const Burst& b : bursts) {
    // Faded in and out as a trail's reflection rises and falls, without a click over all
    // frequencies.
    std::string fade = " fade t 0.5 " + std::to_string(b.seconds) + " 0.5";
    auto tone = samples(SoxRaw("synth " + std::to_string(b.seconds) + " sine 700 vol 0.3" + fade));
    auto spread = samples(
        SoxRaw("synth " + std::to_string(b.seconds) + " whitenoise sinc 690-710 vol 0.5" + fade));
    auto first = static_cast<size_t>(b.start * kRate);
    for (size_t i = 0; i < tone.size() && first + i < mix.size(); ++i)
      mix[first + i] += tone[i] + spread[i];
  }
  std::vector<uint8_t> raw(mix.size() * 2);
  for (size_t i = 0; i < mix.size(); ++i) {
    auto s = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
    raw[2 * i] = static_cast<uint8_t>(s & 0xFF);
    raw[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
  }
  return raw;
}

// The detector's clock moves one buffer on per pass.
struct Host : qvt::TDetectorHost {
  qvt::TDateTime now = qvt::EncodeDateTime(2031, 3, 9, 7, 0, 0);
  qvt::TDateTime GetUTCTime() override { return now; }
};

// The capture as the detector lays it out: the spectrogram (587 x 300) at (7, 33) of the
// 646 x 361 rectangle, so the data tool's box (8, 34)-(593, 289) lies on it.
QImage capture_of(const QImage& spectrogram) {
  QImage capture(646, 361, QImage::Format_RGB32);
  capture.fill(Qt::black);
  for (int y = 0; y < spectrogram.height(); ++y)
    for (int x = 0; x < spectrogram.width(); ++x)
      capture.setPixel(7 + x, 33 + y, spectrogram.pixel(x, y));
  return capture;
}

TEST(VarigonDetectorCapture, EchoesOfTheDetectorsSpectrogramAreCounted) {
  testing::ensure_application();
  // Four echoes of 3, 6, 2 and 10 s within the ten minutes the spectrogram holds.
  const std::vector<Burst> bursts = {{60, 3}, {200, 6}, {400, 2}, {500, 10}};
  const std::vector<uint8_t> recording = echo_recording(602, bursts);
  Host host;
  qvt::TBufferPipeline pipeline(host);
  pipeline.InitBuffers();
  pipeline.DataDateTime = host.now;
  pipeline.Period.CurrentYear = 2031;
  pipeline.Period.CurrentMonth = 3;
  pipeline.Period.CurrentDay = 9;
  pipeline.Period.CurrentHour = 7;
  const int32_t buffer_bytes = qvt::TBufferPipeline::BufferSamples * 2;
  for (int pass = 0; pass < qvt::TBufferPipeline::Image2Width; ++pass) {
    int32_t size = buffer_bytes;
    pipeline.AudioIn1BufferFilled(recording.data() + static_cast<size_t>(pass) * buffer_bytes,
                                  size);
    host.now += 1.024 / 86400;
  }
  EXPECT_EQ(pipeline.Period.CurrentMeteorCounter, 4) << "the detector itself saw the four echoes";

  TempFolder images;
  std::string ppm = images.file("capture.ppm");
  capture_of(pipeline.Image2).save(QString::fromStdString(ppm), "PPM");
  std::string jpeg = images.file("203103090710QVT.jpg");
  ASSERT_EQ(std::system(("cjpeg -quality 90 '" + ppm + "' > '" + jpeg + "'").c_str()), 0);
  PictureCounting counting;
  CountSettings settings;
  settings.echo_height = 12;
  CountedPicture counted = counting.count(jpeg, {".jpg", "QVT"}, settings, nullptr, false);
  EXPECT_EQ(counted.count, 4);
}

}  // namespace
}  // namespace varigon
