// Connects the sound module to the seams that other modules left for it: the FFT filters and the
// mixer's rate of the filter control, the big buffers' oscillator of the spectrum records, the
// interpreter's audio services and the generator object. Called once at start-up, in the GUI
// thread, before the first script runs and the filters are applied.
#pragma once

void SOUND_RegisterWithPeers();
