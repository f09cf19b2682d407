// Snapping measured sample rates to the rates that sound cards give.
#pragma once

// The standard audio rate whose interval holds the rate (5512, 8000, 11025, 12000, 16000, 22050,
// 32000, 44100, 48000, 96000, 192000); any other rate rounded to an integer.
int RoundToStandardAudioRate(double rate);
