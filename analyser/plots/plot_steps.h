// Steps of the 1-2-5 kind for grids and axis ticks.
#pragma once

// A grid step for the span: the span is scaled into 0.1 … 100 by factors of 1000 (at most five
// times each way) and the step taken from a threshold table there.
double Plot_NiceGridStep(double span);

// Tick, middle and label steps for `range` spread over `pixels`, with ticks at least
// `minSpacing` pixels apart (at least 3) and, when `labelWidth` ≥ minSpacing, room for labels
// of that width. Gives the number of label intervals (range / label step without fraction). The
// outputs may be null.
int Plot_CalcAxisSteps(double range, int pixels, int minSpacing, int labelWidth, double* tickStep,
                       double* midStep, double* labelStep);
