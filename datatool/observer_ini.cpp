/*
 * Stores the observer's settings as key and value pairs in OBSERVER.INI and reads them back. One
 * ordered table of keys and member pointers drives both directions, so the default file, the saved
 * file and the load agree on the first 23 pairs. The two writers append their own closing pairs to
 * those shared lines before writing; the load stops where the two layouts part.
 */
#include "datatool/observer_ini.h"

#include <utility>
#include <vector>

#include "datatool/folders.h"
#include "datatool/settings_file.h"

namespace varigon {
namespace {

// The 23 pairs that both layouts of the file begin with, in file order.
std::vector<std::pair<const char*, std::string ObserverSettings::*>> observer_keys() {
  // The order is part of the file format: the load takes values by position, so moving, inserting
  // or dropping an entry puts the values of existing files into the wrong fields.
  return {{"[FIRST NAME]", &ObserverSettings::first_name},
          {"[NAME]", &ObserverSettings::name},
          {"[COUNTRY]", &ObserverSettings::country},
          {"[CITY]", &ObserverSettings::city},
          {"[LONGITUDE Deg]", &ObserverSettings::longitude_degrees},
          {"[LONGITUDE MN]", &ObserverSettings::longitude_minutes},
          {"[LONGITUDE Sec]", &ObserverSettings::longitude_seconds},
          {"[LONGITUDE +/-]", &ObserverSettings::longitude_sign},
          {"[LATITUDE Deg]", &ObserverSettings::latitude_degrees},
          {"[LATITUDE MN]", &ObserverSettings::latitude_minutes},
          {"[LATITUDE Sec]", &ObserverSettings::latitude_seconds},
          {"[LATITUDE +/-]", &ObserverSettings::latitude_sign},
          {"[LONGITUDE GMAP]", &ObserverSettings::longitude_decimal},
          {"[LATITUDE GMAP]", &ObserverSettings::latitude_decimal},
          {"[FREQUENCY]", &ObserverSettings::frequency},
          {"[ANTENNA]", &ObserverSettings::antenna},
          {"[AZIMUT Deg]", &ObserverSettings::azimuth},
          {"[ELEVATION Deg]", &ObserverSettings::elevation},
          {"[PRE-AMPLIFIER]", &ObserverSettings::pre_amplifier},
          {"[RECEIVER]", &ObserverSettings::receiver},
          {"[OBSERVING METHOD]", &ObserverSettings::observing_method},
          {"[REMARKS]", &ObserverSettings::remarks},
          {"[E]", &ObserverSettings::email_scrambled}};
}

// Returns the writer without writing it, so that each caller can still add its own closing pairs.
SettingsWriter observer_lines(const ObserverSettings& observer) {
  SettingsWriter file;
  for (const auto& [key, field] : observer_keys()) file.pair(key, observer.*field);
  return file;
}

}  // namespace

std::string observer_ini_path(const std::string& folder) {
  return in_folder(folder, "OBSERVER.INI");
}

void write_default_observer_ini(const std::string& folder) {
  ObserverSettings fresh;
  // The struct's own default is "Name"; a new file carries the capitals instead.
  fresh.name = "NAME";
  SettingsWriter file = observer_lines(fresh);
  file.pair("[Os]", "Computer Os ?");
  file.write(observer_ini_path(folder));
}

void save_observer_ini(const std::string& folder, const ObserverSettings& observer,
                       const std::string& client_appli, const std::string& os) {
  SettingsWriter file = observer_lines(observer);
  // These two follow the shared pairs. A new file has "[Os]" directly after them, so from here on
  // a position no longer means the same in both layouts.
  file.pair("[Client Appli]", client_appli);
  file.pair("[Os]", os);
  file.write(observer_ini_path(folder));
}

void load_observer_ini(const std::string& folder, ObserverSettings& observer) {
  PositionReader file(observer_ini_path(folder));
  // The key goes unused here; only the table's order decides which field gets the next value.
  for (const auto& [key, field] : observer_keys()) observer.*field = file.value();
  if (observer.first_name == " ") observer.first_name = "First Name";
  // The typed form is replaced, not kept beside it: "Van der Berg" becomes "Van_der_Berg", and
  // saving this struct later writes that form to the file.
  observer.name = observer_file_name(observer.name);
  // Only an empty value is replaced. The text of a new file, spelled with "Your", is not empty and
  // stays as it is.
  if (observer.country.empty()) observer.country = kNoCountry;
}

}  // namespace varigon
