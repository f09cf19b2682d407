/*
 * Merges a source's counts into the month table in the shared ToolState, then has MonthWork write
 * it and Transfers send it. start() does this once and seeds the minute and hour marks; after that
 * tick() drives everything, in the order month change, waiting saves, upload, refresh. A failed
 * save is remembered as a bit in unsaved_ and tried again, while other failing steps of a tick go
 * through guarded(), which reports them and lets the tick go on.
 */
#include "datatool/count_live.h"

#include <exception>
#include <filesystem>

#include "datatool/color_ini.h"
#include "datatool/count_sources.h"
#include "datatool/folders.h"
#include "datatool/month_count_file.h"
#include "datatool/month_operations.h"
#include "datatool/observer_ini.h"
#include "datatool/process_ini.h"
#include "platform/process/system_name.h"

namespace varigon {
namespace {

// True in minutes 1, 11, 21, 31, 41 and 51.
bool refresh_minute(int minute) { return minute % 10 == 1; }

}  // namespace

std::string client_appli_of(CountSource source) {
  switch (source) {
    case CountSource::MonthFile:
      return "ZAVL FILE";
    case CountSource::CountExport:
      return "Audalyx";
    case CountSource::DetectorFile:
      break;
  }
  return "Kovantis (QVT) file";
}

std::string process_of(CountSource source) {
  switch (source) {
    case CountSource::MonthFile:
      return "ZAVL FILE";
    case CountSource::CountExport:
      return "Audalyx";
    case CountSource::DetectorFile:
      break;
  }
  return "QVT File";
}

// March 2031 gives ZAVL-203103.dat.
std::string count_export_name(const ClockReading& now) {
  return "ZAVL-" + now.yyyy() + now.mm() + ".dat";
}

// The state, work and transfers are held by reference and must outlive this object. The account is
// a function, asked anew for each upload job, so a changed account counts from the next job on.
CountLive::CountLive(ToolState& state, MonthWork& work, Transfers& transfers,
                     std::function<FtpAccount()> account, CountLiveEvents events)
    : state_(state),
      work_(work),
      transfers_(transfers),
      account_(std::move(account)),
      events_(std::move(events)) {}

Lines CountLive::start(CountSource source, const std::string& source_path) {
  // Set again only once the source has been read, so a read that throws leaves the mode not
  // running.
  running_ = false;
  source_ = source;
  finished_.reset();
  // With no bits left from an earlier run, the first failure of this start is reported even if its
  // cause is the same as before.
  unsaved_ = 0;
  state_.live = true;
  state_.color.os = platform::process::system_name();
  state_.color.client_appli = client_appli_of(source);
  state_.observer.observing_method = client_appli_of(source);
  state_.process.process = process_of(source);
  // Only the folder is kept: later refreshes build the file name themselves in source_path_of().
  state_.color.source_folder = std::filesystem::path(source_path).parent_path().string();
  state_.color.distant = true;
  transfers_.reset_shown_counters();
  Lines faults;
  if (auto fault = save(kSettings)) faults.push_back(*fault);

  state_.clock = read_clock(work_.clock());
  // Both marks start at the current time, so the first tick is not taken for a new hour or a new
  // minute.
  last_hour_ = state_.clock.hour;
  retry_minute_ = state_.clock.minute;
  // The detector's start serves the refresh minute it falls in; the others refresh in it.
  refresh_latch_ = source == CountSource::DetectorFile;
  if (source == CountSource::MonthFile) {
    auto month = month_year_from_path(source_path);
    state_.month_ready = true;
    state_.table.clear();
    // Both stay 0 when the path names no month.
    state_.chosen_month = state_.chosen_year = 0;
    if (month) std::tie(state_.chosen_month, state_.chosen_year) = *month;
    work_.read(source_path);
    running_ = month && month->first == state_.clock.month && month->second == state_.clock.year;
    if (running_) state_.live_month = state_.clock.month;
    if (auto fault = save(kPictures)) faults.push_back(*fault);
  } else {
    state_.chosen_month = state_.clock.month;
    state_.chosen_year = state_.clock.year;
    state_.live_month = state_.clock.month;
    // The month's own file holds the counts known so far; the source's lines go over them.
    std::string month_file = month_count_path(state_, state_.clock.month, state_.clock.year);
    // Looked up before the save below, which may create the file.
    bool known = std::filesystem::exists(month_file);
    state_.table = MonthTable::no_data();
    if (known) say_all(work_.read(month_file));
    state_.month_ready = true;
    bool taken = take_source(source_path, state_.clock.year, state_.clock.month, state_.table);
    // An existing month file is rewritten only when the source gave counts. With a busy source and
    // no file yet, the empty table is saved, so that the month has a file.
    if (auto fault = save(taken || !known ? kMonth : kPictures)) faults.push_back(*fault);
    running_ = true;
  }
  if (events_.table_changed) events_.table_changed();
  return faults;
}

// The three files share the one kSettings bit, so a failure in any of them makes the next try
// write all three again.
void CountLive::save_settings_files() {
  save_process_ini(state_.color.tool_folder, state_.process);
  save_color_ini(state_.color);
  save_observer_ini(state_.color.tool_folder, state_.observer, state_.color.client_appli,
                    state_.color.os);
}

std::optional<std::string> CountLive::save(unsigned what) {
  try {
    if (what & kSettings) save_settings_files();
    if (what & kMonth) work_.save();
    if (what & kPictures) work_.redraw();
  } catch (const std::exception& error) {
    std::string message = error.what();
    // The cause ends the message; its start may name a temporary file, new at each try.
    size_t colon = message.rfind(": ");
    // "x: y: No space left on device" gives "No space left on device"; a message without a colon
    // is its own cause.
    std::string cause = colon == std::string::npos ? message : message.substr(colon + 2);
    // Must be worked out before unsaved_ and cause_ are updated, or each failure would look like a
    // repeat of itself.
    bool repeated = (unsaved_ & what) == what && cause == cause_;
    unsaved_ |= what;
    cause_ = cause;
    if (repeated) return std::nullopt;
    return message;
  }
  // Read before the bits are cleared, so the "saved now" messages appear only after an earlier
  // failure.
  bool waited = (unsaved_ & what) != 0;
  unsaved_ &= ~what;
  if (waited && (what & kSettings)) say("The settings files are saved now.");
  if (waited && (what & kMonth)) say("The month count file and its pictures are saved now.");
  if (waited && (what & kPictures)) say("The month's upload picture is saved now.");
  return std::nullopt;
}

// A save that failed is tried again once a minute (a full disk, a folder made read-only).
void CountLive::retry_saves(const ClockReading& now) {
  if (unsaved_ == 0 || now.minute == retry_minute_) return;
  retry_minute_ = now.minute;
  // One bit at a time, so one save that still fails does not hold up the others, and each success
  // clears its own bit.
  for (Unsaved what : {kSettings, kMonth, kPictures})
    if (unsaved_ & what)
      if (auto fault = save(what)) say(*fault);
  if (events_.table_changed) events_.table_changed();
}

// Refreshes, retries and new uploads all start from tick(), which returns at once when running_ is
// false. A transfer already under way is not touched here.
void CountLive::stop() {
  running_ = false;
  lamp_ = false;
}

void CountLive::tick() {
  if (!running_) return;
  lamp_ = !lamp_;
  // Copied before the clock is replaced: at a month change this is the last reading of the old
  // month.
  ClockReading previous = state_.clock;
  ClockReading now = read_clock(work_.clock());
  state_.clock = now;
  if (now.month != state_.live_month) guarded([&] { change_month(previous); });
  retry_saves(now);
  upload_step(now);
  // The latch gives one refresh per refresh minute: the first tick in 10:01 sets it, the rest of
  // that minute finds it set, and 10:02 frees it for 10:11.
  if (!refresh_minute(now.minute)) {
    refresh_latch_ = false;
  } else if (!refresh_latch_) {
    // Set before the work, so a refresh that throws waits for the next refresh minute or hour
    // instead of being repeated every second.
    refresh_latch_ = true;
    guarded([&] {
      close_finished_month();
      refresh();
    });
  }
  if (source_ != CountSource::MonthFile && now.hour != last_hour_) {
    // Also set first, for the same reason as the latch.
    last_hour_ = now.hour;
    guarded([&] { refresh(); });
  }
}

// The finished month keeps its file as its last refresh wrote it until its last hour has been
// written by the source: it is written once more and sent at the first refresh minute after.
void CountLive::change_month(const ClockReading& previous) {
  // state_.clock is already in the new month, so the old month and year must come from the
  // previous reading.
  finished_ = FinishedMonth{previous.month, previous.year, previous};
  std::string next = month_count_path(state_, state_.clock.month, state_.clock.year);
  if (source_ == CountSource::MonthFile && std::filesystem::exists(next)) {
    // The file this mode shows is written by others: an existing one is shown, never replaced.
    state_.live_month = state_.clock.month;
    state_.chosen_month = state_.clock.month;
    state_.chosen_year = state_.clock.year;
    say_all(work_.open(next));
  } else {
    work_.new_month();
  }
  if (events_.table_changed) events_.table_changed();
}

void CountLive::close_finished_month() {
  if (!finished_) return;
  FinishedMonth month = *finished_;
  // Cleared before the work, so the month is closed once even if a step below throws.
  finished_.reset();
  std::string path = month_count_path(state_, month.month, month.year);
  bool known = std::filesystem::exists(path);
  // A table of its own, because state_.table already belongs to the new month. The file's counts
  // go in first and the source's lines over them: a file that ends at 22 h gains the 23 h line.
  MonthTable table = MonthTable::no_data();
  if (known) say_all(read_month_count_file(path, table));
  bool from_source = source_ != CountSource::MonthFile;
  bool taken =
      from_source && take_source(source_path_of(month.last_day), month.year, month.month, table);
  // The last argument is true when the source gave counts or when a source mode finds no file for
  // the month; in the month-file mode it is false.
  work_.close_month(table, month.month, month.year, month.last_day,
                    taken || (from_source && !known));
  // upload_step() has already run in this tick, so send_queued() meets this job on a later tick at
  // the earliest.
  if (state_.color.connection != Connection::NoInternet)
    transfers_.queue(month_upload_job(state_, account_(), month.month, month.year));
}

void CountLive::upload_step(const ClockReading& now) {
  transfers_.send_queued(now, state_.color);  // the finished month goes first
  if (!state_.month_ready || !transfers_.scheduled(now, state_.color)) return;
  // A picture that cannot be written now is sent as it stands on disk.
  guarded([&] { work_.save_upload_jpegs(); });
  transfers_.start(month_upload_job(state_, account_(), now.month, now.year));
}

std::string CountLive::source_path_of(const ClockReading& month) const {
  // The detector has one file for all months. The export has one per month, so a finished month
  // must pass its own last reading: March's gives ZAVL-203103.dat even in April.
  if (source_ == CountSource::DetectorFile)
    return in_folder(state_.color.source_folder, "Hourly.dat");
  return in_folder(state_.color.source_folder, count_export_name(month));
}

void CountLive::refresh() {
  const ClockReading& now = state_.clock;
  state_.chosen_month = now.month;
  state_.chosen_year = now.year;
  if (source_ == CountSource::MonthFile) {
    std::string path = month_count_path(state_, now.month, now.year);
    // Without a file the table on show stays as it was.
    if (std::filesystem::exists(path)) say_all(work_.open(path));
  } else if (take_source(source_path_of(now), now.year, now.month, state_.table)) {
    // Reached only when the table took counts, so a busy or empty source leaves the month file
    // alone. If the save fails, the counts stay in state_.table for the next try.
    if (auto fault = save(kMonth)) say(*fault);
  }
  if (events_.table_changed) events_.table_changed();
}

bool CountLive::take_source(const std::string& path, int year, int month, MonthTable& table) {
  SourceReport read = source_ == CountSource::DetectorFile
                          ? read_hourly_dat(path, year, month, table)
                          : read_count_export(path, year, month, table);
  // Refused lines are reported whatever the outcome below; the other lines may still have been
  // taken.
  for (const std::string& refusal : read.refused) say(path + ": " + refusal);
  std::string of_month = zero_padded(month, 2) + "/" + std::to_string(year);
  switch (read.read) {
    case SourceRead::Busy:
      say(path + " is being written; the previous counts are kept until the next refresh.");
      return false;
    case SourceRead::NoLines:
      say(path + " holds no count of " + of_month + "; the month's counts stay as they were.");
      return false;
    case SourceRead::Read:
      break;
  }
  // Lost hours are only reported and the result is still true. A file started again on the 9th,
  // against a table full from the 1st, lacks 8 * 24 = 192 hours.
  if (read.lost_hours > 0)
    say(path + " no longer holds " + std::to_string(read.lost_hours) + " hours of " + of_month +
        " that the month table has; their counts are kept.");
  return true;
}

void CountLive::say(const std::string& message) {
  // The callback may be left empty, and calling an empty std::function would throw.
  if (events_.report) events_.report(message);
}

void CountLive::say_all(const Lines& messages) {
  for (const std::string& message : messages) say(message);
}

// A failed step is reported and the live mode goes on: the next refresh minute or hour tries
// again.
void CountLive::guarded(const std::function<void()>& step) {
  // Only exceptions derived from std::exception stop here; others pass on to the caller of tick().
  try {
    step();
  } catch (const std::exception& error) {
    say(error.what());
  }
}

}  // namespace varigon
