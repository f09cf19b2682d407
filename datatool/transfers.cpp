/*
 * Builds the upload job of a month and the status texts, and sends jobs one at a time through the
 * UploadWorker. Scheduled, outside and queued transfers meet in send(), which marks the transfer
 * as running and submits it; the worker's last callback leads to finished(), which settles
 * counters, latch, queue and texts. The callbacks hold a pointer to the Transfers object, so it
 * must exist as long as the worker may call them.
 */
#include "datatool/transfers.h"

#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "datatool/month_pictures.h"
#include "datatool/text.h"

namespace varigon {

UploadJob month_upload_job(const ToolState& state, const FtpAccount& account, int month, int year) {
  std::string jpeg = month_jpeg_file_name(state.observer.name, month, year);
  std::string zavl = month_count_file_name(state.observer.name, month, year);
  const std::string& tool = state.color.tool_folder;
  return {account,
          {{in_folder(in_folder(tool, "img"), jpeg), jpeg},
           {in_folder(in_folder(tool, "zavl"), zavl), zavl}}};
}

// The numbers are not padded: 9 March 2031, 14:05 gives "2031-3-9@14:5".
std::string last_transfer_text(const ClockReading& when) {
  return "Last Transfer : " + std::to_string(when.year) + "-" + std::to_string(when.month) + "-" +
         std::to_string(when.day) + "@" + std::to_string(when.hour) + ":" +
         std::to_string(when.minute);
}

std::string transfers_done_text(int done) { return "Transfer done : " + std::to_string(done); }

std::string transfers_aborted_text(int aborted) {
  return "Transfer aborted :  : " + std::to_string(aborted);
}

// The order is the reverse of month_upload_job, which puts the picture first and the count file
// second. finished() calls this after each success, so a job needs at least two files; at() throws
// otherwise.
std::string files_uploaded_text(const UploadJob& job) {
  return "Files uploaded on zavl server : " + job.files.at(1).remote_name + " and " +
         job.files.at(0).remote_name;
}

namespace {

std::tuple<int, int, int, int, int> minute_of(const ClockReading& when) {
  return {when.year, when.month, when.day, when.hour, when.minute};
}

}  // namespace

Transfers::Transfers(UploadWorker& worker, Clock clock, TransferEvents events)
    : worker_(worker), clock_(std::move(clock)), events_(std::move(events)) {}

bool Transfers::scheduled(const ClockReading& now, const ColorSettings& settings) {
  // The latch sees every tick, so a re-arm minute counts also while a transfer runs; while one
  // runs, the minute's next attempt is still to come.
  return latch_.upload_now(now, settings, counters_.successful) && !in_progress_;
}

void Transfers::start(UploadJob job, bool scheduled) {
  send(std::move(job), scheduled ? Kind::Scheduled : Kind::Outside);
}

void Transfers::queue(UploadJob job) { queue_.push_back(std::move(job)); }

void Transfers::send_queued(const ClockReading& now, const ColorSettings& settings) {
  if (queue_.empty() || in_progress_ || settings.connection == Connection::NoInternet) return;
  if (queued_failed_last_) {  // the tick after a failure is the scheduled upload's
    queued_failed_last_ = false;
    return;
  }
  // After a failure at 14:05 the front job is tried again during 14:05; from 14:06 on it waits for
  // a minute in which a transfer is due. The job is sent as a copy and stays in the queue until it
  // succeeds.
  if (!queue_failed_in_ || *queue_failed_in_ == minute_of(now) ||
      transfer_due(settings, now.hour, now.minute))
    send(queue_.front(), Kind::Queued);
}

void Transfers::send(UploadJob job, Kind kind) {
  // A job that arrives while another runs is dropped here; only one sent from the queue is still
  // held there.
  if (in_progress_) return;
  // These fields are set before the submit, so a callback finds them ready however soon it comes.
  in_progress_ = true;
  files_sent_ = 0;
  ++attempts_;
  // The job itself is moved to the worker, and finished() still needs its file names.
  UploadJob sent = job;
  worker_.submit(
      std::move(job),
      [this](int files) {
        files_sent_ = files;
        changed();
      },
      [this, sent, kind](const UploadOutcome& outcome) { finished(sent, kind, outcome); });
  changed();
}

void Transfers::finished(const UploadJob& job, Kind kind, const UploadOutcome& outcome) {
  in_progress_ = false;
  files_sent_ = 0;
  queued_failed_last_ = kind == Kind::Queued && !outcome.success;
  ClockReading now = read_clock(clock_);
  if (outcome.success) {
    ++counters_.done;
    ++counters_.successful;
    // scheduled() passes the same count to the latch, so a success outside the schedule tells it
    // the count before and after, for example 4 and 5.
    if (kind != Kind::Scheduled) latch_.keep_armed(counters_.successful - 1, counters_.successful);
    if (kind == Kind::Queued) {
      // The front is still the job that was sent: queue() only appends, and no other transfer can
      // start in between.
      queue_.pop_front();
      queue_failed_in_.reset();
    }
    uploaded_files_ = files_uploaded_text(job);
    // After a failure the status line and the log say that the fault is over.
    if (last_failed_) report("Transfer done", now, uploaded_files_);
  } else {
    ++counters_.aborted;
    last_error_ = outcome.error;
    if (kind == Kind::Queued) queue_failed_in_ = minute_of(now);
    report("Transfer aborted", now, outcome.error);
  }
  // This changes only now because the success branch above needs the result of the transfer
  // before.
  last_failed_ = !outcome.success;
  last_transfer_ = last_transfer_text(now);
  changed();
}

// "Transfer aborted (attempt 3, 00:04:02): " and what happened.
void Transfers::report(const std::string& what, const ClockReading& now,
                       const std::string& text) const {
  // Either event may be left empty, and calling an empty std::function throws.
  if (events_.report)
    events_.report(what + " (attempt " + std::to_string(attempts_) + ", " + now.hh() + ":" +
                   now.mn() + ":" + zero_padded(now.second, 2) + "): " + text);
}

void Transfers::changed() {
  if (events_.changed) events_.changed();
}

// The count of successful uploads is left alone, because the latch is given it at every tick.
void Transfers::reset_shown_counters() {
  counters_.done = 0;
  counters_.aborted = 0;
}

}  // namespace varigon
