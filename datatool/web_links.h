// The web addresses that the menus, the observer page and the upload picture name, kept in
// LINKS.INI in the tool folder so a station can point them elsewhere.
#pragma once

#include <string>

namespace varigon {

struct WebLinks {
  std::string bulletin = "https://www.zavl-bulletin.example/";  // the bulletin's home page
  std::string observatories = "https://www.zavl-bulletin.example/online";  // observatories on line
  std::string map = "https://www.zavl-bulletin.example/map";               // picking a position
  std::string project = "https://www.radio-meteor-project.example/";  // the international project
  std::string hrofft = "https://www.radio-meteor-project.example/hrofft";  // about HROFFT
  std::string maker = "https://www.huegrid.example/";                      // the tool's maker
  std::string analyser = "https://www.audalyx.example/";                   // the analyser's maker
  std::string detector = "https://www.kovantis.example/qvt";               // the detector

  bool operator==(const WebLinks&) const = default;
};

std::string links_ini_path(const std::string& folder);

// Creates LINKS.INI with the addresses above when it is missing, then reads it; an empty line
// keeps the address above. Throws std::system_error.
WebLinks load_links_ini(const std::string& folder);

}  // namespace varigon
