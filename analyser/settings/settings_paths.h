// Paths in the data-files folder (DataFilesFolder) and its sub-folders: "configurations",
// "palettes", "screenshots", "waveforms", "logfiles", "conditional_actions", "command_files".
// Paths are written with "/"; a "\" in a stored path counts as a separator too.
#pragma once

// The data-files folder followed by the sub-folder, each ended by "/"; an empty or null name gives
// the folder itself with its "/". One of four rotating buffers of 256 characters: a result stays
// valid for four further calls.
const char* CFG_GetSubdirPath(const char* subfolder);

// The file name relative to the data-files folder ("palettes/x.pal", "../other/x.pal"); a name
// that is not an absolute path is given back unchanged. The result (at most 1022 characters)
// stays valid until the next call.
const char* CFG_PathInProgramDir(const char* fileName);

// The palettes folder, the palette name and ".pal" into `destination` of `size` bytes.
void CFG_PaletteFileName(char* destination, int size, const char* paletteName);
