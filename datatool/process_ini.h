// PROCESS.INI: the image-processing switches and the live mode to resume at start.
#pragma once

#include <string>

namespace varigon {

struct ProcessSettings {
  std::string hrofft_original_count = "N";  // "Y" or "N": use HROFFT's own count
  int echo_height = 12;                     // minimal echo height in pixels
  std::string cp_file = "N";                // "Y" or "N": write marked copies of pictures
  std::string log_file = "N";               // "Y" or "N": write the day log
  std::string process = "U";                // live mode to resume ("U" in a new file)
  std::string autorun = "N";                // "Y" resumes [Process] at start
  std::string nf = " ";                     // name tag of the source pictures
  std::string wh = " ";                     // source picture size, width "x" height

  bool operator==(const ProcessSettings&) const = default;
};

// The echo height of a new file, also taken when the file's value is not a whole number.
inline constexpr int kDefaultEchoHeight = 12;

std::string process_ini_path(const std::string& folder);

// The following throw std::system_error when the file cannot be written or read.

// Creates PROCESS.INI in `folder` with the values of a new file.
void write_default_process_ini(const std::string& folder);

// Rewrites PROCESS.INI in `folder` from `settings`.
void save_process_ini(const std::string& folder, const ProcessSettings& settings);

// Rewrites PROCESS.INI with the values of a new file but `echo_height` ("STOP Live").
void reset_process_ini(const std::string& folder, int echo_height);

// Creates PROCESS.INI in `folder` when it is missing, then reads it into `settings`.
void load_process_ini(const std::string& folder, ProcessSettings& settings);

// The values as the start-up holds them: the echo height within 4..100, [CP File] and
// [Log File] "Y" or "N", and an unknown [Process] replaced by "N" with [Autorun] "N" and [NF] " ".
void normalise_process_settings(ProcessSettings& settings);

}  // namespace varigon
