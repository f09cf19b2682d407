/*
 * Defines the one shared stream state and two helpers for the client and the server feed: the
 * wording of a writer state and the rate to open an output with.
 */
#include "analyser/streams/outputs/stream_outputs_state.h"

#include <cstdio>

#include "analyser/audio/engine/recorder.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/streams/files/standard_rates.h"

T_StreamOutputsState StreamOutputs_State;

void StreamWriter_StateText(int state, long framesRead, char* text, int size) {
  const size_t n = static_cast<size_t>(size);
  switch (state) {
    case 0:
      SafeStrCopy(text, "--passive--", size);
      break;
    case 1:
      std::snprintf(text, n, "%ld samples received", framesRead);
      break;
    case 3:
      SafeStrCopy(text, "waiting for connection", size);
      break;
    case 4:
      SafeStrCopy(text, "connection failed/lost", size);
      break;
    case 5:
      SafeStrCopy(text, "waiting for timestamp", size);
      break;
    case 6:
      SafeStrCopy(text, "recording", size);
      break;
    // State 2 would land here too and read "unknown state (2)", so callers handle sending before
    // they call.
    default:
      std::snprintf(text, n, "unknown state (%d)", state);
      break;
  }
}

int StreamWriter_OpenRate() {
  // A rate of zero or below counts as none and selects the nominal rate.
  const int rate = RoundToStandardAudioRate(GetRecorderInputRate(nullptr));
  return rate > 0 ? rate : CFG_GetNominalSampleRate();
}
