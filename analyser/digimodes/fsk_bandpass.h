// The band-pass filters of the filter-based FSK demodulator: a Butterworth band-pass (a
// second-order lowpass prototype moved to the band, four poles, two sections) designed by the
// bilinear transform with pre-warped band edges. It stays short enough for a keyed tone: its
// impulse response dies within about one symbol when the bandwidth is the symbol rate.
#pragma once

struct T_DspFilter;

// Designs the band-pass into filter as two second-order sections with gain 1 at centre and a
// cleared delay line.
//   centre, bandwidth, rate: Hz; the band centre +- bandwidth / 2 must lie within 0 .. rate / 2.
// Returns false, with filter left as it was, for a band or rate it cannot have.
bool DesignFskBandpass(double centre, double bandwidth, double rate, T_DspFilter* filter);
