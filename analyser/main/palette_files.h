// The waterfall palette files of the File menu (palette_files.cpp); the file last loaded or saved
// and whether the palette was edited since are kept in the display state.
#pragma once

class TAudalyx;

// True when the colour direction finder of channel 0 may take a user palette (asking to switch
// it into that mode when it is not in it).
bool SpecMain_ConfirmUserPaletteForCDF(TAudalyx* form);
// A palette file named anew in the settings is read over its display channel's palette, which
// is then no longer edited. An empty name keeps the palette but is remembered, so that the same
// name given again later is read again.
void SpecMain_LoadNewPaletteFiles();
