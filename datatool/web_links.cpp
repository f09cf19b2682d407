#include "datatool/web_links.h"

#include <array>
#include <filesystem>
#include <utility>

#include "datatool/folders.h"
#include "datatool/settings_file.h"
#include "datatool/text.h"

namespace varigon {
namespace {

std::array<std::pair<const char*, std::string WebLinks::*>, 8> keys() {
  return {{{"[BULLETIN]", &WebLinks::bulletin},
           {"[OBSERVATORIES ON LINE]", &WebLinks::observatories},
           {"[MAP]", &WebLinks::map},
           {"[PROJECT]", &WebLinks::project},
           {"[HROFFT]", &WebLinks::hrofft},
           {"[HUEGRID]", &WebLinks::maker},
           {"[AUDALYX]", &WebLinks::analyser},
           {"[KOVANTIS (QVT)]", &WebLinks::detector}}};
}

}  // namespace

std::string links_ini_path(const std::string& folder) { return in_folder(folder, "LINKS.INI"); }

WebLinks load_links_ini(const std::string& folder) {
  WebLinks links;
  std::string path = links_ini_path(folder);
  if (!std::filesystem::exists(path)) {
    SettingsWriter file;
    for (auto [key, member] : keys()) file.pair(key, links.*member);
    file.write(path);
  }
  PositionReader file(path);
  for (auto [key, member] : keys())
    if (std::string value = trim(file.value()); !value.empty()) links.*member = value;
  return links;
}

}  // namespace varigon
