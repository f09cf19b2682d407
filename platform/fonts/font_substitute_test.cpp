#include "platform/fonts/font_substitute.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace platform::fonts {
namespace {

// The family fontconfig gives for a pattern, as the programs' text drawing finds it.
std::string matched_family(const std::string& family) {
  std::string command = "fc-match -f '%{family[0]}' '" + family + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::array<char, 256> buffer{};
  std::string out;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  pclose(pipe);
  return out;
}

TEST(PlatformFonts, WindowsFacesMapToTheirSubstitutes) {
  const std::pair<const char*, const char*> table[] = {
      {"Arial", "Liberation Sans"},
      {"ARIAL", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"courier new", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
      {"times NEW roman", "Liberation Serif"},
      {"Tahoma", "DejaVu Sans"},
      {"Segoe UI Semibold", "DejaVu Sans"},
      {"Arial Black", "DejaVu Sans"},  // another face, not a style of Arial
      {"Courier", "DejaVu Sans"},
      {"Arial ", "DejaVu Sans"},
      {"", "DejaVu Sans"},
  };
  for (const auto& [face, family] : table) {
    EXPECT_STREQ(substitute_family(face), family) << '"' << face << '"';
  }
  EXPECT_STREQ(kFallbackFamily, "DejaVu Sans");
}

// Each substitute is installed: fontconfig finds the family itself, not a stand-in of its own.
TEST(PlatformFonts, EverySubstituteIsInstalled) {
  for (const char* face : {"Arial", "Courier New", "Times New Roman", "Tahoma"}) {
    const std::string family = substitute_family(face);
    EXPECT_EQ(matched_family(family), family) << face;
  }
}

}  // namespace
}  // namespace platform::fonts
