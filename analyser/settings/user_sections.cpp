// The user sections in file order, gathered from the lists of each group.
#include <vector>

#include "analyser/settings/settings_tables.h"

std::span<const T_CfgSection> CFG_UserSections() {
  static const std::vector<T_CfgSection> sections = [] {
    std::vector<T_CfgSection> all;
    for (auto list :
         {CFG_AudioSections(), CFG_DigimodeSections(), CFG_FftSections(), CFG_DisplaySections(),
          CFG_ScopeSections(), CFG_MarkerSections(), CFG_AutomationSections(),
          CFG_CircuitSections(), CFG_ExportSections(), CFG_WatchSections()}) {
      all.insert(all.end(), list.begin(), list.end());
    }
    return all;
  }();
  return sections;
}
