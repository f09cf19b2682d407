/*
 * Sorts each command-line argument by its form and turns it into a setting, a playlist entry, a
 * request flag or an interpreter line. ProcessCommandLine feeds the program's own arguments to
 * ParseCommandLine, which unquotes a copy and tries one-character keys, geometry, absolute paths,
 * switches, "cfg." lines and file extensions in that order. The results land in the shared CmdLine
 * and AudioPlaylist. Interpreter lines met at start-up wait in a queue until
 * CommandLine_RunQueuedCommands; those from other sources run at once.
 */
#include "analyser/main/command_line.h"

#include <cctype>
#include <cstring>
#include <string>

#include "analyser/common/command_line_words.h"
#include "analyser/common/error_history.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/text_scanner.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/shell_values.h"

T_CommandLineState CmdLine;
T_AudioPlaylist AudioPlaylist;

namespace {

constexpr int kMaxArgument = 255;
constexpr int kInterpreterSlot = 15;

void ExecuteNow(const char* line) {
  T_CLI_Context* context = CLI_GetContext(kInterpreterSlot, line);
  CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
}

void ExecuteOrQueue(int source, const char* line) {
  if (source != CMDLINE_AT_STARTUP) {
    ExecuteNow(line);
    return;
  }
  // The bound is tested before the index is used: with 8 lines queued, slot 8 would lie outside
  // the array.
  if (CmdLine.iQueuedCommands >= CMDLINE_QUEUE_SLOTS) return;  // further commands are dropped
  SafeStrCopy(CmdLine.szQueuedCommands[CmdLine.iQueuedCommands++], line, 80);
}

void AppendToPlaylist(const char* entry) {
  // Emptying waits for the first audio entry, so a pass that holds only switches leaves the old
  // playlist as it was.
  if (!CmdLine.fPlaylistTakenThisPass) {
    AudioPlaylist.Count = 0;
    CmdLine.fPlaylistTakenThisPass = 1;
  }
  if (AudioPlaylist.Count >= PLAYLIST_ENTRIES) return;
  SafeStrCopy(AudioPlaylist.Entries[AudioPlaylist.Count++], entry, sizeof AudioPlaylist.Entries[0]);
  AudioPlaylist.CurrentIndex = 0;
  CmdLine.fPlaylistFromCommandLine = 1;
}

// "m=", "u=" or a ".usr" file: from the own command line only. Another program must not choose
// the files that the shutdown writes.
void TakeSettingsFile(int source, const char* argument) {
  if (source == CMDLINE_FROM_MESSAGE) {
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1,
                            "Ignored '%s' from another program: settings files are chosen "
                            "at start only.",
                            argument);
  } else {
    CFG_TakeSettingsFileArgument(argument);
  }
}

// "T=", "m=", "u=" and other one-character keys; true when the argument was one.
bool TakeOneCharacterKey(int source, const char* argument, int length) {
  if (length <= 2 || argument[1] != '=') return false;
  const char key = argument[0];
  const char* value = argument + 2;
  if (key == 'T' || key == 't') {
    const bool fixed = CmdLine.CaptionFixedByScript && CmdLine.CaptionFixedByScript();
    // A caption needs at least five characters and a main window that exists and is not closing. A
    // refused title still counts as taken, so it is not tried again as a file name.
    if (std::strlen(value) > 4 && StartupState.fMainFormCreated && !StartupState.fTerminating &&
        !fixed) {
      if (key == 'T') SafeStrCopy(CmdLine.szInstanceTitle, value, sizeof CmdLine.szInstanceTitle);
      if (CmdLine.SetMainCaption) CmdLine.SetMainCaption(value, key == 'T');
    }
  } else if (key == 'm' || key == 'u') {
    TakeSettingsFile(source, argument);
  }
  // Unknown keys such as "x=5" also end here, without any effect.
  return true;
}

bool TakeGeometry(const char* argument) {
  struct Key {
    const char* word;
    int* field;
  };
  const Key keys[] = {{"width=", &CmdLine.iWidth},
                      {"height=", &CmdLine.iHeight},
                      {"left=", &CmdLine.iLeft},
                      {"top=", &CmdLine.iTop}};
  for (const Key& key : keys) {
    // Each key starts with a fresh cursor, because ExpectKeyword receives its address and can move
    // it. After a match the number is parsed from where the cursor then stands.
    const char* cursor = argument;
    if (!ExpectKeyword(&cursor, key.word)) continue;
    *key.field = ParseSignedInt(&cursor);
    if (CmdLine.ApplyMainGeometry) CmdLine.ApplyMainGeometry();
    return true;
  }
  return false;
}

// The word behind "/": letters, digits and '_' ('_' not first), at most 80 characters.
std::string SwitchWord(const char* text) {
  std::string word;
  for (const char* c = text; *c != '\0' && word.size() < 80; ++c) {
    // The cast matters for bytes above 127: a negative char passed to isalnum is undefined
    // behaviour.
    const bool letter = std::isalnum(static_cast<unsigned char>(*c)) != 0;
    if (!letter && !(*c == '_' && !word.empty())) break;
    word += *c;
  }
  return word;
}

// A file named by its absolute path ("/home/me/x.wav"): "/", a word, then "/" again. A switch
// or an interpreter command never has a "/" right behind its first word.
bool IsAbsolutePath(const char* text) {
  if (text[0] != '/') return false;
  const std::string word = SwitchWord(text + 1);
  // In "/home/me/x.wav" the word is "home", so text[5] is tested and is '/'. In "/y0=0" the word
  // is "y0" and text[3] is '=', so the argument stays a command.
  return !word.empty() && text[1 + word.size()] == '/';
}

void TakeSwitch(int source, int argumentNumber, const char* argument) {
  const std::string word = SwitchWord(argument + 1);
  // These words must return here; in the last branch they would go to the interpreter as commands.
  if (word == "d" || word == "debug" || word == "s" || word == "si") return;
  if (word == "q" || word == "quit") {
    CmdLine.fQuitRequest = 1;
  } else if (word == "w" || word == "wait") {
    // The index points behind the wait switch itself: "/w" as argument 5 stores 6. Otherwise the
    // resumed pass would meet the same switch again.
    CmdLine.iWaitIndex = argumentNumber + 1;
  } else if (word == "nomenu") {
    CmdLine.fNoMenuRequest = 1;
  } else {
    ExecuteOrQueue(source, argument + 1);
  }
}

void TakeByExtension(int source, const char* argument) {
  const char* dot = std::strrchr(argument, '.');
  if (dot == nullptr) return;
  const bool isAudio = StrICompare(dot, ".wav") == 0 || StrICompare(dot, ".mp3") == 0 ||
                       StrICompare(dot, ".ogg") == 0;
  if (isAudio || StrNICompare(argument, "http:", 5) == 0) {
    AppendToPlaylist(argument);
  } else if (StrICompare(dot, ".usr") == 0) {
    TakeSettingsFile(source, argument);
  }
}

}  // namespace

void ParseCommandLine(int source, int argumentNumber, const char* argument) {
  char text[kMaxArgument + 2];
  if (argument == nullptr) return;
  const size_t length = std::strlen(argument);
  if (length == 0 || length > kMaxArgument) return;
  // Unquoting changes the text in place, hence the copy. The longest accepted argument takes 256
  // bytes with its zero.
  std::memcpy(text, argument, length + 1);
  UTL_RemoveEnclosingQuotes(text);
  const int n = static_cast<int>(std::strlen(text));
  if (n == 0) return;
  if (TakeOneCharacterKey(source, text, n)) return;
  if (TakeGeometry(text)) return;
  // Paths are tested before switches because both can begin with '/'.
  if (IsAbsolutePath(text)) {
    TakeByExtension(source, text);
  } else if (text[0] == '/' || text[0] == '\\') {
    TakeSwitch(source, argumentNumber, text);
  } else if (std::strncmp(text, "cfg.", 4) == 0) {
    ExecuteOrQueue(source, text);
  } else {
    TakeByExtension(source, text);
  }
}

void ProcessCommandLine(int runNow) {
  const int count = UTL_GetCommandLineArgCount();
  const int n = count < 100 ? count : 100;
  int first = 1;
  // The index is cleared before the loop, whose break tests the same field; left set, it would end
  // the pass after one argument.
  if (CmdLine.iWaitIndex > 0) {
    first = CmdLine.iWaitIndex;
    CmdLine.iWaitIndex = 0;
  }
  // A resumed pass counts as a new one, so audio files behind a wait switch replace those taken
  // before it.
  CommandLine_BeginPass();
  char argument[kMaxArgument + 1];
  for (int i = first; i < n; ++i) {
    UTL_GetCommandLineArg(i, argument, sizeof argument);
    if (std::strlen(argument) >= kMaxArgument) argument[0] = '\0';  // too long: comes back empty
    ParseCommandLine(runNow ? CMDLINE_FROM_TIMER : CMDLINE_AT_STARTUP, i, argument);
    if (CmdLine.iWaitIndex > 0) break;
  }
}

void CommandLine_BeginPass() { CmdLine.fPlaylistTakenThisPass = 0; }

void CommandLine_RunQueuedCommands() {
  for (int i = 0; i < CmdLine.iQueuedCommands && i < CMDLINE_QUEUE_SLOTS; ++i) {
    ExecuteNow(CmdLine.szQueuedCommands[i]);
    CmdLine.szQueuedCommands[i][0] = '\0';
  }
  CmdLine.iQueuedCommands = 0;
}
