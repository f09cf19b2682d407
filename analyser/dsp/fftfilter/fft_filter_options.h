// The option word of an FFT filter and the parameters of its three per-bin treatments: the
// frequency-selective limiter, the automatic notch filter and the denoiser. The same word is the
// filter's setting, its curve's and the filter window's; bits 14 .. 18 belong to the display.
#pragma once

#include <cstdint>
#include <vector>

constexpr int FFTFILT_OPT_DENOISER = 0x1;
constexpr int FFTFILT_OPT_AUTO_NOTCH = 0x2;
constexpr int FFTFILT_OPT_LIMITER = 0x4;
constexpr int FFTFILT_OPT_INVERT = 0x10;       // frequency inversion
constexpr int FFTFILT_OPT_SHIFT_AFTER = 0x40;  // shift "up (after filtering)", else "down"
constexpr int FFTFILT_OPT_IQ_INPUT = 0x100;    // Q = second channel
constexpr int FFTFILT_OPT_IQ_OUTPUT = 0x200;
constexpr int FFTFILT_OPT_REJECT_NEGATIVE = 0x400;
constexpr int FFTFILT_OPT_WINDOW_ON_OUTPUT = 0x800;  // window after the inverse transform
constexpr int FFTFILT_OPT_CHIRP = 0x1000;            // quadratic phase on the response
constexpr int FFTFILT_OPT_AUTO_NOTCH_WIDTH = 0x2000;
constexpr int FFTFILT_OPT_SHOW_PASSBAND = 0x8000;       // display: passband on the frequency scale
constexpr int FFTFILT_OPT_SHOW_NOTCH_AVERAGE = 0x4000;  // display: the notch's average
constexpr int FFTFILT_OPT_SHOW_NOTCH_THRESHOLDS = 0x10000;  // display: its thresholds
constexpr int FFTFILT_OPT_SHOW_NOTCH_CENTRES = 0x20000;     // display: its centres as pins
constexpr int FFTFILT_OPT_IQ = FFTFILT_OPT_IQ_INPUT | FFTFILT_OPT_IQ_OUTPUT;

constexpr int FFTFILT_AUTO_NOTCH_RANGES = 5;

// BinFlags bits of the automatic notch.
constexpr uint8_t FFTFILT_BINFLAG_CENTRE = 0x1;           // notch centre found in this frame
constexpr uint8_t FFTFILT_BINFLAG_PREVIOUS_CENTRE = 0x2;  // bit 0 of the previous frame
constexpr uint8_t FFTFILT_BINFLAG_COMB = 0x4;             // centre of a comb-line notch

// A frequency range to which the automatic notch's detection is limited.
struct T_AutoNotchRange {
  int32_t Flags;  // bit 0: active
  double StartHz;
  double EndHz;
};

// What the filter window draws of the automatic notch: per bin of a block's spectrum (the bins'
// order and spacing are those of the filter's response) the averaged power, the threshold and the
// marks (FFTFILT_BINFLAG_...), and the detection ranges.
struct T_AutoNotchSnapshot {
  std::vector<float> AvgPower, Threshold;
  std::vector<uint8_t> Flags;
  T_AutoNotchRange Ranges[FFTFILT_AUTO_NOTCH_RANGES] = {};
};

// Parameters of the automatic notch and the denoiser, with the filter's initial values.
struct T_AutoNotchParameters {
  float ANotchSpeed = 0.1f;           // averaging factor of the power spectrum, 0 .. 1
  float ANotchWidthHz = 5.0f;         // width of a fixed notch
  int32_t ANotchTransitionWidth = 0;  // taper on each side of a notch, bins (0 .. 100 used)
  float ANRegionWidthHz = 20.0f;      // neighbourhood whose mean sets the threshold
  float ANotchThresholdDb = 0.0f;     // detection threshold above that mean; <= 0: factor 8
  float ANotchBurstRejectDb = 0.0f;   // momentary / average total power that still averages;
                                      // <= 0: factor 2
  int32_t ANotchNumCombLines = 0;     // extra notches on each side of a carrier
  double ANotchCombSpacingHz = 50.0;  // their spacing
  float DenoiserLevelDb = -120.0f;    // denoiser level, dB relative to full scale
};
