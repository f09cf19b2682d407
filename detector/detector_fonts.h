// The fonts the detector's window and pictures name by their Windows faces, as the installed
// substitutes of platform/fonts, in pixel sizes of a 96-dpi screen so that text keeps its place in
// the fixed layout and the pictures whatever the screen's resolution.
#pragma once

#include <QFont>

namespace qvt {

// DejaVu Sans, which stands in for the faces without a metric-compatible substitute (Tahoma,
// Segoe UI), runs about a tenth wider than they do; the detector draws it a tenth smaller, so that
// texts keep to the room the layout gives them.
inline constexpr double FallbackFontScale = 0.9;

// Face: a Windows face such as "Arial" or "Segoe UI Semibold" (the "Semibold" faces become the
// demibold weight of their substitute); Points: its size in points.
QFont DetectorFont(const char* Face, int Points, bool Bold = false);

}  // namespace qvt
