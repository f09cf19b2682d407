// The spectrum event log: notes that the user attaches to a point of the waterfall (a UTC time, a
// frequency, a flag word and a free text), kept in time order and stored in "SpecEventLog.txt".
// GUI thread only.
//
// File format (Windows-1252 text, CR LF line ends), one block per note in time order:
//   "[" YYYY-MM-DD hh:mm:ss.sss "]"     the note's UTC time
//   "fr=" frequency                      Hz, in 10 characters with as many decimals as fit
//   "fl=" flag word                      decimal
//   the text, when there is one (it may span several lines)
//   an empty line
#pragma once

#include <cstdint>

#include "analyser/common/qfile.h"

inline constexpr char SPEC_EVENT_LOG_FILE_NAME[] = "SpecEventLog.txt";

// One note: a node of a doubly linked list in ascending time order.
struct T_SpecEvent {
  T_SpecEvent* previous;   // earlier note or null
  T_SpecEvent* next;       // later note or null
  double time;             // UTC, Unix seconds
  double frequency;        // Hz
  int32_t flags;           // stored and written unchanged
  char* text;              // NUL-terminated, owned by the node
  int32_t textBufferSize;  // bytes of the text buffer
};

class CSpecEventLog {
 public:
  CSpecEventLog();
  virtual ~CSpecEventLog();
  CSpecEventLog(const CSpecEventLog&) = delete;
  CSpecEventLog& operator=(const CSpecEventLog&) = delete;

  void Clear();     // frees all notes
  void ClearAll();  // frees all notes and clears the modified flag
  int IsModified() const { return m_iModified; }

  // Inserts a note in time order (in front of notes of the same time); trailing CR and LF are
  // cut off the text. 1 when inserted, 0 without memory.
  int AddEvent(double time, double frequency, int32_t flags, const char* text);
  // AddEvent by the user: sets the modified flag when it succeeded.
  int AddNote(double time, double frequency, int32_t flags, const char* text);

  // Adds the notes of the file (null or empty: the kept name) to the list. 1 when the file could
  // be opened.
  int LoadFromFile(const char* fileName);
  // Writes every note to the file (null or empty: the kept name), replacing it as a whole: 1 when
  // every note was written. An empty log writes nothing and gives 0.
  int SaveToFile(const char* fileName);

  // The first note later than t, the last note earlier than t, the note nearest to t (equal
  // distances give the later note): 1 and its fields (each output may be null).
  int FindFirstEventAfter(double t, double* time, double* frequency, int32_t* flags, char* text,
                          int textSize);
  int FindLastEventBefore(double t, double* time, double* frequency, int32_t* flags, char* text,
                          int textSize);
  int FindNearestEvent(double t, double* time, double* frequency, int32_t* flags, char* text,
                       int textSize);

 private:
  T_SpecEvent* m_pFirst = nullptr;  // earliest note
  T_SpecEvent* m_pLast = nullptr;   // latest note
  char m_szFileName[256] = {};      // last file name used
  int32_t m_iModified = 0;          // changed since the last successful save
};

// 1 and the note's fields for a note (each output may be null; the text is copied within the
// caller's size and the note's buffer, "" for a note without text, nothing when textSize <= 1);
// 0 for null.
int SpecEvent_GetInfo(const T_SpecEvent* event, double* time, double* frequency, int32_t* flags,
                      char* text, int textSize);

// A zeroed node with a text buffer for textLength characters and the NUL, or null.
T_SpecEvent* SpecEvent_New(int textLength);
void SpecEvent_Free(T_SpecEvent* event);
void SpecEvent_FreeList(T_SpecEvent* first);

// Writes the note's block to the open file: 1 when all three writes succeeded.
int SpecEvent_WriteToFile(T_QFile* file, const T_SpecEvent* event);
