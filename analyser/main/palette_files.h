// What the main window keeps of the waterfall palette files: the file last loaded or saved and
// whether the palette was edited since.
#pragma once

#include <string>

class TAudalyx;

struct T_PaletteFileState {
  std::string lastFile;
  bool modified = false;
};
extern T_PaletteFileState PaletteFiles;

// True when the colour direction finder of channel 0 may take a user palette (asking to switch
// it into that mode when it is not in it).
bool SpecMain_ConfirmUserPaletteForCDF(TAudalyx* form);
