// The watch plotter's read-outs that do not depend on the window: the text for a point of the
// chart, the gradient between two points of a channel and the cyclic channel selection.
#pragma once

#include <string>

// The read-out of the gradient of channel n from (time1, value1) to (time2, value2), after the
// record time: per second, or, for a channel in degrees, in Hz (a phase rate over 360).
std::string Watch_GradientText(int n, double time1, double value1, double time2, double value2);
// The read-out at (x, y) of the laid-out chart in the cursor mode (first: the left button went
// down there or is held). Stores the point and, when a read-out point changed or a gradient
// ended, sets readoutRedraw. Empty where nothing lies under the mouse.
std::string Watch_CursorReadout(int x, int y, bool first);

// The channel after `selected` (cyclically over 100) whose expression cell is not blank;
// `selected` itself when there is none.
int Watch_NextChannelWithExpression(int selected);
