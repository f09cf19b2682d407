// The uploads of the month's files: the schedule's latch, the counters and texts of the
// "Internet FTP Transfer" tab, and the worker that sends the files. Used in the GUI thread.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "datatool/clock.h"
#include "datatool/ftp_settings.h"
#include "datatool/tool_state.h"
#include "datatool/upload_schedule.h"
#include "datatool/upload_worker.h"

namespace varigon {

struct TransferCounters {
  int done = 0;        // "Transfer done", since the last live start
  int aborted = 0;     // "Transfer aborted", since the last live start
  int successful = 0;  // since the program start; the upload latch compares with it
};

// The month's upload: its picture, then its count file, under their own names.
UploadJob month_upload_job(const ToolState& state, const FtpAccount& account, int month, int year);

// "Last Transfer : 2021-3-7@0:4": the numbers without leading zeros.
std::string last_transfer_text(const ClockReading& when);
std::string transfers_done_text(int done);
std::string transfers_aborted_text(int aborted);
// "Files uploaded on zavl server : " and the two names.
std::string files_uploaded_text(const UploadJob& job);

struct TransferEvents {
  std::function<void()> changed;                   // after every change that the tab shows
  std::function<void(const std::string&)> report;  // once for each attempt that failed, and
                                                   // for the first that succeeds after one
};

class Transfers {
 public:
  Transfers(UploadWorker& worker, Clock clock, TransferEvents events);

  // The schedule at one tick of a live loop: true when an upload is to start now. An attempt
  // that failed is made again, as a new transfer, at the first tick after it while the
  // scheduled minute lasts.
  bool scheduled(const ClockReading& now, const ColorSettings& settings);

  // Sends `job` in the worker; does nothing while another transfer runs. A transfer outside the
  // schedule (`scheduled` false) leaves the schedule's latch as it was.
  void start(UploadJob job, bool scheduled = true);

  // A transfer outside the schedule that must get through (a finished month's files). It goes
  // when the uploader is free; after a failure it is made again every other tick while the
  // minute of that failure lasts, and then in each upload minute of the schedule, until it
  // succeeds. The ticks between are the scheduled upload's, so one that cannot succeed (its
  // files gone) never keeps the current month from its upload.
  void queue(UploadJob job);
  // At a tick of a live loop, before `scheduled`: starts the first queued transfer when it is
  // due (the scheduled one then waits for it).
  void send_queued(const ClockReading& now, const ColorSettings& settings);
  int queued() const { return static_cast<int>(queue_.size()); }

  bool in_progress() const { return in_progress_; }
  int files_sent() const { return files_sent_; }  // files of the running transfer stored
  const TransferCounters& counters() const { return counters_; }
  const UploadLatch& latch() const { return latch_; }
  const std::string& last_transfer() const { return last_transfer_; }    // "" before the first
  const std::string& last_error() const { return last_error_; }          // of the last aborted one
  const std::string& uploaded_files() const { return uploaded_files_; }  // after a success

  // A live start: "Transfer done" and "Transfer aborted" back to 0.
  void reset_shown_counters();

 private:
  enum class Kind { Scheduled, Outside, Queued };
  using Minute = std::tuple<int, int, int, int, int>;  // year, month, day, hour, minute

  void send(UploadJob job, Kind kind);
  void finished(const UploadJob& job, Kind kind, const UploadOutcome& outcome);
  void changed();
  void report(const std::string& what, const ClockReading& now, const std::string& text) const;

  UploadWorker& worker_;
  Clock clock_;
  TransferEvents events_;
  UploadLatch latch_;
  TransferCounters counters_;
  std::deque<UploadJob> queue_;
  std::optional<Minute> queue_failed_in_;  // the minute the first queued job last failed in
  bool queued_failed_last_ = false;        // the last transfer was a queued one that failed
  bool last_failed_ = false;               // the last transfer failed
  int attempts_ = 0;                       // transfers started since the program start
  bool in_progress_ = false;
  int files_sent_ = 0;
  std::string last_transfer_;
  std::string last_error_;
  std::string uploaded_files_;
};

}  // namespace varigon
