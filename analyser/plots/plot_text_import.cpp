#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/system_error_text.h"
#include "analyser/plots/plot_text.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_number_literal.h"

namespace {

constexpr int kTitleSize = 81;       // a column title: 80 characters
constexpr int kMostEmptyLines = 10;  // in a row, before the title search gives up
constexpr int kFileReaderSlot = 5;   // interpreter context of the file readers

bool IsPrintable(char c) { return static_cast<unsigned char>(c) >= ' '; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Letters, digits, '-', ':' and '_'; spaces too unless they separate the columns.
bool IsTitleChar(char c, char separator) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' ||
         c == ':' || c == '_' || (c == ' ' && separator != ' ');
}

// What an import learns from the title line.
struct Columns {
  int channel[PLOT_TEXT_MAX_COLUMNS];  // channel of each column, -1 none
  int recognised;
  int timeColumn;  // 1-based; 0 none
  char timeFormat[sizeof(T_PlotTextFileDef::timeFormat)];
  bool startTimeGiven;
  double startTime;
  char otherTitles[PLOT_MAX_CHANNELS][PLOT_NAME_SIZE];
  int otherCount;
};

// A number at the cursor (blanks first); the cursor moves behind it. Decimal numbers of any size
// are read whole; other literals ("$FF", "%101", "#12") by the interpreter's reader.
bool ReadNumber(const char** cursor, double* value) {
  const char* p = *cursor;
  while (IsBlank(*p)) ++p;
  const char* end = p + std::strlen(p);
  const auto [stop, error] = std::from_chars(p, end, *value, std::chars_format::general);
  if (stop != p && error == std::errc()) {
    *cursor = stop;
    return true;
  }
  if (*p != '$' && *p != '%' && *p != '#' && !(p[0] == '-' && (p[1] == '$' || p[1] == '%')))
    return false;
  T_CLI_Context* context = CLI_GetContext(kFileReaderSlot, p);
  *value = CLI_ParseNumberAsDouble(context);
  const bool read = context->cursor != p;
  *cursor = context->cursor;
  CLI_ReleaseContext(context);
  return read;
}

void ClassifyTitle(const T_PlotTextFileDef* def, const char* title, const char* after, int column,
                   Columns* columns, bool* endOfTitles) {
  const int channels = def->nChannels < PLOT_MAX_CHANNELS ? def->nChannels : PLOT_MAX_CHANNELS;
  for (int c = 0; c < channels; ++c) {
    if (title[0] && std::strcmp(title, def->names[c]) == 0) {
      columns->channel[column] = c;
      ++columns->recognised;
      return;
    }
  }
  if (columns->timeColumn <= 0 &&
      (strcasecmp(title, "date") == 0 || strcasecmp(title, "time") == 0 ||
       strcasecmp(title, "date_time") == 0)) {
    columns->timeColumn = column + 1;
    while (IsBlank(*after)) ++after;
    if (*after == '=') {
      ++after;
      columns->startTimeGiven = ReadNumber(&after, &columns->startTime);
    }
    return;
  }
  if (std::strncmp(title, "YYYY-MM-DD", 10) == 0) {
    columns->timeColumn = column + 1;
    SafeStrCopy(columns->timeFormat, title, sizeof columns->timeFormat);
    return;
  }
  if (std::strcmp(title, "array") == 0) {
    *endOfTitles = true;
    return;
  }
  if (columns->otherCount < PLOT_MAX_CHANNELS)
    SafeStrCopy(columns->otherTitles[columns->otherCount++], title, PLOT_NAME_SIZE);
}

// Walks a line as a title line; true when it is the title line (it holds the separator or a
// channel name).
bool ReadTitleLine(const T_PlotTextFileDef* def, const char* line, Columns* columns) {
  const char separator = def->separator;
  const bool hasSeparator = std::strchr(line, separator) != nullptr;
  bool endOfTitles = false;
  const char* p = line;
  for (int column = 0; column < PLOT_TEXT_MAX_COLUMNS && !endOfTitles; ++column) {
    if (!*p || !(IsPrintable(*p) || *p == separator)) break;
    if (IsTitleChar(*p, separator) || hasSeparator) {
      while (*p == ' ' && separator != ' ') ++p;
      char title[kTitleSize];
      int n = 0;
      while (IsTitleChar(*p, separator) && n < kTitleSize - 1) title[n++] = *p++;
      while (n > 0 && title[n - 1] == ' ') --n;
      title[n] = '\0';
      ClassifyTitle(def, title, p, column, columns, &endOfTitles);
    }
    while (*p && *p != separator && IsPrintable(*p)) ++p;
    if (*p == separator) ++p;
    if (separator == ' ')
      while (IsBlank(*p)) ++p;
  }
  return hasSeparator || columns->recognised > 0;
}

// The values of a channel cell: "v", "v,w" or "v,w,x" (one number only where ',' is the decimal
// character). v is the min, w (or v) the max, x (or the value before it) the avg.
void ReadChannelCell(const T_PlotTextFileDef* def, char* cell, T_PlotSample* sample) {
  double values[3];
  int n = 0;
  if (def->decimalChar == ',') std::replace(cell, cell + std::strlen(cell), ',', '.');
  // The values of one channel are joined by ',' (by a blank where ',' or ';' separate columns).
  const char* p = cell;
  while (n < 3 && ReadNumber(&p, &values[n])) {
    ++n;
    while (IsBlank(*p)) ++p;
    if (*p == ',' && def->decimalChar != ',') ++p;
  }
  if (n == 0) return;
  sample->kind = PLOT_SAMPLE_VALID;
  sample->min = values[0];
  sample->max = n >= 2 ? values[1] : values[0];
  sample->avg = values[n - 1];
}

bool ReadTimeCell(const T_PlotTextFileDef* def, const char* cell, double* time) {
  const char* p = cell;
  while (IsBlank(*p)) ++p;
  if (!*p) return false;
  if (CLI_FormatKind(def->timeFormat) != CLI_FORMAT_DATE_TIME) return ReadNumber(&p, time);
  double t = 0.0;
  const char* start = p;
  if (CLI_ParseFormattedNumber(&p, def->timeFormat, &t) != 0 || p == start) return false;
  *time = t;
  return true;
}

// Splits a data line at the separator (a run of blanks where a space separates) and fills the
// record from the cells of the known columns.
void ReadDataLine(const T_PlotTextFileDef* def, const Columns& columns, char* line,
                  T_PlotRecord* record) {
  const char separator = def->separator;
  char* p = line;
  if (separator == ' ')
    while (IsBlank(*p)) ++p;
  for (int column = 0; column < PLOT_TEXT_MAX_COLUMNS && *p; ++column) {
    char* cell = p;
    while (*p && *p != separator && !(separator == ' ' && *p == '\t')) ++p;
    const bool more = *p != '\0';
    *p = '\0';
    if (column == columns.timeColumn - 1)
      ReadTimeCell(def, cell, &record->time);
    else if (columns.channel[column] >= 0)
      ReadChannelCell(def, cell, &record->samples[columns.channel[column]]);
    if (!more) break;
    ++p;
    if (separator == ' ')
      while (IsBlank(*p)) ++p;
  }
}

// True when the last line read stopped inside a line of the file (its end was not reached).
bool LineWasCut(const T_QFile* file) {
  return file->previousByte > 13 || file->previousByte == '\t';
}

// The next line and its length, or -1 at the end of the file. The characters of a longer line
// behind PLOT_TEXT_LINE_SIZE are read and dropped, so that they never pass for a line of their
// own.
int NextLine(T_QFile* file, char* line) {
  const int length = QFile_ReadLine(file, line, PLOT_TEXT_LINE_SIZE);
  line[length < 0 ? 0 : length] = '\0';
  if (length == PLOT_TEXT_LINE_SIZE) {
    char rest[512];
    while (LineWasCut(file) && QFile_ReadLine(file, rest, sizeof rest) == sizeof rest) {
    }
  }
  return length;
}

}  // namespace

int ImportTextFile(T_PlotTextFileDef* def, T_PlotHistory* history) {
  auto record = std::make_unique<T_PlotRecord>();
  std::memset(record.get(), 0, sizeof *record);
  PlotText_ErrorText[0] = '\0';
  def->recognisedColumns = 0;
  def->otherCount = 0;
  std::memset(def->otherTitles, 0, sizeof def->otherTitles);
  PlotText_SeparatorFromExtension(def);

  auto file = std::make_unique<T_QFile>();  // 64 KiB: not on the caller's stack
  if (!QFile_Open(file.get(), def->fileName, QFILE_MODE_READ)) {
    SafeStrCopy(PlotText_ErrorText, UTL_GetSystemErrorText(file->lastError),
                sizeof PlotText_ErrorText);
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "Can't open imported file, Windoze says \"%s\".", PlotText_ErrorText);
    if (!PlotText_ErrorText[0])
      SafeStrCopy(PlotText_ErrorText, "Unexpected error in ImportTextFile.",
                  sizeof PlotText_ErrorText);
    return 0;
  }
  double runningTime = TIM_GetCurrentUnixDateAndTime();

  char line[PLOT_TEXT_LINE_SIZE + 1];
  auto columns = std::make_unique<Columns>();
  bool titlesRead = false;
  for (int empty = 0; !titlesRead && empty < kMostEmptyLines;) {
    const int length = NextLine(file.get(), line);
    if (length < 0) break;
    if (length == 0) {
      ++empty;
      continue;
    }
    empty = 0;
    if (line[0] == ';' && def->separator != ';') continue;
    std::memset(columns.get(), 0, sizeof *columns);
    for (int& c : columns->channel) c = -1;
    columns->timeColumn = def->timeColumn;
    SafeStrCopy(columns->timeFormat, def->timeFormat, sizeof columns->timeFormat);
    titlesRead = ReadTitleLine(def, line, columns.get());
  }
  if (titlesRead) {
    def->recognisedColumns = columns->recognised;
    def->timeColumn = columns->timeColumn;
    SafeStrCopy(def->timeFormat, columns->timeFormat, sizeof def->timeFormat);
    std::memcpy(def->otherTitles, columns->otherTitles, sizeof def->otherTitles);
    def->otherCount = columns->otherCount;
    if (columns->startTimeGiven) runningTime = columns->startTime;
  }
  if (def->recognisedColumns > 0) {
    for (int length; (length = NextLine(file.get(), line)) >= 0;) {
      if (length == 0 || (line[0] == ';' && def->separator != ';')) continue;
      record->time = runningTime;
      ReadDataLine(def, *columns, line, record.get());
      PlotHistory_Append(history, record.get());
      runningTime += 1.0;
    }
  }
  QFile_Close(file.get());
  if (def->recognisedColumns == 0 && !PlotText_ErrorText[0])
    SafeStrCopy(PlotText_ErrorText, "No column titles recognized.", sizeof PlotText_ErrorText);
  return def->recognisedColumns;
}
