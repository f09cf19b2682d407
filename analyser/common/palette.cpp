/*
 * Stores a palette as an INI text with a header section and a colour section, and reads such a
 * text back. Saving builds the whole text in memory before the file is written. Loading goes line
 * by line and remembers the current section, which decides which key reader gets the line; lines
 * that fit nothing are ignored.
 */
#include "analyser/common/palette.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "analyser/common/line_scanner.h"
#include "analyser/common/qfile.h"
#include "analyser/common/text_boundary.h"
#include "platform/files/shared_file.h"

namespace {

constexpr int kLineLength = 80;  // characters of a line that are looked at
constexpr int kMaxLines = 65535;
constexpr int kPathSize = 4096;

enum class T_Section { kNone, kHeader, kColors };

int InUse(int entries) { return entries > PALETTE_MAX_ENTRIES ? PALETTE_MAX_ENTRIES : entries; }

void ReadHeaderKey(const char* p, T_LogPalette* palette) {
  if (ExpectString(&p, "palVersion=")) {
    int version = ParseIntWithBase(&p, 5, 10, PALETTE_VERSION);
    // Five digits can exceed 16 bits, so the value is limited before the cast; 70000 would
    // otherwise wrap to 4464.
    palette->palVersion = static_cast<uint16_t>(version < 0        ? 0
                                                : version > 0xFFFF ? 0xFFFF
                                                                   : version);
  } else if (ExpectString(&p, "palNumEntries=")) {
    // Without a digit the count the palette already has is kept.
    int entries = ParseIntWithBase(&p, 5, 10, palette->palNumEntries);
    palette->palNumEntries = static_cast<uint16_t>(entries < 0 ? 0 : InUse(entries));
  }
}

void ReadColorKey(const char* p, T_LogPalette* palette) {
  if (!ExpectString(&p, "Color")) return;
  int index = ParseIntWithBase(&p, 3, 10, -1);
  // The default of -1 rejects "Color=". Of "Color1234=" three digits are read, and the "4" where
  // "=" is expected drops the line.
  if (index < 0 || index >= PALETTE_MAX_ENTRIES || !SkipSpacesAndExpectChar(&p, '=')) return;
  // Base 16 is needed because the colours are saved as eight hexadecimal digits without "0x".
  palette->palPalEntry[index] = static_cast<uint32_t>(ParseIntWithBase(&p, 8, 16, 0));
}

}  // namespace

void Palette_Init(T_LogPalette* palette) {
  if (!palette) return;
  std::memset(palette, 0, sizeof(*palette));
  palette->palVersion = PALETTE_VERSION;
  palette->palNumEntries = PALETTE_MAX_ENTRIES;
}

int Palette_SaveToIniFile(const char* path, const T_LogPalette* palette) {
  if (!path || !palette) return 0;
  // Limits the loop below to the entries that the palette array has.
  int entries = InUse(palette->palNumEntries);
  std::string text;
  char line[64];
  std::snprintf(line, sizeof(line), "[ColorPaletteHeader]\r\npalVersion=%d\r\npalNumEntries=%d\r\n",
                palette->palVersion, entries);
  text += line;
  text += "\r\n[Colors]\r\n";
  for (int i = 0; i < entries; ++i) {
    std::snprintf(line, sizeof(line), "Color%d=%08lX\r\n", i,
                  static_cast<unsigned long>(palette->palPalEntry[i]));
    text += line;
  }
  char systemPath[kPathSize];
  if (AnalyserTextToUtf8(path, systemPath, kPathSize) < 0) return 0;
  try {
    platform::files::write_file_atomically(systemPath, text);
  } catch (const std::system_error&) {
    // A failed write reaches the caller as 0, not as an exception.
    return 0;
  }
  return 1;
}

// Changes only what the file names, so other entries keep the caller's values; call Palette_Init
// first for a defined start. A file that cannot be opened leaves the palette as it was.
int Palette_LoadFromFile(const char* path, T_LogPalette* palette) {
  if (!path || !palette) return 0;
  auto file = std::make_unique<T_QFile>();  // 64 KiB: not on the caller's stack
  if (!QFile_Open(file.get(), path, QFILE_MODE_READ)) return 0;
  char line[kLineLength + 1];
  T_Section section = T_Section::kNone;
  for (int count = 0; count < kMaxLines; ++count) {
    int length = QFile_ReadLine(file.get(), line, kLineLength);
    if (length < 0) break;
    // The key readers stop at a NUL, and `line` has one byte beyond kLineLength for it.
    line[length] = '\0';
    const char* p = line;
    if (SkipSpacesAndExpectChar(&p, '[')) {
      // An unknown section sets kNone, so its keys are skipped until a known heading follows.
      section = ExpectString(&p, "ColorPaletteHeader]") ? T_Section::kHeader
                : ExpectString(&p, "Colors]")           ? T_Section::kColors
                                                        : T_Section::kNone;
    } else if (section == T_Section::kHeader) {
      ReadHeaderKey(p, palette);
    } else if (section == T_Section::kColors) {
      ReadColorKey(p, palette);
    }
  }
  QFile_Close(file.get());
  return 1;
}
