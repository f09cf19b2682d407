#include "analyser/main/long_term_average_header.h"

#include "analyser/display/display_settings.h"
#include "analyser/display/fft_timing.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_from_fft.h"

int SetUpLongTermAverageHeader(T_SPECTRUM* spectrum, const T_ChunkInfo* chunk) {
  const T_BigBuffer* buffer = AnalyserInputBuffer(0);
  // A float record of its own capacity is filled in place, never replaced.
  if (!BigBuf_IsValid(buffer) || !SpectrumIsValid(spectrum) ||
      spectrum->iDataType != SPEC_DT_FLOAT_ARRAY)
    return 0;
  T_FftTimingInfo timing{};
  GetFftTimingInfo(&UConfig.Fft[0], &DisplaySettings(0), &timing);
  // The average holds one power per bin whatever the display's FFT mode: a magnitude spectrum.
  T_SPECTRUM* holder = spectrum;
  return SpectrumFromFftOutput(&holder, FFT_OUTPUT_MAGNITUDES, UConfig.Fft[0].Params[0].WindowFunc,
                               SPEC_DT_FLOAT_ARRAY, nullptr, nullptr, SpectrumGetMaxBins(spectrum),
                               timing.SampleRate[0], CLI_GetVfoFrequency(0, CLI_HasChannels(0)),
                               timing.FftLength, Analysis.dblDisplayDbOffset, 0, 0, buffer, chunk);
}
