// Where a window stands: the stored placement of the main window and of every tool window.
#pragma once

#include <cstdint>

inline constexpr int32_t CFG_NOT_SET = -9999;  // a placement field that holds no value

// Form styles as the placements store them.
inline constexpr int32_t FORM_STYLE_NORMAL = 0;
inline constexpr int32_t FORM_STYLE_STAY_ON_TOP = 3;  // the window stays above the others

struct T_WindowPlacement {
  int32_t Left;       // screen pixels
  int32_t Top;        // screen pixels
  int32_t Width;      // pixels
  int32_t Height;     // pixels
  int32_t Visible;    // non-zero: the window is shown
  int32_t FormStyle;  // the window's style code (normal, stay on top, ...)
};
