// Writing and reading ".aux" side files.
#include "analyser/streams/files/aux_file.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "analyser/common/line_scanner.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"

namespace {

constexpr int kLineLimit = 255;
constexpr int kCommentStartLimit = 200;  // a comment is added only to lines shorter than this
constexpr int kLineLengthLimit = 250;

// These are the same four characters AuxFile_SeparatorOf can return, so a side file is readable
// whichever separator it was written with.
bool IsSeparator(char c) { return c == '\t' || c == ' ' || c == ',' || c == ';'; }

// Works in place and changes every comma, including those inside a comment. Lines are therefore
// composed with commas first and converted last.
void ReplaceCommas(char* text, char separator) {
  for (char* p = text; *p != '\0'; ++p) {
    if (*p == ',') *p = separator;
  }
}

// Reads one separated number; 1 when a separator stood before it.
int ReadSeparatedNumber(const char** cursor, double* value, double defaultValue) {
  // Without a separator the cursor stays put and the caller's default remains in `value`. The
  // returned 0 lets ParseLine count how many columns were present.
  if (!IsSeparator(**cursor)) return 0;
  ++*cursor;
  *value = ParseDouble(cursor, defaultValue);
  return 1;
}

// Parses a data line into `ahead`; FindEntry moves it to `current` later. A line with too few
// columns is rejected before the entry is touched.
bool ParseLine(T_AuxFile* aux, const char* line) {
  T_AuxEntry& entry = aux->ahead;
  const char* cursor = line;
  long long number = 0;
  for (int digits = 0; digits < 11 && *cursor >= '0' && *cursor <= '9'; ++digits) {
    number = number * 10 + (*cursor++ - '0');
  }
  double utc = 0.0, latitude = CHUNK_INFO_NO_LATITUDE, longitude = CHUNK_INFO_NO_LONGITUDE;
  double height = 0.0, speed = 0.0;
  const int separators = ReadSeparatedNumber(&cursor, &utc, 0.0) +
                         ReadSeparatedNumber(&cursor, &latitude, CHUNK_INFO_NO_LATITUDE) +
                         ReadSeparatedNumber(&cursor, &longitude, CHUNK_INFO_NO_LONGITUDE) +
                         ReadSeparatedNumber(&cursor, &height, 0.0) +
                         ReadSeparatedNumber(&cursor, &speed, 0.0);
  if (separators < 5) return false;
  // Counts accepted lines only, so each new position carries a different update count.
  entry.info.GpsUpdateCount = ++aux->linesRead;
  entry.info.SampleIndex = number;
  entry.info.GpsFixTime = utc;
  entry.info.GpsLatDeg = latitude;
  entry.info.GpsLonDeg = longitude;
  entry.info.GpsMASL = height;
  entry.info.GpsVelKmh = speed;
  entry.sampleNumber = static_cast<uint32_t>(number);
  entry.valid = 1;
  // "sr=" and "rf=" may come in either order. An item that is absent keeps the value already in
  // the record, which comes from an earlier line or from the stored record. The first other item
  // is the comment and takes the rest of the line, separators included.
  while (IsSeparator(*cursor)) {
    const char* item = cursor + 1;
    if (std::strncmp(item, "sr=", 3) == 0) {
      item += 3;
      entry.info.PrecSamplingRate = ParseDouble(&item, entry.info.PrecSamplingRate);
    } else if (std::strncmp(item, "rf=", 3) == 0) {
      item += 3;
      entry.info.RadioFrequency = ParseDouble(&item, entry.info.RadioFrequency);
    } else {
      SafeStrCopy(entry.text, item, 255);
      break;
    }
    cursor = item;
  }
  return true;
}

}  // namespace

char AuxFile_SeparatorOf(int code) {
  return code == 9 || code == 32 || code == 44 || code == 59 ? static_cast<char>(code) : ' ';
}

int AuxFileNameOf(const char* path, char* destination, int size) {
  if (path == nullptr || destination == nullptr || size < 1) return 0;
  const char* name = ExtractFileNamePart(path);
  const char* dot = std::strrchr(name, '.');
  int keep = static_cast<int>(std::strlen(path));
  // The dot is searched in the file name only, so a dot in a folder name is not taken for an
  // extension, and a leading dot does not count as one. "a/take.wav" keeps 6 characters and gives
  // "a/take.aux"; "take.aux" gives "take.aux.aux".
  if (dot != nullptr && dot != name && StrICompare(dot, ".aux") != 0) {
    keep = static_cast<int>(dot - path);
  }
  // The 5 covers ".aux" and its terminating zero.
  if (keep + 5 > size) {
    destination[0] = '\0';
    return 0;
  }
  std::memcpy(destination, path, static_cast<size_t>(keep));
  std::memcpy(destination + keep, ".aux", 5);
  return 1;
}

void AuxFile_Reset(T_AuxFile* aux, const T_ChunkInfo* stored) {
  QFile_Close(&aux->file);
  aux->file.handle = -1;
  aux->expected = 0;
  aux->linesRead = 0;
  // Both records start from `stored`, so fields that a line does not supply keep the recording's
  // own values.
  for (T_AuxEntry* entry : {&aux->current, &aux->ahead}) {
    entry->info = *stored;
    entry->text[0] = '\0';
    entry->sampleNumber = 0;
    entry->valid = 0;
  }
}

int AuxFile_Create(T_AuxFile* aux, const char* mainPath, const char* comment, char separator) {
  char name[512];
  if (!AuxFileNameOf(mainPath, name, sizeof name) || !QFile_Create(&aux->file, name, -1)) return 0;
  aux->separator = separator;
  char line[400];
  std::snprintf(line, sizeof line, "; Audalyx auxiliary data file for \"%s\"\r\n",
                ExtractFileNamePart(mainPath));
  // This line is written before the commas are replaced, so a recording name containing commas
  // appears unchanged.
  QFile_WriteText(&aux->file, line);
  std::snprintf(line, sizeof line,
                ";sample_nr,unix_date_sec,latitude_d,longitude_d,h_m_asl,sp_kmh%s\r\n",
                comment != nullptr ? comment : "");
  ReplaceCommas(line, separator);
  return QFile_WriteText(&aux->file, line);
}

int AuxFile_WriteDataLine(T_AuxFile* aux, uint32_t sampleNumber, const T_ChunkInfo* block,
                          double nominalRate, const char* comment) {
  if (!QFile_IsOpen(&aux->file)) return 0;
  char line[kLineLimit + 8];
  // Zero padding and forced signs keep the columns aligned for usual values: sample 48000 becomes
  // "0000048000" and latitude 52.5 becomes "+52.500000".
  int length =
      std::snprintf(line, sizeof line, "%010lu,%013.2lf,%+010.6lf,%+011.6lf,%+07.1lf,%+06.1lf",
                    static_cast<unsigned long>(sampleNumber), block->GpsFixTime, block->GpsLatDeg,
                    block->GpsLonDeg, block->GpsMASL, block->GpsVelKmh);
  // The rate is written only when it is known (above 0) and differs from the nominal one.
  if (block->PrecSamplingRate > 0.0 && block->PrecSamplingRate != nominalRate) {
    length +=
        std::snprintf(line + length, sizeof line - length, ",sr=%.12lg", block->PrecSamplingRate);
  }
  if (block->RadioFrequency != 0.0) {
    length +=
        std::snprintf(line + length, sizeof line - length, ",rf=%.12lf", block->RadioFrequency);
  }
  // The comment must begin with a printable ASCII character; an empty one adds no column. With 120
  // characters already in the line, the separator makes it 121 and leaves room for 250 - 1 - 121 =
  // 128.
  if (comment != nullptr && comment[0] >= ' ' && comment[0] < 127 && length < kCommentStartLimit) {
    line[length++] = ',';
    const int room = kLineLengthLimit - 1 - length;
    length += SafeStrCopy(line + length, comment, room + 1);
  }
  line[length] = '\0';
  ReplaceCommas(line, aux->separator);
  SafeStrCat(line, "\r\n", sizeof line);
  return QFile_WriteText(&aux->file, line);
}

int AuxFile_OpenForReading(T_AuxFile* aux, const char* mainPath) {
  char name[512];
  return AuxFileNameOf(mainPath, name, sizeof name) &&
         QFile_Open(&aux->file, name, QFILE_MODE_READ);
}

// Reads forward only, holding two lines: `current` applies until the sample number of `ahead`.
// With lines at 0, 1000 and 2000, sample 1500 moves 0 and then 1000 into `current`, reads 2000
// into `ahead` and returns the entry of 1000. A sample before `current` also gets `current`, as
// the file is not rewound. The result points into `aux` and changes with later calls.
const T_AuxEntry* AuxFile_FindEntry(T_AuxFile* aux, uint64_t sample) {
  if (!QFile_IsOpen(&aux->file)) return nullptr;
  for (;;) {
    if (aux->current.valid && (sample < aux->current.sampleNumber ||
                               (aux->ahead.valid && sample < aux->ahead.sampleNumber))) {
      return &aux->current;
    }
    if (aux->ahead.valid) {
      aux->current = aux->ahead;
      aux->ahead.valid = 0;
      // ParseLine sets the text only when a line has a comment, so without this the previous
      // comment would appear again on the next line.
      aux->ahead.text[0] = '\0';
      continue;
    }
    char line[kLineLimit + 1];
    const int length = QFile_ReadLine(&aux->file, line, kLineLimit);
    // The last line holds for the rest of the recording.
    if (length < 0)
      return aux->current.valid && sample >= aux->current.sampleNumber ? &aux->current : nullptr;
    line[length] = '\0';
    // Headings start with ';' and are passed over here. A rejected data line leaves `ahead`
    // invalid, so the loop simply reads on.
    if (line[0] >= '0' && line[0] <= '9') ParseLine(aux, line);
  }
}

void AuxFile_Close(T_AuxFile* aux) { QFile_Close(&aux->file); }
