// Spectrum channel indices of scripts and of the settings that name analyser channels.
#pragma once

// The channel when it lies in 0..3 and analyser 1 runs more than one channel (its setting for
// the second channel's input is 0 or above), else 0.
int CLI_LimitChannelIndex(int channel);
