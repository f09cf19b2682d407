/*
 * Counts a list of pictures in a worker thread and hands day starts, results, failures and the end
 * to the caller as closures through post_. The caller's thread alone touches running_, which is
 * why it is no atomic; the worker reads only the two flags cancel_ and closing_ between its steps.
 */
#include "datatool/picture_run.h"

#include <chrono>
#include <exception>
#include <filesystem>

namespace varigon {

PictureRun::PictureRun(PictureCounting& counting, Post post)
    : counting_(counting), post_(std::move(post)) {}

PictureRun::~PictureRun() {
  // Set before cancel_, otherwise the worker could see the cancellation first and still post its
  // end to an owner that is going.
  closing_ = true;
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

bool PictureRun::start(std::vector<RunItem> items, PictureKind kind, CountSettings settings,
                       bool marked_copies, RunEvents events) {
  if (running_) return false;
  // Assigning to a std::thread that is still joinable would end the program.
  if (thread_.joinable()) thread_.join();  // the last run has delivered its end
  running_ = true;
  cancel_ = false;
  thread_ = std::thread(&PictureRun::run, this, std::move(items), std::move(kind),
                        std::move(settings), marked_copies, std::move(events));
  return true;
}

void PictureRun::run(std::vector<RunItem> items, PictureKind kind, CountSettings settings,
                     bool marked_copies, RunEvents events) {
  using Clock = std::chrono::steady_clock;
  auto post = [this](std::function<void()> call) {
    if (!closing_) post_(std::move(call));
  };
  Clock::time_point last_view{};
  QImage last;
  int day = 0;
  for (const RunItem& item : items) {
    if (cancel_) break;
    if (item.time.day != day) {
      day = item.time.day;
      if (events.day_started) post([events, item] { events.day_started(item); });
    }
    if (!std::filesystem::exists(item.path)) continue;
    try {
      CountedPicture counted =
          counting_.count(item.path, kind, settings, &item.time, marked_copies);
      QImage view;
      if (Clock::now() - last_view >= std::chrono::milliseconds(100)) {
        last_view = Clock::now();
        view = counted.view;
      }
      last = std::move(counted.view);
      post([events, item, count = counted.count, view] { events.counted(item, count, view); });
    } catch (const std::exception& error) {
      std::string why = error.what();
      if (events.failed) post([events, item, why] { events.failed(item, why); });
    }
  }
  bool cancelled = cancel_;
  post([this, events, cancelled, last] {
    // Cleared before finished is called, so that finished may itself start the next run.
    running_ = false;
    if (events.finished) events.finished(cancelled, last);
  });
}

}  // namespace varigon
