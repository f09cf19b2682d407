// Hands a spectrum to Plotmorph, the maker's separate curve editor, and reads it back: the
// spectrum is saved as a spectrum text file, Plotmorph is started with that file's name, and
// once the user confirms that Plotmorph is closed the edited file is loaded. Plotmorph is not
// part of this program; without it the user is told where it was looked for. GUI thread only:
// the launch blocks it while Plotmorph starts and while its message box is open.
#pragma once

class QWidget;
struct T_SPECTRUM;

// Where Plotmorph is looked for, in this order, before "plotmorph" in the folders of PATH.
inline constexpr const char* PLOTMORPH_FIXED_PATHS[] = {"/opt/Plotmorph/Plotmorph",
                                                        "/usr/local/bin/plotmorph"};
inline constexpr const char* PLOTMORPH_PROGRAM_NAME = "plotmorph";

// How long Plotmorph is given to come up before the box asks for its end (5000 ms).
extern int Plotmorph_StartTime_ms;

// The path of the editor, or "" when none was found.
const char* Plotmorph_FindEditor();

// Saves the spectrum to the file, starts Plotmorph on it, waits, and asks the user (a box with
// "OK" and "Cancel" over the owner) to confirm that Plotmorph was closed; "OK" loads the file
// into the spectrum (which may be replaced through the reference). 1 when the edited curve was
// read back, else 0; a failure to find, save or start shows a box with the reason.
int Plotmorph_Launch(QWidget* owner, const char* fileName, T_SPECTRUM** spectrum);
