// libFuzzer target of the HTTP server's address lists: the bytes behind the first are loaded as
// the user's IP block list or, when the first byte is odd, as the automatic blacklist
// ("qx_auto_blacklist.txt"); a blacklist is saved and loaded from that file again, which must give
// the same entries (what the server wrote reads back as itself), and an address is checked
// against both lists. Dates are compared between the Gregorian calendar's start and the year
// 9999 only: the calendar writes earlier ones proleptic Gregorian and reads them Julian, and
// keeps the years it writes within 1..9999. Built with clang by scripts/fuzz.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/streams/http/http_access.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr double kGregorianStart = -12219292800.0;  // 1582-10-15, Unix seconds
constexpr double kYear10000 = 253402300800.0;

void Save(const std::string& path) { Require(AutoBlacklist_SaveFile(path.c_str()) >= 0); }

std::vector<T_AutoBlacklistEntry> Entries() {
  const T_AutoBlacklistEntry* e = AutoBlacklist_Entries();
  std::vector<T_AutoBlacklistEntry> kept;
  for (int i = 0; i < HTTP_AUTO_BLACKLIST_SIZE; ++i) {
    Require(std::memchr(e[i].reason, '\0', sizeof e[i].reason) != nullptr);
    if (e[i].address != 0) kept.push_back(e[i]);
  }
  return kept;
}

bool Same(const T_AutoBlacklistEntry& a, const T_AutoBlacklistEntry& b) {
  const bool dated = a.lastSeen >= kGregorianStart && a.lastSeen < kYear10000;
  return a.address == b.address && a.visits == b.visits && std::strcmp(a.reason, b.reason) == 0 &&
         (!dated || a.lastSeen == b.lastSeen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  IpBlock_Clear();
  AutoBlacklist_Clear();
  if ((data[0] & 1) == 0) {
    IpBlock_LoadFile(
        platform::files::write_fuzz_input("ipblocklist.txt", data + 1, size - 1).c_str());
  } else {
    const std::string path =
        platform::files::write_fuzz_input("qx_auto_blacklist.txt", data + 1, size - 1);
    AutoBlacklist_LoadFile(path.c_str());
    const std::vector<T_AutoBlacklistEntry> loaded = Entries();
    const std::string saved = platform::files::fuzz_folder() + "/saved.txt";
    std::remove(saved.c_str());
    Save(saved);
    AutoBlacklist_Clear();
    if (!loaded.empty())
      Require(AutoBlacklist_LoadFile(saved.c_str()) == static_cast<int>(loaded.size()));
    const std::vector<T_AutoBlacklistEntry> again = Entries();
    Require(again.size() == loaded.size());
    for (size_t i = 0; i < loaded.size(); ++i) Require(Same(loaded[i], again[i]));
  }
  HttpSrv_IsClientAddressRefused(0x0100007F);
  return 0;
}
