// The header of the interpreter's long-term-average spectra ("#LTA"): set up like the first
// analyser's spectra, from its timing, its first channel's settings and input buffer and the
// average's block information. GUI thread.
#pragma once

#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/spectrum_record.h"

// 1 when the header of the valid float-array spectrum was set up (its values zeroed); 0 when the
// first big sample buffer does not exist or the spectrum is of another kind.
int SetUpLongTermAverageHeader(T_SPECTRUM* spectrum, const T_ChunkInfo* chunk);
