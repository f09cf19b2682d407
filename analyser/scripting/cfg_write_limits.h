// What a settings-file load does to a value after reading it (the range of a clamped key and the
// key's check), applied to a value that a script wrote, so that the modules that read the setting
// see only values a load could have given them.
#pragma once

#include "analyser/scripting/cfg_param_table.h"

// Holds element `index` of the row to the limits of its key in the settings sections; a row that
// the files do not hold is left as it is.
void CFG_HoldToFileLimits(const T_CfgParamDef& row, int index);
