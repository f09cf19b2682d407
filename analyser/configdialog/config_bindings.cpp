/*
 * Turns a row of the binding table into the address of the field it edits. The first lookup walks
 * the settings sections once, against throwaway records, and remembers where each named key lies;
 * later lookups search that map. Binding_Field builds the section name, asks CFG_FieldOfKey for
 * the field in the caller's records and then steps on to the wanted set or channel.
 */
#include "analyser/configdialog/config_bindings.h"

#include <map>
#include <memory>
#include <string>

#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/settings_tables.h"

namespace {

// Where a key of a section instance lies among the store's rows.
struct T_KeyPlace {
  const T_CfgSection* Section;
  const T_CfgKey* Key;
  int Instance;
  int KeyIndex;
  std::string Suffix;
};

using T_KeyPlaces = std::map<std::string, T_KeyPlace>;

// The line break keeps pairs apart that would otherwise join to one text, such as AB with C and A
// with BC.
std::string PlaceName(const std::string& section, const std::string& key) {
  return section + '\n' + key;
}

void CollectPlaces(const T_CfgSection& section, T_CfgIo& io, void* context) {
  auto& places = *static_cast<T_KeyPlaces*>(context);
  for (const T_CfgKey& key : section.Keys) {
    if (key.Key == nullptr || key.Key[0] == '\0') continue;  // placements
    // emplace keeps the first place when a name turns up twice.
    places.emplace(PlaceName(io.Section, CFG_KeyName(key, io)),
                   T_KeyPlace{&section, &key, io.Instance, io.KeyIndex, io.KeySuffix});
  }
}

// Every key of both settings files, found once.
const T_KeyPlaces& Places() {
  static const T_KeyPlaces places = [] {
    T_KeyPlaces found;
    T_MemIniFile ini("");
    auto modules = std::make_unique<T_CfgModules>();
    const T_CfgRecords records{&MConfig, &UConfig, &CFG_Carried, modules.get()};
    for (auto list :
         {CFG_MachineSections(), CFG_WindowSections(), CFG_GeneralSections(), CFG_UserSections()}) {
      CFG_VisitSections(list, ini, records, CollectPlaces, &found);
    }
    return found;
  }();
  return places;
}

}  // namespace

void* CFG_FieldOfKey(const char* section, const char* key, const T_CfgRecords& records,
                     const T_CfgKey** row) {
  const T_KeyPlaces& places = Places();
  const auto found = places.find(PlaceName(section, key));
  if (found == places.end()) return nullptr;
  const T_KeyPlace& place = found->second;
  static T_MemIniFile ini("");
  // The record is looked up in the caller's records at each call, so one map serves the live
  // settings and the copies of an Apply.
  const T_CfgIo io{ini,
                   section,
                   place.Instance,
                   records,
                   place.Section->Record(records, place.Instance),
                   place.KeyIndex,
                   place.Suffix};
  if (row) *row = place.Key;
  return CFG_FieldOf(*place.Key, io);
}

std::string Binding_SectionName(const T_Binding& binding, int analyser) {
  std::string name = binding.Section;
  if (binding.Scope != T_BindScope::Program && analyser > 0) name += std::to_string(analyser + 1);
  return name;
}

void* Binding_Field(const T_Binding& binding, const T_BindTarget& target, const T_CfgKey** row) {
  const std::string section = Binding_SectionName(binding, target.Analyser);
  auto* field =
      static_cast<char*>(CFG_FieldOfKey(section.c_str(), binding.Key, target.Records, row));
  if (field == nullptr) return nullptr;
  // The key led to set 0, so set 2 lies two T_FftParams further on. The null check has to come
  // first, or a missing key would give a non-null address.
  if (binding.Scope == T_BindScope::Set) field += sizeof(T_FftParams) * target.Set;
  if (binding.Scope == T_BindScope::Channel) {
    field += sizeof(T_SpectrumChannelDisplay) * target.Channel;
  }
  return field;
}
