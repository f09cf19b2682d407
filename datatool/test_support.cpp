#include "datatool/test_support.h"

#include <sys/wait.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "platform/files/shared_file.h"

namespace varigon::testing {

std::string golden(const std::string& name) {
  return std::string(STATION_SOURCE_DIR) + "/datatool/testdata/" + name;
}

void expand_golden(const std::string& name, const std::string& target,
                   const std::map<std::string, std::string>& replacements) {
  std::string text = platform::files::read_whole_file(golden(name));
  // The search goes on behind the inserted value, so a value that contains its own placeholder
  // does not loop forever. The map is walked in key order, and text inserted for one key is still
  // searched for the keys after it.
  for (const auto& [placeholder, value] : replacements)
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  platform::files::write_file_atomically(target, text);
}

bool same_bytes(const std::string& a, const std::string& b) {
  std::string command = "cmp -s '" + a + "' '" + b + "'";
  // cmp gives 0 only for equal files; a difference or a file it cannot open gives another status,
  // so a missing file counts as different.
  return std::system(command.c_str()) == 0;
}

namespace {

std::chrono::system_clock::time_point utc_moment(int year, int month, int day, int hour, int minute,
                                                 int second) {
  // std::tm counts years from 1900 and months from 0: March 2031 becomes 131 and 2. timegm reads
  // the fields as UTC, where mktime would apply the local time zone.
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  return std::chrono::system_clock::from_time_t(::timegm(&utc));
}

}  // namespace

std::string hourly_line(int year, int month, int day, int hour, int count) {
  char line[64];
  // For 9 March 2031, hour 14 and count 5 this gives "2031-03-09", TAB, "14", TAB, "  5", CR LF:
  // 19 bytes.
  std::snprintf(line, sizeof line, "%04d-%02d-%02d\t%02d\t%3d\r\n", year, month, day, hour, count);
  return line;
}

Clock fixed_clock(int year, int month, int day, int hour, int minute) {
  auto moment = utc_moment(year, month, day, hour, minute, 0);
  return [moment] { return moment; };
}

SettableClock::SettableClock(int year, int month, int day, int hour, int minute, int second)
    : now_(std::make_shared<std::chrono::system_clock::time_point>(
          utc_moment(year, month, day, hour, minute, second))) {}

void SettableClock::set(int year, int month, int day, int hour, int minute, int second) {
  *now_ = utc_moment(year, month, day, hour, minute, second);
}

Clock SettableClock::clock() const {
  // The clock holds the shared moment, not the SettableClock. It follows each later set() or
  // advance() and stays usable after the object is gone.
  auto now = now_;
  return [now] { return *now; };
}

std::function<void(std::function<void()>)> PostedCalls::poster() {
  // The returned function keeps a pointer to this object, so the object must outlive whoever posts
  // through it.
  return [this](std::function<void()> call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  };
}

int PostedCalls::run() {
  std::deque<std::function<void()>> calls;
  {
    // The calls are taken out under the lock but run without it, so a call may post another one
    // without a deadlock. That new call waits for the next run() and is not in this count.
    std::lock_guard lock(mutex_);
    calls.swap(calls_);
  }
  for (auto& call : calls) call();
  return static_cast<int>(calls.size());
}

bool PostedCalls::run_until(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    // The pause comes only when nothing was waiting. The deadline is looked at between batches, so
    // a call that runs long can overstep the five seconds.
    if (run() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

void ensure_application() {
  if (QApplication::instance()) return;
  // QApplication keeps references to argc and argv for its whole life, so they are static as well.
  static int argc = 1;
  static char name[] = "datatool_test";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
}

void draw_capture(const std::string& path, int echoes) {
  std::string command =
      "/usr/bin/convert -size 646x361 xc:'#282828' +antialias -fill white -stroke white";
  for (int i = 0; i < echoes; ++i) {
    // The lines stand at columns 100, 250, 400 and 550, so four fit into the 646 columns. Rows 100
    // to 129 make the 30 rows.
    std::string x = std::to_string(100 + 150 * i);
    command += " -draw 'line " + x + ",100 " + x + ",129'";
  }
  command += " -quality 95 '" + path + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("convert failed: " + command);
}

void draw_hrofft_picture(const std::string& path, int runs) {
  std::string command =
      "/usr/bin/convert -size 640x400 xc:black +antialias -fill yellow -stroke yellow";
  // Mark 0 covers columns 50 to 60, mark 1 covers 90 to 100, so 29 black columns separate
  // neighbours. Row 390 is the height 400 less 10.
  for (int i = 0; i < runs; ++i)
    command += " -draw 'line " + std::to_string(50 + 40 * i) + ",390 " +
               std::to_string(60 + 40 * i) + ",390'";
  command += " '" + path + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("convert failed: " + command);
}

std::string command_output(const std::string& command, int* status) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  int result = ::pclose(pipe);
  // A command ended by a signal has no exit status and is given as -1. When the pipe could not be
  // opened, the function has already returned with `status` untouched.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return output;
}

ObserverSettings sample_observer() {
  ObserverSettings o;
  o.first_name = "Jean-Marc";
  o.name = "Van_der_Berg_Smit_J_";
  o.country = "France ";
  o.city = "Toulouse";
  o.longitude_degrees = "005";
  o.longitude_minutes = "07";
  o.longitude_seconds = "30";
  o.longitude_sign = "-";
  o.latitude_degrees = "43";
  o.latitude_minutes = "36";
  o.latitude_seconds = "05";
  o.latitude_sign = "+";
  o.longitude_decimal = "1.4437";
  o.latitude_decimal = "43.6047";
  o.frequency = "143.050 MHz";
  // The escape is one Windows-1252 byte; it ends before the "l", which is no hexadecimal digit.
  o.antenna = "Yagi 5 \xE9l.";
  o.azimuth = "270";
  o.elevation = "10";
  o.pre_amplifier = "none";
  o.receiver = "FT-817";
  o.observing_method = "CW, spectrogram";
  o.remarks = "PC i5";
  o.email_scrambled = scramble_email("jm.vdb@example.org");
  return o;
}

}  // namespace varigon::testing
