/*
 * Runs the interpreter's file commands on numbered slots: opening, closing, reading values into
 * variables and writing print lists. The slots in CLI_State are the shared state, and
 * CLI_InitFileSlots has to run before a command uses them. Each command first takes its slot digit
 * at the context's cursor and then parses its own parentheses. Reading fetches a line or block
 * into a buffer and hands it to CLI_ReadValuesFromText, which walks the variable list and the text
 * side by side. Writing flushes at once under a file lock, so a reader that takes the lock does
 * not see half a text.
 */
#include "analyser/scripting/cli_file_commands.h"

#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_file_paths.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_messages.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/scripting/cli_string_literal.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kFileActionMessages = 8;  // "MsgDisplay" bit of file messages
constexpr int kTextSize = 256;          // file names and written texts: 255 characters
constexpr int kReadSize = 1024;         // a line or block read: 1023 characters
constexpr int kFormatLength = 80;
constexpr int kLockTries = 20;
constexpr useconds_t kLockPause_us = 10000;

// Without a digit the slot is 0 and the cursor stays, so the digit is optional. Only one digit is
// taken, which keeps the index within 0 to 9.
int TakeSlot(T_CLI_Context* context) {
  const char c = *context->cursor;
  if (c < '0' || c > '9') return 0;
  context->cursor++;
  return c - '0';
}

bool FileMessages() { return (UConfig.Interpreter.MsgDisplay & kFileActionMessages) != 0; }

// The string mode belongs to the context and outlives this call, so it is put back after a failure
// as well; otherwise the rest of the program would be read with the wrong escapes.
int StringExpression(T_CLI_Context* context, int mode, char* buffer, int size) {
  const int saved = context->string_mode;
  context->string_mode = mode;
  const int length = CLI_EvalStringExpression(context, buffer, size);
  context->string_mode = saved;
  return length;
}

int PrintList(T_CLI_Context* context, char* buffer, int size) {
  const int saved = context->string_mode;
  context->string_mode = CLI_STRING_ESCAPES;
  const int length = CLI_EvalPrintList(context, buffer, size);
  context->string_mode = saved;
  return length;
}

// The mode letter right behind the ','; -1 for another character.
int OpenMode(char letter, bool* append) {
  *append = letter == 'a';
  // 'a' and 'w' open the file in the same way; the append flag only makes CLI_FileOpen move to the
  // end afterwards.
  switch (letter) {
    case 'a':
    case 'w':
      return QFILE_MODE_READ_WRITE | QFILE_CREATE_MISSING;
    case 'r':
      return QFILE_MODE_READ;
    default:
      return -1;
  }
}

// Writes the buffered bytes under the exclusive lock of the station's shared files; a reader
// that holds its shared lock is waited for a little, then the bytes are written all the same.
bool FlushLocked(T_QFile* file) {
  // LOCK_NB makes flock return at once, so the wait is limited to 20 pauses of 10 ms, about 200
  // ms, instead of lasting as long as the other side holds its lock.
  bool locked = false;
  for (int i = 0; i < kLockTries && !locked; i++) {
    locked = flock(file->handle, LOCK_EX | LOCK_NB) == 0;
    if (!locked) usleep(kLockPause_us);
  }
  // The flush has to come before the unlock, or the buffered bytes would reach the file outside
  // the lock.
  const bool flushed = QFile_Flush(file);
  if (locked) flock(file->handle, LOCK_UN);
  return flushed;
}

// The list behind a read that gave nothing is passed over unread.
void SkipList(T_CLI_Context* context) {
  if (!CLI_SkipChar(context, '(')) return;
  context->cursor += CLI_FindNestingEnd(context->cursor);
  CLI_SkipChar(context, ')');
}

// Expects the cursor behind the '(' and returns the characters of text used, or a negative error.
int ReadList(T_CLI_Context* context, const char* text) {
  const int saved = context->string_mode;
  context->string_mode = CLI_STRING_ESCAPES;
  const int consumed = CLI_ReadValuesFromText(context, text);
  context->string_mode = saved;
  // A list that failed is passed over up to its ')', so that the expression around goes on.
  if (consumed < 0) context->cursor += CLI_FindNestingEnd(context->cursor);
  CLI_SkipChar(context, ')');
  return consumed;
}

void SkipTextBlanks(const char** p) {
  while (**p == ' ') (*p)++;
}

// A tab separates fields here and is not a blank, whereas a space alone is only skipped.
bool IsSeparator(char c) { return c == ';' || c == ':' || c == ',' || c == '\t'; }

// One variable of the read list takes its number from the text; false when it takes none.
int ReadVariable(T_CLI_Context* context, const char* format, const char** p, bool* taken) {
  char name[CLI_MAX_NAME_LENGTH + 1];
  CLI_ReadIdentifier(context, name, CLI_MAX_NAME_LENGTH);
  // A name not yet known becomes a float variable; an existing one keeps its type, which decides
  // how the text is parsed.
  T_CLI_Variable* variable = CLI_GetOrCreateVariable(name, CLI_TYPE_FLOAT);
  if (!variable) return CLI_ERR_OUT_OF_MEMORY;
  const char* before = *p;
  // The value is stored only if the parser moved forward, so a field without a number leaves the
  // variable as it was. A variable that is neither int nor float takes nothing, which ends the
  // list.
  if (variable->value.type == CLI_TYPE_INT) {
    int32_t n = 0;
    CLI_ParseInt(p, &n);
    if (*p != before) CLI_SetIntValue(&variable->value, n);
  } else if (variable->value.type == CLI_TYPE_FLOAT) {
    double x = 0.0;
    if (const int error = CLI_ParseFormattedNumber(p, format, &x)) return error;
    if (*p != before) CLI_SetFloatValue(&variable->value, x);
  }
  *taken = *p != before;
  return CLI_OK;
}

}  // namespace

void CLI_InitFileSlots() {
  for (CLI_FileSlot& slot : CLI_State.fileSlots) {
    std::memset(&slot, 0, sizeof slot);
    // Zero is a valid descriptor, so the cleared handle has to be set to -1 to mean closed.
    slot.file.handle = -1;
  }
  CLI_State.fileSlotsSetUp = true;
}

void CLI_CloseAllFiles() {
  // Before the slots are set up their handles mean nothing and must not be closed.
  if (!CLI_State.fileSlotsSetUp) return;
  for (CLI_FileSlot& slot : CLI_State.fileSlots) QFile_Close(&slot.file);
}

int CLI_FileOpen(T_CLI_Context* context, void*) {
  CLI_FileSlot& slot = CLI_State.fileSlots[TakeSlot(context)];
  // The slot's earlier file is closed before the arguments are parsed, so it is gone even if this
  // open fails.
  QFile_Close(&slot.file);
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  char name[kTextSize];
  const int length = StringExpression(context, CLI_STRING_QUOTE_ESCAPES, name, sizeof name);
  if (length < 0) return length;
  if (length == 0) return CLI_ERR_STRING_EXPECTED;
  int mode = QFILE_MODE_READ_WRITE | QFILE_CREATE_MISSING;
  bool append = false;
  if (CLI_SkipChar(context, ',')) {
    mode = OpenMode(*context->cursor, &append);
    if (mode < 0) return CLI_ERR_ILLEGAL_ARG;
    context->cursor++;
    // A second option word of lower-case letters is accepted and has no effect.
    if (CLI_SkipChar(context, ','))
      while (*context->cursor >= 'a' && *context->cursor <= 'z') context->cursor++;
  }
  if (!CLI_SkipChar(context, ')')) return CLI_ERR_SYNTAX;
  char path[kTextSize];
  const bool inside = CLI_ResolveDataFilePath(name, path, sizeof path);
  if (!inside)
    SafeStrCopy(CLI_LastErrorText, "Error: file names must lie in the data files folder",
                CLI_LAST_ERROR_SIZE);
  // The test of inside comes first, so a path that was not resolved never reaches QFile_Open.
  if (!inside || !QFile_Open(&slot.file, path, mode)) {
    if (FileMessages())
      CLI_PrintTimestamped(context->source_kind, 0, "'fopen' failed to open \"%s\"", name);
    return CLI_ERR_FILE_NOT_OPEN;
  }
  // Keeps the name as the program wrote it, for the message of a later close.
  SafeStrCopy(slot.name, name, sizeof slot.name);
  if (FileMessages()) CLI_PrintTimestamped(context->source_kind, 0, "'fopen' opened \"%s\"", name);
  if (append) QFile_Seek(&slot.file, 0, 2);
  return CLI_OK;
}

int CLI_FileClose(T_CLI_Context* context, void*) {
  CLI_FileSlot& slot = CLI_State.fileSlots[TakeSlot(context)];
  if (!QFile_IsOpen(&slot.file)) return CLI_OK;
  QFile_Close(&slot.file);
  if (FileMessages())
    CLI_PrintTimestamped(context->source_kind, 0, "'fclose' closed \"%s\"", slot.name);
  return CLI_OK;
}

int CLI_FileRead(T_CLI_Context* context, T_CLI_Value* value, int lineFlag) {
  T_QFile* file = &CLI_State.fileSlots[TakeSlot(context)].file;
  char text[kReadSize];
  int64_t position = 0;
  int length = -1;
  if (lineFlag) {
    length = QFile_ReadLine(file, text, kReadSize - 1);
  } else {
    // A block read may fetch more than the list uses, so the start is kept. From position 10, a
    // list that uses 2 characters sets the file to 12 for the next read.
    position = QFile_Seek(file, 0, 1);
    length = QFile_Read(file, text, kReadSize - 1);
    if (length == 0) length = -1;
  }
  // At the end of the file a line read reports -1, while a block read reports 0 characters used.
  int outcome = lineFlag && length < 0 ? -1 : 0;
  if (length < 0) {
    SkipList(context);
  } else {
    text[length] = '\0';
    if (CLI_SkipChar(context, '(')) {
      outcome = ReadList(context, text);
      if (!lineFlag && outcome >= 0) QFile_Seek(file, position + outcome, 0);
    }
  }
  // Called as a function, the outcome is the result and even -1 is no error; called as a command,
  // a negative outcome becomes an error.
  if (value) {
    CLI_SetFloatValue(value, outcome);
    return CLI_OK;
  }
  return outcome < 0 ? CLI_ERR_FUNC_FAILED : CLI_OK;
}

int CLI_FileWrite(int lineFlag, T_CLI_Context* context, void*) {
  CLI_FileSlot& slot = CLI_State.fileSlots[TakeSlot(context)];
  if (!CLI_SkipChar(context, '(')) return CLI_ERR_ARG_MISSING;
  char text[kTextSize + 2];
  int length = PrintList(context, text, kTextSize);
  if (length < 0) return length;
  CLI_SkipChar(context, ')');
  // At most 254 characters get the line end, 256 with CR and LF, which fits the 258 bytes. A text
  // of 255 is written without one.
  if (lineFlag && length < kTextSize - 1) {
    text[length++] = '\r';
    text[length++] = '\n';
  }
  // Nothing to write counts as success, even if the slot is closed.
  if (length == 0) return CLI_OK;
  if (!QFile_IsOpen(&slot.file)) return CLI_ERR_FILE_NOT_OPEN;
  if (!QFile_Write(&slot.file, text, length) || !FlushLocked(&slot.file))
    return CLI_ERR_FUNC_FAILED;
  return CLI_OK;
}

// Returns how many characters of text were used, or a negative error. With float variables, the
// list a,b) and the text 12;34, a takes 12, the comma passes the ';' and b takes 34, which returns
// 5. The end character of the list stays for the caller.
int CLI_ReadValuesFromText(T_CLI_Context* context, const char* text) {
  const char* p = text;
  // A format string applies to the float variables behind it until another one replaces it.
  char format[kFormatLength + 1] = "";
  for (;;) {
    const char c = static_cast<char>(CLI_SkipSpaces(context));
    if (c == '\0' || c == ')' || c == ':') break;
    if (c == '"') {
      const int n = CLI_ReadStringLiteral(context, format, kFormatLength);
      if (n < 0) return n;
      if (n == 0) break;
    } else if (c == ',') {
      context->cursor++;
      // A comma must find a blank or separator in the text, or reading stops there: in 12abc the
      // first variable takes 12 and the result is 2. Only one separator is passed, so in 1;;2 the
      // second variable meets a ';' and ends the list.
      const char* before = p;
      SkipTextBlanks(&p);
      if (IsSeparator(*p)) p++;
      SkipTextBlanks(&p);
      if (p == before) break;
    } else if (c == ';') {
      context->cursor++;
    } else if (CLI_IsLetter(static_cast<unsigned char>(c))) {
      bool taken = false;
      if (const int error = ReadVariable(context, format, &p, &taken)) return error;
      // Running out of numbers is no error; the variables already read keep their new values.
      if (!taken) break;
    } else {
      return CLI_ERR_SYNTAX;
    }
  }
  return static_cast<int>(p - text);
}
