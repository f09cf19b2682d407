// The colour and folder choosers of the analyser's windows; each runs modally in the GUI thread
// while the program's other windows keep being served.
#pragma once

#include <cstdint>

class QWidget;

// The colour chooser with the colour (Windows colour value) as its initial and first custom
// colour (the other 15 black) and the caption. 1 with the chosen colour, 0 and the colour unchanged
// when cancelled.
int RunColorDialog(QWidget* owner, const char* caption, uint32_t* colour);

// The folder chooser, opened at the folder in `path`; it shows the selected folder's full path.
// True with the chosen folder in `path` (at most size - 1 characters), false and the path
// unchanged when cancelled.
bool RunBrowseForFolderDialog(QWidget* owner, const char* title, char* path, int size);
