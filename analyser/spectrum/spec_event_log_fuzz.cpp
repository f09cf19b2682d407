// libFuzzer target of "SpecEventLog.txt", the notes the user attached to the waterfall: the
// input is loaded as that file, the notes are searched and saved, and the saved file goes
// through two more loads and saves into fresh logs. The format cannot tell a text line that
// begins with "fr=" or "fl=" right behind a note's head, or an empty one, from the head's fields
// and the end of the note, so the first reading back may change such a note; from then on a
// save must read back as itself. Notes before the Gregorian calendar's start are left out of
// that: the calendar writes them proleptic Gregorian and reads them Julian (as specified), so
// they move at every reading. Built with clang by scripts/fuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analyser/spectrum/spec_event_log.h"
#include "platform/files/fuzz_input.h"
#include "platform/files/shared_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr double kGregorianStart = -12219292800.0;  // 1582-10-15, Unix seconds

std::string Saved(CSpecEventLog& log, const std::string& name) {
  const std::string path = platform::files::fuzz_folder() + "/" + name;
  std::remove(path.c_str());
  if (log.SaveToFile(path.c_str()) != 1) return "";
  return platform::files::read_whole_file(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = platform::files::write_fuzz_input("SpecEventLog.txt", data, size);
  CSpecEventLog log;
  Require(log.LoadFromFile(path.c_str()) == 1);
  char text[64];
  double time = 0, frequency = 0;
  int32_t flags = 0;
  for (double t : {-1e300, 0.0, 1.7e9, 1e300}) {
    log.FindFirstEventAfter(t, &time, &frequency, &flags, text, sizeof text);
    log.FindLastEventBefore(t, &time, &frequency, &flags, text, sizeof text);
    log.FindNearestEvent(t, &time, &frequency, &flags, text, sizeof text);
  }
  const std::string first = Saved(log, "first.txt");
  if (first.empty()) return 0;
  CSpecEventLog again;
  Require(again.LoadFromFile((platform::files::fuzz_folder() + "/first.txt").c_str()) == 1);
  const std::string second = Saved(again, "second.txt");
  double earliest = 0;
  again.FindFirstEventAfter(-1e300, &earliest, nullptr, nullptr, nullptr, 0);
  if (earliest < kGregorianStart) return 0;
  CSpecEventLog third;
  Require(third.LoadFromFile((platform::files::fuzz_folder() + "/second.txt").c_str()) == 1);
  Require(Saved(third, "third.txt") == second);
  return 0;
}
