// A small FFT-filter plug-in for the tests, built in several variants (FFP_TEST_...):
//   FULL        every export; a parameter "Gain" multiplies the spectrum; commands
//               "gain=<v>", "fail" (result 5, no reply), "corrupt", "panel"; its drawing hook
//               marks the part's FreqMin in the graph's last phase
//   TD2_ONLY    FFP_Init, FFP_Exit and FFP_ProcessTimeDomain2 only
//   NO_EXIT     FFP_Init and FFP_ProcessSpectrum, no FFP_Exit
//   BAD_VERSION built for a layout that does not exist yet (FFP_Init gives -3)
//   INIT_ERROR  FFP_Init gives 7
// Every call is noted in the test program's FfpTestHostLog, found through the host handle.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/dsp/fftfilter/fft_filter_plugin_abi.h"
#include "analyser/dsp/fftfilter/testplugins/ffp_test_log.h"

namespace {

T_FfpTestLog* Log(T_FFP_Context* ctx) {
  if (ctx == nullptr || ctx->HostInstance == nullptr) return nullptr;
  return static_cast<T_FfpTestLog*>(dlsym(ctx->HostInstance, "FfpTestHostLog"));
}

#if defined(FFP_TEST_FULL)
int panelStandIn;  // what the "panel" command leaves as the plug-in's control panel
#endif

}  // namespace

extern "C" {

int32_t FFP_Init(T_FFP_Context* ctx) {
  T_FfpTestLog* log = Log(ctx);
  if (log == nullptr) return 9;
  ++log->Init;
  log->LayoutVersion = ctx->LayoutVersion;
  log->StructSize = ctx->StructSize;
  log->HostCode = ctx->HostCode;
  log->FlagsAtInit = ctx->Flags;
  const float* table = ctx->CosineTable;
  log->CosineTableOk = table != nullptr && table[0] == 1.0f && std::fabs(table[8192]) < 1e-6f &&
                       std::fabs(table[4096] - 0.70710678f) < 1e-6f;
  log->OwnModuleOk = ctx->PluginModule != nullptr;
#if defined(FFP_TEST_BAD_VERSION)
  if (ctx->LayoutVersion != FFP_LAYOUT_VERSION + 1) return FFP_INIT_INCOMPATIBLE;
#elif defined(FFP_TEST_INIT_ERROR)
  return 7;
#endif
  std::snprintf(ctx->InfoText, sizeof ctx->InfoText, "FFT filter test plug-in");
  T_FFP_Param& gain = ctx->Params[0];
  std::snprintf(gain.Name, sizeof gain.Name, "Gain");
  gain.Min = 0.0;
  gain.Max = 4.0;
  if (ctx->Flags & FFP_FLAG_NO_STORED_PARAMS) gain.Value = 1.0;
  ++ctx->ParamsChangeCount;
  return FFP_INIT_OK;
}

#if !defined(FFP_TEST_NO_EXIT)
void FFP_Exit(T_FFP_Context* ctx) {
  if (T_FfpTestLog* log = Log(ctx)) ++log->Exit;
}
#endif

#if defined(FFP_TEST_FULL) || defined(FFP_TEST_NO_EXIT)
void FFP_ProcessSpectrum(T_FFP_Context* ctx, float* re, float* im, int32_t nBins) {
  T_FfpTestLog* log = Log(ctx);
  if (log == nullptr) return;
  ++log->Spectrum;
  log->SpectrumBins = nBins;
  log->BlockCounter = ctx->BlockCounter;
  const float gain = static_cast<float>(ctx->Params[0].Value);
  for (int b = 0; b < nBins; ++b) {
    re[b] *= gain;
    im[b] *= gain;
  }
  if (log->Corrupt.exchange(0) != 0) {
    // One past the end of the frame: N for complex data, else 2 (nBins - 1).
    const int n = ctx->FirstBinFreq < 0.0 ? nBins : 2 * (nBins - 1);
    re[n] = 0.0f;
    im[n] = 0.0f;
  }
}
#endif

#if defined(FFP_TEST_FULL)
void FFP_ProcessTimeDomain(T_FFP_Context* ctx, float*, float*, int32_t) {
  if (T_FfpTestLog* log = Log(ctx)) ++log->TimeDomain;
}
#endif

#if defined(FFP_TEST_FULL) || defined(FFP_TEST_TD2_ONLY) || defined(FFP_TEST_BAD_VERSION) || \
    defined(FFP_TEST_INIT_ERROR)
void FFP_ProcessTimeDomain2(T_FFP_Context* ctx, int32_t where, float*, float*, int32_t n) {
  T_FfpTestLog* log = Log(ctx);
  if (log == nullptr || where < 0 || where >= FFP_TEST_WHERE_SLOTS) return;
  ++log->Where[where];
  log->WhereCount[where] = n;
  log->WhereRate[where] = ctx->SampleRate;
  log->WhereTimeSec[where] = ctx->TimeSec;
  log->WhereTimeNanosec[where] = ctx->TimeNanosec;
}
#endif

#if defined(FFP_TEST_FULL)
int32_t FFP_ProcessDisplaySpectrum(T_FFP_Context* ctx, float*, int32_t nBins, int32_t, int32_t,
                                   double, double) {
  if (T_FfpTestLog* log = Log(ctx)) ++log->Display;
  return nBins;
}

int32_t FFP_OnDrawSpectrum(T_FFP_Context* ctx, const T_FftFilterDrawInfo* info, int32_t phase) {
  if (T_FfpTestLog* log = Log(ctx)) {
    ++log->Draw;
    log->DrawPhases |= 1 << phase;
    log->DrawParts |= 1 << info->Part;
    log->DrawFreqMin = info->FreqMin;
    log->DrawFreqMax = info->FreqMax;
  }
  // In the last phase a green line through the part where its FreqMin lies: its left edge, or
  // its bottom edge in a sideways graph.
  if (phase != 4 || info->StructSize != 184 || info->Pixels == nullptr) return phase;
  auto pixel = [info](int x, int y) -> uint32_t& {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(info->Pixels) +
                                       y * info->BytesPerLine)[x];
  };
  if (info->Sideways)
    for (int x = info->Left; x <= info->Right; ++x) pixel(x, info->Bottom) = 0xff00ff00u;
  else
    for (int y = info->Top; y <= info->Bottom; ++y) pixel(info->Left, y) = 0xff00ff00u;
  return phase;
}

void FFP_OnTimer(T_FFP_Context* ctx) {
  if (T_FfpTestLog* log = Log(ctx)) ++log->Timer;
}

int32_t FFP_ExecCmd(T_FFP_Context* ctx, const char* command, char* reply) {
  T_FfpTestLog* log = Log(ctx);
  if (log != nullptr) ++log->Exec;
  double value = 0.0;
  if (std::sscanf(command, "gain=%lf", &value) == 1) {
    ctx->Params[0].Value = value;
    std::snprintf(reply, FFP_REPLY_SIZE, "gain set to %g", value);
    return 0;
  }
  if (std::strcmp(command, "corrupt") == 0 && log != nullptr) {
    log->Corrupt = 1;
    return 0;
  }
  if (std::strcmp(command, "panel") == 0) {
    ctx->PanelWindow = &panelStandIn;
    return 0;
  }
  return 5;
}
#endif

}  // extern "C"
