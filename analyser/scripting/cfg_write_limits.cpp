/*
 * Applies the rules of the settings files to one element that a script has just written. The row's
 * section and key name the wanted entry; a walk over the section tables calls back for each
 * section until the entry is found, and the callback corrects the element in place.
 */
#include "analyser/scripting/cfg_write_limits.h"

#include <memory>
#include <string>

#include "analyser/settings/machine_config.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/settings_tables.h"

namespace {

// What the walk looks for and, through found, whether it has been met; later callbacks then return
// at once.
struct T_KeySearch {
  const char* section;
  std::string key;
  void* element;  // the row's element the limits apply to
  bool found = false;
};

void HoldWhenMatching(const T_CfgSection& section, T_CfgIo& io, void* context) {
  T_KeySearch& search = *static_cast<T_KeySearch*>(context);
  if (search.found || io.Section != search.section) return;
  for (const T_CfgKey& key : section.Keys) {
    if (key.Type == T_CfgType::Placement || CFG_KeyName(key, io) != search.key) continue;
    search.found = true;
    if (key.Type == T_CfgType::Int && key.Clamped) {
      CFG_Clamp(*static_cast<int32_t*>(search.element), key.Min, key.Max);
    } else if (key.Type == T_CfgType::Flag) {
      uint8_t& flag = *static_cast<uint8_t*>(search.element);
      flag = flag != 0;
    }
    // Runs after the clamp or flag step, so the key's own check sees a value already in range.
    if (key.AfterRead != nullptr) key.AfterRead(io, search.element);
    return;
  }
}

}  // namespace

// The index must already be within the row, as it is used unchecked for the address.
void CFG_HoldToFileLimits(const T_CfgParamDef& row, int index) {
  if (row.data == nullptr || row.section[0] == '\0' || row.type == CLI_ELEMENT_TEXT) return;
  T_KeySearch search{row.section, row.key, nullptr};
  if (row.array_length > 0) search.key += std::to_string(index);
  // Byte offset of the element: index 7 of a row of doubles lies 56 bytes behind the first.
  search.element =
      static_cast<char*>(row.data) + static_cast<size_t>(index) * CLI_ElementSize(row.type);
  // The limits act on the row's element only; the records are there for the walk, the modules'
  // part as a stand-in.
  auto modules = std::make_unique<T_CfgModules>();
  const T_CfgRecords records{&MConfig, &UConfig, &CFG_Carried, modules.get()};
  T_MemIniFile ini("");
  for (auto sections : {CFG_GeneralSections(), CFG_UserSections(), CFG_MachineSections()}) {
    CFG_VisitSections(sections, ini, records, HoldWhenMatching, &search);
    if (search.found) return;
  }
}
