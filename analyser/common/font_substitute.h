// The fonts that the analyser's texts name by their Windows face names, replaced by installed
// metric-compatible ones.
#pragma once

// Arial -> "Liberation Sans", Courier New -> "Liberation Mono", Times New Roman ->
// "Liberation Serif" (letter case ignored), anything else -> "DejaVu Sans".
const char* FontFamilyForFace(const char* windowsFaceName);
