#include "analyser/common/debug_sources.h"

T_DebugSources DebugSources;
