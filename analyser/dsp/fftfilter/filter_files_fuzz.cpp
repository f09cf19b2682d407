// libFuzzer target of the ".frs" filter files as the filter configuration reads them
// (FilterCtrl_ApplyConfig): the input is filter 0's file, read over its curve and settings and
// applied to a running FFT filter, the response built from what the file set. Every input starts
// from the built-in settings.
#include <cstdint>
#include <memory>
#include <string>

#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "platform/files/fuzz_input.h"

namespace {

// The settings and curves of both filters as the built-in settings give them.
struct T_Start {
  T_FftFilterConfig Config[2];
  T_FilterCurve Curves[2];
};

const T_Start& Start() {
  static const std::unique_ptr<T_Start> start = [] {
    CFG_SetMachineDefaults();
    auto values = std::make_unique<T_Start>();
    for (int i = 0; i < 2; ++i) {
      values->Config[i] = UConfig.FftFilter[i];
      FftFilter_InitCurve(&values->Curves[i], i);
    }
    static CFftFilter filter;
    FilterCtrl_Peers.Filters[0] = &filter;
    FilterCtrl_Peers.MixerNominalRate = [] { return 48000.0; };
    return values;
  }();
  return *start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const T_Start& start = Start();
  const std::string path = platform::files::write_fuzz_input("filter.frs", data, size);
  for (int i = 0; i < 2; ++i) {
    UConfig.FftFilter[i] = start.Config[i];
    FftFilterCurves[i] = start.Curves[i];
  }
  SafeStrCopy(UConfig.FftFilter[0].FftFilterResponse, path.c_str(),
              sizeof(UConfig.FftFilter[0].FftFilterResponse));
  FilterCtrl_ApplyConfig();
  return 0;
}
