// libFuzzer target of "qx_webrx_config.txt", the web receiver's user keywords (written by the
// server window, edited by hand): the input is loaded into an empty keyword table, which must
// keep every keyword and text within its field; the table saved and loaded into an empty table
// again must come back the same. Built with clang by scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/web/owrx_template.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void ClearTable() {
  for (T_OwrxUserKeyword& entry : OWRX_UserKeywords) entry = T_OwrxUserKeyword{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static T_OwrxUserKeyword loaded[OWRX_USER_KEYWORDS];
  const std::string path = platform::files::write_fuzz_input("qx_webrx_config.txt", data, size);
  ClearTable();
  const int read = OWRX_LoadConfig(path.c_str());
  Require(read >= 0);
  for (const T_OwrxUserKeyword& entry : OWRX_UserKeywords) {
    Require(std::memchr(entry.keyword, '\0', sizeof entry.keyword) != nullptr);
    Require(std::memchr(entry.text, '\0', sizeof entry.text) != nullptr);
  }
  std::memcpy(loaded, OWRX_UserKeywords, sizeof loaded);
  const std::string copy = platform::files::fuzz_folder() + "/saved.txt";
  Require(OWRX_SaveConfig(copy.c_str()));
  ClearTable();
  OWRX_LoadConfig(copy.c_str());
  for (int i = 0; i < OWRX_USER_KEYWORDS; ++i) {
    Require(std::strcmp(OWRX_UserKeywords[i].keyword, loaded[i].keyword) == 0);
    Require(std::strcmp(OWRX_UserKeywords[i].text, loaded[i].text) == 0);
  }
  return 0;
}
