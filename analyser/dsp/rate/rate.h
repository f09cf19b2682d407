// The rate library's public header: what the analyser's other areas may use of it. They include
// this header rather than the library's own ones, which may then be rearranged without them.
#pragma once

#include "analyser/dsp/rate/decimating_buffer.h"  // CSoundDecimatingBuffer: mix, decimate, keep
#include "analyser/dsp/rate/decimator_stage.h"    // FindBestDecimationRatio, decimator chains
#include "analyser/dsp/rate/nco.h"                // the NCO cosine table and phase increments
#include "analyser/dsp/rate/sinc_resampler.h"     // T_Resampler: to a fixed rate on the UTC grid
