/*
 * Keeps the chart and the upload picture in memory and saves them to the "img" folder on request.
 * The save methods write whatever was drawn last, so redraw has to come first for the files to
 * show the current counts. A redraw that is not live changes the chart alone and leaves the upload
 * picture as it was.
 */
#include "datatool/month_pictures.h"

#include "datatool/folders.h"
#include "datatool/huegrid_chart.h"
#include "datatool/month_count_file.h"
#include "datatool/png_file.h"
#include "datatool/text.h"
#include "datatool/upload_picture.h"
#include "platform/files/shared_file.h"
#include "platform/jpeg/jpeg_writer.h"

namespace varigon {
namespace {

std::string img_path(const std::string& tool_folder, const std::string& name) {
  return in_folder(in_folder(tool_folder, "img"), name);
}

}  // namespace

// The same stem as month_chart_file_name; only the extension tells the two pictures of a month
// apart.
std::string month_jpeg_file_name(const std::string& observer_name, int month, int year) {
  return observer_file_name(observer_name) + "_" + zero_padded(month, 2) + zero_padded(year, 4) +
         ".jpg";
}

std::string daily_jpeg_file_name(const std::string& observer_name, const ClockReading& date) {
  return observer_file_name(observer_name) + "_" + date.yyyy() + date.mm() + date.dd() + ".jpg";
}

MonthPictures::MonthPictures()
    : chart_(new_chart_picture()), upload_(kUploadWidth, kUploadHeight, QImage::Format_RGB32) {
  // A QImage created from a size has uninitialised pixels. This white picture is what a save
  // writes until the first live redraw.
  upload_.fill(Qt::white);
}

void MonthPictures::redraw(const MonthTable& table, int maximum, const ObserverSettings& observer,
                           const ClockReading& date, bool live, const std::string& site_address) {
  if (live) upload_ = draw_upload_picture({observer, table, maximum, date, site_address});
  draw_chart(chart_, table, maximum);
}

std::string MonthPictures::save_chart_png(const std::string& tool_folder,
                                          const std::string& observer_name, int month,
                                          int year) const {
  std::string path = img_path(tool_folder, month_chart_file_name(observer_name, month, year));
  write_png(path, chart_);
  return path;
}

JpegsWritten MonthPictures::save_upload_jpegs(const std::string& tool_folder,
                                              const std::string& observer_name, int month, int year,
                                              const ClockReading& now, bool every_day) const {
  JpegsWritten written;
  written.month_jpeg = img_path(tool_folder, month_jpeg_file_name(observer_name, month, year));
  // A reader that holds the picture (a transfer in progress) keeps the copy it is reading.
  if (!platform::files::file_locked(written.month_jpeg)) {
    platform::jpeg::write_file(written.month_jpeg, upload_);
    written.month_jpeg_written = true;
  }
  // Both limits count: minutes 11 and 58 write the copy, 10 and 59 do not. The day in its name
  // comes from `now`, and later saves on that day replace the same file.
  if (every_day && now.minute >= 11 && now.minute <= 58) {
    std::string daily = img_path(tool_folder, daily_jpeg_file_name(observer_name, now));
    platform::jpeg::write_file(daily, upload_);
    written.daily_jpeg = daily;
  }
  return written;
}

}  // namespace varigon
