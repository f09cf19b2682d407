// What the analysis road tells the display module and the audio engine: whether a file is being
// analysed, its rate and line interval, the spectrum buffer.
#pragma once

// Fills the display module's entries of the analysis and the sound thread's restart of a looped
// fast analysis; called at start-up (and by tests).
void Analysis_RegisterPeers();
