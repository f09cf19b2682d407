/*
 * Copies the globals of several modules into one record and back again. Both functions have to
 * cover the same members: one missing from the first would be given back as zero, and one missing
 * from the second would lose its loaded value.
 */
#include "analyser/settings/module_records.h"

#include <cstring>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/units.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/macro_buttons.h"

void CFG_TakeModuleRecords(T_CfgModules* modules) {
  // Also clears padding and sets every GeneratorParamsChanged flag to 0, which nothing below
  // changes.
  std::memset(modules, 0, sizeof(*modules));
  std::memcpy(modules->Digimode, DigimodeConfig, sizeof(DigimodeConfig));
  modules->DirectionFinder = RdfSettings;
  modules->PeakDetCursorFreq = PeakDetCursorFreq;
  std::memcpy(modules->Markers, FreqMarkerState, sizeof(FreqMarkerState));
  // Each curve holds three arrays of 131073 floats, about 1.5 MB, so the record exceeds 3 MB; mind
  // where it is allocated.
  std::memcpy(modules->FilterCurves, FftFilterCurves, sizeof(FftFilterCurves));
  std::memcpy(modules->MacroButtons, MacroButtons, sizeof(MacroButtons));
  std::memcpy(modules->UserMenuItems, UserMenuItems, sizeof(UserMenuItems));
  modules->UseOutputDebugString = UseOutputDebugString.load();
  modules->AdcFullScaleInputVoltage = AdcFullScaleInputVoltage.load();
  modules->AdcInputImpedance = AdcInputImpedance.load();
}

void CFG_GiveModuleRecords(const T_CfgModules& modules) {
  std::memcpy(DigimodeConfig, modules.Digimode, sizeof(DigimodeConfig));
  RdfSettings = modules.DirectionFinder;
  PeakDetCursorFreq = modules.PeakDetCursorFreq;
  std::memcpy(FreqMarkerState, modules.Markers, sizeof(FreqMarkerState));
  std::memcpy(FftFilterCurves, modules.FilterCurves, sizeof(FftFilterCurves));
  std::memcpy(MacroButtons, modules.MacroButtons, sizeof(MacroButtons));
  std::memcpy(UserMenuItems, modules.UserMenuItems, sizeof(UserMenuItems));
  UseOutputDebugString = modules.UseOutputDebugString;
  AdcFullScaleInputVoltage = modules.AdcFullScaleInputVoltage;
  AdcInputImpedance = modules.AdcInputImpedance;
  for (int g = 0; g < GENERATOR_COUNT; ++g) {
    // Flags are only set, never cleared, so a change the generator set-up has not yet taken stays
    // marked.
    if (modules.GeneratorParamsChanged[g]) GeneratorParamsChanged[g] = 1;
  }
}
