/*
 * Lists one picture name per minute of a month, hands the list to the picture run and turns that
 * run's events into table cells and window updates. start() records the month, empties the shared
 * table and wires the callbacks; the last callback calls finished(), which saves the table or,
 * after a cancel, loads the month's file back. The callbacks hold `this`, so the ArchiveRun must
 * outlive the run it started.
 */
#include "datatool/archive_run.h"

#include <exception>
#include <filesystem>

#include "datatool/month_count_file.h"
#include "datatool/month_operations.h"

namespace varigon {

ArchiveRun::ArchiveRun(ToolState& state, MonthWork& work, PictureRun& run,
                       std::function<CountSettings()> settings, ArchiveEvents events)
    : state_(state),
      work_(work),
      run_(run),
      settings_(std::move(settings)),
      events_(std::move(events)) {}

ChosenPicture ArchiveRun::start(const std::string& picture_path, bool& started) {
  ChosenPicture chosen = chosen_picture(picture_path);
  started = false;
  // This test comes before the first change to state_, because a run in progress is still filling
  // the shared table.
  if (run_.running()) return chosen;
  state_.color.source_folder = chosen.folder;
  state_.color.client_appli.assign(1, ' ');  // no source runs
  month_ = chosen.time.month;
  year_ = chosen.time.year;
  state_.chosen_month = month_;
  state_.chosen_year = year_;
  // The run owns the table until its save: only its own counts are written.
  state_.table = MonthTable::no_data();
  std::vector<RunItem> items;
  for (int day = 1; day <= MonthTable::kDays; ++day)
    for (int hour = 0; hour < MonthTable::kHours; ++hour)
      for (int minute = 0; minute < 60; ++minute) {
        ClockReading t = chosen.time;
        t.day = day;
        t.hour = hour;
        t.minute = minute;
        items.push_back({series_path(chosen, t), t});
      }
  RunEvents events;
  events.counted = [this](const RunItem& item, int count, const QImage& view) {
    auto refused = add_to_cell(state_.table, item.time.day, item.time.hour, count);
    if (refused && events_.report) events_.report(*refused);
    if (!view.isNull() && events_.picture_shown) events_.picture_shown(view);
  };
  events.day_started = [this](const RunItem& item) {
    if (events_.looking_at) events_.looking_at(item.path, item.time.day);
    if (events_.table_changed) events_.table_changed();
  };
  events.failed = [this](const RunItem&, const std::string& why) {
    if (events_.report) events_.report(why);
  };
  events.finished = [this](bool cancelled, const QImage& last_view) {
    if (!last_view.isNull() && events_.picture_shown) events_.picture_shown(last_view);
    finished(cancelled);
  };
  running_ = started =
      run_.start(std::move(items), chosen.kind, settings_(), false, std::move(events));
  if (events_.table_changed) events_.table_changed();
  return chosen;
}

// The run's month and year go back into state_ first, as another month may have been chosen
// meanwhile. After a cancel the partial counts are dropped; with no file on disk the table stays
// without data. A save that throws is reported and leaves `saved` empty, and the closing events
// still follow.
void ArchiveRun::finished(bool cancelled) {
  running_ = false;
  std::string saved;
  state_.chosen_month = month_;
  state_.chosen_year = year_;
  try {
    if (cancelled) {
      std::string path = month_count_path(state_, month_, year_);
      state_.table = MonthTable::no_data();
      if (std::filesystem::exists(path))
        for (const std::string& refusal : work_.open(path))
          if (events_.report) events_.report(refusal);
    } else {
      saved = work_.save();
    }
  } catch (const std::exception& error) {
    if (events_.report) events_.report(error.what());
  }
  if (events_.table_changed) events_.table_changed();
  if (events_.finished) events_.finished(saved);
}

}  // namespace varigon
