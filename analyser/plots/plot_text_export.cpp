/*
 * Writes a range of history slots as lines of text. ExportTextFile settles the range, the
 * separator and the time format, opens or creates the file, and then sends each record it can read
 * through RecordLine. The separator must be settled before a line is built, because the title
 * line, the record lines and the default time format all depend on it. Failures to create or close
 * the file go to PlotText_ErrorText and the message log.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/system_error_text.h"
#include "analyser/plots/plot_limits.h"
#include "analyser/plots/plot_text.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// The system's text of the file's last error, or `fallback` when there is none.
void SetErrorText(const T_QFile* file, const char* fallback) {
  SafeStrCopy(PlotText_ErrorText, UTL_GetSystemErrorText(file->lastError),
              sizeof PlotText_ErrorText);
  if (!PlotText_ErrorText[0]) SafeStrCopy(PlotText_ErrorText, fallback, sizeof PlotText_ErrorText);
}

int ChannelsToWrite(const T_PlotTextFileDef* def) {
  // The clamp keeps the channel loops inside the names, formats and samples arrays, whatever
  // nChannels holds.
  return std::clamp(def->nChannels, 0, PLOT_MAX_CHANNELS);
}

void AppendValue(std::string* line, const T_PlotTextFileDef* def, int channel, double value) {
  char text[PLOT_FORMAT_SIZE + 200];
  CLI_FormatNumberWithDecimalChar(def->formats[channel], def->decimalChar, value, text,
                                  sizeof text);
  *line += text;
}

std::string RecordLine(const T_PlotTextFileDef* def, const char* timeFormat,
                       const T_PlotRecord& record) {
  // The formatter is given no buffer size; the buffer is sized from timeFormat, so the two must
  // change together.
  char time[2 * sizeof def->timeFormat + 1];
  UTL_FormatDateAndTime(timeFormat, record.time, time);
  std::string line = time;
  line += def->separator;
  const int flags = def->valueFlags;
  // A channel's values stay in its column: joined by ',' unless ',' or ';' separate columns.
  const char join = def->separator == ',' || def->separator == ';' ? ' ' : ',';
  for (int c = 0; c < ChannelsToWrite(def); ++c) {
    if (c > 0) line += def->separator;
    const T_PlotSample& s = record.samples[c];
    // The order is min, max, avg, the order in which ReadChannelCell of the import takes them. A
    // join follows only when another value comes: min 1 and avg 2 with a space as separator could
    // read "1,2", with ';' "1 2".
    if (flags & PLOT_TEXT_MIN) {
      AppendValue(&line, def, c, s.min);
      if (flags & (PLOT_TEXT_MAX | PLOT_TEXT_AVG)) line += join;
    }
    if (flags & PLOT_TEXT_MAX) {
      AppendValue(&line, def, c, s.max);
      if (flags & PLOT_TEXT_AVG) line += join;
    }
    if (flags & PLOT_TEXT_AVG) AppendValue(&line, def, c, s.avg);
  }
  return line + kLineEnd;
}

// Opens the file for appending; false when it cannot be opened. `empty` tells whether it holds
// nothing yet.
bool OpenForAppend(T_QFile* file, const char* name, bool* empty) {
  if (!QFile_Open(file, name, QFILE_MODE_WRITE)) return false;
  // Seeking to the end serves twice: the position returned is the file's length, and the lines
  // that follow are written there.
  const int64_t end = QFile_Seek(file, 0, 2);
  if (end < 0) {
    QFile_Close(file);
    return false;
  }
  *empty = end == 0;
  return true;
}

}  // namespace

int PlotText_WriteTitleLine(const T_PlotTextFileDef* def, const char* timeTitle, T_QFile* file) {
  std::string line = timeTitle;
  // Every data column gets a title, so that a reader can place each of them.
  for (int c = 0; c < ChannelsToWrite(def); ++c) {
    line += def->separator;
    if (def->names[c][0]) {
      line += def->names[c];
    } else {
      // A channel without a name is titled by its index from 0, as in "Chn3".
      line += "Chn" + std::to_string(c);
    }
  }
  line += kLineEnd;
  return QFile_Write(file, line.data(), static_cast<int>(line.size()));
}

int ExportTextFile(T_PlotTextFileDef* def, T_PlotHistory* history) {
  PlotText_ErrorText[0] = '\0';
  def->recognisedColumns = 0;
  def->otherCount = 0;
  const int capacity = static_cast<int>(std::min<uint32_t>(history->header.capacity, INT32_MAX));
  // This exit leaves PlotText_ErrorText empty.
  if (capacity <= 0) return 0;
  if (def->firstRecord == 0 && def->lastRecord == -1) {
    const int newest = history->header.used - 1;
    // The slots found replace 0 and -1 in the definition, so the caller can read there which range
    // was taken. Limiting them to the newest used slot matters while the history is only partly
    // filled.
    def->firstRecord = PlotHistory_SlotOfAge(history, capacity - 1);
    def->lastRecord = PlotHistory_SlotOfAge(history, 1);
    LimitInt(&def->firstRecord, 0, newest);
    LimitInt(&def->lastRecord, 0, newest);
  }
  def->firstRecord = std::min(def->firstRecord, capacity - 1);
  def->lastRecord = std::min(def->lastRecord, capacity - 1);
  int n = def->lastRecord - def->firstRecord + 1;
  // A range may run over the end of the ring: with capacity 100, first 90 and last 9 give -80 +
  // 100 = 20 records, and the modulo in the loop below carries slot 99 on to slot 0.
  if (n < 0) n += capacity;
  std::memset(def->otherTitles, 0, sizeof def->otherTitles);
  PlotText_SeparatorFromExtension(def);
  // The default for a space separator joins date and time with '_', since a blank would split the
  // time into two columns.
  const char* timeFormat = def->timeFormat[0]      ? def->timeFormat
                           : def->separator == ' ' ? "YYYY-MM-DD_hh:mm:ss"
                                                   : "YYYY-MM-DD hh:mm:ss";

  auto file = std::make_unique<T_QFile>();  // 64 KiB: not on the caller's stack
  bool needsTitle = true;
  // When the file cannot be opened for appending, needsTitle is still true, and the file created
  // next starts with a title line.
  bool open = def->append && OpenForAppend(file.get(), def->fileName, &needsTitle);
  if (!open && !QFile_Create(file.get(), def->fileName, 0)) {
    // The error text has to be set first, because the message quotes it.
    SetErrorText(file.get(), "Unexpected error in ExportTextFile.");
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "Can't create exported file, Windoze says \"%s\".", PlotText_ErrorText);
    return 0;
  }
  // The time format itself serves as the title of the time column; the import recognises a title
  // that starts with "YYYY-MM-DD" and reads the times by it.
  if (needsTitle) PlotText_WriteTitleLine(def, timeFormat, file.get());
  T_PlotRecord record;
  const int first = std::max(def->firstRecord, 0);
  for (int i = 0; i < n; ++i) {
    // A slot whose record cannot be had is left out, so the file may hold fewer than n lines.
    if (!PlotHistory_GetRecord(history, (first + i) % capacity, &record)) continue;
    const std::string line = RecordLine(def, timeFormat, record);
    QFile_Write(file.get(), line.data(), static_cast<int>(line.size()));
  }
  // A write that failed (a full disk) shows when the file is closed.
  if (!QFile_Close(file.get())) {
    SetErrorText(file.get(), "Unexpected error in ExportTextFile.");
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "Can't write exported file, Windoze says \"%s\".", PlotText_ErrorText);
    return 0;
  }
  return 1;
}
