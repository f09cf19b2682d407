// Block list, automatic blacklist and the request rules.
#include "analyser/streams/http/http_access.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/ip_address.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/string_append.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_state.h"
#include "analyser/streams/http/http_server_log.h"
#include "platform/files/shared_file.h"

namespace {

constexpr char kBlockListName[] = "ipblocklist.txt";
constexpr char kBadGuysName[] = "ci-badguys.txt";
constexpr char kAutoBlacklistName[] = "qx_auto_blacklist.txt";
constexpr char kTimeFormat[] = "YYYY-MM-DD hh:mm:ss";

// The reference is fixed at compile time, but the state behind it stays writable. The functions
// below share its two tables, the changed flag and the last denied address.
constexpr T_HttpSrvState& srv = HttpSrv_State;

bool Matches(uint32_t entry, uint32_t address) {
  if ((entry & 0xFF) != 0) return entry == address;
  return (entry & 0xFFFFFF00u) == (address & 0xFFFFFF00u);
}

std::string PathInRoot(const char* name) {
  std::string path = HttpSrv_GetStats().rootDirectory;
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

// The first 1 MiB of a file; empty when it cannot be read.
std::string ReadHead(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  bytes.resize(static_cast<size_t>(HTTP_ACCESS_FILE_LIMIT));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

// Calls `take` with every line that has its line end (LF, CR or CR LF) within the text.
template <typename Take>
void ForEachLine(const std::string& text, Take take) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    // The callback ends the walk by returning false, which the loaders do once their table is
    // full.
    if (!take(text.substr(start, i - start))) return;
    // Takes CR LF as one line end; without this step each such line would be followed by an empty
    // one.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
}

// One to four dotted numbers; fewer than four are the lower octets. 0 when there is none.
uint32_t ParseAddress(const char** cursor) {
  uint8_t parsed[4] = {0, 0, 0, 0};
  const int n = IP_ParseAddress(cursor, parsed);
  if (n <= 0) return 0;
  uint8_t octets[4] = {0, 0, 0, 0};
  std::memcpy(octets + (4 - n), parsed, static_cast<size_t>(n));
  uint32_t address;
  std::memcpy(&address, octets, 4);
  return address;
}

// Lets the loaders pass over comments, blank lines and text, but also lines that begin with a
// space.
bool StartsWithDigit(const std::string& line) {
  return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

void LogDenial(uint32_t address, const char* why) {
  // Only the latest address is remembered, so denials of A, A, B, A give three log lines.
  if (address != srv.stats.lastDeniedAddress) {
    HttpSrv_Log(0x14, "Connection denied from IP %s (%s)", HttpSrv_IpToText(address), why);
  }
  srv.stats.lastDeniedAddress = address;
}

bool EndsWithNoCase(const char* text, const char* suffix) {
  const size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
  // The length test comes first, so that the pointer cannot land before the start of a short text.
  return length >= suffixLength && StrICompare(text + length - suffixLength, suffix) == 0;
}

int Blacklist(T_HttpConnection* connection, const char* reason) {
  // The result is not needed: the status is the same when the address could not be stored, as with
  // loopback or a full table.
  AutoBlacklist_Add(connection->clientAddress, reason);
  return HTTP_STATUS_BLACKLISTED;
}

}  // namespace

int HttpSrv_LoadIpBlockLists() {
  for (const char* name : {kBlockListName, kBadGuysName}) {
    const std::string path = PathInRoot(name);
    const int n = IpBlock_LoadFile(path.c_str());
    if (n > 0) {
      HttpSrv_Log(0x200, "Loaded %d entries from %s", n, path.c_str());
      return n;
    }
  }
  // IpBlock_LoadFile leaves the table alone when it finds nothing, so a reload without entries
  // needs this call to empty it.
  IpBlock_Clear();
  return 0;
}

int IpBlock_LoadFile(const char* path) {
  const std::string text = ReadHead(path);
  int stored = 0;
  ForEachLine(text, [&](const std::string& line) {
    if (!StartsWithDigit(line)) return true;
    const char* cursor = line.c_str();
    const uint32_t address = ParseAddress(&cursor);
    if (address != 0) srv.blockList[stored++] = address;
    // Stops at a full table, before the next line could write past its end.
    return stored < HTTP_BLOCKLIST_SIZE;
  });
  if (stored > 0) {
    // A new list replaces the old one whole.
    std::memset(srv.blockList + stored, 0, sizeof(uint32_t) * (HTTP_BLOCKLIST_SIZE - stored));
  }
  return stored;
}

void HttpSrv_LoadAutoBlacklist() {
  const std::string path = PathInRoot(kAutoBlacklistName);
  const int n = AutoBlacklist_LoadFile(path.c_str());
  if (n > 0) HttpSrv_Log(0x200, "Loaded %d entries from %s", n, path.c_str());
}

void HttpSrv_SaveAutoBlacklist() {
  bool empty = true;
  for (const T_AutoBlacklistEntry& entry : srv.autoBlacklist) empty = empty && entry.address == 0;
  // AutoBlacklist_Clear resets the changed flag as well, so clearing the table leaves the file on
  // disk as it was.
  if (!srv.autoBlacklistChanged || empty) return;
  const std::string path = PathInRoot(kAutoBlacklistName);
  const int n = AutoBlacklist_SaveFile(path.c_str());
  if (n >= 0) HttpSrv_Log(0x200, "Saved %d entries in %s", n, path.c_str());
}

int AutoBlacklist_LoadFile(const char* path) {
  const std::string text = ReadHead(path);
  int loaded = 0;
  ForEachLine(text, [&](const std::string& line) {
    if (!StartsWithDigit(line)) return true;
    const char* cursor = line.c_str();
    uint8_t octets[4];
    // All four octets are required here, whereas the block list also takes shortened addresses.
    if (IP_ParseAddress(&cursor, octets) != 4) return true;
    T_AutoBlacklistEntry entry{};
    std::memcpy(&entry.address, octets, 4);
    while (*cursor == ' ') ++cursor;
    entry.lastSeen = 0.0;
    UTL_ParseDateAndTime(kTimeFormat, &entry.lastSeen, &cursor);
    while (*cursor == ' ') ++cursor;
    // Eight digits at most keep the number below 100,000,000, so it cannot overflow an int.
    for (int digits = 0; digits < 8 && *cursor >= '0' && *cursor <= '9'; ++digits) {
      entry.visits = entry.visits * 10 + (*cursor++ - '0');
    }
    while (*cursor == ' ') ++cursor;
    // The rest of the line is the reason, spaces included, cut to the size of the field.
    SafeStrCopy(entry.reason, cursor, sizeof entry.reason);
    if (HttpSrv_IsLoopbackAddress(entry.address)) return true;  // saved by an older version
    // Clearing waits for the first usable entry, so a missing file, or one with nothing but
    // comments and loopback addresses, leaves the table in force.
    if (loaded == 0) AutoBlacklist_Clear();
    srv.autoBlacklist[loaded++] = entry;
    return loaded < HTTP_AUTO_BLACKLIST_SIZE;
  });
  // The table now comes from the file, so there is nothing to save until the next change.
  if (loaded > 0) srv.autoBlacklistChanged = false;
  return loaded;
}

int AutoBlacklist_SaveFile(const char* path) {
  std::string text =
      "#\r\n"
      "# Automatic IP blacklist generated by Audalyx.\r\n"
      "# Loaded on startup, and only saved on exit.\r\n"
      "#\r\n"
      "# Blacklist:IP   Date,Time last seen  Visits  Reason for blacklisting\r\n";
  int written = 0;
  for (const T_AutoBlacklistEntry& entry : srv.autoBlacklist) {
    if (entry.address == 0) continue;
    char line[128] = "";
    // Columns start at 0 (address), 17 (time), 38 (visits) and 46 (reason). The time takes 19
    // characters and ends at 36, so two spaces follow. The max calls keep the padding from going
    // negative after an overlong field.
    char* cursor = line;
    char* end = line + sizeof line;
    StrAppendString(&cursor, end, HttpSrv_IpToText(entry.address));
    StrPadWithSpaces(&cursor, end, std::max(0, 17 - static_cast<int>(cursor - line)));
    char time[48];
    UTL_FormatDateAndTime(kTimeFormat, entry.lastSeen, time);
    StrAppendString(&cursor, end, time);
    StrPadWithSpaces(&cursor, end, std::max(0, 38 - static_cast<int>(cursor - line)));
    StrAppendInt(&cursor, end, entry.visits);
    StrPadWithSpaces(&cursor, end, std::max(0, 46 - static_cast<int>(cursor - line)));
    StrAppendString(&cursor, end, entry.reason);
    text += line;
    text += "\r\n";
    ++written;
  }
  try {
    platform::files::write_file_atomically(path, text);
  } catch (const std::system_error& failure) {
    HttpSrv_Log(0x203, "Could not save %s : %s", path, failure.what());
    // The changed flag stays set here, so a later save tries again.
    return -1;
  }
  srv.autoBlacklistChanged = false;
  return written;
}

bool HttpSrv_CheckClientAddress(uint32_t address) {
  // This table is searched first. A client from the block list gets its entry here on its first
  // denial, and its later connections are counted in this loop. Loopback gets no entry, so the
  // block list has to refuse it each time.
  for (T_AutoBlacklistEntry& entry : srv.autoBlacklist) {
    if (!Matches(entry.address, address)) continue;
    entry.lastSeen = TIM_GetCurrentUnixDateAndTime();
    if (entry.visits < 9999) ++entry.visits;
    LogDenial(address, "auto-blacklisted");
    return false;
  }
  for (const uint32_t entry : srv.blockList) {
    // The block list is filled without gaps, so the first zero ends it. The automatic table is
    // scanned to its end instead.
    if (entry == 0) break;
    if (!Matches(entry, address)) continue;
    AutoBlacklist_Add(address, "in the IP-blocklist");
    LogDenial(address, "in IP-blocklist");
    return false;
  }
  return true;
}

// Has to use the same tables and the same Matches rule as HttpSrv_CheckClientAddress; a change to
// one belongs in the other.
bool HttpSrv_IsClientAddressRefused(uint32_t address) {
  for (const T_AutoBlacklistEntry& entry : srv.autoBlacklist) {
    if (Matches(entry.address, address)) return true;
  }
  for (const uint32_t entry : srv.blockList) {
    if (entry == 0) break;
    if (Matches(entry, address)) return true;
  }
  return false;
}

bool HttpSrv_IsLoopbackAddress(uint32_t address) { return (address & 0xFF) == 127; }

bool HttpSrv_IsServerOwnFile(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  for (const char* own :
       {kBlockListName, kBadGuysName, kAutoBlacklistName, HTTP_WEBRX_CONFIG_NAME}) {
    // Compares only the length of the own name, so "ipblocklist.txt.tmp" is covered too.
    if (std::strncmp(name, own, std::strlen(own)) == 0) return true;
  }
  return false;
}

bool AutoBlacklist_Add(uint32_t address, const char* reason) {
  if (HttpSrv_IsLoopbackAddress(address)) return false;
  const double now = TIM_GetCurrentUnixDateAndTime();
  for (T_AutoBlacklistEntry& entry : srv.autoBlacklist) {
    if (!Matches(entry.address, address)) continue;
    entry.lastSeen = now;
    // An existing reason can be replaced, but an empty one stays empty, and a null argument keeps
    // the old text. The visit count is left alone as well.
    if (entry.reason[0] != '\0' && reason != nullptr) {
      SafeStrCopy(entry.reason, reason, sizeof entry.reason);
    }
    srv.autoBlacklistChanged = true;
    return true;
  }
  // Free slots are tried only after the whole table was searched; taking one earlier could store
  // an address twice.
  for (T_AutoBlacklistEntry& entry : srv.autoBlacklist) {
    if (entry.address != 0) continue;
    entry.address = address;
    entry.lastSeen = now;
    entry.visits = 1;
    SafeStrCopy(entry.reason, reason != nullptr ? reason : "", sizeof entry.reason);
    srv.autoBlacklistChanged = true;
    return true;
  }
  // A full table drops no older entry to make room.
  return false;
}

const T_AutoBlacklistEntry* AutoBlacklist_Entries() { return srv.autoBlacklist; }
bool AutoBlacklist_Changed() { return srv.autoBlacklistChanged; }

void AutoBlacklist_Clear() {
  std::memset(srv.autoBlacklist, 0, sizeof srv.autoBlacklist);
  srv.autoBlacklistChanged = false;
  // Forgets the last denial, so the next one is logged even for the same address.
  srv.stats.lastDeniedAddress = 0;
}

void IpBlock_Clear() { std::memset(srv.blockList, 0, sizeof srv.blockList); }

int HttpSrv_BlacklistBeforePages(T_HttpConnection* connection) {
  const bool getOrHead =
      connection->method == HTTP_METHOD_GET || connection->method == HTTP_METHOD_HEAD;
  // A length of 0 counts as well, so the field has to be negative when the request had no such
  // header.
  if (getOrHead && connection->requestContentLength >= 0) {
    return Blacklist(connection, "ContentLength in req");
  }
  return HTTP_STATUS_OK;
}

int HttpSrv_BlacklistAfterPages(T_HttpConnection* connection, int status, bool ownPage) {
  // An own page is exempt from the extension rule only; the two rules below run for it too.
  if (!ownPage) {
    struct T_Probe {
      const char* extension;
      const char* reason;
    };
    static constexpr T_Probe kProbes[] = {
        {".php", "tried PHP"}, {".cgi", "tried CGI"}, {".asp", "tried ASP"}};
    for (const T_Probe& probe : kProbes) {
      if (EndsWithNoCase(connection->localPath, probe.extension)) {
        return Blacklist(connection, probe.reason);
      }
    }
  }
  // The closing separator is part of each prefix, so "/configuration" passes while "/Config/x" is
  // caught, as case is ignored.
  for (const char* prefix : {"config/", "/config/", "config\\", "\\config\\"}) {
    if (StrNICompare(connection->requestPath, prefix, static_cast<int>(std::strlen(prefix))) == 0) {
      return Blacklist(connection, "tried 'config'");
    }
  }
  if (connection->method == HTTP_METHOD_POST && connection->state != HTTP_STATE_UPLOAD) {
    return Blacklist(connection, "POSTed w/o reason");
  }
  return status;
}
