/*
 * Reads text files of stations into the frequency list. A headline is turned into a layout of
 * column types, positions and separator, and each following data line is cut up by that layout,
 * converted field by field and stored unlinked. The layout lasts for the whole load, so a later
 * file without a headline is read with the one adopted before. Once all files are read, the
 * entries are numbered in loading order and then linked by frequency. The parsing helpers share
 * one convention: they take a pointer to the cursor and move it past what they used.
 */
#include "analyser/spectrum/freq_list_file.h"

#include <cstring>
#include <string>

#include "analyser/common/error_history.h"
#include "analyser/common/line_scanner.h"
#include "analyser/common/qfile.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/settings_paths.h"

namespace {

constexpr int kLineSize = 256;  // lines of at most 255 characters
constexpr int kMaxLines = 65535;

// A headline keyword: the column type it sets, the characters passed over (-1: the keyword is
// not counted and the cursor stays), and for a frequency column its Hz per unit.
struct Keyword {
  const char* text;
  int type;
  int skip;
  double multiplier;
};

// Compared in this order at a column's first character; the first that matches wins.
constexpr Keyword kKeywords[] = {
    {"kHz", FREQLIST_COL_FREQUENCY, 3, 1e3},     {"MHz", FREQLIST_COL_FREQUENCY, 3, 1e6},
    {"Freq/Hz", FREQLIST_COL_FREQUENCY, 7, 1},   {"Hz ", FREQLIST_COL_FREQUENCY, 3, 1},
    {";FREQ ", FREQLIST_COL_FREQUENCY, 6, 1e3},  {"Time(UTC)", FREQLIST_COL_TIME_RANGE, 9, 0},
    {"Days", FREQLIST_COL_DAYS, 4, 0},           {"ITU", FREQLIST_COL_COUNTRY, 3, 0},
    {"Station", FREQLIST_COL_STATION, 7, 0},     {"Lang.", FREQLIST_COL_LANGUAGE, 5, 0},
    {"Lng", FREQLIST_COL_LANGUAGE, 3, 0},        {"Target", FREQLIST_COL_TARGET, 6, 0},
    {"Remarks", FREQLIST_COL_REMARKS, 7, 0},     {"Call", FREQLIST_COL_CALLSIGN, 4, 0},
    {"Locator", FREQLIST_COL_LOCATOR, 7, 0},     {"P:", FREQLIST_COL_NONE, -1, 0},
    {"Start:", FREQLIST_COL_NONE, -1, 0},        {"Stop:", FREQLIST_COL_NONE, -1, 0},
    {"STRT ", FREQLIST_COL_START_TIME, 5, 0},    {"STOP ", FREQLIST_COL_STOP_TIME, 5, 0},
    {"CIRAF ZONES", FREQLIST_COL_TARGET, 22, 0}, {"LOC ", FREQLIST_COL_NONE, 4, 0},
    {"DAYS ", FREQLIST_COL_DAYS, 5, 0},          {"LANGUAGE ", FREQLIST_COL_LANGUAGE, 9, 0},
    {"ADM ", FREQLIST_COL_COUNTRY, 4, 0},        {"BRC ", FREQLIST_COL_STATION, 4, 0},
    {"NOTES", FREQLIST_COL_REMARKS, 5, 0},       {"Call:", FREQLIST_COL_CALLSIGN, 5, 0},
    {"Location:", FREQLIST_COL_REMARKS, 9, 0},   {"Country:", FREQLIST_COL_COUNTRY, 8, 0},
    {"Loc", FREQLIST_COL_LOCATOR, 3, 0},         {"Act", FREQLIST_COL_ACTIVITY, 3, 0},
};

// The beginnings that make a line a headline.
constexpr const char* kHeadlineStarts[] = {"kHz ",  "KHz ", "kHz:", "kHz;",
                                           ";FREQ", "MHz ", "Hz  ", "Freq/Hz "};

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The comparison starts at the very first character, so an indented headline is not recognised.
bool IsHeadline(const char* line) {
  for (const char* start : kHeadlineStarts)
    if (StartsWith(line, start)) return true;
  return false;
}

const Keyword* KeywordAt(const char* p) {
  // The table order matters where one keyword begins another: "Locator" has to be tried before
  // "Loc", which would match it too.
  for (const Keyword& k : kKeywords)
    if (StartsWith(p, k.text)) return &k;
  return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// hh and mm as minute of the day.
int ParseMinuteOfDay(const char** cursor) {
  // The hours are read in a statement of their own because both calls move the same cursor; within
  // one expression their order would not be fixed. "0630" gives 6 x 60 + 30 = 390.
  const int hours = FreqList_ParseTwoDigits(cursor);
  return hours * 60 + FreqList_ParseTwoDigits(cursor);
}

// The column's text into the entry's field of its type.
void TakeColumn(T_FreqListEntry* e, int type, const char* text, double multiplier) {
  const char* t = text;
  switch (type) {
    case FREQLIST_COL_FREQUENCY:
      // The multiplier comes from the headline: "6070" under kHz is stored as 6070000 Hz.
      e->frequency = FreqList_ParseNumber(&t) * multiplier;
      break;
    case FREQLIST_COL_TIME_RANGE:
      e->startMinute = ParseMinuteOfDay(&t);
      // The result is ignored, so the dash may be missing. "0600-0700" gives 360 and 420.
      FreqList_SkipChar(&t, '-');
      e->stopMinute = ParseMinuteOfDay(&t);
      break;
    case FREQLIST_COL_START_TIME:
      e->startMinute = ParseMinuteOfDay(&t);
      break;
    case FREQLIST_COL_STOP_TIME:
      e->stopMinute = ParseMinuteOfDay(&t);
      break;
    case FREQLIST_COL_DAYS:
      // The limits passed here and below are one less than the size of the field: 7 for 8
      // characters, 31 for 32.
      SafeStrCopy(e->days, text, 7);
      break;
    case FREQLIST_COL_COUNTRY:
      SafeStrCopy(e->country, text, 7);
      break;
    case FREQLIST_COL_LANGUAGE:
      SafeStrCopy(e->language, text, 7);
      break;
    case FREQLIST_COL_TARGET:
      SafeStrCopy(e->target, text, 7);
      break;
    case FREQLIST_COL_CALLSIGN:
      SafeStrCopy(e->callsign, text, 7);
      break;
    case FREQLIST_COL_ACTIVITY:
      SafeStrCopy(e->activity, text, 7);
      break;
    case FREQLIST_COL_LOCATOR:
      SafeStrCopy(e->locator, text, 7);
      break;
    case FREQLIST_COL_STATION:
      SafeStrCopy(e->station, text, 31);
      break;
    case FREQLIST_COL_REMARKS:
      SafeStrCopy(e->remarks, text, 31);
      break;
    default:
      break;
  }
}

// One data line by the layout into a new entry, stored without linking; 1 when stored.
int ParseDataLine(const char* line, const T_FreqListLayout& layout) {
  // Fields whose columns are missing from the line or the layout keep zero or empty text.
  T_FreqListEntry entry{};
  const char* cursor = line;
  char text[kLineSize];
  for (int i = 0; i < FREQLIST_MAX_COLUMNS && *cursor != '\0'; ++i) {
    // The size is one below the buffer's because the terminating zero is written behind up to that
    // many characters.
    FreqList_GetColumnText(&cursor, text, kLineSize - 1, &layout, i);
    TakeColumn(&entry, layout.type[i], text, layout.multiplier);
    // Blank-separated columns end by width and need no separator between them; in other layouts a
    // missing separator means the line is finished.
    if (layout.separator != ' ' && !FreqList_SkipChar(&cursor, layout.separator)) break;
  }
  return FreqList_StoreUnlinked(&entry) != nullptr;
}

// The next name of the list (blanks before it passed over, at most 255 characters); the cursor
// behind its ",".
std::string NextName(const char** names) {
  const char* p = *names;
  while (*p == ' ') ++p;
  std::string name;
  while (*p != '\0' && *p != ',') {
    // Characters beyond the limit are dropped but still passed over, so the next name begins
    // behind the comma.
    if (name.size() < 255) name += *p;
    ++p;
  }
  if (*p == ',') ++p;
  *names = p;
  return name;
}

std::string PathOf(const std::string& name) {
  // A name with a leading slash or backslash is used as it stands; others are taken relative to
  // the settings folder.
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return name;
  return std::string(CFG_GetSubdirPath("")) + name;
}

// The load's state across its files.
struct Load {
  T_FreqListLayout adopted{};
  bool haveLayout = false;  // a headline was adopted in this load
  int count = 0;
};

void LoadFile(const std::string& name, Load* load) {
  T_QFile file;
  if (!QFile_Open(&file, PathOf(name).c_str(), QFILE_MODE_READ)) {
    ErrorHistory_AddMessage(20, 0, -1, "Cannot read the frequency list %s !", name.c_str());
    return;
  }
  int lines = 0;
  // Starts at 0 for each file, so a file's own headline replaces the layout of the previous file
  // even if it has fewer columns.
  int best = 0;
  bool adoptedHere = false;
  char line[kLineSize];
  int length;
  // The line limit is tested first, so no further line is read once it is reached. A negative
  // length ends the file.
  while (lines < kMaxLines && (length = QFile_ReadLine(&file, line, kLineSize - 1)) >= 0) {
    line[length] = '\0';
    ++lines;
    const char* first = line;
    while (*first == ' ') ++first;
    if (*first == '\0') continue;
    if (IsHeadline(line)) {
      T_FreqListLayout layout;
      FreqList_InitLayout(&layout, name.c_str());
      const char* cursor = line;
      const int columns = FreqList_ParseHeadline(&cursor, &layout);
      // At least three recognised columns are required, and a later headline wins only with more
      // columns than the best so far in this file; on a tie the earlier one stays.
      if (columns > 2 && columns > best) {
        load->adopted = layout;
        load->haveLayout = true;
        best = columns;
        adoptedHere = true;
      }
      continue;
    }
    // Data lines start with a digit after optional blanks. Other text is skipped, and so are data
    // lines that come before the first adopted headline of the load.
    if (!IsDigit(*first) || !load->haveLayout) continue;
    if (ParseDataLine(line, load->adopted)) ++load->count;
  }
  QFile_Close(&file);
  // The message also appears when lines were stored using the layout of an earlier file.
  if (!adoptedHere) {
    ErrorHistory_AddMessage(20, 0, -1, "No headline found in %s, %d lines parsed !", name.c_str(),
                            lines);
  }
}

// Numbers the entries of the load in storage order, which is their loading order.
void NumberEntries() {
  int id = 0;
  // Goes through the blocks rather than the links, which are not set yet at this point of a load.
  for (T_FreqListBlock* b = FreqListState.firstBlock; b != nullptr; b = b->nextBlock)
    for (int i = 0; i < b->count; ++i) b->entries[i].id = id++;
}

}  // namespace

int FreqList_LoadFiles(const char* names) {
  // Entry pointers obtained before this call become invalid, even if no file can be read.
  FreqList_Free();
  Load load;
  const char* cursor = names != nullptr ? names : "";
  for (;;) {
    const std::string name = NextName(&cursor);
    // An empty name ends the list, so of "a.csv,,b.csv" only a.csv is loaded.
    if (name.empty()) break;
    LoadFile(name, &load);
  }
  NumberEntries();
  // One sort replaces a walk per entry, which for 65535 lines in random order would add up to
  // about a billion steps.
  FreqList_LinkInFrequencyOrder();
  return load.count;
}

void FreqList_InitLayout(T_FreqListLayout* layout, const char* fileName) {
  const char* dot = fileName != nullptr ? std::strrchr(fileName, '.') : nullptr;
  // Only the ending .txt, in upper or lower case, selects blank-separated columns; other names,
  // names without a dot and null get semicolons.
  layout->separator = (dot != nullptr && strcasecmp(dot, ".txt") == 0) ? ' ' : ';';
  // Stays 0 until a frequency column is recognised, so without one the frequencies would be 0.
  layout->multiplier = 0;
  for (int i = 0; i < FREQLIST_MAX_COLUMNS; ++i) {
    layout->start[i] = -1;
    layout->width[i] = 0;
    layout->type[i] = FREQLIST_COL_NONE;
  }
}

int FreqList_ParseHeadline(const char** cursor, T_FreqListLayout* layout) {
  const char* const lineStart = *cursor;
  const char* p = lineStart;
  int count = 0;
  int i = 0;
  for (; i < FREQLIST_MAX_COLUMNS && *p != '\0'; ++i) {
    FreqList_SkipBlanks(&p);
    // The first column has no separator before it and must not be asked for one, since ";FREQ "
    // begins with a semicolon.
    if (i > 0 && layout->separator != ' ' && !FreqList_SkipChar(&p, layout->separator)) break;
    layout->start[i] = static_cast<int>(p - lineStart);
    // Widths run from one start to the next and so include the padding: in "kHz   Days" the starts
    // are 0 and 6, and the first width is 6.
    if (i > 0) layout->width[i - 1] = layout->start[i] - layout->start[i - 1];
    const Keyword* k = KeywordAt(p);
    if (k != nullptr && k->skip >= 0) {
      layout->type[i] = k->type;
      if (k->type == FREQLIST_COL_FREQUENCY) layout->multiplier = k->multiplier;
      // The test for the end of the text is needed because a skip can exceed its keyword: "CIRAF
      // ZONES" has 11 characters but passes over 22.
      for (int n = 0; n < k->skip && *p != '\0'; ++n) ++p;
      // Lets "Call: " match as "Call" without leaving its colon behind.
      if (p[0] == ':' && (p[1] == ' ' || p[1] == '\t')) ++p;
      ++count;
      // A tab right after a keyword shows that a .txt file is tab-separated; from here on the
      // layout uses tabs instead of widths.
      if (*p == '\t' && layout->separator == ' ') layout->separator = '\t';
    }
    // An unrecognised heading keeps its type of none but still takes up a column, so the later
    // ones stay aligned with the data.
    FreqList_SkipToChar(&p, layout->separator);
  }
  // No next column limits the last one, so it gets a fixed width.
  if (i > 0) layout->width[i - 1] = 40;
  *cursor = p;
  return count;
}

void FreqList_GetColumnText(const char** cursor, char* text, int size,
                            const T_FreqListLayout* layout, int column) {
  const char* p = *cursor;
  int n = 0;
  if (layout->separator == ' ') {
    const int width = layout->width[column];
    while (n < width && n < size && p[n] != '\0') {
      text[n] = p[n];
      ++n;
    }
    const char* columnEnd = p + width;
    // The cursor advances by everything copied before the trailing blanks are trimmed, so trimming
    // shortens the text without shifting the next column.
    p += n;
    while (n > 0 && text[n - 1] == ' ') --n;
    while (p < columnEnd && *p == ' ') ++p;
  } else {
    // The separator itself is left at the cursor for the caller to pass over.
    FreqList_SkipBlanks(&p);
    while (n < size && *p != '\0' && *p != layout->separator) text[n++] = *p++;
  }
  text[n] = '\0';
  *cursor = p;
}

double FreqList_ParseNumber(const char** cursor) {
  FreqList_SkipBlanks(cursor);
  bool negative = false;
  if (**cursor == '-') {
    negative = true;
    ++*cursor;
  }
  char d1 = 0;
  char d2 = 0;
  // Looks ahead without moving the cursor to learn which marks occur. With two different marks the
  // first separates thousands and the second is the decimal mark, so "1,234.5" is 1234.5; a single
  // kind is decimal, so "6070,5" is 6070.5.
  for (const char* p = *cursor; (IsDigit(*p) || *p == '.' || *p == ',') && d2 == 0; ++p) {
    if (*p == '.' || *p == ',') {
      if (d1 == 0)
        d1 = *p;
      else if (*p != d1)
        d2 = *p;
    }
  }
  char decimal = '.';
  char thousands = 0;
  if (d2 != 0) {
    thousands = d1;
    decimal = d2;
  } else if (d1 != 0) {
    decimal = d1;
  }
  double value = FreqList_ParseInt(cursor, 8, thousands, 0);
  if (**cursor == decimal) {
    ++*cursor;
    const char* before = *cursor;
    const int fraction = ParseIntWithBase(cursor, 8, 10, 0);
    double scale = 1;
    // Scales by the number of characters read, which keeps leading zeros: "05" becomes 5 x 0.01.
    for (const char* p = before; p < *cursor; ++p) scale *= 0.1;
    value += fraction * scale;
  }
  // The sign is applied last so that it covers the fraction too; in "-0.5" the integer part alone
  // would lose it.
  return negative ? -value : value;
}

int FreqList_ParseInt(const char** cursor, int maxChars, char t, int defaultValue) {
  const char* p = *cursor;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long long value = 0;
  bool digits = false;
  for (int n = 0; n < maxChars; ++n, ++p) {
    // Thousands marks are dropped from the value but use up maxChars like digits.
    if (t != 0 && *p == t) continue;
    if (!IsDigit(*p)) break;
    value = value * 10 + (*p - '0');
    digits = true;
  }
  *cursor = p;
  // The cursor has already moved past blanks and a sign, even when no digit followed and the
  // default is returned.
  if (!digits) return defaultValue;
  return static_cast<int>(negative ? -value : value);
}

int FreqList_ParseTwoDigits(const char** cursor) { return ParseIntWithBase(cursor, 2, 10, 0); }

void FreqList_SkipBlanks(const char** cursor) {
  while (**cursor == ' ') ++*cursor;
}

void FreqList_SkipToChar(const char** cursor, char c) {
  while (**cursor != '\0' && **cursor != c) ++*cursor;
}

int FreqList_SkipChar(const char** cursor, char c) {
  // Blanks are passed over even when the character is then not found and 0 is returned. For a
  // blank itself exactly one is consumed.
  if (c != ' ') FreqList_SkipBlanks(cursor);
  if (**cursor != c) return 0;
  ++*cursor;
  return 1;
}
