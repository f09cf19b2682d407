// Raw sample files: the four formats against numpy, partial reads, errors.
#include "analyser/streams/files/raw_sample_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/common/error_codes.h"
#include "analyser/testing/test_tools.h"
#include "analyser/streams/files/streams_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

TEST(RawSampleFile, WrittenFormatsAreReadByNumpyAndBack) {
  TempFolder folder;
  // Full scale on both sides, values beyond it, zero and a fraction. The expected int16 codes fit
  // scaling by 32767 with truncation: 0.5 gives 16383.5 and is stored as 16383. -1.0 gives -32767,
  // while -1.5 is limited to -32768, one code lower.
  const std::vector<float> values = {1.0f, -1.0f, -1.5f, 0.0f, 0.5f, 2.0f};
  struct T_Case {
    int code;
    const char* numpyType;
    const char* expected;  // what numpy reads from the file
  };
  const T_Case cases[] = {
      {RAW_SAMPLE_UNSIGNED8, "u1", "[255, 0, 0, 127, 191, 255]"},
      {RAW_SAMPLE_INT16, "<i2", "[32767, -32767, -32768, 0, 16383, 32767]"},
      {RAW_SAMPLE_FLOAT32, "<f4", "[1.0, -1.0, -1.5, 0.0, 0.5, 2.0]"},
      {RAW_SAMPLE_FLOAT64, "<f8", "[1.0, -1.0, -1.5, 0.0, 0.5, 2.0]"},
  };
  for (const T_Case& c : cases) {
    const std::string path = folder.file("samples" + std::to_string(c.code) + ".raw");
    CAudioFileWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), c.code, 0), 1);
    EXPECT_NE(writer.WriteSamples(values.data(), static_cast<int>(values.size())), 0);
    // The count is in bytes, not samples: six int16 values make 12.
    EXPECT_EQ(writer.GetByteCount(),
              static_cast<int64_t>(values.size()) * RawSampleFile_BytesPerSample(c.code));
    EXPECT_EQ(writer.Close(), 1);
    const std::string program = std::string("import sys, numpy as np\n") +
                                "a = np.fromfile(sys.argv[1], '" + c.numpyType +
                                "')\n"
                                "print('[' + ', '.join(str(x) for x in a.tolist()) + ']')\n";
    // RunPython folds stderr into its output, so a warning from Python or numpy would also break
    // this comparison. The added newline is the one print() ends with.
    EXPECT_EQ(RunPython(program, ShellQuote(path)), std::string(c.expected) + "\n") << c.code;

    CAudioFileReader reader;
    ASSERT_EQ(reader.Open(path.c_str(), c.code, 0), 1);
    std::vector<float> back(values.size());
    EXPECT_EQ(reader.ReadSamples(back.data(), static_cast<int>(back.size())), 6);
    // The file is used up after six values, so a further read gives 0.
    EXPECT_EQ(reader.ReadSamples(back.data(), 1), 0);
    // The integer formats are compared at full scale alone. Limiting stored 2.0 with the same code
    // as 1.0, and truncation dropped fractions, so the whole vector cannot come back.
    if (c.code == RAW_SAMPLE_UNSIGNED8) {
      EXPECT_EQ(back[0], 1.0f);
    }
    if (c.code == RAW_SAMPLE_INT16) {
      EXPECT_EQ(back[0], 1.0f);
    }
    // The test relies on the float codes lying above the integer ones. Floats are not limited, so
    // -1.5 and 2.0 must return unchanged, and the detour through 64 bits loses nothing.
    if (c.code >= RAW_SAMPLE_FLOAT32) {
      EXPECT_EQ(back, values);
    }
  }
}

// Samples without a value (NaN) become silence in the integer formats, infinities full scale.
TEST(RawSampleFile, IntegerFormatsWriteANaNAsSilence) {
  TempFolder folder;
  // Silence is the code that 0.0 gets: 127 in unsigned 8-bit, 0 in int16. Negative infinity ends
  // on the limit -32768, not on the -32767 of -1.0.
  const std::vector<float> values = {NAN, INFINITY, -INFINITY};
  const struct {
    int code;
    const char* numpyType;
    const char* expected;
  } cases[] = {{RAW_SAMPLE_UNSIGNED8, "u1", "[127, 255, 0]"},
               {RAW_SAMPLE_INT16, "<i2", "[0, 32767, -32768]"}};
  for (const auto& c : cases) {
    const std::string path = folder.file("nan" + std::to_string(c.code) + ".raw");
    CAudioFileWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), c.code, 0), 1);
    EXPECT_NE(writer.WriteSamples(values.data(), static_cast<int>(values.size())), 0);
    EXPECT_EQ(writer.Close(), 1);
    const std::string program = std::string("import sys, numpy as np\n") +
                                "print(np.fromfile(sys.argv[1], '" + c.numpyType + "').tolist())\n";
    EXPECT_EQ(RunPython(program, ShellQuote(path)), std::string(c.expected) + "\n") << c.code;
  }
}

TEST(RawSampleFile, PartialSamplesAreNotDeliveredButCounted) {
  TempFolder folder;
  const std::string path = folder.file("three.raw");
  // FF 7F is 32767 in little-endian order and reads as 1.0; the 01 behind it is half a sample.
  WriteWholeFile(path, std::string("\xFF\x7F\x01", 3));
  CAudioFileReader reader;
  ASSERT_EQ(reader.Open(path.c_str(), RAW_SAMPLE_INT16, 0), 1);
  float values[4];
  // Four values are asked for and one is whole. The byte count still comes to 3, so it tells how
  // much was taken from the file, not how much was delivered.
  EXPECT_EQ(reader.ReadSamples(values, 4), 1);
  EXPECT_EQ(values[0], 1.0f);
  EXPECT_EQ(reader.GetByteCount(), 3);
}

TEST(RawSampleFile, FailuresLeaveTheirErrorCodes) {
  TempFolder folder;
  CAudioFileReader reader;
  EXPECT_EQ(reader.Open(folder.file("missing.raw").c_str(), RAW_SAMPLE_INT16, 0), 0);
  EXPECT_EQ(reader.GetErrorCode(), 2169);
  EXPECT_STREQ(ErrorCodeToText(reader.GetErrorCode()), "File doesnt exist");
  EXPECT_FALSE(reader.IsOpen());
  float values[2];
  // A reader that is not open gives 0, the same as at the end of a file; IsOpen or the error code
  // tells the two apart.
  EXPECT_EQ(reader.ReadSamples(values, 2), 0);
  CAudioFileWriter writer;
  // The parent folder does not exist and opening does not create it.
  EXPECT_EQ(writer.Open(folder.file("no/such/folder.raw").c_str(), RAW_SAMPLE_INT16, 0), 0);
  EXPECT_EQ(writer.GetErrorCode(), 2168);
  EXPECT_EQ(writer.WriteSamples(values, 2), 0);
  // Open takes an unknown format code; the refusal comes with the first write. The same writer is
  // used again after its failed open.
  ASSERT_EQ(writer.Open(folder.file("other.raw").c_str(), 3, 0), 1);
  EXPECT_EQ(writer.WriteSamples(values, 2), 0);  // not a format this file knows
  EXPECT_EQ(writer.Close(), 1);
  // The first Close succeeded although nothing was written; the second finds no open file and
  // gives 0.
  EXPECT_EQ(writer.Close(), 0);
}

TEST(RawSampleFile, WritingToAFullDiskFails) {
  CAudioFileWriter writer;
  // On Linux this device opens normally, but writing to it fails with "no space left", so the
  // error must come from WriteSamples and not from Open.
  ASSERT_EQ(writer.Open("/dev/full", RAW_SAMPLE_INT16, 0), 1);
  const float values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_EQ(writer.WriteSamples(values, 4), 0);
  EXPECT_NE(writer.GetErrorCode(), 0);
  // Bytes that never reached the device must not be counted.
  EXPECT_EQ(writer.GetByteCount(), 0);
}

}  // namespace
