// Records of other analyser modules that the settings store reads or fills. The modules that own
// them build on these declarations.
#pragma once

#include <cstdint>

// A signal tap of the processing chain: 0 none, 1..24 single taps, a stereo pair the code of its
// first tap + 256.
using TapCode = int32_t;

inline constexpr int PLAYLIST_ENTRIES = 1000;

// The audio-file player's playlist.
struct T_AudioPlaylist {
  char FileName[256];                     // the playlist file
  char Entries[PLAYLIST_ENTRIES][260];    // files or URLs
  int32_t Count;                          // entries in use
  int32_t CurrentIndex;                   // entry being played
};
