// The help launcher's whole state (help_launcher.h). GUI thread only.
#pragma once

struct T_HelpTopic;

inline constexpr int HELP_BASE_SIZE = 500;
inline constexpr int HELP_BROWSER_SIZE = 512;
inline constexpr int HELP_COMMAND_LINE_SIZE = 1023;

struct T_HelpState {
  char helpBase[HELP_BASE_SIZE] = "";   // help folder or fallback base, ends in "/" or "\"
  const void* owner = nullptr;          // non-null: the desktop's "open" is the fallback
  const T_HelpTopic* topics = nullptr;  // the table given to HELP_Init, kept, not copied
  int topicFileNumber = 0;
  char browser[HELP_BROWSER_SIZE] = "";               // HELP_SetHtmlBrowser; empty = default
  char lastCommandLine[HELP_COMMAND_LINE_SIZE] = "";  // HELP_GetLastCommandLine
  void (*reportFailure)(const char* text) = nullptr;  // HELP_SetFailureReport
};

extern T_HelpState HELP_State;
