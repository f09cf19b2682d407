/*
 * Keeps time-stamped notes in a doubly linked list and moves them to and from a text file.
 * AddEvent does the ordered insertion for both AddNote and LoadFromFile; AddNote also marks the
 * log as modified. Loading collects the blocks of the file first and then inserts them, while
 * saving walks the list into a temporary file that replaces the old one. The lookups rely on the
 * ascending time order and hand their result out through SpecEvent_GetInfo. The log owns its
 * nodes, and each node owns its text buffer.
 */
#include "analyser/spectrum/spec_event_log.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/common/date_time_format.h"
#include "analyser/common/line_scanner.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_boundary.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/common/unit_format.h"

namespace {

// Used for writing and for parsing, so saved times can be read back. IsNoteHeader has the
// positions of the date, hour and minute built in and must be changed along with it.
constexpr char kTimeTemplate[] = "YYYY-MM-DD hh:mm:ss.sss";
constexpr int kMaxLineLength = 255;  // longer lines of the file are cut
constexpr int kReadLimit = 65535;    // a line is read whole up to this length, then cut
constexpr size_t kMaxCollectedText = 60000;
constexpr int kMinimumTextRoom = 84;  // every node holds at least this many characters

// A short line is no danger: its NUL is not a digit, so the loop returns before reading past it.
// The check behind the group rejects longer numbers, such as "20245" for a count of 4.
bool DigitsThenNonDigit(const char* text, int count) {
  for (int i = 0; i < count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return text[count] < '0' || text[count] > '9';
}

// "[YYYY-MM-DD hh:mm", each group of digits exactly that long.
bool IsNoteHeader(const char* line) {
  // The tests run from left to right and each needs a real character to pass, so no index goes
  // beyond the NUL. Seconds are left to the date parser.
  return line[0] == '[' && DigitsThenNonDigit(line + 1, 4) && line[5] == '-' &&
         DigitsThenNonDigit(line + 6, 2) && line[8] == '-' && DigitsThenNonDigit(line + 9, 2) &&
         line[11] == ' ' && DigitsThenNonDigit(line + 12, 2) && line[14] == ':' &&
         DigitsThenNonDigit(line + 15, 2);
}

// Line ends inside the text stay. The empty line that closes a block in the file is collected as a
// trailing CR LF on loading; cutting it here keeps a text from growing with each load and save.
void CutLineEnds(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) {
    text[--length] = '\0';
  }
}

// The note being read from a file.
struct T_PendingNote {
  bool active = false;
  double time = 0.0;
  double frequency = 0.0;
  int32_t flags = 0;  // kept from note to note: a note without "fl=" takes the previous one's
  std::string text;
};

// Lines before the first valid header are ignored (kOutside), then "fr=" and "fl=" lines are taken
// (kHead), and the first other line starts the text (kText).
enum class T_ReadState { kOutside, kHead, kText };

// The limit is tested before appending, so a text can pass it by one line: 59999 characters plus
// CR LF and 255 give 60256. Empty lines ahead of the first text add nothing, because the string is
// still empty.
void AppendTextLine(std::string* text, const char* line) {
  if (text->size() >= kMaxCollectedText) return;
  if (!text->empty()) *text += "\r\n";
  *text += line;
}

// Replaces `path` by `temporary` (both analyser texts).
bool ReplaceFile(const char* temporary, const char* path) {
  char from[PATH_MAX];
  char to[PATH_MAX];
  // The file system gets UTF-8 names; if either conversion fails, the rename is not tried. On
  // POSIX the rename replaces an existing file in one step.
  return AnalyserTextToUtf8(temporary, from, sizeof(from)) >= 0 &&
         AnalyserTextToUtf8(path, to, sizeof(to)) >= 0 && std::rename(from, to) == 0;
}

void RemoveFile(const char* path) {
  char name[PATH_MAX];
  if (AnalyserTextToUtf8(path, name, sizeof(name)) >= 0) std::remove(name);
}

}  // namespace

// Lengths below 80, negative ones included, are raised to 80. The size is rounded to a multiple of
// 4 that is at least 2 above the wanted length: 80 gives 85 / 4 * 4 = 84, and 83 gives 88. The
// limit of INT_MAX - 8 keeps the sum within an int.
T_SpecEvent* SpecEvent_New(int textLength) {
  const int64_t wanted = std::max(textLength, 80);
  if (wanted > INT_MAX - 8) return nullptr;
  const int bufferSize = static_cast<int>(((wanted + 5) / 4) * 4);
  auto* event = static_cast<T_SpecEvent*>(UTL_NamedMalloc("SpecEvnt", sizeof(T_SpecEvent)));
  if (!event) return nullptr;
  std::memset(event, 0, sizeof(*event));
  event->text = static_cast<char*>(UTL_NamedMalloc("SpEvText", bufferSize));
  if (!event->text) {
    UTL_free(event);
    return nullptr;
  }
  std::memset(event->text, 0, bufferSize);
  event->textBufferSize = bufferSize;
  return event;
}

// Does not unlink the node, so a caller must not leave it in a list that is still used.
void SpecEvent_Free(T_SpecEvent* event) {
  if (!event) return;
  UTL_free(event->text);
  UTL_free(event);
}

void SpecEvent_FreeList(T_SpecEvent* first) {
  while (first) {
    // The link has to be read before its node is freed.
    T_SpecEvent* next = first->next;
    SpecEvent_Free(first);
    first = next;
  }
}

int SpecEvent_GetInfo(const T_SpecEvent* event, double* time, double* frequency, int32_t* flags,
                      char* text, int textSize) {
  if (!event) return 0;
  if (time) *time = event->time;
  if (frequency) *frequency = event->frequency;
  if (flags) *flags = event->flags;
  if (text && textSize > 1) {
    if (event->text) {
      SafeStrCopy(text, event->text, std::min(textSize, event->textBufferSize));
    } else {
      text[0] = '\0';
    }
  }
  return 1;
}

int SpecEvent_WriteToFile(T_QFile* file, const T_SpecEvent* event) {
  if (!file || !event) return 0;
  // The formatter is not told the buffer size, so there is ample room: 24 bytes of template with
  // its NUL make 49.
  char time[2 * sizeof(kTimeTemplate) + 1];
  UTL_FormatDateAndTime(kTimeTemplate, event->time, time);
  char frequency[64];
  UTL_FormatDoubleToWidth(event->frequency, frequency, 10);
  char head[256];
  std::snprintf(head, sizeof(head), "[%s]\r\nfr=%s\r\nfl=%ld\r\n", time, frequency,
                static_cast<long>(event->flags));
  int ok = QFile_WriteText(file, head);
  // The write stands in front of "&& ok", so it is attempted even after a failed one, and the
  // failure is still kept in the result.
  ok = QFile_WriteText(file, event->text ? event->text : "") && ok;
  // The first line end closes the text and the second makes the empty line between blocks.
  ok = QFile_WriteText(file, "\r\n\r\n") && ok;
  return ok;
}

CSpecEventLog::CSpecEventLog() = default;

CSpecEventLog::~CSpecEventLog() { Clear(); }

// The modified flag and the kept file name stay as they are.
void CSpecEventLog::Clear() {
  SpecEvent_FreeList(m_pFirst);
  m_pFirst = nullptr;
  m_pLast = nullptr;
}

void CSpecEventLog::ClearAll() {
  Clear();
  m_iModified = 0;
}

int CSpecEventLog::AddEvent(double time, double frequency, int32_t flags, const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  if (length > INT_MAX / 2) return 0;
  // The limit above makes the cast to int valid. The buffer exceeds the length, so the text is
  // copied whole.
  T_SpecEvent* event = SpecEvent_New(std::max(static_cast<int>(length), kMinimumTextRoom));
  if (!event) return 0;
  event->time = time;
  event->frequency = frequency;
  event->flags = flags;
  if (text) SafeStrCopy(event->text, text, event->textBufferSize);
  CutLineEnds(event->text);

  // In front of the first note that is not earlier: the newest of equal times comes first.
  T_SpecEvent* later = m_pFirst;
  while (later && later->time < time) later = later->next;
  // Every note is earlier, or the list is empty; in the empty case both ends become the new node.
  if (!later) {
    event->previous = m_pLast;
    if (m_pLast) m_pLast->next = event;
    m_pLast = event;
    if (!m_pFirst) m_pFirst = event;
    return 1;
  }
  // The node's own links are set first, because later->previous is overwritten at the end. With
  // notes at 10 and 20, a new one at 20 lands between them, and m_pLast stays valid since a note
  // follows.
  event->next = later;
  event->previous = later->previous;
  if (later->previous) {
    later->previous->next = event;
  } else {
    m_pFirst = event;
  }
  later->previous = event;
  return 1;
}

int CSpecEventLog::AddNote(double time, double frequency, int32_t flags, const char* text) {
  int added = AddEvent(time, frequency, flags, text);
  if (added) m_iModified = 1;
  return added;
}

int CSpecEventLog::LoadFromFile(const char* fileName) {
  // The name is kept even when opening fails, so a later call without a name uses it again.
  if (fileName && fileName[0]) SafeStrCopy(m_szFileName, fileName, sizeof(m_szFileName));
  auto file = std::make_unique<T_QFile>();  // 64 KiB: not on the caller's stack
  if (!QFile_Open(file.get(), m_szFileName, QFILE_MODE_READ)) return 0;
  if (m_pFirst) m_iModified = 1;  // the file is merged into notes already held

  auto line = std::make_unique<char[]>(kReadLimit + 1);
  T_PendingNote note;
  std::vector<T_PendingNote> read;
  T_ReadState state = T_ReadState::kOutside;
  // Stores a copy and clears the active mark, so a note is not stored twice. The flags remain in
  // the pending note for the next one.
  auto addPending = [&read, &note] {
    if (note.active) read.push_back(note);
    note.active = false;
  };
  for (int length; (length = QFile_ReadLine(file.get(), line.get(), kReadLimit)) >= 0;) {
    line[std::min(length, kMaxLineLength)] = '\0';
    // Tested first in every state, because only the next header ends a text; empty lines inside a
    // text belong to it.
    if (IsNoteHeader(line.get())) {
      addPending();
      const char* cursor = line.get() + 1;
      double time = 0.0;
      note.text.clear();
      note.frequency = 0.0;
      // If the date does not parse, the note stays inactive and the lines below it are not stored.
      if (UTL_ParseDateAndTime(kTimeTemplate, &time, &cursor)) {
        note.active = true;
        note.time = time;
        state = T_ReadState::kHead;
      }
      continue;
    }
    if (state == T_ReadState::kHead) {
      const char* cursor = line.get();
      if (ExpectString(&cursor, "fr=")) {
        note.frequency = ParseFloatWithPoint(&cursor, '.');
        continue;
      }
      if (ExpectString(&cursor, "fl=")) {
        note.flags = ParseIntWithBase(&cursor, 10, 10, 0);
        continue;
      }
      // Falls through, so the line that ends the head becomes the first line of the text.
      state = T_ReadState::kText;
    }
    if (state == T_ReadState::kText) AppendTextLine(&note.text, line.get());
  }
  // No header follows the last note, so it is stored here.
  addPending();
  QFile_Close(file.get());
  // Each note goes in front of the notes of its time: added from the last, notes of one time keep
  // the file's order (the order they were saved in), load after load.
  for (auto n = read.rbegin(); n != read.rend(); ++n)
    AddEvent(n->time, n->frequency, n->flags, n->text.c_str());
  return 1;
}

int CSpecEventLog::SaveToFile(const char* fileName) {
  if (fileName && fileName[0]) SafeStrCopy(m_szFileName, fileName, sizeof(m_szFileName));
  if (!m_pFirst || !m_szFileName[0]) return 0;
  // Written beside the file and renamed over it, so a failed save leaves the old notes whole.
  char temporary[sizeof(m_szFileName) + 8];
  // The longest name has 255 characters; with ".tmp" and the NUL that is 260 of the 264 bytes.
  std::snprintf(temporary, sizeof(temporary), "%s.tmp", m_szFileName);
  auto file = std::make_unique<T_QFile>();
  if (!QFile_Create(file.get(), temporary, -1)) return 0;
  int ok = 1;
  for (const T_SpecEvent* event = m_pFirst; event && ok; event = event->next) {
    ok = SpecEvent_WriteToFile(file.get(), event);
  }
  // The data must reach the disk before the rename, hence flush, fsync and close in this order.
  // Each call stands before "&& ok", so the file is closed even after an earlier failure.
  ok = QFile_Flush(file.get()) && ok;
  ok = fsync(file->handle) == 0 && ok;
  ok = QFile_Close(file.get()) && ok;
  if (ok) ok = ReplaceFile(temporary, m_szFileName);
  if (!ok) {
    RemoveFile(temporary);
    return 0;
  }
  // Reached after a successful rename, so a failed save leaves the log marked as it was.
  m_iModified = 0;
  return 1;
}

// The comparison is strict: passing back a time that was returned moves on to a later note instead
// of finding the same one.
int CSpecEventLog::FindFirstEventAfter(double t, double* time, double* frequency, int32_t* flags,
                                       char* text, int textSize) {
  for (const T_SpecEvent* event = m_pFirst; event; event = event->next) {
    if (event->time > t) return SpecEvent_GetInfo(event, time, frequency, flags, text, textSize);
  }
  return 0;
}

// Walks from the latest note backwards, so the first match is the closest earlier one.
int CSpecEventLog::FindLastEventBefore(double t, double* time, double* frequency, int32_t* flags,
                                       char* text, int textSize) {
  for (const T_SpecEvent* event = m_pLast; event; event = event->previous) {
    if (event->time < t) return SpecEvent_GetInfo(event, time, frequency, flags, text, textSize);
  }
  return 0;
}

int CSpecEventLog::FindNearestEvent(double t, double* time, double* frequency, int32_t* flags,
                                    char* text, int textSize) {
  const T_SpecEvent* event = m_pFirst;
  if (!event) return 0;
  double previousDifference = -1000000.0;
  // Stops at the first note not earlier than t, or at the last note, remembering how far the note
  // before it lies from t.
  while (event->time < t && event->next) {
    previousDifference = event->time - t;
    event = event->next;
  }
  // With notes at 10 and 20, t = 14 stops at 20 with -4 remembered; 4 < 6 steps back to 10. At t =
  // 15 the distances are equal and 20 stays. The starting value of -1000000 is not compared, as
  // the first note has no previous one.
  if (event->previous && std::fabs(previousDifference) < std::fabs(event->time - t)) {
    event = event->previous;
  }
  return SpecEvent_GetInfo(event, time, frequency, flags, text, textSize);
}
