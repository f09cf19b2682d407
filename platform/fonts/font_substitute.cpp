/*
 * Looks a Windows face up in a small table, ignoring letter case, and falls back to one family
 * when no row matches.
 */
#include "platform/fonts/font_substitute.h"

#include <algorithm>
#include <cctype>

namespace platform::fonts {
namespace {

// Compares whole names, so "Arial Black" is not Arial; unsigned char keeps bytes above 127 valid
// for tolower().
bool same_face(std::string_view a, std::string_view b) {
  return std::ranges::equal(
      a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

struct Substitute {
  std::string_view face;
  const char* family;
};

constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
    {"Times New Roman", "Liberation Serif"},
};

}  // namespace

const char* substitute_family(std::string_view windows_face) {
  for (const Substitute& substitute : kSubstitutes) {
    if (same_face(windows_face, substitute.face)) return substitute.family;
  }
  return kFallbackFamily;
}

}  // namespace platform::fonts
