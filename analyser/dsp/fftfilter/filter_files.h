// ".frs" files: one filter curve as text. ASCII lines ending in CR LF (LF alone is read too):
//   "; Parameters for an FFT filter - saved by Audalyx"
//   "; Original filename: "<path as given>""
//   filter_type=%d, options=%d, resp_length=%d
//   fc_hz, bw_hz, sw_hz, fshift_hz, inv_from_hz, inv_to_hz = six decimals
//   "array=", then one line "%g,%g,%g" per point (Response, ResponseIm, LimiterThreshold),
//   "end".
// Numbers are written and read with "." whatever the locale. A relative path lies in the
// data-files folder. GUI thread.
#pragma once

#include "analyser/dsp/fftfilter/filter_curve.h"

// Reads the header values it finds into the curve, and after "array" the points (at most
// 131073; FftSize follows from their number and the I/Q options). An empty line leaves its point
// as it was; a damaged file applies what could be read. 1 when the file could be opened, else 0.
int FilterCtrl_ReadFrsFile(const char* path, T_FilterCurve* c);

// Writes the curve (replacing the file whole, so a reader never sees half of it). 1 written, 0
// when it could not be.
int FilterCtrl_WriteFrsFile(const char* path, const T_FilterCurve* c);
