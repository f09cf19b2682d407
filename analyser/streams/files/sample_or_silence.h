// What the writers of integer sample formats (wave, raw, audio text, stream blocks) take of a
// float sample: one that is not a number (a damaged float file, a filter that blew up) has no
// value to scale and is written as silence. Infinities are limited like any value beyond full
// scale.
#pragma once

#include <cmath>

inline double SampleOrSilence(double sample) { return std::isnan(sample) ? 0.0 : sample; }
