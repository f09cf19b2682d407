/*
 * Adds the counts of pictures named by their minute to the month table, first for past minutes and
 * then as new pictures appear. start and resume_with_run set the mode and tag and hand a list of
 * minutes to a picture run; resume_hrofft_count goes live at once from the month file. running_ is
 * set only after that, and until then tick does nothing. counted_ holds the minutes already added,
 * so that a tick passes over them, and floor_ is the earliest minute a tick may look at.
 */
#include "datatool/image_live.h"

#include <exception>
#include <filesystem>

#include "datatool/color_ini.h"
#include "datatool/hrofft_month_files.h"
#include "datatool/month_count_file.h"
#include "datatool/month_operations.h"
#include "datatool/observer_ini.h"
#include "datatool/picture_reader.h"
#include "datatool/process_ini.h"
#include "datatool/upload_schedule.h"
#include "platform/process/system_name.h"

namespace varigon {
namespace {

// The first minute from `key` on that the series names (HROFFT every tenth minute).
int64_t aligned(int64_t key, int step) { return key + (step - key % 60 % step) % step; }

ClockReading day_start(const ClockReading& now, int day) {
  ClockReading t = now;
  t.day = day;
  t.hour = t.minute = t.second = t.millisecond = 0;
  return t;
}

}  // namespace

ImageLive::ImageLive(ToolState& state, MonthWork& work, Transfers& transfers,
                     std::function<FtpAccount()> account, PictureCounting& counting,
                     PictureRun& run, std::function<CountSettings()> settings,
                     ImageLiveEvents events)
    : state_(state),
      work_(work),
      transfers_(transfers),
      account_(std::move(account)),
      counting_(counting),
      run_(run),
      settings_(std::move(settings)),
      events_(std::move(events)) {}

// Depends on tag_, which set_mode does not set, so each starting method assigns it before the
// first picture is counted.
PictureKind ImageLive::kind() const { return {series_info(series_).extension, tag_}; }

// The mode decides the counting: HROFFT's own marks in the HROFFT count, the image analysis in
// every other mode, whatever the check box says.
CountSettings ImageLive::count_settings() const {
  CountSettings settings = settings_();
  settings.hrofft_count = hrofft_count_;
  return settings;
}

std::string ImageLive::name_of(const ClockReading& minute) const {
  return picture_path(series_, state_.color.source_folder, tag_, minute);
}

ClockReading ImageLive::latest_minute(const ClockReading& now) const {
  return minute_looked_for(now, hrofft_count_ ? kHrofftDelay : kImageDelay);
}

void ImageLive::set_mode(PictureSeries series, bool hrofft_count) {
  // Ticks stay idle until the start is complete, so no tick works with a half-changed mode.
  running_ = false;
  series_ = series;
  hrofft_count_ = hrofft_count && series == PictureSeries::Hrofft;
  counted_.clear();
  reported_.clear();
  // -1 and 0 match no minute or day of the clock, so the first comparison with either counts as a
  // change.
  last_minute_ = -1;
  last_day_shown_ = 0;
  state_.live = true;
  state_.month_ready = true;
  state_.color.os = platform::process::system_name();
  std::string process = hrofft_count_ ? "HROFFT" : series_info(series).process;
  state_.color.client_appli = state_.process.process = process;
  state_.observer.observing_method =
      hrofft_count_ ? "HROFFT count" : series_info(series).observing_method;
  if (series == PictureSeries::Hrofft)
    state_.process.hrofft_original_count = hrofft_count_ ? "Y" : "N";
}

void ImageLive::start(PictureSeries series, const std::string& sample_path, bool hrofft_count) {
  std::string size;
  // If reading the sample throws, no state has changed yet. HROFFT samples are not opened, and the
  // stored size stays as it is.
  if (series != PictureSeries::Hrofft) {
    Picture24 sample = read_picture(sample_path);
    size = std::to_string(sample.width) + "x" + std::to_string(sample.height);
  }
  set_mode(series, hrofft_count);
  tag_ = sample_tag(series, sample_path);
  state_.process.nf = tag_;
  if (!size.empty()) state_.process.wh = size;
  state_.color.source_folder = std::filesystem::path(sample_path).parent_path().string();
  state_.color.distant = true;
  transfers_.reset_shown_counters();
  save_process_ini(state_.color.tool_folder, state_.process);
  save_color_ini(state_.color);
  save_observer_ini(state_.color.tool_folder, state_.observer, state_.color.client_appli,
                    state_.color.os);

  state_.clock = read_clock(work_.clock());
  const ClockReading& now = state_.clock;
  state_.live_month = now.month;
  state_.chosen_month = now.month;
  state_.chosen_year = now.year;
  state_.table = MonthTable::no_data();
  std::string month_file = month_count_path(state_, now.month, now.year);
  int first_day = 1;
  if (std::filesystem::exists(month_file)) {
    // The days before today stand as the file has them; today is counted again from 00:00.
    say_all(read_month_count_file(month_file, state_.table));
    // Without this, the recount would add today's pictures on top of the counts from the file.
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      state_.table.set(now.day, hour, MonthTable::kNoData);
    first_day = now.day;
  }
  begin_catch_up(first_day);
}

// Recounts the month from day 1 and does not read the month file, so no earlier count can be added
// twice. Apart from the QVT series, the tag comes from the stored process settings.
void ImageLive::resume_with_run(PictureSeries series, bool hrofft_count) {
  set_mode(series, hrofft_count);
  tag_ = series == PictureSeries::Qvt ? "QVT" : state_.process.nf;
  state_.clock = read_clock(work_.clock());
  state_.live_month = state_.clock.month;
  state_.chosen_month = state_.clock.month;
  state_.chosen_year = state_.clock.year;
  state_.table = MonthTable::no_data();
  begin_catch_up(1);
}

void ImageLive::resume_hrofft_count() {
  set_mode(PictureSeries::Hrofft, true);
  tag_ = state_.process.nf;
  state_.clock = read_clock(work_.clock());
  const ClockReading& now = state_.clock;
  state_.live_month = now.month;
  state_.chosen_month = now.month;
  state_.chosen_year = now.year;
  std::string month_file = month_count_path(state_, now.month, now.year);
  // The file is read into a local table, so if reading throws, state_.table keeps its former
  // content and the live mode still starts.
  guarded([&] {
    MonthTable table = MonthTable::no_data();
    if (std::filesystem::exists(month_file)) say_all(read_month_count_file(month_file, table));
    state_.table = table;
  });
  // The picture of the minute looked for now was counted before the program ended.
  floor_ = minute_key(latest_minute(now)) + 1;
  // With 12:40 as the minute looked for, the floor is 12:41 and the next HROFFT picture taken is
  // that of 12:50.
  running_ = true;
  if (events_.table_changed) events_.table_changed();
  if (events_.live_started) events_.live_started(true);
}

void ImageLive::begin_catch_up(int first_day) {
  const ClockReading now = state_.clock;
  int step = series_info(series_).minute_step;
  int64_t last = minute_key(latest_minute(now));
  floor_ = minute_key(day_start(now, first_day));
  std::vector<RunItem> items;
  for (int64_t key = aligned(floor_, step); key <= last; key += step) {
    ClockReading minute = minute_of_key(key);
    items.push_back({name_of(minute), minute});
  }
  if (events_.table_changed) events_.table_changed();
  RunEvents events;
  events.counted = [this](const RunItem& item, int count, const QImage& view) {
    // A refused count is reported, yet its minute is still marked below, so ticks do not try it
    // again.
    if (auto refused = add_to_cell(state_.table, item.time.day, item.time.hour, count))
      say(*refused);
    counted_.insert(minute_key(item.time));
    if (!view.isNull() && events_.picture_shown) events_.picture_shown(view);
  };
  events.day_started = [this](const RunItem& item) {
    if (events_.looking_at) events_.looking_at(item.path);
    if (events_.day_shown) events_.day_shown(item.time.day);
    if (events_.table_changed) events_.table_changed();
  };
  // The minute is not marked as counted, so a tick can still try it while it lies in the late
  // window.
  events.failed = [this](const RunItem&, const std::string& why) {
    if (events_.report) events_.report(why);
  };
  events.finished = [this](bool cancelled, const QImage& last_view) {
    if (!last_view.isNull() && events_.picture_shown) events_.picture_shown(last_view);
    catch_up_finished(cancelled);
  };
  // Kind and settings are fixed here for the whole run, while ticks ask for them per picture. If
  // the run is refused, running_ stays false and ticks do nothing.
  catching_up_ = run_.start(std::move(items), kind(), count_settings(), true, std::move(events));
  if (!catching_up_ && events_.report)
    events_.report("Another picture run is under way; the live mode did not start.");
}

void ImageLive::catch_up_finished(bool cancelled) {
  catching_up_ = false;
  if (cancelled) return;
  const ClockReading& now = state_.clock;
  // Days still to come are cleared, as the month file may have held values for them; on day 31
  // there are none.
  for (int day = now.day + 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      state_.table.set(day, hour, MonthTable::kNoData);
  guarded([&] { work_.save(); });
  running_ = true;
  if (events_.table_changed) events_.table_changed();
  if (events_.live_started) events_.live_started(hrofft_count_);
}

void ImageLive::stop() {
  running_ = false;
  lamp_ = false;
  // Cancels only a run begun here; the run object may be busy with another one.
  if (catching_up_) run_.cancel();
  catching_up_ = false;
  counted_.clear();
}

void ImageLive::tick() {
  if (!running_) return;
  lamp_ = !lamp_;
  ClockReading now = read_clock(work_.clock());
  state_.clock = now;
  // The month change is handled before the uploads and counts below, which work on the clock's
  // month.
  if (now.month != state_.live_month)
    guarded([&] {
      work_.new_month();
      if (events_.table_changed) events_.table_changed();
    });
  // The saves of this tick go to the clock's month; a picture of another month to its own file.
  state_.chosen_month = now.month;
  state_.chosen_year = now.year;
  upload_step(now);

  ClockReading latest = latest_minute(now);
  int64_t last = minute_key(latest);
  // Late pictures are looked for over the last kLateWindowMinutes minutes, the latest included,
  // but not before the floor.
  int64_t first = std::max(floor_, last - kLateWindowMinutes + 1);
  int step = series_info(series_).minute_step;
  // running_ is tested on each pass because an event called while counting may stop the live mode.
  for (int64_t key = aligned(first, step); key <= last && running_; key += step) {
    if (counted_.count(key)) continue;
    ClockReading minute = minute_of_key(key);
    std::string path = name_of(minute);
    // A missing picture is looked for again at the next tick until its minute leaves the window.
    if (std::filesystem::exists(path)) count_live_picture(minute, key, path);
  }
  counted_.erase(counted_.begin(), counted_.lower_bound(first));
  reported_.erase(reported_.begin(), reported_.lower_bound(first));
  // Goes back to the latest minute the series names: with a step of 10, 12:47 becomes 12:40.
  looked_for_ = name_of(minute_of_key(last - last % 60 % step));
  if (events_.looking_at) events_.looking_at(looked_for_);
  // The day shown is that of the minute looked for, so just after midnight it can still be
  // yesterday.
  if (latest.day != last_day_shown_) {
    last_day_shown_ = latest.day;
    if (events_.day_shown) events_.day_shown(latest.day);
  }
}

// The minute is marked right after the count and before the month is saved, so a failed save does
// not lead to a second count. A failing picture is retried at later ticks but reported once, since
// reported_ accepts its key only the first time.
void ImageLive::count_live_picture(const ClockReading& minute, int64_t key,
                                   const std::string& path) {
  try {
    CountedPicture counted = counting_.count(path, kind(), count_settings(), &minute, true);
    counted_.insert(key);
    if (events_.picture_shown) events_.picture_shown(counted.view);
    add_to_month(minute, counted.count);
  } catch (const std::exception& error) {
    // Not marked as counted: the next tick tries it again (it may still be being written).
    if (reported_.insert(key).second && events_.report) events_.report(error.what());
  }
}

void ImageLive::add_to_month(const ClockReading& minute, int count) {
  guarded([&] {
    // tick has set the chosen month to the clock's, so a picture of 23:59 on the last day that is
    // counted after midnight takes the other branch.
    if (minute.month == state_.chosen_month && minute.year == state_.chosen_year) {
      if (auto refused = add_to_cell(state_.table, minute.day, minute.hour, count)) say(*refused);
      if (hrofft_count_)
        write_hrofft_month_files(state_.color.tool_folder, state_.observer, minute.month,
                                 minute.year);
      work_.save();
    } else {
      // A last picture of the month before: into that month's own file, never the new one's.
      std::string path = month_count_path(state_, minute.month, minute.year);
      MonthTable table = MonthTable::no_data();
      if (std::filesystem::exists(path)) say_all(read_month_count_file(path, table));
      if (auto refused = add_to_cell(table, minute.day, minute.hour, count)) say(*refused);
      if (hrofft_count_)
        write_hrofft_month_files(state_.color.tool_folder, state_.observer, minute.month,
                                 minute.year);
      work_.close_month(table, minute.month, minute.year, minute, true);
    }
  });
  if (events_.table_changed) events_.table_changed();
}

void ImageLive::upload_step(const ClockReading& now) {
  if (hrofft_count_) {
    // Several ticks may fall in one minute; only the first passes.
    if (now.minute == last_minute_) return;
    last_minute_ = now.minute;
    // True at minutes 4, 14, 24 and so on up to 54.
    if (now.minute % 10 == 4 && state_.color.connection != Connection::NoInternet &&
        events_.transfer_timer)
      events_.transfer_timer();
    return;
  }
  if (!state_.month_ready || !transfers_.scheduled(now, state_.color)) return;
  // A picture that cannot be written now is sent as it stands on disk.
  guarded([&] { work_.save_upload_jpegs(); });
  transfers_.start(month_upload_job(state_, account_(), now.month, now.year));
}

// Reads the clock itself and does not look at running_, so it also works between ticks and while
// the live mode is off. A transfer in progress is left to finish.
void ImageLive::transfer_check() {
  ClockReading now = read_clock(work_.clock());
  if (!state_.month_ready || transfers_.in_progress() ||
      !transfer_due(state_.color, now.hour, now.minute))
    return;
  guarded([&] { work_.save_upload_jpegs(); });
  transfers_.start(month_upload_job(state_, account_(), now.month, now.year), /*scheduled=*/false);
}

// A failed step is reported and the live mode goes on.
void ImageLive::guarded(const std::function<void()>& step) {
  // What the step did before it threw stays done; the rest of it is skipped.
  try {
    step();
  } catch (const std::exception& error) {
    say(error.what());
  }
}

void ImageLive::say(const std::string& message) {
  if (events_.report) events_.report(message);
}

void ImageLive::say_all(const Lines& messages) {
  for (const std::string& message : messages) say(message);
}

}  // namespace varigon
