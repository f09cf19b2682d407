// The records of other modules that the user sections fill, gathered for one load or save: a
// load fills a fresh copy and gives it back at once when it ends, as it does with the two parts.
#pragma once

#include <cstdint>

#include "analyser/settings/automation_settings.h"
#include "analyser/settings/neighbour_types.h"

struct T_CfgModules {
  T_DigimodeConfig Digimode[DIGIMODE_CHANNELS];
  T_RdfSettings DirectionFinder;
  double PeakDetCursorFreq;
  T_MarkerState Markers[MARKER_COUNT];
  T_FilterCurve FilterCurves[2];
  T_MacroButton MacroButtons[CFG_MACRO_BUTTONS];
  T_MacroButton UserMenuItems[CFG_USER_MENU_ITEMS];
  int32_t UseOutputDebugString;
  double AdcFullScaleInputVoltage;                  // V
  double AdcInputImpedance;                         // ohms
  int32_t GeneratorParamsChanged[GENERATOR_COUNT];  // 1: the generator's values were loaded
};

// The modules' current values; no generator is marked as loaded.
void CFG_TakeModuleRecords(T_CfgModules* modules);
// The values into the modules; the generators marked as loaded tell the chain.
void CFG_GiveModuleRecords(const T_CfgModules& modules);
