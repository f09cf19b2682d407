/*
 * Checks the reading and writing of filter curve files by comparing bytes with a stored file, by a
 * round trip, and with partial, oversized and missing files. The fixture points the global data
 * folder at a temporary one, so relative names given to the reader and the writer land there.
 * Points and fields are preset, or one curve is read into repeatedly, so that a value the reader
 * leaves alone can be told from one it sets.
 */
#include "analyser/dsp/fftfilter/filter_files.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "analyser/common/safe_string.h"
#include "analyser/dsp/fftfilter/fft_filter_test_support.h"
#include "analyser/settings/shell_values.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace {

// Curves and files of a test in a temporary data-files folder of their own.
class FrsFile : public ::testing::Test {
 protected:
  // Relative names are resolved against this global buffer, so its bytes are saved here and put
  // back in TearDown, which runs even after a failed ASSERT.
  void SetUp() override {
    std::memcpy(savedFolder, DataFilesFolder, sizeof savedFolder);
    SafeStrCopy(DataFilesFolder, folder.path().c_str(), sizeof DataFilesFolder);
  }
  void TearDown() override { std::memcpy(DataFilesFolder, savedFolder, sizeof savedFolder); }

  static std::unique_ptr<T_FilterCurve> NewCurve() { return NewFilterCurve(64); }
  void WriteText(const char* name, const std::string& text) {
    // Binary mode keeps LF and CR LF exactly as the test spells them.
    std::ofstream(folder.file(name), std::ios::binary) << text;
  }

  platform::files::TempFolder folder;
  char savedFolder[sizeof DataFilesFolder];
};

// The curve of the golden file: a lowpass shape, a small imaginary ramp and limits over 32
// decades.
std::unique_ptr<T_FilterCurve> GoldenCurve() {
  auto c = std::make_unique<T_FilterCurve>();
  // BwHz, InvFromHz and the points from 33 on stay zero.
  std::memset(c.get(), 0, sizeof *c);
  c->FftSize = 64;
  c->FilterType = 1;
  c->Options = 4;
  c->ResponseLength = 33;
  c->FcHz = 3000.0;
  c->SwHz = 500.5;
  c->FShiftHz = -12.25;
  c->InvToHz = 2700.125;
  // The response falls from 1/2 at k = 10 to 1/24 at k = 32 and the limits run from 1e-16 to 1e16,
  // so plain, rounded and exponent forms of %g all occur.
  for (int k = 0; k < 33; ++k) {
    c->Response[k] = k < 10 ? 1.0f : static_cast<float>(1.0 / (k - 8));
    c->ResponseIm[k] = static_cast<float>((k - 16) * 0.001);
    c->LimiterThreshold[k] = static_cast<float>(std::pow(10.0, k - 16));
  }
  return c;
}

TEST_F(FrsFile, WrittenFileEqualsTheGoldenFile) {
  // Where the locale is missing, setlocale leaves the current one in place and only the plain case
  // is checked.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, where the system has one
  ASSERT_EQ(FilterCtrl_WriteFrsFile("lowpass.frs", GoldenCurve().get()), 1);
  std::setlocale(LC_NUMERIC, "C");
  const std::string written = platform::files::read_whole_file(folder.file("lowpass.frs"));
  const std::string golden = platform::files::read_whole_file(
      std::string(STATION_SOURCE_DIR) + "/analyser/dsp/fftfilter/testdata/lowpass.frs");
  EXPECT_EQ(written, golden);
}

TEST_F(FrsFile, ReadBackWithinSixDigits) {
  auto c = NewCurve();
  c->FilterType = 3;
  c->Options = 0x40C;
  c->FcHz = 1234.5678901;
  c->BwHz = 250.125;
  c->SwHz = 0.000123;
  c->FShiftHz = -7000.0000004;
  c->InvFromHz = 10.0;
  c->InvToHz = 2999.999;
  c->ResponseLength = 4097;
  std::mt19937 random(21);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> decade(-30, 30);
  for (int k = 0; k < c->ResponseLength; ++k) {
    c->Response[k] = static_cast<float>(mantissa(random) * std::pow(10.0, decade(random)));
    c->ResponseIm[k] = static_cast<float>(mantissa(random));
    c->LimiterThreshold[k] = static_cast<float>(std::fabs(mantissa(random)) * 1e4);
  }
  // The writer does not create folders: a path into a missing one gives 0.
  EXPECT_EQ(FilterCtrl_WriteFrsFile("missing_folder/roundtrip.frs", c.get()), 0);
  // Written by full path and read back by bare name, so both forms must reach the same file.
  ASSERT_EQ(FilterCtrl_WriteFrsFile(folder.file("roundtrip.frs").c_str(), c.get()), 1);
  auto r = NewCurve();
  ASSERT_EQ(FilterCtrl_ReadFrsFile("roundtrip.frs", r.get()), 1);
  EXPECT_EQ(r->FilterType, 3);
  EXPECT_EQ(r->Options, 0x40C);
  EXPECT_EQ(r->ResponseLength, 4097);
  // 4097 = 8192 / 2 + 1, the half spectrum of a real FFT.
  EXPECT_EQ(r->FftSize, 8192);
  // Six decimals cost at most 5e-7: -7000.0000004 comes back as -7000, 4e-7 away.
  for (const auto& [read, original] : {std::pair{r->FcHz, c->FcHz},
                                       {r->BwHz, c->BwHz},
                                       {r->SwHz, c->SwHz},
                                       {r->FShiftHz, c->FShiftHz},
                                       {r->InvFromHz, c->InvFromHz},
                                       {r->InvToHz, c->InvToHz}})
    EXPECT_NEAR(read, original, 5e-7);
  // Six significant digits are off by at most 5e-6 of the value. The bound is relative because the
  // response spans about 60 decades.
  auto close = [](float read, float original) {
    return std::fabs(read - original) <= 5e-6 * std::fabs(original);
  };
  for (int k = 0; k < c->ResponseLength; ++k) {
    ASSERT_TRUE(close(r->Response[k], c->Response[k]))
        << k << " " << r->Response[k] << " " << c->Response[k];
    ASSERT_TRUE(close(r->ResponseIm[k], c->ResponseIm[k])) << k;
    ASSERT_TRUE(close(r->LimiterThreshold[k], c->LimiterThreshold[k])) << k;
  }
}

TEST_F(FrsFile, ReadingTakesWhatItFinds) {
  // LF line ends, blanks, an unknown key, comments, empty point lines and short points.
  WriteText("partial.frs",
            "; a comment\nunknown_key=5\nfilter_type = 2\noptions=768\nfc_hz=1.5e3\n"
            "resp_length=5\narray=\n0.5\n\n0.25,0.125\n0.75,-1,0.5\n");
  auto c = NewCurve();
  // Markers: the first array line has one number and the second is empty, so both values must
  // survive the read.
  c->Response[1] = 9.0f;
  c->LimiterThreshold[0] = 7.0f;
  ASSERT_EQ(FilterCtrl_ReadFrsFile("partial.frs", c.get()), 1);
  EXPECT_EQ(c->FilterType, 2);
  EXPECT_EQ(c->Options, 768);
  EXPECT_EQ(c->FcHz, 1500.0);
  // The length comes from resp_length, although only four lines follow the array key.
  EXPECT_EQ(c->ResponseLength, 5);
  EXPECT_EQ(c->FftSize, 16);  // I/Q: 5 points fit in 16
  EXPECT_EQ(c->Response[0], 0.5f);
  EXPECT_EQ(c->ResponseIm[0], 0.0f);
  EXPECT_EQ(c->LimiterThreshold[0], 7.0f);  // no third number: unchanged
  EXPECT_EQ(c->Response[1], 9.0f);          // empty line: unchanged
  EXPECT_EQ(c->ResponseIm[2], 0.125f);
  EXPECT_EQ(c->LimiterThreshold[3], 0.5f);
  EXPECT_EQ(c->Response[4], 1.0f);  // the file ended early: as it was
}

// One curve goes through all the reads, so later checks also see what earlier files left behind.
TEST_F(FrsFile, HeaderOnlyFilesAndBadLengths) {
  WriteText("header.frs", "filter_type=4\r\nbw_hz=300\r\n");
  auto c = NewCurve();
  c->Response[0] = 0.5f;
  ASSERT_EQ(FilterCtrl_ReadFrsFile("header.frs", c.get()), 1);
  EXPECT_EQ(c->FilterType, 4);
  EXPECT_EQ(c->BwHz, 300.0);
  EXPECT_EQ(c->FftSize, 64);
  EXPECT_EQ(c->ResponseLength, 65);
  EXPECT_EQ(c->Response[0], 0.5f);

  std::string huge = "resp_length=200000\r\narray=\r\n";
  // 27 lines more than a curve has points, so the reader has to stop at the capacity and not at
  // the end of the file.
  for (int k = 0; k < 131100; ++k) huge += "0.5\r\n";
  WriteText("huge.frs", huge);
  ASSERT_EQ(FilterCtrl_ReadFrsFile("huge.frs", c.get()), 1);
  EXPECT_EQ(c->ResponseLength, FFT_FILTER_CURVE_POINTS);
  EXPECT_EQ(c->FftSize, 262144);
  EXPECT_EQ(c->Response[FFT_FILTER_CURVE_POINTS - 1], 0.5f);

  WriteText("negative.frs", "resp_length=-20\r\narray=\r\n1\r\n");
  ASSERT_EQ(FilterCtrl_ReadFrsFile("negative.frs", c.get()), 1);
  EXPECT_EQ(c->ResponseLength, 0);
  EXPECT_EQ(c->FftSize, 16);

  EXPECT_EQ(FilterCtrl_ReadFrsFile("missing.frs", c.get()), 0);
  // The 4 still dates from header.frs: neither the files between nor the failed open touched it.
  EXPECT_EQ(c->FilterType, 4);
}

TEST_F(FrsFile, ManyEmptyLinesEndTheHeader) {
  std::string text = "options=2\r\n";
  // After ten empty lines the reader no longer looks for header values, so the filter_type behind
  // them is not applied and the type stays 0.
  for (int i = 0; i < 10; ++i) text += "\r\n";
  WriteText("gap.frs", text + "filter_type=3\r\n");
  auto c = NewCurve();
  ASSERT_EQ(FilterCtrl_ReadFrsFile("gap.frs", c.get()), 1);
  EXPECT_EQ(c->Options, 2);
  EXPECT_EQ(c->FilterType, 0);
}

}  // namespace
