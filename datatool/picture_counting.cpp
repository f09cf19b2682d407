/*
 * Takes one picture file from decoding to its count, marked view and optional outputs. The pixels
 * are counted in the decoded picture while the marks go onto a separate view, which is returned
 * and can be saved as the marked copy.
 */
#include "datatool/picture_counting.h"

#include <QPainter>

#include "datatool/day_log.h"
#include "datatool/hrofft_count.h"
#include "datatool/picture_reader.h"
#include "datatool/png_file.h"
#include "platform/jpeg/jpeg_writer.h"

namespace varigon {

std::string marked_copy_path(const std::string& picture_path) {
  // Drops the last four characters: "203103090705QVT.jpg" gives "203103090705QVTCP.jpg". A shorter
  // path leaves an empty stem.
  std::string stem = picture_path.substr(0, picture_path.size() >= 4 ? picture_path.size() - 4 : 0);
  return stem + (picture_extension(picture_path) == ".png" ? "CP.png" : "CP.jpg");
}

CountedPicture PictureCounting::count(const std::string& path, const PictureKind& kind,
                                      const CountSettings& settings, const ClockReading* log_date,
                                      bool marked_copy) {
  Picture24 picture = read_picture(path);
  CountedPicture counted;
  counted.view = view_image(picture);
  if (settings.hrofft_count && kind.png()) {
    counted.count = hrofft_original_count(picture);
    // Blanks the strip at the bottom before the new marks are drawn. The temporary painter is gone
    // at the end of the statement, so the next call can paint on the view.
    QPainter(&counted.view)
        .fillRect(QRect(QPoint(20, picture.height - 29), QPoint(629, picture.height)), Qt::black);
    mark_hrofft_count(counted.view, counted.count);
    return counted;  // HROFFT's own count has no day log line and no marked copy
  }
  {
    // Held for the counting alone; decoding before it and file writing after it can overlap
    // between threads.
    std::lock_guard lock(mutex_);
    counted.count = counter_.count(picture, counted.view, kind, settings.echo_height).count;
  }
  // The line is written before the marked copy, so it remains when writing the copy throws.
  if (log_date && settings.day_log)
    append_day_log(settings.tool_folder, *log_date, path, counted.count);
  if (marked_copy && settings.marked_copy) {
    std::string copy = marked_copy_path(path);
    if (kind.png())
      write_png(copy, counted.view);
    else
      platform::jpeg::write_file(copy, counted.view);
    counted.marked_copy = copy;
  }
  return counted;
}

}  // namespace varigon
