/*
 * Keeps the call record, which a reset rebuilds at the same address.
 */
#include "analyser/dsp/fftfilter/testplugins/ffp_test_log.h"

#include <new>

T_FfpTestLog FfpTestHostLog{};

void FfpTestLog_Reset() {
  FfpTestHostLog.~T_FfpTestLog();
  new (&FfpTestHostLog) T_FfpTestLog{};
}
