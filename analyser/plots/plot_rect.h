// A rectangle of the plot layout: both edges of each pair belong to it.
#pragma once

#include <cstdint>

struct T_PlotRect {
  int32_t left, top, right, bottom;  // pixels, edges included
};

// A rectangle that holds no pixel.
inline constexpr T_PlotRect PLOT_EMPTY_RECT = {0, 0, -1, -1};

inline bool PlotRect_Contains(const T_PlotRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
