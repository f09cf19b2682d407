// Refusing HTTP clients by address: the IP block list the user supplies ("ipblocklist.txt" or
// "ci-badguys.txt" in the server's root directory) and the automatic blacklist that the server
// fills itself when a client probes for what it never serves ("qx_auto_blacklist.txt", loaded at
// start-up and saved at exit). A refused client's connection is closed at accept without reply.
//
// Addresses are 32-bit words with the first octet in the lowest byte. An entry matches an
// address when all four octets agree; an entry whose first octet is 0 matches every address
// whose other three octets agree.
#pragma once

#include <cstdint>

struct T_HttpConnection;

inline constexpr int HTTP_BLOCKLIST_SIZE = 20000;
inline constexpr int HTTP_AUTO_BLACKLIST_SIZE = 200;
inline constexpr long HTTP_ACCESS_FILE_LIMIT = 1024 * 1024;  // bytes read of a list file
// The web receiver's keywords, kept in the root directory beside the lists.
inline constexpr char HTTP_WEBRX_CONFIG_NAME[] = "qx_webrx_config.txt";

struct T_AutoBlacklistEntry {
  uint32_t address;  // 0: empty entry
  double lastSeen;   // UTC, Unix seconds
  int visits;        // at most 9999
  char reason[22];   // at most 21 characters
};

// The user's list from the root directory (the first file that gives an entry); replaces the
// list in force (a reload without entries empties it). Gives the entries loaded.
int HttpSrv_LoadIpBlockLists();
// Stores the file's addresses from the start of the table (at most 20000); gives their number.
int IpBlock_LoadFile(const char* path);
// The automatic blacklist from / to "qx_auto_blacklist.txt" in the root directory; saved only
// when it changed and is not empty (written to a temporary file and renamed).
void HttpSrv_LoadAutoBlacklist();
void HttpSrv_SaveAutoBlacklist();
int AutoBlacklist_LoadFile(const char* path);
int AutoBlacklist_SaveFile(const char* path);

// The accept-time check: false when the address is blacklisted or in the block list (which
// blacklists it too); the first of a run of denials of one address is logged.
bool HttpSrv_CheckClientAddress(uint32_t address);
// The same answer without its effects (no visit counted, nothing logged or added), for lists.
bool HttpSrv_IsClientAddressRefused(uint32_t address);
// Adds or refreshes the address (reason may be null); true when it is in the table afterwards.
// A loopback address (127.x.x.x) is never added: it is the station's own browser, and an entry
// would lock it out across restarts until the file is edited.
bool AutoBlacklist_Add(uint32_t address, const char* reason);
bool HttpSrv_IsLoopbackAddress(uint32_t address);

// True for a file of the server's own that lies in the root directory but is never served: the
// address lists, the automatic blacklist and the web receiver's configuration (and their
// temporary files while they are saved). `path` is the resolved path of the file.
bool HttpSrv_IsServerOwnFile(const char* path);

// The table, for the server window and the tests.
const T_AutoBlacklistEntry* AutoBlacklist_Entries();
bool AutoBlacklist_Changed();
void AutoBlacklist_Clear();
void IpBlock_Clear();

// The request rules of the application: before any page, a GET or HEAD that carries a
// Content-Length; after the pages (for a request that no page of the application took:
// ownPage false), a ".php", ".cgi" or ".asp" file, a path under "config", and a POST that is not
// an upload. A rule that hits blacklists the client and gives 20; otherwise 0 (before) or the
// status (after).
int HttpSrv_BlacklistBeforePages(T_HttpConnection* connection);
int HttpSrv_BlacklistAfterPages(T_HttpConnection* connection, int status, bool ownPage);
