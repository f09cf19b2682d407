// OBSERVER.INI: the observer and the station.
#pragma once

#include <string>

#include "datatool/observer.h"

namespace varigon {

std::string observer_ini_path(const std::string& folder);

// The following throw std::system_error when the file cannot be written or read.

// Creates OBSERVER.INI in `folder` with the values of a new file (48 lines).
void write_default_observer_ini(const std::string& folder);

// Rewrites OBSERVER.INI in `folder` (50 lines): the observer, then the running source's name
// and the operating system's name.
void save_observer_ini(const std::string& folder, const ObserverSettings& observer,
                       const std::string& client_appli, const std::string& os);

// Reads lines 1 to 46 of OBSERVER.INI in `folder` (so a new and a saved file read alike) and
// derives the values: a first name of one blank becomes "First Name", the name its file-name
// form, an empty country the selector's placeholder.
void load_observer_ini(const std::string& folder, ObserverSettings& observer);

}  // namespace varigon
