// The audio playlist's functions: up to 1000 files or stream URLs played one after the other,
// loaded from and saved to m3u-style playlist files (one name a line; "#" lines are comments).
// GUI thread, except what the settings loader and the main window's player read.
#pragma once

#include <cstdint>

#include "analyser/settings/neighbour_types.h"

inline constexpr uint8_t PLAYLIST_APPEND = 0x01;  // load behind the leading entries

// Empties all entries; count and current index 0.
void Playlist_Clear(T_AudioPlaylist* playlist);
// Clamps the count to 1..1000 and the current index to 0..count - 1; the count.
int Playlist_CheckIndices(T_AudioPlaylist* playlist);
// Makes entry i current when it is one of the count; 1 or 0.
int Playlist_SetCurrentIndex(T_AudioPlaylist* playlist, int i);
// Adds the name (255 characters) with its value at the first empty entry; in mode 2 a name
// already listed becomes the current entry instead. 1 when added or found.
int Playlist_AddEntry(T_AudioPlaylist* playlist, const char* name, int value, int mode);
// Reads a playlist file; a relative entry counts from the file's own folder. Without
// PLAYLIST_APPEND the lines replace the whole list. 1 when the list holds entries afterwards.
int Playlist_LoadFromFile(T_AudioPlaylist* playlist, const char* path, uint8_t flags);
// Writes the heading line and every non-empty entry, each with CR LF; nonzero when every line
// was written (the modified flag is cleared then).
int Playlist_SaveToFile(T_AudioPlaylist* playlist, const char* path);
// Entries from the start that are not empty.
int Playlist_LeadingEntries(const T_AudioPlaylist* playlist);
