// The spectrum text file: written files against golden files and parsed by python3, files read
// back into the same or a new record, the reader's rules for headers, types, components, empty
// and overlong lines and cut-off data; and the buffered line reader under it.

#include "analyser/scripting/spectrum_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"
#include "analyser/scripting/buf_file.h"
#include "analyser/scripting/cli_command_test_support.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"

namespace {

using SpecFileTest = CommandTest;  // the reader parses with the interpreter's scanners

std::string Golden(const std::string& name, const std::string& path) {
  std::string text =
      ReadWholeFile(std::string(STATION_SOURCE_DIR) + "/analyser/scripting/testdata/" + name);
  text.replace(text.find("@PATH@"), 6, path);
  return text;
}

SpectrumPtr FourBins() {
  SpectrumPtr s = MakeFloatSpectrum({-12.5f, 0.1f, 3.0f, -1234.567f}, 10.766602, 9, -250.0);
  s->dblUnixTime = 1000000000.5;
  s->dblScaleOffset = 0.5;
  s->iAvrgCount = 3;
  s->iFftLength = 4096;
  return s;
}

std::vector<float> Floats(const T_SPECTRUM* s, int n) {
  return std::vector<float>(SpectrumFloats(s), SpectrumFloats(s) + n);
}

TEST_F(SpecFileTest, WrittenFilesMatchTheirGoldenBytes) {
  const std::string path = data.file("four bins.txt");
  SpectrumPtr spectrum = FourBins();
  ASSERT_EQ(SpecFile_Save(path.c_str(), spectrum.get()), 1);
  EXPECT_EQ(ReadWholeFile(path), Golden("spectrum_float.txt", path));

  T_SPECTRUM* reassigned = NewSpectrum(SPEC_DT_REASSIGNED_SPECTRUM, 1, 2);
  SpectrumPtr holder(reassigned);
  reassigned->dblBinWidth_Hz = 2.0;
  reassigned->iScaleUnit = 5;
  reassigned->dblScaleFactor = 1.0;
  SpectrumReassignedBins(reassigned)[0] = {0.25f, 100.5f, -0.00125f};
  SpectrumReassignedBins(reassigned)[1] = {1e-8f, 3.14159265f, 0.0f};
  const std::string triples = data.file("triples.txt");
  ASSERT_EQ(SpecFile_Save(triples.c_str(), reassigned), 1);
  EXPECT_EQ(ReadWholeFile(triples), Golden("spectrum_reassigned.txt", triples));

  // A folder that does not exist cannot take the file.
  EXPECT_EQ(SpecFile_Save(data.file("none/x.txt").c_str(), spectrum.get()), 0);
}

// An independent reader of the format: CR LF lines, the comment lines, the header keys in their
// order, "array=", one line per bin and "end".
TEST_F(SpecFileTest, PythonReadsTheWrittenFile) {
  const std::string path = data.file("wide.txt");
  T_SPECTRUM* complex = NewSpectrum(SPEC_DT_COMPLEX_ARRAY, 2, 300);
  SpectrumPtr holder(complex);
  complex->dblBinWidth_Hz = 0.5;
  complex->dblOffset_Hz = 1000.25;
  complex->iScaleUnit = 1;
  complex->dblScaleFactor = 2.0;
  for (int i = 0; i < 600; i++) SpectrumFloats(complex)[i] = 0.001f * static_cast<float>(i * i);
  ASSERT_EQ(SpecFile_Save(path.c_str(), complex), 1);
  const std::string script = data.file("read.py");
  WriteWholeFile(script, R"(
import sys
raw = open(sys.argv[1], 'rb').read()
assert raw.endswith(b'\r\n') and b'\n' not in raw.replace(b'\r\n', b'')
lines = raw.decode('cp1252').split('\r\n')[:-1]
assert lines[0] == '; Saved by Audalyx', lines[0]
assert lines[1] == '; Original filename: "%s"' % sys.argv[1], lines[1]
keys = [l.split('=', 1)[0] for l in lines[2:12]]
assert keys == ['time', 'type', 'bin_width_hz', 'offset_hz', 'nr_of_bins', 'comps_per_bin',
                'scale_unit', 'scale_factor', 'scale_offset', 'avrg_count'], keys
header = dict(l.split('=', 1) for l in lines[2:12])
assert lines[12] == 'array=' and lines[-1] == 'end'
rows = [[float(v) for v in l.split(',')] for l in lines[13:-1]]
assert len(rows) == int(header['nr_of_bins'])
assert all(len(r) == int(header['comps_per_bin']) for r in rows)
flat = [v for r in rows for v in r]
print(header['type'], header['bin_width_hz'], header['offset_hz'], header['scale_factor'],
      len(rows))
print(repr(flat[1]), repr(flat[599]))
)");
  const CommandResult python =
      RunCommand("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(path));
  ASSERT_EQ(python.exitCode, 0) << python.output;
  std::istringstream out(python.output);
  std::string header;
  std::getline(out, header);
  EXPECT_EQ(header, "complex_array 0.500000 1000.250000 2.000000 300");
  double second = 0.0;
  double last = 0.0;
  out >> second >> last;
  EXPECT_NEAR(second, SpectrumFloats(complex)[1], 1e-9);
  EXPECT_NEAR(last, SpectrumFloats(complex)[599], 1e-9);
}

TEST_F(SpecFileTest, FilesComeBackIntoTheSameRecord) {
  const std::string path = data.file("1024.txt");
  SpectrumPtr original = MakeFloatSpectrum(std::vector<float>(1024), 1.5, 9, 25.0);
  float* values = SpectrumFloats(original.get());
  for (int i = 0; i < 1024; i++) values[i] = 1.0f + 0.0973f * static_cast<float>(i);
  original->dblUnixTime = 1700000000.25;
  original->dblScaleOffset = -3.5;
  original->iAvrgCount = 17;
  ASSERT_EQ(SpecFile_Save(path.c_str(), original.get()), 1);

  T_SPECTRUM* target = MakeFloatSpectrum(std::vector<float>(1024), 9.0, 1).release();
  target->iFftLength = 2048;
  target->iWindowFunc = 3;
  T_SPECTRUM* const before = target;
  ASSERT_EQ(SpecFile_Load(path.c_str(), &target), 1);
  SpectrumPtr holder(target);
  EXPECT_EQ(target, before);  // no new record
  EXPECT_EQ(target->dblUnixTime, 1700000000.25);
  EXPECT_EQ(target->dblBinWidth_Hz, 1.5);
  EXPECT_EQ(target->dblOffset_Hz, 25.0);
  EXPECT_EQ(target->iScaleUnit, 9);
  EXPECT_EQ(target->dblScaleOffset, -3.5);
  EXPECT_EQ(target->iAvrgCount, 17);
  EXPECT_EQ(target->iFftLength, 2048);  // not in the file: kept
  EXPECT_EQ(target->iWindowFunc, 3);
  EXPECT_EQ(Floats(target, 1024), Floats(original.get(), 1024));

  // A record of another bin count is replaced through the reference.
  T_SPECTRUM* small = MakeFloatSpectrum({1, 2}, 1.0, 9).release();
  ASSERT_EQ(SpecFile_Load(path.c_str(), &small), 1);
  SpectrumPtr smallHolder(small);
  EXPECT_EQ(small->iNrOfBins, 1024);
  EXPECT_EQ(Floats(small, 1024), Floats(original.get(), 1024));

  // Triples come back as one component per bin.
  T_SPECTRUM* reassigned = MakeFloatSpectrum({0}, 1.0, 9).release();
  const std::string triples = data.file("triples.txt");
  WriteWholeFile(triples, Golden("spectrum_reassigned.txt", triples));
  ASSERT_EQ(SpecFile_Load(triples.c_str(), &reassigned), 1);
  SpectrumPtr reassignedHolder(reassigned);
  EXPECT_EQ(reassigned->iDataType, SPEC_DT_REASSIGNED_SPECTRUM);
  EXPECT_EQ(reassigned->iCompsPerBin, 1);
  EXPECT_EQ(reassigned->iNrOfBins, 2);
  EXPECT_EQ(SpectrumReassignedBins(reassigned)[1].fltFrequency_Hz, 3.14159265f);
  EXPECT_EQ(SpectrumReassignedBins(reassigned)[0].fltTimeOffset, -0.00125f);
}

// What the reader makes of hand-written files: (file, data type, components, bins, values).
TEST_F(SpecFileTest, ReaderRules) {
  struct Case {
    std::string text;
    int type;
    int comps;
    int bins;
    std::vector<float> values;
  };
  const std::string empty10 = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  const std::string empty9 = "\n\n\n\n\n\n\n\n\n";
  const std::string longLine = "1," + std::string(300, ' ') + "2\r\n";
  const std::vector<Case> cases = {
      // No type: two components make a complex array, one or three a float array.
      {"nr_of_bins=1\r\ncomps_per_bin=2\r\narray=\r\n3,4\r\n", 2, 2, 1, {3, 4}},
      {"nr_of_bins=1\r\ncomps_per_bin=3\r\narray=\r\n3,4,5\r\n", 1, 3, 1, {3, 4, 5}},
      {"iNrOfBins=2\niCompsPerBin=1\narray=\n7\n8\n", 1, 1, 2, {7, 8}},
      // Lines ended by CR alone; a key without '='; "unknown" leaves the type to the rule.
      {"nr_of_bins 2\rtype=unknown\rcomps_per_bin=2\rarray=\r1,2\r3,4\r", 2, 2, 2, {1, 2, 3, 4}},
      // Component counts held within 1..8.
      {"nr_of_bins=1\r\ncomps_per_bin=12\r\narray=\r\n1,2,3,4,5,6,7,8\r\n",
       1,
       8,
       1,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"nr_of_bins=1\r\ncomps_per_bin=0\r\narray=\r\n5\r\n", 1, 1, 1, {5}},
      // A capital letter makes a comment; so does a blank in front.
      {"nr_of_bins=2\r\nType=complex_array\r\n type=complex_array\r\narray=\r\n1\r\n2\r\n",
       1,
       1,
       2,
       {1, 2}},
      // Nine empty lines are passed over.
      {"nr_of_bins=1\r\n" + empty9 + "array=\r\n6\r\n", 1, 1, 1, {6}},
      // A line longer than 299 characters goes on as the next bin's line.
      {"nr_of_bins=2\r\narray=\r\n" + longLine, 1, 1, 2, {1, 2}},
      // An empty line leaves its bin, a missing number reads 0, values beyond the bins are
      // not stored, and a file cut short (here by "end") leaves the rest of the bins.
      {"nr_of_bins=4\r\ncomps_per_bin=1\r\narray=\r\n1\r\n\r\nx\r\nend\r\n9\r\n",
       1,
       1,
       4,
       {1, -99999, 0, -99999}},
      {"type=float_array\r\nnr_of_bins=1\r\ncomps_per_bin=2\r\narray=\r\n1,2\r\n3,4\r\n",
       1,
       2,
       1,
       {1, 2}},
  };
  for (const Case& c : cases) {
    const std::string path = data.file("hand.txt");
    WriteWholeFile(path, c.text);
    T_SPECTRUM* spectrum = MakeFloatSpectrum({0}, 1.0, 9).release();
    const int result = SpecFile_Load(path.c_str(), &spectrum);
    SpectrumPtr holder(spectrum);
    EXPECT_EQ(result, 1) << c.text;
    ASSERT_TRUE(spectrum);
    EXPECT_EQ(spectrum->iDataType, c.type) << c.text;
    EXPECT_EQ(spectrum->iCompsPerBin, c.comps) << c.text;
    EXPECT_EQ(spectrum->iNrOfBins, c.bins) << c.text;
    EXPECT_EQ(Floats(spectrum, static_cast<int>(c.values.size())), c.values) << c.text;
  }

  // Ten empty lines end the header: nothing is loaded, and that is no failure.
  const std::string path = data.file("late.txt");
  WriteWholeFile(path, "nr_of_bins=1\r\n" + empty10 + "array=\r\n6\r\n");
  SpectrumPtr kept = MakeFloatSpectrum({3}, 1.0, 9);
  T_SPECTRUM* raw = kept.get();
  EXPECT_EQ(SpecFile_Load(path.c_str(), &raw), 1);
  EXPECT_EQ(raw, kept.get());
  EXPECT_EQ(SpectrumFloats(raw)[0], 3.0f);

  // Failures: no reference, no record, no file.
  EXPECT_EQ(SpecFile_Load(path.c_str(), nullptr), 0);
  T_SPECTRUM* none = nullptr;
  EXPECT_EQ(SpecFile_Load(path.c_str(), &none), 0);
  EXPECT_EQ(SpecFile_Load(data.file("missing.txt").c_str(), &raw), 0);
}

// ---- The buffered line reader --------------------------------------------------------------

struct OpenedFile {
  explicit OpenedFile(const std::string& path) {
    BufFile_Init(&file);
    file.handle = open(path.c_str(), O_RDONLY);
  }
  ~OpenedFile() { close(file.handle); }
  T_BufFile file;
};

TEST(BufFile, LinesOfEveryEndingAcrossBufferRefills) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("lines.txt");
  std::string text = "one\r\ntwo\nthree\rfour\tTAB\r\n\r\n";
  const std::string long1 = std::string(600, 'x');  // longer than the buffer of 512
  text += long1 + "\r\nlast";
  WriteWholeFile(path, text);
  OpenedFile f(path);
  char line[1024];
  const std::vector<std::string> expected = {"one", "two", "three", "four\tTAB", "", long1, "last"};
  for (const std::string& e : expected) {
    EXPECT_EQ(BufFile_ReadLine(&f.file, 1000, line), static_cast<int>(e.size()));
    EXPECT_EQ(line, e);
  }
  EXPECT_EQ(f.file.eof, 1u);  // the last line had no ending: the refill behind it found nothing
  EXPECT_EQ(BufFile_ReadLine(&f.file, 1000, line), 0);
  EXPECT_EQ(BufFile_ReadLine(&f.file, 1000, line), 0);

  // Cut lines: the rest is the next line.
  OpenedFile g(path);
  EXPECT_EQ(BufFile_ReadLine(&g.file, 2, line), 2);
  EXPECT_STREQ(line, "on");
  EXPECT_EQ(BufFile_ReadLine(&g.file, 2, line), 1);
  EXPECT_STREQ(line, "e");

  // Bytes across a refill.
  OpenedFile h(path);
  std::vector<uint8_t> bytes(text.size() + 10);
  EXPECT_EQ(BufFile_ReadBytes(&h.file, static_cast<int>(bytes.size()), bytes.data()),
            static_cast<int>(text.size()));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(text.size())), text);
  EXPECT_EQ(h.file.eof, 1u);

  // Without a file, and a read the system refuses (a folder), end at once.
  T_BufFile closed;
  BufFile_Init(&closed);
  EXPECT_EQ(BufFile_ReadLine(&closed, 10, line), -1);
  OpenedFile folderFile(folder.path());
  EXPECT_EQ(BufFile_ReadLine(&folderFile.file, 10, line), 0);
  EXPECT_EQ(folderFile.file.eof, 1u);
  EXPECT_EQ(BufFile_WriteString(-1, "x"), 0);
}

}  // namespace
