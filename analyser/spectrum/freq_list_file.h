// Reading frequency-list files into the frequency list: broadcast schedules and station lists of
// other tools, either with columns separated by a character (".csv", ";" unless the headline
// shows tabs) or with columns of fixed width aligned under a headline (".txt", blanks). The
// columns are recognised by the keywords of the headline; the frequency column is converted to
// Hz. GUI thread.
#pragma once

#include "analyser/spectrum/freq_list.h"

inline constexpr int FREQLIST_MAX_COLUMNS = 30;

// Column types of a layout: what the column holds.
enum {
  FREQLIST_COL_NONE = -1,
  FREQLIST_COL_FREQUENCY = 0,
  FREQLIST_COL_TIME_RANGE = 1,
  FREQLIST_COL_DAYS = 2,
  FREQLIST_COL_COUNTRY = 3,
  FREQLIST_COL_STATION = 4,
  FREQLIST_COL_LANGUAGE = 5,
  FREQLIST_COL_TARGET = 6,
  FREQLIST_COL_REMARKS = 7,
  FREQLIST_COL_CALLSIGN = 8,
  FREQLIST_COL_ACTIVITY = 9,
  FREQLIST_COL_LOCATOR = 10,
  FREQLIST_COL_START_TIME = 11,
  FREQLIST_COL_STOP_TIME = 12,
};

struct T_FreqListLayout {
  char separator;     // ";" or a blank (fixed columns) or a tab
  double multiplier;  // Hz per unit of the frequency column; 0 until a frequency keyword is seen
  int start[FREQLIST_MAX_COLUMNS];  // offsets of the columns in the headline, -1 unknown
  int width[FREQLIST_MAX_COLUMNS];
  int type[FREQLIST_MAX_COLUMNS];  // FREQLIST_COL_...
};

// Loads the files of the comma-separated name list (relative names count from the data-files
// folder) into a fresh list; an empty name ends the list. Gives the number of entries loaded.
// Data lines before the first headline of the load are skipped; an unreadable file and a file
// without a headline of its own are reported in the message log.
int FreqList_LoadFiles(const char* names);

// The layout of a file before its headline: the separator from the file's extension, nothing
// recognised.
void FreqList_InitLayout(T_FreqListLayout* layout, const char* fileName);
// Recognises the columns of a headline (cursor at its first character); gives their number.
int FreqList_ParseHeadline(const char** cursor, T_FreqListLayout* layout);
// The text of column i at the cursor into text (size bytes), the cursor behind it.
void FreqList_GetColumnText(const char** cursor, char* text, int size,
                            const T_FreqListLayout* layout, int column);
// A number with "." or "," as decimal mark and the other as thousands mark.
double FreqList_ParseNumber(const char** cursor);
// An integer of at most maxChars characters, passing over the thousands character t (0: none);
// defaultValue when no digit was read.
int FreqList_ParseInt(const char** cursor, int maxChars, char t, int defaultValue);
int FreqList_ParseTwoDigits(const char** cursor);
void FreqList_SkipBlanks(const char** cursor);
void FreqList_SkipToChar(const char** cursor, char c);
// For c other than a blank, passes blanks first; passes c and gives 1 when it follows, else 0.
int FreqList_SkipChar(const char** cursor, char c);
