// The adjusted palettes against the numpy model over a sweep of contrast and brightness, the
// palettes kept apart per analyser, and palette files: read by python's configparser, loaded
// back by their path and from the "palettes" folder, long paths, and names that do not exist.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/testing/test_tools.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_state.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/palettes.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

namespace fs = std::filesystem;

// Entry i of the base palettes: red i, so the red byte tells which entry an adjusted one took.
uint32_t BaseEntry(int i) {
  // Green runs backwards and blue has every second bit flipped, so the three bytes differ in their
  // course: entry 1 is 0x54FE01.
  return static_cast<uint32_t>(i) | ((255u - i) << 8) | ((i ^ 0x55u) << 16);
}

// Gives each test reset display state, known base palettes for all analysers, an empty message
// list and a folder of its own. DataFilesFolder is global, so it is saved and put back around each
// test.
class Palettes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    for (auto& analyser : SpecDispState.Palettes)
      for (T_LogPalette& palette : analyser) {
        // The header is set up first; the loop then replaces the colours.
        Palette_Init(&palette);
        for (int i = 0; i < 256; ++i) palette.palPalEntry[i] = BaseEntry(i);
      }
    // Drops messages left from before, so a test that takes them sees only its own.
    TakeMessages();
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/palettes_test_XXXXXX";
    folder_ = mkdtemp(pattern);
    std::strcpy(savedFolder_, DataFilesFolder);
  }
  // Runs after a failed ASSERT as well, so neither the changed folder setting nor the files reach
  // the next test.
  void TearDown() override {
    std::strcpy(DataFilesFolder, savedFolder_);
    fs::remove_all(folder_);
  }

  // The base entries each adjusted entry of (a, palette index) took.
  std::vector<int> SourceIndices(int a, int p) {
    std::vector<int> indices;
    // Works because the red byte of base entry i is i; a test that fills the palettes otherwise
    // cannot use this.
    for (uint32_t entry : SpecDispState.AdjustedPalettes[a][p].palPalEntry)
      indices.push_back(static_cast<int>(entry & 0xFF));
    return indices;
  }

  T_LogPalette SomePalette() {
    T_LogPalette palette;
    Palette_Init(&palette);
    // Neighbouring entries differ in all three bytes, from 0x000123 to 0x010326 and on; the mask
    // drops what the last entries carry beyond 24 bits.
    for (int i = 0; i < 256; ++i) palette.palPalEntry[i] = (i * 0x010203u + 0x123u) & 0xFFFFFF;
    return palette;
  }

  std::string folder_;
  char savedFolder_[256];
};

TEST_F(Palettes, AdjustedPalettesFollowTheModelOverAContrastBrightnessSweep) {
  std::vector<std::pair<int, int>> sweep;
  // The contrasts give gains from 2 to 2161, on both sides of the neutral 256. The brightness
  // values take both ends and the neighbours of the neutral 128, where rounding towards zero
  // changes sides.
  for (int c : {0, 8, 20, 56, 82, 100, 120, 160, 255})
    for (int b : {0, 1, 64, 127, 128, 129, 200, 255}) sweep.emplace_back(c, b);
  std::string arguments;
  for (auto [c, b] : sweep) arguments += " " + std::to_string(c) + "," + std::to_string(b);
  const std::string script =
      std::string(STATION_SOURCE_DIR) + "/analyser/display/testdata/palette_model.py";
  // All 72 pairs go to the model in one run; it must print 256 indices for each, in the order of
  // the arguments.
  const CommandResult model = RunCommand("/usr/bin/python3 " + ShellQuote(script) + arguments);
  ASSERT_EQ(model.exitCode, 0) << model.output;
  std::istringstream lines(model.output);
  for (auto [c, b] : sweep) {
    UConfig.Display[0].Channels[0].ColorPalContrast = c;
    UConfig.Display[0].Channels[0].ColorPalBrightness = b;
    BuildAdjustedPalette(0, 0);
    // A fresh vector for each pair; the stream simply reads on to the next 256 numbers.
    std::vector<int> expected(256);
    for (int& k : expected) lines >> k;
    ASSERT_EQ(SourceIndices(0, 0), expected) << "C " << c << " B " << b;
  }

  // The three cases worked out by hand.
  auto indicesFor = [&](int c, int b) {
    UConfig.Display[0].Channels[0].ColorPalContrast = c;
    UConfig.Display[0].Channels[0].ColorPalBrightness = b;
    BuildAdjustedPalette(0, 0);
    return SourceIndices(0, 0);
  };
  // Entry 255 takes 255 x 253 / 256 = 252, plus 1.
  std::vector<int> k = indicesFor(82, 128);  // gain 253, offset 1
  EXPECT_EQ(k[0], 1);
  EXPECT_EQ(k[255], 253);
  // The whole palette shrinks to two neighbouring entries: 255 x 2 / 256 = 1, plus 127.
  k = indicesFor(0, 128);  // gain 2, offset 127
  EXPECT_EQ(k[0], 127);
  EXPECT_EQ(k[255], 128);
  // The offset is 767 x 127 / 256 - 128 = 380 - 128. Entry 2 would take 252 + 4 = 256 and is held
  // at 255.
  k = indicesFor(120, 255);  // gain 512, offset 252
  EXPECT_EQ(k[0], 252);
  EXPECT_EQ(k[1], 254);
  EXPECT_EQ(k[2], 255);
  EXPECT_EQ(k[255], 255);
}

TEST_F(Palettes, DirectionColoursAreNotAdjusted) {
  // Contrast 0 means gain 2, which would leave at most two different colours, so an adjustment
  // made by mistake cannot go unnoticed.
  UConfig.Display[0].Channels[0].ColorPalContrast = 0;
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 1;
  BuildAdjustedPalette(0, 0);
  std::vector<int> identity(256);
  for (int i = 0; i < 256; ++i) identity[i] = i;
  EXPECT_EQ(SourceIndices(0, 0), identity);
}

TEST_F(Palettes, EachAnalyserAndChannelKeepsItsOwnAdjustedPalette) {
  for (auto& palette : SpecDispState.AdjustedPalettes[1]) Palette_Init(&palette);
  // The same shape as the array in the state, so that the copy below fits byte for byte and single
  // palettes can be compared.
  struct {
    T_LogPalette AdjustedPalettes[SPECDISP_ANALYSERS][SPECDISP_ADJUSTED_PALETTES];
  } before;
  std::memcpy(before.AdjustedPalettes, SpecDispState.AdjustedPalettes, sizeof(before));
  // Gain 1352 and offset -1100: far from a plain copy, so palette 4 must change visibly.
  UConfig.Display[0].Channels[4].ColorPalContrast = 200;
  UConfig.Display[0].Channels[4].ColorPalBrightness = 40;
  // Channels above 3 keep their own index even without ChnIndividualContrast.
  BuildAdjustedPalette(0, 4);  // the correlogram has a palette of its own
  EXPECT_EQ(std::memcmp(SpecDispState.AdjustedPalettes[1], before.AdjustedPalettes[1],
                        sizeof(before.AdjustedPalettes[1])),
            0);
  for (int p = 0; p < SPECDISP_ADJUSTED_PALETTES; ++p) {
    const bool same = std::memcmp(&SpecDispState.AdjustedPalettes[0][p],
                                  &before.AdjustedPalettes[0][p], sizeof(T_LogPalette)) == 0;
    // Exactly palette 4 may differ; a change in another one means that the wrong index was
    // written.
    EXPECT_EQ(same, p != 4) << p;
  }
  // Readers must get the very table that was rebuilt, not a copy.
  EXPECT_EQ(GetPaletteTable(0, 4), &SpecDispState.AdjustedPalettes[0][4]);
}

TEST_F(Palettes, PaletteFilesAreReadByConfigparserAndLoadedBackByPathAndFromThePalettesFolder) {
  const T_LogPalette written = SomePalette();
  fs::create_directories(folder_ + "/palettes");
  const std::string path = folder_ + "/palettes/sunset.pal";
  ASSERT_EQ(Palette_SaveToIniFile(path.c_str(), &written), 1);

  // A reader independent of the writer checks the file format; loading the file back alone would
  // miss an error that both sides share.
  const std::string script =
      std::string(STATION_SOURCE_DIR) + "/analyser/display/testdata/palette_file.py";
  const CommandResult read =
      RunCommand("/usr/bin/python3 " + ShellQuote(script) + " " + ShellQuote(path));
  ASSERT_EQ(read.exitCode, 0) << read.output;
  std::istringstream lines(read.output);
  int version = 0, entries = 0;
  lines >> version >> entries;
  EXPECT_EQ(version, 768);
  EXPECT_EQ(entries, 256);
  for (int i = 0; i < 256; ++i) {
    int index = -1;
    std::string value;
    lines >> index >> value;
    // Stops at the first index out of step, since the values after it would all be compared with
    // the wrong entries.
    ASSERT_EQ(index, i);
    EXPECT_EQ(std::stoul(value, nullptr, 16), written.palPalEntry[i]) << i;
  }

  SafeStrCopy(DataFilesFolder, folder_.c_str(), sizeof(DataFilesFolder));
  // The first name opens directly. The other two do not exist as written and are found by their
  // plain name in the palettes folder, the last one only if the backslash counts as a separator.
  for (const std::string& name :
       {path, folder_ + "/elsewhere/sunset.pal", std::string("C:\\Old\\Palettes\\sunset.pal")}) {
    T_LogPalette loaded;
    Palette_Init(&loaded);
    EXPECT_EQ(LoadColorPalette(name.c_str(), &loaded), 1) << name;
    // Compares the whole structure, header included, which is why loaded was initialised first.
    EXPECT_EQ(std::memcmp(&loaded, &written, sizeof(loaded)), 0) << name;
  }
  // Finding the file through the fallback is a success and must not be reported.
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Palettes, LongPathsAreNotCutOff) {
  const T_LogPalette written = SomePalette();
  // A file 300 characters down from the root, loaded by its path.
  std::string deep = folder_;
  while (deep.size() < 260) deep += "/" + std::string(60, 'd');
  // The 5 stands for the slash and ".pal". Short folder names are strung together because file
  // systems commonly limit a single name to 255 bytes.
  const std::string name = deep + "/" + std::string(300 - deep.size() - 5, 'p') + ".pal";
  ASSERT_EQ(name.size(), 300u);
  fs::create_directories(deep);
  ASSERT_EQ(Palette_SaveToIniFile(name.c_str(), &written), 1);
  T_LogPalette loaded;
  Palette_Init(&loaded);
  EXPECT_EQ(LoadColorPalette(name.c_str(), &loaded), 1);
  EXPECT_EQ(std::memcmp(&loaded, &written, sizeof(loaded)), 0);

  // A data-files folder of 250 characters: its palettes folder and a long name make a path
  // beyond 256 bytes.
  std::string data = folder_;
  while (data.size() < 190) data += "/" + std::string(50, 'f');
  // Fills up to exactly 250 characters, the 1 being the slash; the loop stops early enough to
  // leave room for it.
  data += "/" + std::string(250 - data.size() - 1, 'g');
  ASSERT_EQ(data.size(), 250u);
  const std::string plain = std::string(40, 'n') + ".pal";
  fs::create_directories(data + "/palettes");
  // The full path has 250 + 10 + 44 = 304 characters.
  ASSERT_EQ(Palette_SaveToIniFile((data + "/palettes/" + plain).c_str(), &written), 1);
  SafeStrCopy(DataFilesFolder, data.c_str(), sizeof(DataFilesFolder));
  Palette_Init(&loaded);
  // The folder named here does not exist, so only the fallback can find the file.
  EXPECT_EQ(LoadColorPalette(("/moved/away/" + plain).c_str(), &loaded), 1);
  EXPECT_EQ(std::memcmp(&loaded, &written, sizeof(loaded)), 0);
}

TEST_F(Palettes, AMissingPaletteIsReportedAndTheOldOneKept) {
  // This folder has no "palettes" folder, so the fallback fails too.
  SafeStrCopy(DataFilesFolder, folder_.c_str(), sizeof(DataFilesFolder));
  const T_LogPalette before = SomePalette();
  T_LogPalette palette = before;
  EXPECT_EQ(LoadColorPalette("/no/such/aurora.pal", &palette), 0);
  EXPECT_EQ(std::memcmp(&palette, &before, sizeof(palette)), 0);
  // Exactly one message for the two failed attempts, with the name that was asked for.
  EXPECT_THAT(
      TakeMessages(),
      testing::ElementsAre(testing::HasSubstr("Color palette '/no/such/aurora.pal' not found.")));
}

TEST_F(Palettes, EightBitWaterfallBitmapsTakeTheAdjustedPalettes) {
  T_DisplayForm form;
  for (T_Bitmap& buffer : form.WaterfallBackBuffers) {
    buffer = T_Bitmap(4, 4, QImage::Format_Indexed8);
    // Gives the buffers a full table from the start.
    buffer.setColorCount(256);
  }
  form.Img_Waterfall.Bitmap = T_Bitmap(4, 4, BITMAP_FORMAT);
  form.Img_Waterfall.Bitmap.fill(0xFF102030);
  // The adjusted palettes are set by hand, as handing them out does not rebuild them; one entry in
  // two colours tells which palette a buffer received.
  SpecDispState.AdjustedPalettes[0][0].palPalEntry[7] = 0x0000FF;  // red
  SpecDispState.AdjustedPalettes[0][1].palPalEntry[7] = 0x00FF00;  // green
  ApplyPaletteToBitmaps(&form);
  // Channel 1 shares channel 0's palette unless the channels have their own.
  EXPECT_EQ(form.WaterfallBackBuffers[1].color(7), qRgb(255, 0, 0));
  // The buffers keep the tables they were given, so the changed setting shows only after the
  // palettes are applied again.
  UConfig.Display[0].ChnIndividualContrast = 1;
  ApplyPaletteToBitmaps(&form);
  EXPECT_EQ(form.WaterfallBackBuffers[0].color(7), qRgb(255, 0, 0));
  EXPECT_EQ(form.WaterfallBackBuffers[1].color(7), qRgb(0, 255, 0));
  EXPECT_EQ(form.Img_Waterfall.Bitmap.pixel(0, 0), 0xFF102030u);  // 32 bits: nothing to give
}

}  // namespace
