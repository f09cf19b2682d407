#include "datatool/transfers.h"

#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "datatool/month_pictures.h"

namespace varigon {

UploadJob month_upload_job(const ToolState& state, const FtpAccount& account, int month, int year) {
  std::string jpeg = month_jpeg_file_name(state.observer.name, month, year);
  std::string zavl = month_count_file_name(state.observer.name, month, year);
  const std::string& tool = state.color.tool_folder;
  return {account,
          {{in_folder(in_folder(tool, "img"), jpeg), jpeg},
           {in_folder(in_folder(tool, "zavl"), zavl), zavl}}};
}

std::string last_transfer_text(const ClockReading& when) {
  return "Last Transfer : " + std::to_string(when.year) + "-" + std::to_string(when.month) + "-" +
         std::to_string(when.day) + "@" + std::to_string(when.hour) + ":" +
         std::to_string(when.minute);
}

std::string transfers_done_text(int done) { return "Transfer done : " + std::to_string(done); }

std::string transfers_aborted_text(int aborted) {
  return "Transfer aborted :  : " + std::to_string(aborted);
}

std::string files_uploaded_text(const UploadJob& job) {
  return "Files uploaded on zavl server : " + job.files.at(1).remote_name + " and " +
         job.files.at(0).remote_name;
}

Transfers::Transfers(UploadWorker& worker, Clock clock, std::function<void()> changed)
    : worker_(worker), clock_(std::move(clock)), changed_(std::move(changed)) {}

bool Transfers::scheduled(const ClockReading& now, const ColorSettings& settings) {
  // While a transfer runs, the minute's attempt is still to come.
  return !in_progress_ && latch_.upload_now(now, settings, counters_.successful);
}

void Transfers::start(UploadJob job, bool scheduled) {
  if (in_progress_) return;
  in_progress_ = true;
  files_sent_ = 0;
  UploadJob sent = job;
  worker_.submit(
      std::move(job),
      [this](int files) {
        files_sent_ = files;
        if (changed_) changed_();
      },
      [this, sent, scheduled](const UploadOutcome& outcome) {
        finished(sent, scheduled, outcome);
      });
  if (changed_) changed_();
}

void Transfers::finished(const UploadJob& job, bool scheduled, const UploadOutcome& outcome) {
  in_progress_ = false;
  files_sent_ = 0;
  if (outcome.success) {
    ++counters_.done;
    ++counters_.successful;
    if (!scheduled) latch_.keep_armed(counters_.successful - 1, counters_.successful);
    uploaded_files_ = files_uploaded_text(job);
  } else {
    ++counters_.aborted;
    last_error_ = outcome.error;
  }
  last_transfer_ = last_transfer_text(read_clock(clock_));
  if (changed_) changed_();
}

void Transfers::reset_shown_counters() {
  counters_.done = 0;
  counters_.aborted = 0;
}

}  // namespace varigon
