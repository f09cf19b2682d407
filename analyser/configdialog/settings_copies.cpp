/*
 * Carries settings from the live globals into separate copies and back. OfLive copies the two
 * settings records whole and has the two Take functions gather the carried and module values;
 * Records lends the copies out as plain pointers, and CopyIn writes them over the globals. What
 * OfLive takes from a module, CopyIn has to give back, so a new value needs a line in both
 * directions.
 */
#include "analyser/configdialog/settings_copies.h"

#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/units.h"

void ConfigDlg_TakeModuleValues(T_CfgModules* modules) {
  modules->DirectionFinder = RdfSettings;
  std::memcpy(modules->Markers, FreqMarkerState, sizeof(FreqMarkerState));
  modules->AdcFullScaleInputVoltage = AdcFullScaleInputVoltage.load();
  modules->AdcInputImpedance = AdcInputImpedance.load();
}

void ConfigDlg_TakeCarriedValues(T_CfgCarried* carried) {
  std::memcpy(carried, &CFG_Carried, sizeof(T_CfgCarried));
  // The launcher's browser replaces the carried one; without a launcher the carried text stays.
  if (CFG_Peers.GetHtmlBrowser) {
    SafeStrCopy(carried->HtmlBrowser, CFG_Peers.GetHtmlBrowser(), sizeof(carried->HtmlBrowser));
  }
}

T_SettingsCopies T_SettingsCopies::OfLive() {
  T_SettingsCopies copies{std::make_unique<T_MachineConfig>(MConfig),
                          std::make_unique<T_UserConfig>(UConfig), std::make_unique<T_CfgCarried>(),
                          std::make_unique<T_CfgModules>()};
  ConfigDlg_TakeCarriedValues(copies.Carried.get());
  ConfigDlg_TakeModuleValues(copies.Modules.get());
  return copies;
}

// The pointers own nothing and are valid only while the copies exist.
T_CfgRecords T_SettingsCopies::Records() const {
  return {Machine.get(), User.get(), Carried.get(), Modules.get()};
}

void T_SettingsCopies::CopyIn() const {
  std::memcpy(&MConfig, Machine.get(), sizeof(MConfig));
  std::memcpy(&UConfig, User.get(), sizeof(UConfig));
  std::memcpy(&CFG_Carried, Carried.get(), sizeof(CFG_Carried));
  if (CFG_Peers.SetHtmlBrowser) CFG_Peers.SetHtmlBrowser(Carried->HtmlBrowser);
  RdfSettings = Modules->DirectionFinder;
  std::memcpy(FreqMarkerState, Modules->Markers, sizeof(FreqMarkerState));
  AdcFullScaleInputVoltage = Modules->AdcFullScaleInputVoltage;
  AdcInputImpedance = Modules->AdcInputImpedance;
}
