// The monitor scope's picture: the newest samples of a tap as one free-running trace with an
// optional trigger on the mean crossing, a grid of the nice time step and a clipping colour.
#pragma once

#include <cstdint>
#include <string>

#include "analyser/common/bitmap.h"

struct T_MonitorTrace {
  double yMagnify = 1.0;  // vertical magnification
  double xMagnify = 1.0;  // pixels per sample (held within 0.01 .. 10)
  bool trigger = false;   // start at the first rising crossing of the mean
  bool grid = false;
  bool acCoupling = false;                                // the mean is removed
  uint32_t background = 0x000000, gridColour = 0x808080;  // 0x00BBGGRR
  uint32_t curve = 0x00FF00, clipped = 0x0000FF;
};

// Draws `count` samples (full scale `fullScale`, `rate` per second) into the bitmap (its size
// stays); `info` receives the grid step ("1 ms/div") or "" without the grid.
void MonitorScope_Draw(T_Bitmap* bitmap, const T_MonitorTrace& trace, const float* samples,
                       double rate, double fullScale, int count, std::string* info);
// The first sample shown (with the trigger: the first rising crossing of the mean before
// count - (width - 1)); never below 0.
int MonitorScope_FirstSample(const float* samples, int count, int width, double mean, bool trigger);
