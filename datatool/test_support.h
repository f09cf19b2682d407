// Helpers shared by the data tool's tests.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "datatool/clock.h"
#include "datatool/observer.h"

namespace varigon::testing {

// A file of datatool/testdata.
std::string golden(const std::string& name);

// Copies a golden file to `target`, replacing each placeholder ("@TOOL@") by its text.
void expand_golden(const std::string& name, const std::string& target,
                   const std::map<std::string, std::string>& replacements);

// True when cmp(1) finds the two files identical byte for byte.
bool same_bytes(const std::string& a, const std::string& b);

// A clock that always reads the given UTC moment.
Clock fixed_clock(int year, int month, int day, int hour, int minute);

// The observer of the golden files, as the tool holds it after loading observer_typed.ini.
ObserverSettings sample_observer();

// One line of Hourly.dat as the detector writes it: date, TAB, hour, TAB, the count right-aligned
// in three characters, CR LF.
std::string hourly_line(int year, int month, int day, int hour, int count);

// A clock that reads whatever the test last set (UTC).
class SettableClock {
 public:
  SettableClock(int year, int month, int day, int hour, int minute, int second = 0);
  void set(int year, int month, int day, int hour, int minute, int second = 0);
  void advance(std::chrono::seconds step) { *now_ += step; }
  Clock clock() const;

 private:
  std::shared_ptr<std::chrono::system_clock::time_point> now_;
};

// Calls posted from other threads, run when the test says so (in place of an event loop).
class PostedCalls {
 public:
  std::function<void(std::function<void()>)> poster();
  // Runs the calls posted so far; gives how many ran.
  int run();
  // Runs calls until `done` holds or five seconds have passed; gives `done`.
  bool run_until(const std::function<bool()>& done);

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

// The one QApplication of the test program, made on first use (off-screen in the tests).
void ensure_application();

// A detector capture (646 x 361, grey 40) with `echoes` bright lines of 30 rows in its
// spectrogram box, 150 columns apart from column 100, drawn by ImageMagick as JPEG.
void draw_capture(const std::string& path, int echoes);

// An HROFFT picture (640 x 400, black) with `runs` yellow marks on its row H - 10, as PNG.
void draw_hrofft_picture(const std::string& path, int runs);

// Gives the output of a command line (stdout), run by the shell; the exit status in `status`.
std::string command_output(const std::string& command, int* status = nullptr);

}  // namespace varigon::testing
