/*
 * Feeds queued jobs to a single thread. The mutex guards the queue but is not held during a
 * transfer, so jobs can be submitted while one runs; results leave the thread as posted calls.
 */
#include "datatool/upload_worker.h"

namespace varigon {

UploadWorker::UploadWorker(Post post, FtpTimeouts timeouts)
    : post_(std::move(post)), timeouts_(timeouts), thread_([this] { run(); }) {}

UploadWorker::~UploadWorker() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    // Set under the mutex, so the worker cannot miss it between testing the condition and going to
    // sleep.
    stopping_.store(true, std::memory_order_release);
  }
  wake_.notify_all();
  thread_.join();
}

void UploadWorker::submit(UploadJob job, Progress progress, Done done) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), std::move(progress), std::move(done)});
  }
  wake_.notify_all();
}

void UploadWorker::run() {
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock,
                 [this] { return stopping_.load(std::memory_order_acquire) || !queue_.empty(); });
      if (stopping_.load(std::memory_order_acquire)) return;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    auto progress = [this, &entry](int files_done) {
      // The callback is copied, since the posted call may run after `entry` is gone.
      if (entry.progress) post_([report = entry.progress, files_done] { report(files_done); });
    };
    UploadOutcome outcome =
        ftp_put_files(entry.job.account, entry.job.files, progress, stopping_, timeouts_);
    if (stopping_.load(std::memory_order_acquire)) return;
    post_([done = entry.done, outcome] { done(outcome); });
  }
}

}  // namespace varigon
