// The fonts the detector's window and pictures name by their Windows faces, replaced by installed
// metric-compatible ones, in pixel sizes of a 96-dpi screen so that text keeps its place in the
// fixed layout and the pictures whatever the screen's resolution. DejaVu Sans, which stands in for
// the faces without a metric-compatible substitute (Tahoma, Segoe UI), runs about a tenth wider
// than they do; it is drawn a tenth smaller, so that texts keep to the room the layout gives
// them.
#pragma once

#include <QFont>

namespace qvt {

// Face: a Windows face such as "Arial" or "Segoe UI Semibold" (the "Semibold" faces become the
// demibold weight of their substitute); Points: its size in points.
QFont DetectorFont(const char* Face, int Points, bool Bold = false);

// The substitute family of a Windows face: Arial → Liberation Sans, Courier New → Liberation
// Mono, Times New Roman → Liberation Serif, any other → DejaVu Sans.
const char* SubstituteFamily(const char* Face);

}  // namespace qvt
