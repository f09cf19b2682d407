// The FFT filter's plug-in host: the callers through which the spectrum display, the filter
// window and the processing chain reach a filter's plug-in. Loading and unloading are members of
// CFftFilter (fft_filter.h); the binary interface is in fft_filter_plugin_abi.h.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/dsp/fftfilter/fft_filter.h"

// GUI thread. Each does nothing (result 0) unless the filter has a usable plug-in that exports
// the function; then it gives the export's result.
int FFP_CallProcessDisplaySpectrum(CFftFilter* filter, float* spectrum, int nBins, int fftMode,
                                   int channel, double binWidthHz, double firstBinFreqHz);
// The spectrum graph's drawing record (its pixels at offset 80) and the phase 0 .. 4 of painting
// the graph; the plug-in's result, or 0 without a usable plug-in or hook.
int FFP_CallOnDrawSpectrum(CFftFilter* filter, const T_FftFilterDrawInfo* info, int phase);
void FFP_CallOnTimer(CFftFilter* filter);
// reply: FFP_REPLY_SIZE bytes, empty on entry. -6 when the plug-in cannot take commands.
int FFP_CallExecCmd(CFftFilter* filter, const char* command, char* reply);

// Sound thread: the samples of a chain tap (where = FFP_WHERE_TAP_...) for filter 0's plug-in,
// with the tap's rate and time from ci, when the plug-in is usable and exports the function.
void FFP_CallProcessTimeDomain2(CFftFilter* filter, int where, float* i, float* q,
                                const T_ChunkInfo* ci);

// Set by the window layer: destroys a control panel (PanelWindow) that a plug-in left open when
// it was unloaded. Without it such a panel is only forgotten.
extern void (*FFP_DestroyPanelWindow)(void* panel);
