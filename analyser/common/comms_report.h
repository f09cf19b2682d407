// The communication report that the debug window's "Get a report" appends to its "Comms" page:
// the radio connection, stream audio devices, messages from other programs, received spectra,
// port slots and the radio's parameters, one line per fact, each ended by CR LF.
#pragma once

#include <string>

#include "analyser/common/debug_sources.h"

// The report at the UTC time `now`.
std::string DebugReport_Comms(const T_DebugSources& sources, double now);
