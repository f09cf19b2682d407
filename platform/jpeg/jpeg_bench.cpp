// How fast pictures go to and from JPEG: a detector capture (646 x 361) at the detector's quality,
// and a full-HD screenshot at the analyser's settings.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "platform/jpeg/jpeg_reader.h"
#include "platform/jpeg/jpeg_writer.h"

namespace platform::jpeg {
namespace {

QImage picture_of(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < width; ++x) {
      row[x] =
          qRgb((x * 7 + y * 13) % 256, static_cast<int>(127 + 120 * std::sin(x * 0.05)), y % 256);
    }
  }
  return picture;
}

JpegOptions options_for(int width) {
  return width < 1000 ? JpegOptions{.quality = 90}
                      : JpegOptions{.quality = 90, .optimise_coding = true};
}

void BM_Encode(benchmark::State& state) {
  const QImage picture =
      picture_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const JpegOptions options = options_for(picture.width());
  for (auto _ : state) benchmark::DoNotOptimize(encode(picture, options));
  state.SetItemsProcessed(state.iterations() * picture.width() * picture.height());
}
BENCHMARK(BM_Encode)->Args({646, 361})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  const QImage picture =
      picture_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::string bytes = encode(picture, options_for(picture.width()));
  for (auto _ : state) benchmark::DoNotOptimize(decode(bytes, {.max_pixels = 1LL << 24}));
  state.SetItemsProcessed(state.iterations() * picture.width() * picture.height());
}
BENCHMARK(BM_Decode)->Args({646, 361})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::jpeg
