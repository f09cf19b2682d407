// Choosing the audio files to analyse: the open dialog with its filters by file type, and the
// playlist filled with the chosen files (a chosen ".m3u" playlist is loaded instead of added).
// GUI thread.
#pragma once

#include <string>
#include <vector>

#include "analyser/settings/neighbour_types.h"

class QWidget;

// The dialog's filters, one "description|patterns" pair each, in the order the types count.
extern const char* const kAudioFileFilter;
// The filter (1 ..) the dialog preselects for a file type, and the file type (0: by the name) a
// chosen filter gives.
int AudioFileFilterForType(int type);
int AudioFileTypeForFilter(int filter);
// Clears the playlist and enters the files (at most as many as it holds): a name ending in
// ".m3u" (any case) is loaded as a playlist and appended, any other added with the type, once.
void FillPlaylistWithChosenFiles(T_AudioPlaylist* playlist, const std::vector<std::string>& files,
                                 int type);
// The open dialog with the title, starting at the folder of the playlist's current entry (the
// data folder when it has none) with that entry chosen unless it is a URL; several files may be
// chosen. True when files were chosen (the playlist then holds them).
bool SelectAudioFiles(QWidget* parent, const char* title, T_AudioPlaylist* playlist);
