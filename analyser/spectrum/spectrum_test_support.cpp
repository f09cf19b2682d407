/*
 * Gives spectrum tests two ways to check data: in memory, by rebuilding from a tag what a record
 * must hold, and on disk, by handing the file to a separate python script. The script is embedded
 * as text, written to a temporary folder for each run, and its key=value output is then searched
 * line by line. The remaining helpers collect logged text, with a forked child where the run log
 * must start fresh. Apart from the message log, which is emptied by reading, the helpers keep no
 * state between calls.
 */
#include "analyser/spectrum/spectrum_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "analyser/common/debug_run_log.h"
#include "analyser/testing/test_tools.h"
#include "analyser/common/error_history.h"
#include "analyser/common/tracked_heap.h"
#include "platform/files/temp_folder.h"

namespace {

// The reader knows nothing of our code: it decodes the bytes from the layout of a record (a
// 168-byte header, values, an 8-byte tail ending in the magic word) and of the buffer file (a
// 1696-byte header, then records back to back).
const char kReader[] = R"PY(
import struct, sys

MAGIC = 0x31415926
HEADER = struct.Struct('<iIi4x5d8xq3d5i4x2d3i4f4x')
NAMES = ['iHeaderSize', 'dwMagic', 'iTotalSize', 'dblUnixTime', 'dblGpsLat', 'dblGpsLon',
         'dblGpsMASL', 'dblGpsKmh', 'llRunningIndex', 'dblBinWidth_Hz', 'dblOffset_Hz',
         'dblVfoFreq_Hz', 'iNrOfBins', 'iCompsPerBin', 'iDataType', 'iFftLength', 'iScaleUnit',
         'dblScaleFactor', 'dblScaleOffset', 'iAvrgCount', 'iWindowFunc', 'iChannel',
         'fltInputRange0', 'fltInputRange1', 'fltInputRange2', 'fltInputRange3']
assert HEADER.size == 168

def record(data, at, out):
    fields = dict(zip(NAMES, HEADER.unpack_from(data, at)))
    size = fields['iTotalSize']
    if fields['dwMagic'] != MAGIC or fields['iHeaderSize'] != 168 or at + size > len(data):
        return None
    tail, = struct.unpack_from('<I', data, at + size - 4)
    fields['tail_ok'] = int(tail == MAGIC)
    for key, value in fields.items():
        out.append('%s=%r' % (key, value))
    kind, comps, bins = fields['iDataType'], fields['iCompsPerBin'], fields['iNrOfBins']
    values = at + 168
    if kind in (1, 2, 3):
        floats = struct.unpack_from('<%df' % (comps * bins), data, values)
        out.append('values=' + ','.join('%r' % v for v in floats))
    elif kind == 4:
        items = [struct.unpack_from('<fhh', data, values + 8 * i) for i in range(comps * bins)]
        out.append('values=' + ','.join('%r/%d/%d' % item for item in items))
    elif kind == 5:
        items = [struct.unpack_from('<3f', data, values + 12 * i) for i in range(comps * bins)]
        out.append('values=' + ','.join('%r/%r/%r' % item for item in items))
    elif kind == 6:
        (buffer_size, frequency, part, font, font_size, colour, style, angle, time,
         text) = struct.unpack_from('<i12xd32xi4x40s4x3i8xi4xd1024s', data, values)
        out.append('label_buffer=%d' % buffer_size)
        out.append('label_frequency=%r' % frequency)
        out.append('label_part=%d' % part)
        out.append('label_font=%s' % font.split(b'\0')[0].decode('latin-1'))
        out.append('label_font_size=%d' % font_size)
        out.append('label_colour=%d' % colour)
        out.append('label_style=%d' % style)
        out.append('label_angle=%d' % angle)
        out.append('label_time=%r' % time)
        out.append('label_text=%s' % text.split(b'\0')[0].decode('latin-1'))
    return size

def buffer_file(data, out):
    line = data[0:64]
    out.append('text=%r' % line.split(b'\0')[0].decode('latin-1'))
    out.append('text_rest_zero=%d' % int(all(b == 0 for b in line[54:])))
    (header_size, entry_size, max_size, reserved76, next_index, write_pos,
     reserved92) = struct.unpack_from('<4Iq2I', data, 64)
    for key in ('header_size', 'entry_size', 'max_size', 'reserved76', 'next_index',
                'write_pos', 'reserved92'):
        out.append('%s=%d' % (key, locals()[key]))
    samples = [struct.unpack_from('<qII', data, 96 + 16 * i) for i in range(100)]
    used = ['%d@%d' % (index, offset) for index, offset, _ in samples if offset != 0]
    out.append('samples=' + ','.join(used))
    out.append('empty_samples_zero=%d' % int(all(
        index == 0 and reserved == 0 for index, offset, reserved in samples if offset == 0)))
    at = header_size
    while at + 168 <= len(data):
        size = record(data, at, out)
        if size is None:
            break
        out.append('offset=%d' % at)
        at += size
    out.append('end=%d' % at)

mode, path = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
out = ['file_size=%d' % len(data)]
if mode == 'record':
    record(data, 0, out)
else:
    buffer_file(data, out)
print('\n'.join(out))
)PY";

}  // namespace

// Tag 7 with 3 bins gives the values 70, 71, 72, time 1007 and channel 1. The result is null when
// NewSpectrum fails, so test it before use.
T_SPECTRUM* MakeNumberedSpectrum(int64_t tag, int bins) {
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, bins);
  if (!spectrum) return nullptr;
  // A float holds whole numbers exactly up to 16777216; with larger tags neighbouring bins can
  // round to the same value.
  for (int i = 0; i < bins; ++i) SpectrumFloats(spectrum)[i] = static_cast<float>(tag * 10 + i);
  spectrum->dblUnixTime = 1000.0 + static_cast<double>(tag);
  spectrum->iChannel = static_cast<int32_t>(tag % 2);
  return spectrum;
}

// The bin count comes from the record itself, so a record of another length still passes if its
// values fit the tag; check iNrOfBins separately where the length matters.
bool HoldsNumberedValues(const T_SPECTRUM* spectrum, int64_t tag) {
  // Validity is tested first, so the fields and values are read only from a record that passed it.
  if (!SpectrumIsValid(spectrum) || spectrum->dblUnixTime != 1000.0 + static_cast<double>(tag) ||
      spectrum->iChannel != tag % 2) {
    return false;
  }
  for (int i = 0; i < spectrum->iNrOfBins; ++i) {
    // Exact comparison works because both sides come from the same integer expression and the same
    // conversion to float.
    if (SpectrumFloats(spectrum)[i] != static_cast<float>(tag * 10 + i)) return false;
  }
  return true;
}

std::string DecodeWithPython(const std::string& mode, const std::string& path) {
  platform::files::TempFolder folder;
  const std::string script = folder.file("reader.py");
  WriteWholeFile(script, kReader);
  // The script and file paths are quoted, but mode goes into the command line as it is and must
  // stay a plain word.
  return RunCommand("/usr/bin/python3 " + ShellQuote(script) + " " + mode + " " + ShellQuote(path))
      .output;
}

std::string DecodedValue(const std::string& output, const std::string& key, int occurrence) {
  std::istringstream lines(output);
  // The equals sign is part of the prefix, so the key "text" does not match a "text_rest_zero="
  // line.
  const std::string prefix = key + "=";
  for (std::string line; std::getline(lines, line);) {
    // The counter drops only on lines that match the prefix, as && stops before it otherwise. With
    // occurrence 1 the first match lowers it to 0 and the second match is returned.
    if (line.compare(0, prefix.size(), prefix) == 0 && occurrence-- == 0) {
      return line.substr(prefix.size());
    }
  }
  return "";
}

std::vector<std::string> DrainMessageLog() {
  std::vector<std::string> lines;
  // One entry is reused for every call; its text is copied into a string before the next call
  // overwrites it.
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) lines.push_back(entry.text);
  return lines;
}

std::string RunLogOfChild(void (*body)()) {
  platform::files::TempFolder folder;
  const std::string log = folder.file("debug_run_log.txt");
  // The fork keeps whatever the body changes in memory, and the log file it starts, out of the
  // test process.
  pid_t pid = fork();
  if (pid == 0) {
    UTL_Init();
    DEBUG_StartLogfile(log.c_str());
    body();
    // _exit skips exit handlers and destructors, so the child neither returns into the test runner
    // nor destroys its copy of the temporary folder.
    _exit(0);
  }
  int status = 0;
  // Waiting first means the log is read after the child has ended. The status is not examined, so
  // a child that dies early still yields what it had written.
  if (pid > 0) waitpid(pid, &status, 0);
  return ReadWholeFile(log);
}

std::string RecordBytes(const T_SPECTRUM* spectrum) {
  // The explicit length keeps zero bytes inside the record; iTotalSize must therefore be right
  // before this is called.
  return std::string(reinterpret_cast<const char*>(spectrum), spectrum->iTotalSize);
}

// STATION_SOURCE_DIR has to be defined by the build. The path is only put together here, not
// checked for existence.
std::string TestDataFile(const std::string& name) {
  return std::string(STATION_SOURCE_DIR) + "/analyser/spectrum/testdata/" + name;
}
