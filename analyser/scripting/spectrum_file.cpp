/*
 * Writes a spectrum as a text file and reads such a file back into the caller's record. Saving
 * builds the whole text in memory and hands it over in one write. Loading first collects the
 * header lines in a copy of the record's header and settles type and counts there. Once the
 * "array" key is met, the record is kept or replaced, given the header and then filled line by
 * line. Value access is bounded by the size the record itself states, not by the counts in the
 * file.
 */
#include "analyser/scripting/spectrum_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "analyser/common/text_boundary.h"
#include "analyser/scripting/buf_file.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_number_literal.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/shared_file.h"

namespace {

constexpr int kFileSlot = 5;  // the context slot of the file readers
constexpr int kLineLength = 299;
constexpr int kMostEmptyLines = 10;  // in a row, before the header scan gives up
constexpr int kSystemPathSize = 4096;
// Loading copies the header from this field on; the header bytes in front of it stay as the record
// has them.
constexpr size_t kHeaderFromTime = offsetof(T_SPECTRUM, dblUnixTime);

// The position of the matched name is stored as the data type, so the order must follow the
// SPEC_DT_ codes and the array in TypeName().
const char* const kTypeNames =
    "unused,float_array,complex_array,triple_array,rdf_spectrum,reassigned_spectrum,text_message";

const char* TypeName(int type) {
  static const char* const names[] = {"unused",       "float_array",  "complex_array",
                                      "triple_array", "rdf_spectrum", "reassigned_spectrum",
                                      "text_message"};
  return type >= 0 && type <= SPEC_DT_TEXT_MESSAGE ? names[type] : "unknown";
}

void Append(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Append(std::string* text, const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  const int n = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // vsnprintf returns the full length even when it cut the text, so the count is capped at the 511
  // characters the buffer can hold.
  text->append(line, std::min<size_t>(n, sizeof line - 1));
}

int FloatsInRecord(const T_SPECTRUM* spectrum) {
  // The limit for float access, taken from the record's byte size: 4096 bytes beyond the frame
  // give 1024 floats.
  return (spectrum->iTotalSize - SPECTRUM_FRAME_SIZE) / static_cast<int>(sizeof(float));
}

void AppendValues(std::string* text, const T_SPECTRUM* spectrum, int bins, int comps) {
  if (spectrum->iDataType == SPEC_DT_REASSIGNED_SPECTRUM) {
    const T_ReassignedBin* triples =
        reinterpret_cast<const T_ReassignedBin*>(SpectrumValueBytes(spectrum));
    const int held = SpectrumGetMaxBins(spectrum);
    for (int k = 0; k < bins && k < held; k++) {
      // The step is the record's component count, so a bin with several triples gives its first
      // one.
      const T_ReassignedBin& t = triples[static_cast<ptrdiff_t>(k) * spectrum->iCompsPerBin];
      // Nine significant digits bring a float back exactly, and small values survive: 1e-10 would
      // be 0.000000000 with %.9f.
      Append(text, "%.9g,%.9g,%.9g\r\n", t.fltPower, t.fltFrequency_Hz, t.fltTimeOffset);
    }
    return;
  }
  // The values as they lie in memory, whatever the type: c floats a line.
  const float* values = SpectrumFloats(spectrum);
  const int floats = FloatsInRecord(spectrum);
  for (int k = 0; k < bins; k++) {
    for (int i = 0; i < comps; i++) {
      const int index = k * comps + i;
      // Places beyond the record's floats are written as 0, so the file still has the number of
      // lines and columns its header announces.
      Append(text, i ? ",%.9f" : "%.9f", index < floats ? values[index] : 0.0f);
    }
    text->append("\r\n");
  }
}

// A header line of the file into the work header; true at the "array" key.
bool ParseHeaderLine(T_CLI_Context* c, T_SPECTRUM* work) {
  // The '=' is optional: "nr_of_bins 2" reads like "nr_of_bins=2". Unknown keys change nothing,
  // and component counts are clamped at once, 12 to 8 and 0 to 1.
  const auto number = [c] {
    CLI_SkipChar(c, '=');
    return CLI_ParseNumberAsDouble(c);
  };
  const auto integer = [&number] { return CLI_TruncateToInt(number()); };
  if (CLI_MatchKeyword(c, "time"))
    work->dblUnixTime = number();
  else if (CLI_MatchKeyword(c, "bin_width_hz"))
    work->dblBinWidth_Hz = number();
  else if (CLI_MatchKeyword(c, "offset_hz"))
    work->dblOffset_Hz = number();
  else if (CLI_MatchKeyword(c, "scale_factor"))
    work->dblScaleFactor = number();
  else if (CLI_MatchKeyword(c, "scale_offset"))
    work->dblScaleOffset = number();
  else if (CLI_MatchKeyword(c, "nr_of_bins") || CLI_MatchKeyword(c, "iNrOfBins"))
    work->iNrOfBins = integer();
  else if (CLI_MatchKeyword(c, "scale_unit"))
    work->iScaleUnit = integer();
  else if (CLI_MatchKeyword(c, "avrg_count"))
    work->iAvrgCount = integer();
  else if (CLI_MatchKeyword(c, "comps_per_bin") || CLI_MatchKeyword(c, "iCompsPerBin"))
    work->iCompsPerBin = std::clamp(integer(), 1, SPECTRUM_MAX_COMPONENTS);
  else if (CLI_MatchKeyword(c, "type")) {
    CLI_SkipChar(c, '=');
    const int type = CLI_MatchKeywordList(c, kTypeNames);
    // An unknown name leaves the type unset, and SettleType() then chooses by the component count.
    if (type >= 0) work->iDataType = type;
  } else if (CLI_MatchKeyword(c, "array")) {
    return true;
  }
  return false;
}

// Reads the header lines; true when the "array" key was met.
bool ReadHeader(T_BufFile* file, T_SPECTRUM* work) {
  char line[kLineLength + 1];
  int emptyLines = 0;
  while (!file->eof && emptyLines < kMostEmptyLines) {
    if (BufFile_ReadLine(file, kLineLength, line) == 0) {
      emptyLines++;
      continue;
    }
    emptyLines = 0;
    // This test follows the reset above, so a comment line also ends a run of empty lines.
    if (line[0] < 'a' || line[0] > 'z') continue;
    T_CLI_Context* context = CLI_GetContext(kFileSlot, line);
    const bool array = ParseHeaderLine(context, work);
    // Given back before the result is looked at, so both ways on leave the slot free for the next
    // line or for ReadDataLine().
    CLI_ReleaseContext(context);
    if (array) return true;
  }
  return false;
}

// The index a counts components from the start of the array. For triples it equals the bin number,
// because their component count is 1.
void ReadDataLine(const char* line, T_SPECTRUM* spectrum, int a) {
  T_CLI_Context* c = CLI_GetContext(kFileSlot, line);
  if (spectrum->iDataType == SPEC_DT_REASSIGNED_SPECTRUM) {
    float triple[3];
    for (int i = 0; i < 3; i++) {
      if (i) CLI_SkipComma(c);
      triple[i] = static_cast<float>(CLI_ParseNumberAsDouble(c));
    }
    if (a < SpectrumGetMaxBins(spectrum)) {
      T_ReassignedBin& t = SpectrumReassignedBins(spectrum)[a];
      t.fltPower = triple[0];
      t.fltFrequency_Hz = triple[1];
      t.fltTimeOffset = triple[2];
    }
  } else {
    float* values = SpectrumFloats(spectrum);
    const int floats = FloatsInRecord(spectrum);
    for (int i = 0; i < spectrum->iCompsPerBin; i++) {
      const float v = static_cast<float>(CLI_ParseNumberAsDouble(c));
      CLI_SkipComma(c);
      // Values missing in the line are stored as 0, further values in it are not read, and places
      // outside the record are dropped.
      if (a + i < floats) values[a + i] = v;
    }
  }
  CLI_ReleaseContext(c);
}

void ReadData(T_BufFile* file, T_SPECTRUM* spectrum) {
  const int comps = spectrum->iCompsPerBin;
  const int64_t total = int64_t{comps} * spectrum->iNrOfBins;
  char line[kLineLength + 1];
  // With 2 components and 300 bins, a runs 0, 2, ... 598. It moves on after an empty line too, so
  // that line's bin keeps its old value.
  for (int64_t a = 0; a < total && !file->eof; a += comps) {
    const int n = BufFile_ReadLine(file, kLineLength, line);
    // The closing line is no value: a file cut short leaves the rest of the bins as they were.
    if (std::strcmp(line, "end") == 0) break;
    if (n > 0) ReadDataLine(line, spectrum, static_cast<int>(a));
  }
}

// The type and component count the file's header settles on.
void SettleType(T_SPECTRUM* work) {
  // SpecFile_Save() writes triples with comps_per_bin=3, but the record counts a triple as one
  // component. Without this step a saved file would not match the record it came from.
  if (work->iDataType == SPEC_DT_REASSIGNED_SPECTRUM) work->iCompsPerBin = 1;
  if (work->iDataType == SPEC_DT_UNUSED)
    work->iDataType = work->iCompsPerBin == 2 ? SPEC_DT_COMPLEX_ARRAY : SPEC_DT_FLOAT_ARRAY;
  work->iNrOfBins = std::clamp(work->iNrOfBins, 0, SPECTRUM_MAX_BINS);
}

// These three values decide whether the record can be reused. If they agree, the caller's pointer
// stays valid.
bool Matches(const T_SPECTRUM* spectrum, const T_SPECTRUM& work) {
  return spectrum->iDataType == work.iDataType && spectrum->iCompsPerBin == work.iCompsPerBin &&
         spectrum->iNrOfBins == work.iNrOfBins;
}

}  // namespace

int SpecFile_Save(const char* fileName, const T_SPECTRUM* spectrum) {
  char systemPath[kSystemPathSize];
  if (!fileName || !spectrum || !SpectrumHeaderIsSound(spectrum) ||
      AnalyserTextToUtf8(fileName, systemPath, sizeof systemPath) <= 0)
    return 0;
  const int bins = std::clamp(spectrum->iNrOfBins, 0, SPECTRUM_MAX_BINS);
  const bool triples = spectrum->iDataType == SPEC_DT_REASSIGNED_SPECTRUM;
  // Triples are announced as three components so that the header agrees with the columns of the
  // value lines.
  const int comps = triples ? 3 : std::clamp(spectrum->iCompsPerBin, 1, SPECTRUM_MAX_COMPONENTS);
  std::string text = "; Saved by Audalyx\r\n";
  Append(&text, "; Original filename: \"%s\"\r\n", fileName);
  Append(&text, "time=%lf\r\n", spectrum->dblUnixTime);
  Append(&text, "type=%s\r\n", TypeName(spectrum->iDataType));
  // %lf keeps six decimals: 10.7666015625 is written as 10.766602.
  Append(&text, "bin_width_hz=%lf\r\n", spectrum->dblBinWidth_Hz);
  Append(&text, "offset_hz=%lf\r\n", spectrum->dblOffset_Hz);
  Append(&text, "nr_of_bins=%d\r\n", bins);
  Append(&text, "comps_per_bin=%d\r\n", comps);
  Append(&text, "scale_unit=%d\r\n", spectrum->iScaleUnit);
  Append(&text, "scale_factor=%lf\r\n", spectrum->dblScaleFactor);
  Append(&text, "scale_offset=%lf\r\n", spectrum->dblScaleOffset);
  Append(&text, "avrg_count=%d\r\n", spectrum->iAvrgCount);
  text += "array=\r\n";
  AppendValues(&text, spectrum, bins, comps);
  text += "end\r\n";
  try {
    platform::files::write_file_atomically(systemPath, text);
  } catch (const std::system_error&) {
    return 0;
  }
  return 1;
}

int SpecFile_Load(const char* fileName, T_SPECTRUM** spectrum) {
  char systemPath[kSystemPathSize];
  if (!fileName || !spectrum || !*spectrum ||
      AnalyserTextToUtf8(fileName, systemPath, sizeof systemPath) <= 0)
    return 0;
  const int handle = open(systemPath, O_RDONLY | O_CLOEXEC);
  if (handle < 0) return 0;
  T_BufFile file;
  BufFile_Init(&file);
  // Set after BufFile_Init(), which leaves the reader without a file.
  file.handle = handle;
  T_SPECTRUM work;
  // Starting from the record's own header makes keys missing in the file keep their values, the
  // bin count included. Type and component count are reset below, so the old ones do not carry
  // over.
  std::memcpy(&work, *spectrum, sizeof work);
  work.iCompsPerBin = 1;
  work.iDataType = SPEC_DT_UNUSED;
  int result = 1;
  if (ReadHeader(&file, &work)) {
    SettleType(&work);
    if (!Matches(*spectrum, work)) {
      // Other pointers to the old record are invalid from here on. If no new one can be made, the
      // caller is left with a null spectrum and the result 0.
      DeleteSpectrum(spectrum);
      *spectrum = NewSpectrum(work.iDataType, work.iCompsPerBin, work.iNrOfBins);
      // A type may need more components than the file gave: the new record's count holds.
      if (*spectrum) work.iCompsPerBin = (*spectrum)->iCompsPerBin;
    }
    if (*spectrum && SpectrumIsValid(*spectrum)) {
      // The header goes in before the values, since ReadData() takes its type and counts from the
      // record.
      std::memcpy(reinterpret_cast<char*>(*spectrum) + kHeaderFromTime,
                  reinterpret_cast<const char*>(&work) + kHeaderFromTime,
                  SPECTRUM_HEADER_SIZE - kHeaderFromTime);
      ReadData(&file, *spectrum);
    } else {
      result = 0;
    }
  }
  close(handle);
  return result;
}
