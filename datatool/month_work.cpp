#include "datatool/month_work.h"

#include <system_error>

#include "datatool/huegrid_chart.h"
#include "datatool/month_count_file.h"
#include "datatool/month_operations.h"

namespace varigon {

MonthWork::MonthWork(ToolState& state, Clock clock, std::string site_address)
    : state_(state), clock_(std::move(clock)), site_address_(std::move(site_address)) {}

void MonthWork::take_maximum() { state_.chart_maximum = chart_maximum(state_.table); }

Lines MonthWork::open(const std::string& path) {
  Lines refused = read(path);
  redraw();
  return refused;
}

Lines MonthWork::read(const std::string& path) {
  Lines refused = open_month_count_file(state_, path);
  take_maximum();
  return refused;
}

std::string MonthWork::save() {
  std::string path;
  try {
    path = save_month(state_);
  } catch (const std::system_error&) {
    take_maximum();
    draw();  // the chart shows the counts that could not be written
    throw;
  }
  take_maximum();
  redraw();
  pictures_.save_chart_png(state_.color.tool_folder, state_.observer.name, state_.chosen_month,
                           state_.chosen_year);
  return path;
}

std::string MonthWork::new_month() {
  std::string path = start_new_month(state_, clock_);
  take_maximum();
  redraw();
  pictures_.save_chart_png(state_.color.tool_folder, state_.observer.name, state_.chosen_month,
                           state_.chosen_year);
  return path;
}

void MonthWork::clear() {
  clear_month(state_);
  redraw();
}

void MonthWork::redraw() {
  draw();
  if (state_.live) save_upload_jpegs();
}

void MonthWork::draw() {
  pictures_.redraw(state_.table, state_.chart_maximum, state_.observer, state_.clock, state_.live,
                   site_address_);
}

JpegsWritten MonthWork::save_upload_jpegs() {
  return pictures_.save_upload_jpegs(state_.color.tool_folder, state_.observer.name,
                                     state_.clock.month, state_.clock.year, read_clock(clock_),
                                     state_.color.save_jpg_every_day);
}

void MonthWork::close_month(const MonthTable& table, int month, int year,
                            const ClockReading& last_day, bool write_count_file) {
  const std::string& tool = state_.color.tool_folder;
  const std::string& name = state_.observer.name;
  if (write_count_file)
    write_month_count_file(month_count_path(state_, month, year), table, month, state_.observer);
  pictures_.redraw(table, chart_maximum(table), state_.observer, last_day, true, site_address_);
  pictures_.save_chart_png(tool, name, month, year);
  // The day's copy belongs to the new day; only the month's picture is finished here.
  pictures_.save_upload_jpegs(tool, name, month, year, last_day, false);
  redraw();
}

}  // namespace varigon
