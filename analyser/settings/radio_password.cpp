#include "analyser/settings/radio_password.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "analyser/common/error_codes.h"
#include "analyser/common/safe_string.h"
#include "platform/files/shared_file.h"

namespace {

// The password is kept as hexadecimal digits, so no byte of it can end or split the line.
std::string ToHex(const char* text) {
  std::string hex;
  for (const char* c = text; *c != '\0'; ++c) {
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02x", static_cast<unsigned char>(*c));
    hex += digits;
  }
  return hex;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string CFG_PasswordFileName(const std::string& settingsFile) {
  return settingsFile + ".password";
}

int CFG_StoreRadioPassword(const std::string& settingsFile, const char* password) {
  const std::string path = CFG_PasswordFileName(settingsFile);
  if (password == nullptr || password[0] == '\0') {
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) return ErrorCodeFromErrno(errno);
    return 0;
  }
  try {
    platform::files::write_file_atomically(path, ToHex(password) + "\r\n", 0600);
  } catch (const std::system_error& failure) {
    return ErrorCodeFromErrno(failure.code().value() > 0 ? failure.code().value() : EIO);
  }
  return 0;
}

int CFG_FetchRadioPassword(const std::string& settingsFile, char* password, int size) {
  std::string hex;
  try {
    hex = platform::files::read_whole_file(CFG_PasswordFileName(settingsFile));
  } catch (const std::system_error&) {
    return 0;
  }
  std::string text;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) break;
    text += static_cast<char>(high * 16 + low);
  }
  SafeStrCopy(password, text.c_str(), size);
  return 1;
}
