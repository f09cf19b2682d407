// libFuzzer target of the frequency-list files: broadcast schedules and station lists written by
// other tools. The bytes behind the first are loaded as a ".csv" file (separated columns) or,
// when the first byte is odd, as a ".txt" file (fixed columns); the list must come out in
// frequency order, each entry's texts terminated within their fields. Built with clang by
// scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/spectrum/freq_list.h"
#include "analyser/spectrum/freq_list_file.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

template <size_t N>
void RequireTerminated(const char (&field)[N]) {
  Require(std::memchr(field, '\0', N) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool fixedColumns = data[0] & 1;  // the file is the rest
  const std::string path =
      platform::files::write_fuzz_input(fixedColumns ? "list.txt" : "list.csv", data + 1, size - 1);
  const int loaded = FreqList_LoadFiles(path.c_str());
  int walked = 0;
  double previous = -1e308;
  for (const T_FreqListEntry* e = FreqList_GetFirst(); e != nullptr; e = FreqList_GetNext(e)) {
    Require(e->frequency >= previous || e->frequency != e->frequency);  // NaN has no order
    if (e->frequency == e->frequency) previous = e->frequency;
    for (const auto* field :
         {&e->callsign, &e->activity, &e->locator, &e->days, &e->country, &e->language, &e->target})
      RequireTerminated(*field);
    RequireTerminated(e->station);
    RequireTerminated(e->remarks);
    Require(++walked <= loaded);
  }
  Require(walked == loaded);
  FreqList_Free();
  return 0;
}
