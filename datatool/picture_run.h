// A long run of picture counting (the catch-up of a live start, the archive run, the autorun
// run) in a thread of its own, so the window stays responsive. Every result is handed back
// through `post`, which runs it in the caller's thread, in order; the caller changes the month
// table there, so the table stays the GUI thread's alone.
#pragma once

#include <QImage>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "datatool/picture_counting.h"

namespace varigon {

struct RunItem {
  std::string path;   // the picture looked for
  ClockReading time;  // its minute: the day log's date and the target cell (day, hour)
};

struct RunEvents {
  // A picture was counted; its view only now and then (at most ten a second), else null.
  std::function<void(const RunItem&, int count, const QImage& view)> counted;
  std::function<void(const RunItem&)> day_started;  // the first name looked for of each day
  std::function<void(const RunItem&, const std::string& why)> failed;  // a picture was skipped
  std::function<void(bool cancelled, const QImage& last_view)> finished;
};

class PictureRun {
 public:
  using Post = std::function<void(std::function<void()>)>;

  PictureRun(PictureCounting& counting, Post post);
  // Cuts a run short and joins its thread; results not yet delivered are dropped.
  ~PictureRun();
  PictureRun(const PictureRun&) = delete;
  PictureRun& operator=(const PictureRun&) = delete;

  // Counts, in order, the items whose picture exists; false (nothing started) while a run is
  // going. A picture that fails to decode is reported and skipped.
  bool start(std::vector<RunItem> items, PictureKind kind, CountSettings settings,
             bool marked_copies, RunEvents events);

  // Ends the run after the picture being counted; `finished` says it was cancelled.
  void cancel() { cancel_ = true; }

  // True from start until `finished` has been delivered.
  bool running() const { return running_; }

 private:
  void run(std::vector<RunItem> items, PictureKind kind, CountSettings settings, bool marked_copies,
           RunEvents events);

  PictureCounting& counting_;
  Post post_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> closing_{false};  // the owner is going: nothing more is posted
  bool running_ = false;
  std::thread thread_;
};

}  // namespace varigon
