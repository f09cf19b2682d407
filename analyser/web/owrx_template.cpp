/*
 * Builds a page by copying a template and replacing each "%[NAME]" it knows, while unknown names
 * stay as literal text. A name is looked up among the built-in keywords first; the user's table is
 * consulted only when none matches or the match may be overridden. Built-in values are read from
 * the radio and display at the moment of the request. The same user table is written to and read
 * from a text file, whose quoting has to stay reversible between OWRX_SaveConfig and
 * OWRX_LoadConfig.
 */
#include "analyser/web/owrx_template.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "analyser/common/charset.h"
#include "analyser/common/clock.h"
#include "analyser/common/code_page_tables.h"
#include "analyser/common/json_reader.h"
#include "analyser/display/web_display_params.h"
#include "analyser/settings/machine_config.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_display.h"

T_OwrxUserKeyword OWRX_UserKeywords[OWRX_USER_KEYWORDS];

namespace {

// The index is the keyword's number, which the switches below rely on, so inserting a name in the
// middle would shift the meaning of their cases. No name here is a prefix of another, which lets
// BuiltInAt take the first hit.
constexpr const char* kKeywords[OWRX_BUILT_IN_KEYWORDS + 1] = {
    "",
    "CLIENT_ID",
    "WS_URL",
    "RX_TITLE",
    "RX_LOCATION",
    "RX_LOCATOR",
    "RX_HEIGHT_ASL",
    "RX_GPS",
    "RX_PHOTO_TITLE",
    "RX_PHOTO_DESC",
    "RX_PHOTO_HEIGHT",
    "AUDIO_BUFSIZE",
    "START_MOD",
    "START_VFO_FREQ",
    "START_LOW_CUT",
    "START_HIGH_CUT",
    "START_AUDIO_OFFSET",
    "START_SPECTRUM_FCENTER",
    "START_SPECTRUM_BANDWIDTH",
    "START_SPECTRUM_NUM_BINS",
    "WATERFALL_COLORS",
    "WATERFALL_MIN_LEVEL",
    "WATERFALL_MAX_LEVEL",
    "WATERFALL_AUTO_LEVEL_MARGIN",
    "DIGIMODES_ENABLE",
};

// The longest text that fits a value buffer of OWRX_TEXT_SIZE with its terminator.
constexpr int kRoomForValue = 255;

// "host" or "host:port" for the WebSocket URL: a host setting without a port gets the server's
// port, unless that is 80.
std::string HostAndPort() {
  std::string host = MConfig.ServerHostnameOrPublicIP;
  if (host.empty()) host = "127.0.0.1";
  const int port = HttpSrv_GetListenPort();
  // With port 8080 the setting "host" becomes "host:8080", while "host:90" stays as it is.
  if (host.find(':') == std::string::npos && port > 0 && port != 80) {
    host += ":" + std::to_string(port);
  }
  return host;
}

// The built-in keyword whose name is a prefix of the text, first in table order; 0 for none.
int BuiltInAt(const char* text) {
  for (int n = 1; n <= OWRX_BUILT_IN_KEYWORDS; ++n) {
    // Only the prefix is compared: "CLIENT_ID2]" yields 1 too, so the caller has to check that "]"
    // follows the name.
    if (std::strncmp(text, kKeywords[n], std::strlen(kKeywords[n])) == 0) return n;
  }
  return 0;
}

// The text as a JSON string of ASCII characters only: the reader of the file drops what looks
// like UTF-8 in a Windows-1252 text (an e-acute before a right quote, 0xE9 0x92, would vanish), so
// every character above 127 is written as the "\u" escape of its code point.
std::string QuotedAscii(const char* text) {
  char quoted[4 * OWRX_TEXT_SIZE];
  char* cursor = quoted;
  JSON_WriteString(&cursor, quoted + sizeof quoted, text);
  std::string ascii;
  for (const char* p = quoted; p < cursor; ++p) {
    // Where char is signed, a byte such as 0xE9 is negative and would pass the ASCII test without
    // this cast.
    const auto byte = static_cast<uint8_t>(*p);
    if (byte < 0x80) {
      ascii += *p;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X",
                  static_cast<unsigned>(CodePage1252ToUnicode(byte)));
    ascii += escape;
  }
  return ascii;
}

void TrimTrailingBlanks(char* text) {
  for (size_t n = std::strlen(text); n > 0 && text[n - 1] == ' '; --n) text[n - 1] = '\0';
}

}  // namespace

const char* OWRX_KeywordName(int number) {
  return number >= 1 && number <= OWRX_BUILT_IN_KEYWORDS ? kKeywords[number] : "";
}

// Numbers index kKeywords. CLIENT_ID, WS_URL and the START_ values are among those that a user
// entry cannot replace.
bool OWRX_IsKeywordOverridable(int number) {
  switch (number) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 24:
      return true;
    default:
      return false;
  }
}

bool OWRX_KeywordValue(T_HttpConnection* connection, int number, char* output) {
  // The buffer must hold OWRX_TEXT_SIZE bytes. Clearing it first gives an empty text for a number
  // that no branch below fills.
  output[0] = '\0';
  if (number < 1 || number > OWRX_BUILT_IN_KEYWORDS) return false;
  // Keywords 21 and 22 have no case in the switch, so this is the only source of their values;
  // without a limit they come out empty.
  if (const int32_t limit = GetDisplayAmplLimit(number); limit != WEB_PARAM_NO_VALUE) {
    std::snprintf(output, OWRX_TEXT_SIZE, "%ld", static_cast<long>(limit));
    return true;
  }
  int mode = 0, low = 0, high = 0, offset = 0;
  OWRX_GetDemodPassband(&mode, &low, &high, &offset);
  const int n = OWRX_TEXT_SIZE;
  switch (number) {
    case 1:
      if (connection == nullptr) {
        std::snprintf(output, n, "oops__no_valid_client_id_for_you");
      } else {
        // Asking for this value has a side effect: it sets up the client record and writes its id.
        // When the client table is full, a new address gets an empty text.
        OWRX_AddClient(connection, output);
      }
      break;
    case 2:
      std::snprintf(output, n, "ws://%s/ws/", HostAndPort().c_str());
      break;
    case 3:
      std::snprintf(output, n, "Audalyx Web Server");
      break;
    case 4:
    case 5:
      std::snprintf(output, n, "n/a");
      break;
    case 6:
      std::snprintf(output, n, "0");
      break;
    case 7: {
      double latitude = 0, longitude = 0;
      GetGeoPositionDeg(&latitude, &longitude);
      std::snprintf(output, n, "%08.6lf,%08.6lf", latitude, longitude);
      break;
    }
    case 8:
      std::snprintf(output, n, "Photo Title");
      break;
    case 9:
      std::snprintf(output, n, "Photo Description");
      break;
    case 10:
      std::snprintf(output, n, "1");
      break;
    case 11:
      std::snprintf(output, n, "5");
      break;
    case 12:
      std::snprintf(output, n, "%s", OWRX_ModeName(mode));
      break;
    case 13:
      std::snprintf(output, n, "%ld", GetVfoFreqHz(0));
      break;
    case 14:
      std::snprintf(output, n, "%d", low);
      break;
    case 15:
      std::snprintf(output, n, "%d", high);
      break;
    case 16:
      std::snprintf(output, n, "%d", offset);
      break;
    case 17:
      std::snprintf(output, n, "%ld", GetDisplayCenterFreqHz(0));
      break;
    case 18:
      std::snprintf(output, n, "%ld", GetDisplaySpanHz(0));
      break;
    case 19:
      // The same limit as in UpdateWebDisplayParams, so the page and the client record agree on
      // the line length; 1024 bins give 502.
      std::snprintf(output, n, "%d", OWRX_LineSize(GetDisplayBinCount(0)));
      break;
    case 20:
      std::snprintf(output, n,
                    "[0x000000ff,0x0000ffff,0x00ffffff,0x00ff00ff,0xffff00ff,0xff0000ff,"
                    "0xff00ffff,0xffffffff]");
      break;
    case 23:
      std::snprintf(output, n, "[5,40]");
      break;
    case 24:
      std::snprintf(output, n, "false");
      break;
    default:
      break;
  }
  return true;
}

bool OWRX_MatchUserKeyword(const char** cursor, const char* keyword, char end) {
  const size_t n = std::strlen(keyword);
  if (n == 0 || std::strncmp(*cursor, keyword, n) != 0) return false;
  const char next = (*cursor)[n];
  // The end of the text also counts as an end, so a caller that insists on the end character tests
  // for it afterwards. On success the cursor stands on that character, not behind it; on failure
  // it has not moved.
  if (next != end && next != '\0') return false;
  *cursor += n;
  return true;
}

int OWRX_FindUserKeyword(const char* cursor) {
  // The first empty keyword ends the search, so entries behind a gap are not found. Of duplicates
  // the first wins.
  for (int i = 0; i < OWRX_USER_KEYWORDS && OWRX_UserKeywords[i].keyword[0] != '\0'; ++i) {
    const char* at = cursor;
    if (OWRX_UserKeywords[i].keyword[0] == *cursor &&
        OWRX_MatchUserKeyword(&at, OWRX_UserKeywords[i].keyword, ']') && *at == ']') {
      return i;
    }
  }
  return -1;
}

int OWRX_TemplatePage(T_HttpConnection* connection) {
  std::string resolved;
  if (!HttpSrv_ResolveInsideRoot(connection->localPath, &resolved)) return HTTP_STATUS_NOT_FOUND;
  // With O_NOFOLLOW the open fails if the last path component is a symbolic link, which is
  // answered as not found.
  const int file = open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (file < 0) return HTTP_STATUS_NOT_FOUND;
  struct stat info {};
  fstat(file, &info);
  // The extra bytes leave room for the terminator even when the whole file is read.
  std::vector<char> text(static_cast<size_t>(info.st_size) + 16385, '\0');
  size_t got = 0;
  // read may deliver less than asked for. An error or an early end stops the loop, and the page is
  // built from what has arrived.
  while (got < static_cast<size_t>(info.st_size)) {
    const ssize_t n = read(file, text.data() + got, static_cast<size_t>(info.st_size) - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(file);
  text[got] = '\0';
  // Allows for growth by the replaced texts: a template of 8000 bytes gets 8000 + 1000 + 1024 =
  // 10024, of which 10004 can be used for the page.
  const int size = static_cast<int>(got + got / 8 + 1024);
  if (!HttpConn_RamFileAlloc(connection, size)) return HTTP_STATUS_UNAVAILABLE;
  connection->ramResponse = 1;
  connection->openEnded = 0;
  connection->contentKind = HTTP_KIND_HTML;
  std::string page;
  const size_t limit = static_cast<size_t>(size - 20);
  const char* p = text.data();
  while (*p != '\0' && page.size() < limit) {
    if (p[0] != '%' || p[1] != '[') {
      page += *p++;
      continue;
    }
    const char* name = p + 2;
    // For "CLIENT_ID2]" number is 1, which is not overridable, so a user entry of that name is not
    // looked up; as "2" follows the name instead of "]", the text is copied literally.
    const int number = BuiltInAt(name);
    const int user =
        number == 0 || OWRX_IsKeywordOverridable(number) ? OWRX_FindUserKeyword(name) : -1;
    if (user >= 0) {
      // Inserted as it stands and not scanned again, so a keyword inside the user's text is not
      // replaced.
      page += OWRX_UserKeywords[user].text;
      p = name + std::strlen(OWRX_UserKeywords[user].keyword) + 1;
    } else if (number != 0 && name[std::strlen(kKeywords[number])] == ']') {
      // With less room than the longest value needs, the keyword is dropped without being
      // evaluated, so CLIENT_ID sets up no record then.
      if (limit - page.size() >= kRoomForValue) {
        char value[OWRX_TEXT_SIZE];
        OWRX_KeywordValue(connection, number, value);
        page += value;
      }
      p = name + std::strlen(kKeywords[number]) + 1;
    } else {
      page += *p++;  // the "%", then "[" as ordinary text
    }
  }
  // The loop tests the length only before each step, so a user's text can run past the limit by up
  // to 254 characters.
  if (page.size() > limit) page.resize(limit);
  HttpConn_RamFileAppend(connection, page.data(), static_cast<int>(page.size()));
  return HTTP_STATUS_CREATED;
}

bool OWRX_SaveConfig(const char* path) {
  // Written beside the target and renamed at the end, so the previous configuration stays in place
  // until the new file is closed.
  const std::string temporary = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  char date[32];
  const time_t now = static_cast<time_t>(TIM_GetCurrentUnixDateAndTime());
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &utc);
  std::fprintf(file, "//\r\n// Web Receiver Configuration saved by Audalyx.\r\n");
  std::fprintf(file, "// Program compiled %s.\r\n", __DATE__);
  std::fprintf(file, "// Configuration saved %s \r\n//  as %s .\r\n//\r\n", date, path);
  std::fprintf(file, "[WRX_KEYWORDS]\r\n");
  for (const T_OwrxUserKeyword& entry : OWRX_UserKeywords) {
    // Free entries are left out, so gaps in the table are closed when the file is loaded again.
    if (entry.keyword[0] == '\0') continue;
    std::fprintf(file, "%s = %s\r\n", entry.keyword, QuotedAscii(entry.text).c_str());
  }
  std::fprintf(file, "\r\n");
  const bool ok = std::fclose(file) == 0;
  // If closing fails, the old file is kept and the temporary one stays behind.
  return ok && std::rename(temporary.c_str(), path) == 0;
}

int OWRX_LoadConfig(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 0;
  std::string text(1024 * 1024, '\0');
  // At most the first 1 MiB is read; anything longer is ignored.
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  bool inKeywords = false;
  int entry = 0;
  int read = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) break;  // text behind the last line end is not read
    const std::string line = text.substr(start, end - start);
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    if (!line.empty() && line[0] == '[') {
      // Matched as a prefix, so text behind the bracket does not matter. Any other section header
      // switches reading off until the next match.
      inKeywords = line.rfind("[WRX_KEYWORDS]", 0) == 0;
      entry = 0;
      continue;
    }
    // Lines that start with anything but an ASCII letter are skipped, which covers the "//"
    // comments and the empty lines.
    const bool letter =
        !line.empty() && ((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z'));
    if (!inKeywords || !letter || entry >= OWRX_USER_KEYWORDS) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    T_OwrxUserKeyword& target = OWRX_UserKeywords[entry++];
    // Takes the part before "=", cut to 40 characters to fit the field. From "KEY_0 = ..." this
    // gives "KEY_0 ", and the trim below removes the blank, without which the name would not match
    // in a template.
    std::snprintf(target.keyword, sizeof target.keyword, "%.*s",
                  static_cast<int>(std::min<size_t>(equals, 40)), line.c_str());
    TrimTrailingBlanks(target.keyword);
    const char* cursor = line.c_str() + equals + 1;
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    JSON_ReadString(&cursor, target.text, sizeof target.text, CHARSET_WINDOWS1252);
    ++read;
  }
  return read;
}
