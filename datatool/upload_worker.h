// Runs the uploads in a thread of its own, one after the other, so the window never waits for
// the network. Each outcome is handed back through `post`, which runs it in the caller's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "datatool/ftp_client.h"

namespace varigon {

struct UploadJob {
  FtpAccount account;
  std::vector<UploadFile> files;
};

class UploadWorker {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Done = std::function<void(const UploadOutcome&)>;
  using Progress = std::function<void(int files_done)>;

  explicit UploadWorker(Post post, FtpTimeouts timeouts = {});
  // Drops the jobs not yet begun, cuts the running transfer short and joins the thread.
  ~UploadWorker();
  UploadWorker(const UploadWorker&) = delete;
  UploadWorker& operator=(const UploadWorker&) = delete;

  // Queues a job; `progress` and `done` are posted back in order.
  void submit(UploadJob job, Progress progress, Done done);

 private:
  struct Entry {
    UploadJob job;
    Progress progress;
    Done done;
  };
  void run();

  Post post_;
  FtpTimeouts timeouts_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Entry> queue_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace varigon
