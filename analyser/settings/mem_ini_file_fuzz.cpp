// libFuzzer target of the INI parser of the settings files (T_MemIniFile): the input is read as a
// file; its text, read again, gives the same text; a value written reads back up to its first
// line end, a key deleted is gone, and neither changes any other key.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analyser/settings/mem_ini_file.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The keys the checks write, delete and watch.
constexpr const char* kSection = "GENERAL";
constexpr const char* kKey = "Written";
constexpr const char* kOther = "MenuText";

std::string_view FirstLine(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace files = platform::files;
  // The first byte chooses where the written value starts in the input.
  const size_t valueAt = size > 0 ? data[0] % (size + 1) : 0;
  const std::string_view value(reinterpret_cast<const char*>(data) + valueAt, size - valueAt);

  T_MemIniFile ini(files::write_fuzz_input("SETTINGS.INI", data, size));
  Require(ini.Status() == 0);
  const std::string text = ini.Text();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  T_MemIniFile again(files::write_fuzz_input("AGAIN.INI", bytes, text.size()));
  Require(again.Text() == text);

  const bool otherExists = ini.ValueExists(kSection, kOther);
  const std::string other = ini.ReadString(kSection, kOther, "");
  ini.WriteString(kSection, kKey, value);
  Require(ini.ReadString(kSection, kKey, "-") == FirstLine(value));
  ini.DeleteKey(kSection, kKey);
  Require(!ini.ValueExists(kSection, kKey));
  Require(ini.ValueExists(kSection, kOther) == otherExists);
  Require(ini.ReadString(kSection, kOther, "") == other);
  return 0;
}
