// The watch plotter's read-outs that do not depend on the window: the gradient between two
// points of a channel and the cyclic channel selection.
#pragma once

#include <string>

// The read-out of the gradient of channel n from (time1, value1) to (time2, value2), after the
// record time: per second, or, for a channel in degrees, in Hz (a phase rate over 360).
std::string Watch_GradientText(int n, double time1, double value1, double time2, double value2);
// The channel after `selected` (cyclically over 100) whose expression cell is not blank;
// `selected` itself when there is none.
int Watch_NextChannelWithExpression(int selected);
