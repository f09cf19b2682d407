// The picture series the image modes follow and the time arithmetic on their names: HROFFT
// pictures (a two-character tag, yy MM DD HH mm, ".png", every ten minutes), analyser screenshots
// (YYYY MM DD HH mm, a two-character tag, ".jpg") and detector captures (YYYY MM DD HH mm,
// "QVT.jpg"), each minute of them named by its UTC time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "datatool/clock.h"
#include "datatool/echo_counter.h"

namespace varigon {

enum class PictureSeries { Hrofft, Audalyx, Qvt };

struct SeriesInfo {
  const char* process;           // [Client Appli] and [Process]
  const char* observing_method;  // the observing method of the month count file's trailer
  const char* program;           // the source program, in its sub-folder of the tool folder
  const char* program_name;      // its name in the process list
  const char* not_running;       // the question asked when it does not run
  const char* running_caption;   // the main menu's item while the mode runs
  const char* extension;         // ".png" or ".jpg"
  int minute_step;               // the series' pictures: every 10 minutes or every minute
};

const SeriesInfo& series_info(PictureSeries series);

// The series a [Process] value of an image mode names ("HROFFT" and "HROFFT Img" both HROFFT).
std::optional<PictureSeries> series_of_process(const std::string& process);

// The open dialog's filter for the sample of `series` in the month of `now`.
std::string sample_filter(PictureSeries series, const ClockReading& now);

// The name tag of a series taken from its sample: HROFFT the name's first two characters, the
// analyser the two characters before ".jpg", the detector "QVT".
std::string sample_tag(PictureSeries series, const std::string& sample_path);

// The picture of minute `t` of a series in `folder` with name tag `tag`.
std::string picture_path(PictureSeries series, const std::string& folder, const std::string& tag,
                         const ClockReading& t);

// Minutes since 1970-01-01 00:00 UTC, and back (seconds 0).
int64_t minute_key(const ClockReading& t);
ClockReading minute_of_key(int64_t key);

// The clock less `offset_days`, through modified Julian dates as the tool has always computed
// it, cut to the minute.
ClockReading picture_time(const ClockReading& now, double offset_days);

// The minute that a live loop looks for at `now`: the picture time one minute earlier (0.0066
// day for the image loops, 0.0065 for the HROFFT count), borrowing from the hour and the date.
ClockReading minute_looked_for(const ClockReading& now, double offset_days);

inline constexpr double kImageDelay = 0.0066;   // day
inline constexpr double kHrofftDelay = 0.0065;  // day

// The name tag of a JPEG picture: its file name between the 12 characters of its time and ".jpg".
std::string jpeg_name_tag(const std::string& path);

// A picture chosen for an archive run or for stepping, and the series its name belongs to.
struct ChosenPicture {
  PictureKind kind;        // extension and name tag
  std::string folder;      // the picture's folder
  std::string png_prefix;  // PNG: the folder and the name's first two characters
  ClockReading time;       // the minute its name carries
};

// Reads the time and the series from a picture's name: JPEG names begin with YYYYMMDDHHmm and
// carry the tag up to ".jpg"; PNG paths end with yyMMDDHHmm ".png" (year 2000 + yy). Throws
// PictureError for another extension or when the name's time is not digits of a valid date.
ChosenPicture chosen_picture(const std::string& path);

// The picture of minute `t` in the series of `chosen`.
std::string series_path(const ChosenPicture& chosen, const ClockReading& t);

// One step of "prev" or "next" from `from`: a minute back or on, across hours and days; at day 0
// or day 32 the month's edge. `exists` tells whether a picture is there; stepping goes on until
// one is found or the edge is reached.
struct StepResult {
  std::optional<std::string> path;  // the picture found
  ClockReading time;                // its minute, or day 1 00:00 at an edge
  std::string edge;                 // "Begin of Month" or "End of Month" at an edge
};
StepResult step_picture(const ChosenPicture& chosen, const ClockReading& from, bool forward,
                        const std::function<bool(const std::string&)>& exists);

}  // namespace varigon
