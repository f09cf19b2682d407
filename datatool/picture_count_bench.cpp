// How fast the tool counts: one detector capture (646 x 361 JPEG) read and counted, and the
// archive run over a month of captures, one every ten minutes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

#include "datatool/picture_counting.h"
#include "datatool/picture_run.h"
#include "platform/files/temp_folder.h"
#include "platform/jpeg/jpeg_writer.h"

namespace varigon {
namespace {

void ensure_application() {
  if (QGuiApplication::instance()) return;
  // Lets the benchmark run without a display, unless the environment has already chosen a
  // platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps references to argc and argv, so they must live as long as the
  // application; hence the statics.
  static int argc = 1;
  static char name[] = "datatool_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

// A capture with `echoes` bright lines in its box over a dim, uneven background.
void write_capture(const std::string& path, int echoes) {
  QImage picture(646, 361, QImage::Format_RGB32);
  // Red varies from 20 to 49 with the position, so the background is not one flat colour.
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, qRgb(20 + (x * 7 + y * 13) % 30, 10, 40));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  // Each line is 41 pixels high and starts 45 pixels right of and 7 below the one before: with 7
  // echoes the last runs from (330, 132) to (330, 172).
  for (int i = 0; i < echoes; ++i)
    painter.drawLine(60 + 45 * i, 90 + 7 * i, 60 + 45 * i, 130 + 7 * i);
  // Ends the painting before the picture is written, while the painter still exists.
  painter.end();
  platform::jpeg::write_file(path, picture);
}

void BM_CountOneCapture(benchmark::State& state) {
  ensure_application();
  platform::files::TempFolder folder;
  std::string path = folder.file("203103090705QVT.jpg");
  write_capture(path, 7);
  // Made outside the timed loop, so its counter and latch carry over from one iteration to the
  // next.
  PictureCounting counting;
  CountSettings settings;
  for (auto _ : state) {
    // No log date and no marked copy: the time covers reading, counting and marking the view,
    // without writing files.
    CountedPicture counted = counting.count(path, {".jpg", "QVT"}, settings, nullptr, false);
    benchmark::DoNotOptimize(counted.count);
  }
}
BENCHMARK(BM_CountOneCapture)->Unit(benchmark::kMillisecond);

// The posted results of the run, handled in this thread as the window's event loop would.
class Mailbox {
 public:
  void post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    wake_.notify_one();
  }
  // `done` is read without the lock, so it must be set by a posted call, which runs in this
  // thread. A change made elsewhere would not wake the wait. Calls still queued when it turns true
  // are not run.
  void run_until(const bool& done) {
    while (!done) {
      std::unique_lock lock(mutex_);
      // The predicate covers a post that came before the wait as well as spurious wake-ups.
      wake_.wait(lock, [&] { return !calls_.empty(); });
      auto call = std::move(calls_.front());
      calls_.pop_front();
      // Unlocked before the call, so that the call can post again without a deadlock and other
      // threads need not wait for it.
      lock.unlock();
      call();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> calls_;
};

void BM_ArchiveRunOfAMonth(benchmark::State& state) {
  ensure_application();
  platform::files::TempFolder folder;
  std::vector<std::string> variants;
  // Eight pictures with 0 to 7 echoes are drawn once and then copied, which keeps the preparation
  // short.
  for (int echoes = 0; echoes < 8; ++echoes) {
    variants.push_back(folder.file("variant" + std::to_string(echoes) + ".jpeg"));
    write_capture(variants.back(), echoes);
  }
  std::vector<RunItem> items;
  int pictures = 0;
  // One item a minute makes 31 * 24 * 60 = 44,640 items, but only each tenth minute gets a file,
  // 4,464 in all. The run therefore also has to cope with items whose picture does not exist.
  for (int day = 1; day <= 31; ++day)
    for (int hour = 0; hour < 24; ++hour)
      for (int minute = 0; minute < 60; ++minute) {
        char name[32];
        std::snprintf(name, sizeof name, "203103%02d%02d%02dQVT.jpg", day, hour, minute);
        ClockReading t;
        t.year = 2031, t.month = 3, t.day = day, t.hour = hour, t.minute = minute;
        items.push_back({folder.file(name), t});
        if (minute % 10 == 0) {
          std::filesystem::copy_file(variants[pictures++ % variants.size()], folder.file(name));
        }
      }
  PictureCounting counting;
  Mailbox mailbox;
  for (auto _ : state) {
    // The run hands its results to the mailbox, and run_until below executes them in this thread;
    // that is why the plain `done` and `counted` need no lock.
    PictureRun run(counting, [&](std::function<void()> call) { mailbox.post(std::move(call)); });
    bool done = false;
    int counted = 0;
    RunEvents events;
    events.counted = [&](const RunItem&, int, const QImage&) { ++counted; };
    events.finished = [&](bool, const QImage&) { done = true; };
    run.start(items, {".jpg", "QVT"}, CountSettings{}, false, events);
    mailbox.run_until(done);
    state.counters["pictures"] = counted;
  }
}
// One iteration is already a whole month. Real time is measured because this thread waits in the
// mailbox during the run, and its CPU time would miss that.
BENCHMARK(BM_ArchiveRunOfAMonth)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace varigon
