// The main window's entries for the interpreter: the display objects' way to the main window
// (file analysis, recording, pauses, geometry, caption, the spectra it keeps) and the
// interpreter's entries that reach the rig, the web stream, the program folder and the edit
// box's owner.
#pragma once

class TAudalyx;

void RegisterInterpreterPeers(TAudalyx* form);
