// The configuration dialog's further ways to the main window's objects: the spectrum buffer, the
// spectra it reads, the frequency lists, the sound object's JACK handle, the circuit window's
// menus, the calibrator window and the panels of the input devices.
#pragma once

class TAudalyx;

void Startup_RegisterConfigDialogPeers(TAudalyx* form);
