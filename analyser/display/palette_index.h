// Which of an analyser's palettes a display channel uses.
#pragma once

// Analyser outside 0..2 counts as 0, a negative channel is the main window's selected channel,
// a channel outside 0..5 counts as 0. The channel itself when the analyser keeps individual
// ranges and palettes (ChnIndividualContrast) or the channel is above 3, else 0.
int ClampPaletteIndex(int a, int channel);
