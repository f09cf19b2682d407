// The codes of the processing chain's taps (a stereo pair adds 0x100 to the code of its first
// tap).
#pragma once

inline constexpr int TAP_NONE = 0;
inline constexpr int TAP_L1 = 1;  // input
inline constexpr int TAP_R1 = 2;
inline constexpr int TAP_L5 = 3;  // output
inline constexpr int TAP_R5 = 4;
inline constexpr int TAP_L2 = 5;  // black box 1 output
inline constexpr int TAP_R2 = 6;
inline constexpr int TAP_L3 = 7;  // mixer
inline constexpr int TAP_R3 = 8;
inline constexpr int TAP_L4 = 9;  // FFT filter
inline constexpr int TAP_R4 = 10;
inline constexpr int TAP_L0 = 11;  // A/D converter, direct
inline constexpr int TAP_R0 = 12;
inline constexpr int TAP_L6 = 13;  // D/A converter, resampled
inline constexpr int TAP_R6 = 14;
inline constexpr int TAP_FFT_INPUT = 15;  // decimated FFT input
inline constexpr int TAP_PAIR = 0x100;
