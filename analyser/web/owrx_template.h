// The web receiver's page templates: a ".wrx" file of the server's root directory is sent with
// every keyword "%[NAME]" replaced, from the user's keyword table or from the program's state
// (CLIENT_ID sets up the browser's client record), and the user's keywords in
// "qx_webrx_config.txt". GUI thread.
#pragma once

struct T_HttpConnection;

inline constexpr int OWRX_USER_KEYWORDS = 100;
inline constexpr int OWRX_KEYWORD_SIZE = 41;  // 40 characters
inline constexpr int OWRX_TEXT_SIZE = 256;    // 255 characters
inline constexpr int OWRX_BUILT_IN_KEYWORDS = 24;

struct T_OwrxUserKeyword {
  char keyword[OWRX_KEYWORD_SIZE];  // empty: a free entry, which ends the table
  char text[OWRX_TEXT_SIZE];
};

extern T_OwrxUserKeyword OWRX_UserKeywords[OWRX_USER_KEYWORDS];

// 10 when the template cannot be opened, else 1 with the page in the RAM file.
int OWRX_TemplatePage(T_HttpConnection* connection);
int OWRX_LoadConfig(const char* path);
bool OWRX_SaveConfig(const char* path);
// The program's value of built-in keyword 1..24 (connection may be null); false (empty) for
// other numbers.
bool OWRX_KeywordValue(T_HttpConnection* connection, int number, char* output);
// The name of built-in keyword 1..24, else "".
const char* OWRX_KeywordName(int number);
int OWRX_FindUserKeyword(const char* cursor);
bool OWRX_MatchUserKeyword(const char** cursor, const char* keyword, char end);
bool OWRX_IsKeywordOverridable(int number);
