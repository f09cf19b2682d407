// Copies of the settings an Apply reads the pages into: both settings records, the values the
// store carries for other modules and the values of other modules that the dialog edits (the
// direction finder, the markers' positions, the converter calibration). They are filled from the
// live values, corrected, and copied in at one point, as a settings load does, so that no reader
// ever sees half a change. GUI thread only.
#pragma once

#include <memory>

#include "analyser/settings/module_records.h"
#include "analyser/settings/section_table.h"
#include "analyser/settings/settings_peers.h"

struct T_SettingsCopies {
  std::unique_ptr<T_MachineConfig> Machine;
  std::unique_ptr<T_UserConfig> User;
  std::unique_ptr<T_CfgCarried> Carried;
  std::unique_ptr<T_CfgModules> Modules;

  // Copies of what is in force now.
  static T_SettingsCopies OfLive();
  T_CfgRecords Records() const;
  // The copies into the live records and modules.
  void CopyIn() const;
};

// The module values the dialog edits, taken into a modules record (the other members stay 0).
void ConfigDlg_TakeModuleValues(T_CfgModules* modules);
// The carried values, with the help launcher's browser when it has registered.
void ConfigDlg_TakeCarriedValues(T_CfgCarried* carried);
