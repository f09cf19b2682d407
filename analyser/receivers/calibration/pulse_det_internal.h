// What the pulse detector's sources share among themselves.
#pragma once

#include "analyser/receivers/calibration/pulse_det.h"

// Measures the pulse at PulseIndex: its edge to a fraction of a sample, the rate since the last
// edge and, when that rate is accepted, the reference time. True on success.
bool PulseDet_MeasurePulse(T_PulseDet* det);
// Copies the last pulse's arrays for the scope, now or, when the window holds PlotLock, at a
// later block end.
void PulseDet_PublishScope(T_PulseDet* det);
