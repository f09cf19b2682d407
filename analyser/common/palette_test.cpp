/*
 * Checks how palettes are cleared, saved as text and read back, using real files in a temporary
 * folder. A patterned palette goes through save and load and must return unchanged, while the
 * saved text is also compared directly, so that an error shared by writer and reader still shows.
 * Hand-written texts then cover what a round trip cannot reach: odd keys, missing digits, a count
 * that is too large and paths that cannot be opened.
 */
#include "analyser/common/palette.h"

#include <gtest/gtest.h>

#include <string>

#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

// Gives neighbouring entries different values in every colour byte, so that a swapped byte or a
// shifted index shows. Entry 1 is red 1, green 254, blue 7, flags 0, which makes 0x0007FE01; each
// third entry from 0 on also sets the flag byte to 1.
T_LogPalette Rainbow() {
  T_LogPalette palette;
  Palette_Init(&palette);
  for (int i = 0; i < PALETTE_MAX_ENTRIES; ++i) {
    palette.palPalEntry[i] = static_cast<uint32_t>(i) | static_cast<uint32_t>(255 - i) << 8 |
                             static_cast<uint32_t>(i * 7 % 256) << 16 |
                             (i % 3 == 0 ? 0x01000000u : 0);
  }
  return palette;
}

TEST(Palette, InitClearsTheEntries) {
  T_LogPalette palette = Rainbow();
  Palette_Init(&palette);
  EXPECT_EQ(palette.palVersion, 768);
  EXPECT_EQ(palette.palNumEntries, 256);
  for (uint32_t entry : palette.palPalEntry) EXPECT_EQ(entry, 0u);
}

TEST(Palette, SavedAndLoadedPaletteRoundTrips) {
  platform::files::TempFolder folder;
  std::string path = folder.file("rainbow.pal");
  T_LogPalette saved = Rainbow();
  ASSERT_EQ(Palette_SaveToIniFile(path.c_str(), &saved), 1);
  std::string text = ReadWholeFile(path);
  EXPECT_EQ(text.substr(0, 69),
            "[ColorPaletteHeader]\r\npalVersion=768\r\npalNumEntries=256\r\n\r\n[Colors]\r\n");
  EXPECT_NE(text.find("\r\nColor0=0100FF00\r\nColor1=0007FE01\r\n"), std::string::npos);
  // For the last entry 255 * 7 % 256 is 249 (F9), and 255 is divisible by 3, hence 01F900FF.
  EXPECT_NE(text.find("\r\nColor255=01F900FF\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Color256"), std::string::npos);

  T_LogPalette loaded;
  Palette_Init(&loaded);
  ASSERT_EQ(Palette_LoadFromFile(path.c_str(), &loaded), 1);
  EXPECT_EQ(loaded.palVersion, saved.palVersion);
  EXPECT_EQ(loaded.palNumEntries, saved.palNumEntries);
  for (int i = 0; i < PALETTE_MAX_ENTRIES; ++i) {
    EXPECT_EQ(loaded.palPalEntry[i], saved.palPalEntry[i]) << i;
  }
}

TEST(Palette, HandWrittenFileChangesOnlyWhatItNames) {
  platform::files::TempFolder folder;
  std::string path = folder.file("hand.pal");
  WriteWholeFile(path,
                 "; a palette written by hand\n"
                 "[Colors]\n"
                 "Color7=00FF0000\n"
                 "Color300=00FF0000\n"
                 "Color9=00ff00aa\n"
                 "Color=12345678\n"
                 "  Color10 = 0000FF\n"
                 "[Other]\n"
                 "Color11=11111111\n");
  // Starting from a filled palette rather than a cleared one shows that entries the file does not
  // name keep their values. Color300 is out of range, "Color" has no number and Color11 stands in
  // another section, so none of them may change an entry.
  T_LogPalette palette = Rainbow();
  T_LogPalette before = palette;
  ASSERT_EQ(Palette_LoadFromFile(path.c_str(), &palette), 1);
  for (int i = 0; i < PALETTE_MAX_ENTRIES; ++i) {
    uint32_t expected = i == 7    ? 0x00FF0000u
                        : i == 9  ? 0x00FF00AAu
                        : i == 10 ? 0x000000FFu
                                  : before.palPalEntry[i];
    EXPECT_EQ(palette.palPalEntry[i], expected) << i;
  }
  EXPECT_EQ(palette.palVersion, before.palVersion);
  EXPECT_EQ(palette.palNumEntries, before.palNumEntries);
}

TEST(Palette, EntryCountIsHeldAt256) {
  platform::files::TempFolder folder;
  std::string path = folder.file("count.pal");
  WriteWholeFile(path, "[ColorPaletteHeader]\r\npalVersion=\r\npalNumEntries=300\r\n");
  T_LogPalette palette;
  Palette_Init(&palette);
  // Palette_Init already set 768; with 1 here, the 768 expected below can only come from the load.
  palette.palVersion = 1;
  ASSERT_EQ(Palette_LoadFromFile(path.c_str(), &palette), 1);
  EXPECT_EQ(palette.palNumEntries, 256);
  EXPECT_EQ(palette.palVersion, 768);  // no digits: the usual version

  palette.palNumEntries = 300;  // a record that claims more than it has
  // The save has to limit the count itself, or it would read past the 256 entries of the array.
  ASSERT_EQ(Palette_SaveToIniFile(path.c_str(), &palette), 1);
  std::string text = ReadWholeFile(path);
  EXPECT_NE(text.find("palNumEntries=256\r\n"), std::string::npos);
  EXPECT_NE(text.find("Color255="), std::string::npos);
  EXPECT_EQ(text.find("Color256="), std::string::npos);

  EXPECT_EQ(Palette_LoadFromFile(folder.file("missing.pal").c_str(), &palette), 0);
  EXPECT_EQ(Palette_SaveToIniFile(folder.file("no/such.pal").c_str(), &palette), 0);
  EXPECT_EQ(Palette_SaveToIniFile(nullptr, &palette), 0);
}

}  // namespace
