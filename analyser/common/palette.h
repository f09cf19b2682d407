// Colour palettes of the displays: 256 entries with a header, as a Windows LOGPALETTE, loaded
// from and saved to palette files ("*.pal"). A palette file is an INI-style text:
//   [ColorPaletteHeader]   palVersion=768, palNumEntries=256
//   [Colors]               Color0=00RRGGBB-style values .. Color255, eight hexadecimal digits
#pragma once

#include <cstdint>

inline constexpr int PALETTE_MAX_ENTRIES = 256;
inline constexpr int PALETTE_VERSION = 768;  // 0x300

struct T_LogPalette {
  uint16_t palVersion;                        // normally 768
  uint16_t palNumEntries;                     // entries in use, at most 256
  uint32_t palPalEntry[PALETTE_MAX_ENTRIES];  // red in the low byte, then green, blue, flags
};
static_assert(sizeof(T_LogPalette) == 4 + 4 * PALETTE_MAX_ENTRIES);

// Clears all entries; version 768, 256 entries.
void Palette_Init(T_LogPalette* palette);

// Writes the palette file (CR LF lines): the two header keys, then "Color<n>" for the entries
// in use, at most 256 (a larger count is written as 256). 1 when the file was written.
int Palette_SaveToIniFile(const char* path, const T_LogPalette* palette);

// Reads a palette file over the palette: only what the file names changes (callers start from
// Palette_Init). A count of entries above 256 is held at 256; keys "Color<n>" outside 0..255 are
// skipped. 1 when the file could be opened, else 0.
int Palette_LoadFromFile(const char* path, T_LogPalette* palette);
