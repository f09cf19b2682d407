// The fonts that the programs name by their Windows faces, replaced by installed metric-compatible
// ones (fonts-liberation2, fonts-dejavu-core).
#pragma once

#include <string_view>

namespace platform::fonts {

// The family of every face without a metric-compatible substitute, and of a canvas's default
// font.
inline constexpr const char* kFallbackFamily = "DejaVu Sans";

// Arial -> "Liberation Sans", Courier New -> "Liberation Mono", Times New Roman ->
// "Liberation Serif" (letter case ignored), any other face -> kFallbackFamily.
const char* substitute_family(std::string_view windows_face);

}  // namespace platform::fonts
