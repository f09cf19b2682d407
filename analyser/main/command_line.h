// The analyser's command line: settings files, window geometry and title, audio files and
// streams for the playlist, interpreter commands, and the quit, wait and no-menu switches. The
// program's own arguments go through ProcessCommandLine; words that another instance forwards
// come one by one to ParseCommandLine.
#pragma once

#include "analyser/settings/neighbour_types.h"

inline constexpr int CMDLINE_QUEUE_SLOTS = 8;
inline constexpr int CMDLINE_GEOMETRY_UNSET = -9999;

// Where an argument comes from.
inline constexpr int CMDLINE_AT_STARTUP = 0;    // the program's own, before the interpreter runs
inline constexpr int CMDLINE_FROM_TIMER = 1;    // the program's own, resumed by the main timer
inline constexpr int CMDLINE_FROM_MESSAGE = 2;  // forwarded by another instance

struct T_CommandLineState {
  int iWaitIndex = 0;      // argument at which processing resumes; 0: nothing to resume
  int fQuitRequest = 0;    // "quit": the main timer closes the main window
  int fNoMenuRequest = 0;  // "nomenu": the main timer hides the menus once
  char szQueuedCommands[CMDLINE_QUEUE_SLOTS][84] = {};  // interpreter lines, at most 79 characters
  int iQueuedCommands = 0;
  char szInstanceTitle[256] = "";    // the title "T=" gave
  int fPlaylistFromCommandLine = 0;  // audio files were given: the main timer starts the playlist
  int fPlaylistTakenThisPass = 0;    // the playlist was emptied for this pass's first entry
  // Geometry of the main window given by "left=", "top=", "width=", "height="; unset -9999.
  int iLeft = CMDLINE_GEOMETRY_UNSET, iTop = CMDLINE_GEOMETRY_UNSET;
  int iWidth = CMDLINE_GEOMETRY_UNSET, iHeight = CMDLINE_GEOMETRY_UNSET;
  // The main window's part, filled by its constructor: a new caption (and, with the flag, the
  // instance and application title); the geometry above changed; a script fixed the caption.
  void (*SetMainCaption)(const char* text, int alsoTitles) = nullptr;
  void (*ApplyMainGeometry)() = nullptr;
  int (*CaptionFixedByScript)() = nullptr;
};
extern T_CommandLineState CmdLine;

// The audio playlist that the command line fills and the player plays.
extern T_AudioPlaylist AudioPlaylist;

// All arguments of the program's own command line from the wait index on (else from 1); stops
// behind an argument that set the wait index. `runNow` 0 queues interpreter commands.
void ProcessCommandLine(int runNow);
// One argument (enclosing quotes are removed first) from `source` (CMDLINE_...).
void ParseCommandLine(int source, int argumentNumber, const char* argument);
// Starts a new pass: the next audio file empties the playlist first.
void CommandLine_BeginPass();
// Runs the queued interpreter commands in order (at most 8) and empties the queue.
void CommandLine_RunQueuedCommands();
