// Counting one picture file as every caller does it: read it in 24-bit colour, count it with the
// echo counter or with HROFFT's own count, mark the view, and write the day log's line and the
// marked copy when those switches are on. One counter serves the live loops, the runs and the
// previews, so its latch carries from one picture to the next whoever counts.
#pragma once

#include <QImage>
#include <mutex>
#include <optional>
#include <string>

#include "datatool/clock.h"
#include "datatool/echo_counter.h"

namespace varigon {

struct CountSettings {
  int echo_height = 12;       // minimal echo height in pixels
  bool hrofft_count = false;  // "Use HROFFT original count": HROFFT's own marks count PNG pictures
  bool day_log = false;       // "Log file": a line per counted picture in the day log
  bool marked_copy = false;   // marked copies beside the source pictures
  std::string tool_folder;    // where the day log is
};

struct CountedPicture {
  int count = 0;
  QImage view;                             // the picture with its marks and count
  std::optional<std::string> marked_copy;  // the copy written
};

// The marked copy of a picture: its path without the extension, then "CP.jpg" or "CP.png".
std::string marked_copy_path(const std::string& picture_path);

class PictureCounting {
 public:
  // Counts the picture at `path` of `kind`. With `log_date` the day log of that date gets the
  // picture's line (when switched on); a preview passes nullptr and writes no line. The marked
  // copy is written when switched on and `marked_copy` asks for it. HROFFT's own count writes
  // neither. Throws PictureError (not
  // decodable, refused) or std::system_error (file faults).
  CountedPicture count(const std::string& path, const PictureKind& kind,
                       const CountSettings& settings, const ClockReading* log_date,
                       bool marked_copy);

 private:
  std::mutex mutex_;  // the counter's latch and store are used by one count at a time
  EchoCounter counter_;
};

}  // namespace varigon
