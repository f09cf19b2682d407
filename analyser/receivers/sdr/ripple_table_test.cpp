// The ripple tables: FCF files mirrored from the centre, reference spectra over the whole band,
// the Perseus loader's choice by extension, and the averaging over the FFT's bins.
#include "analyser/receivers/sdr/ripple_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "analyser/common/units.h"
#include "analyser/scripting/spectrum_file.h"
#include "analyser/spectrum/spectrum_record.h"
#include "platform/files/temp_folder.h"

namespace {

class RippleTables_ : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A reference spectrum in dB of the levels.
  std::string WriteRef(const std::string& name, const std::vector<float>& levels) {
    const std::string path = folder.path() + "/" + name;
    T_SPECTRUM* s = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, static_cast<int>(levels.size()));
    s->iScaleUnit = UNIT_dB;
    for (size_t b = 0; b < levels.size(); ++b) SpectrumFloats(s)[b] = levels[b];
    EXPECT_EQ(SpecFile_Save(path.c_str(), s), 1);
    DeleteSpectrum(&s);
    return path;
  }
  static int Unflat(const RippleTable& t) {
    int n = 0;
    for (double f : t.factor) n += f != 1.0;
    return n;
  }
  platform::files::TempFolder folder;
};

TEST_F(RippleTables_, FcfLinesFillTheTableFromTheCentreOutwards) {
  RippleTable t;
  ASSERT_EQ(RippleTable_LoadFcf(&t, Write("one.fcf", "-3\r\n").c_str()), 1);
  EXPECT_NEAR(t.factor[4095], 0.7079, 1e-4);
  EXPECT_NEAR(t.factor[4096], 0.7079, 1e-4);
  EXPECT_EQ(Unflat(t), 2);
  // Blanks and tabs before the number; a line that holds no number is 0 dB.
  ASSERT_EQ(RippleTable_LoadFcf(&t, Write("three.fcf", " \t6\nnoise\n-20.0 dB\n").c_str()), 1);
  EXPECT_NEAR(t.factor[4096], 1.9953, 1e-4);
  EXPECT_NEAR(t.factor[4095], 1.9953, 1e-4);
  EXPECT_EQ(t.factor[4097], 1.0);
  EXPECT_EQ(t.factor[4094], 1.0);
  EXPECT_NEAR(t.factor[4098], 0.1, 1e-9);
  EXPECT_NEAR(t.factor[4093], 0.1, 1e-9);
  EXPECT_EQ(Unflat(t), 4);
  // No more than 4096 lines are read: the last one fills both ends.
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += i == 4095 ? "-6\n" : "1\n";
  ASSERT_EQ(RippleTable_LoadFcf(&t, Write("long.fcf", lines).c_str()), 1);
  EXPECT_NEAR(t.factor[0], 0.5012, 1e-4);
  EXPECT_NEAR(t.factor[8191], 0.5012, 1e-4);
  EXPECT_NEAR(t.factor[1], 1.1220, 1e-4);
  // A file that cannot be opened leaves the table flat, also after a loaded one.
  EXPECT_EQ(RippleTable_LoadFcf(&t, (folder.path() + "/missing.fcf").c_str()), 0);
  EXPECT_EQ(Unflat(t), 0);
}

TEST_F(RippleTables_, ReferenceSpectrumLiftsTheWeakerPartsByAtMost3dB) {
  // 16 bins spanning 10 dB, the peak at bin 8.
  std::vector<float> levels(16);
  for (int b = 0; b < 16; ++b) levels[b] = -50.0f - std::abs(b - 8) * 10.0f / 8;
  RippleTable t;
  ASSERT_EQ(RippleTable_LoadRef(&t, WriteRef("floor.ref", levels).c_str()), 1);
  double low = 10, high = 0;
  for (int e = 0; e < RIPPLE_TABLE_SIZE; ++e) {
    low = std::min(low, t.factor[e]);
    high = std::max(high, t.factor[e]);
    // Entry e reads bin e x 16 / 8192 + 0.5 truncated, the last bin for the top entries.
    const int b = std::min(15, static_cast<int>(e * 16.0 / 8192 + 0.5));
    const double lift = std::min(3.0, -50.0 - levels[b]);
    ASSERT_NEAR(t.factor[e], std::pow(10.0, lift / 20), 1e-6) << e;
  }
  EXPECT_EQ(low, 1.0);
  EXPECT_NEAR(high, 1.4125, 1e-4);
  EXPECT_EQ(t.factor[4096], 1.0);  // bin 8
  EXPECT_EQ(RippleTable_LoadRef(&t, (folder.path() + "/missing.ref").c_str()), 0);
  EXPECT_EQ(Unflat(t), 0);
}

TEST_F(RippleTables_, ThePerseusLoaderChoosesByExtension) {
  const std::string fcfText = "-3\n";
  const struct {
    std::string name;
    int unflat;
  } files[] = {{"upper.FCF", 2}, {"lower.fcf", 2}, {"plain.txt", 0}, {"noextension", 0}};
  for (const auto& f : files) {
    Perseus_LoadFftCompensationFile(Write(f.name, fcfText).c_str());
    EXPECT_EQ(Unflat(RippleTables.perseus), f.unflat) << f.name;
  }
  Perseus_LoadFftCompensationFile(WriteRef("band.REF", {-60, -55, -50, -55}).c_str());
  EXPECT_GT(Unflat(RippleTables.perseus), 4000);
  Perseus_LoadFftCompensationFile((folder.path() + "/gone.ref").c_str());
  EXPECT_EQ(Unflat(RippleTables.perseus), 0);
  // The SDR-IQ's own table is not touched by the Perseus's.
  SdrIq_LoadFftCompensationFile(Write("sdr.fcf", "-3\n-3\n").c_str());
  EXPECT_EQ(Unflat(RippleTables.sdrIq), 4);
  EXPECT_EQ(Unflat(RippleTables.perseus), 0);
  SdrIq_LoadFftCompensationFile("");
  EXPECT_EQ(Unflat(RippleTables.sdrIq), 0);
}

TEST(RippleTableApply, BinsAverageTheEntriesTheySpan) {
  RippleTable t;
  for (int e = 0; e < RIPPLE_TABLE_SIZE; ++e) t.factor[e] = e;
  const struct {
    int count;
    int bin;
    double average;  // of the entries the bin spans
  } cases[] = {
      {8192, 0, 0.0},  {8192, 1, 0.5},  {8192, 5000, 4999.5}, {8192, 8191, 8190.5},
      {4096, 0, 0.0},  {4096, 1, 1.0},  {4096, 100, 199.0},   {4096, 4095, 8189.0},
      {16, 0, 0.0},    {16, 1, 256.0},  {16, 8, 3840.0},      {16384, 1, 0.0},
      {16384, 2, 0.5}, {16384, 3, 1.0},
  };
  for (const auto& c : cases) {
    std::vector<float> bins(c.count, 2.0f);
    RippleTable_Apply(&t, bins.data(), c.count);
    EXPECT_NEAR(bins[c.bin], 2.0 * c.average, 1e-3) << c.count << " bin " << c.bin;
  }
  RippleTable_Flat(&t);
  std::vector<float> bins(1000, 3.0f);
  RippleTable_Apply(&t, bins.data(), 1000);
  for (float b : bins) ASSERT_EQ(b, 3.0f);
}

}  // namespace
