// The waterfall texts waiting for their line: at most 64 labels sorted by time. The waterfall
// update draws a text when the line of its time is painted.
#pragma once

#include "analyser/spectrum/spectrum_record.h"

// Inserts a copy of the label before the first queued label of the same or a later time (a
// time <= 0 becomes now). A full list loses its last entry, or, for a label later than all 64,
// its earliest one.
void QueueSpectrogramText(const T_SpecTextLabel* label);
// Index of the first queued label whose time is >= t (0..count).
int FindSpectrogramTextIndex(double t);
// That label, or null when there is none.
T_SpecTextLabel* FindQueuedSpectrogramText(double t);
// The label queued after `label`, or null.
T_SpecTextLabel* NextQueuedSpectrogramText(const T_SpecTextLabel* label);
