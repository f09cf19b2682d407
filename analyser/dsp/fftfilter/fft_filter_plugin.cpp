// The FFT filter's plug-in host: loading and unloading a plug-in library, the calls from inside
// a filter block, and the callers of the display, the window and the chain taps.
//
// The sound thread calls a plug-in only under the filter's lock and only while PluginOk is set,
// which changes under that lock too. Unloading clears PluginOk under the lock, so once it has
// the lock no call from the sound thread is in progress and none can start: FFP_Exit and
// closing the library follow without any waiting time. Loading initialises the plug-in while
// PluginOk is still 0 (the sound thread leaves the record alone then) and sets it afterwards.
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/safe_string.h"
#include "analyser/dsp/fftfilter/filter_paths.h"
#include "analyser/dsp/rate/nco.h"
#include "platform/plugin/runtime_library.h"

// Closes a control panel that a plug-in left open. While it is null, UnloadPlugin merely drops the
// panel's handle.
void (*FFP_DestroyPanelWindow)(void* panel) = nullptr;

namespace {

// Looks an export up by name. The cast is unchecked, so Fn has to match the signature the plug-in
// was built with; a null result stands for a function that is not exported.
template <typename Fn>
Fn Export(void* library, const char* name) {
  return reinterpret_cast<Fn>(platform::plugin::find_symbol(library, name));
}

}  // namespace

// The pointers lead into the library's code, so UnloadPlugin clears them before it closes the
// library; the callers test them for null.
void CFftFilter::ClearPluginExports() {
  PluginInit = nullptr;
  PluginExit = nullptr;
  PluginProcessSpectrum = nullptr;
  PluginProcessTimeDomain = nullptr;
  PluginProcessTimeDomain2 = nullptr;
  PluginProcessDisplaySpectrum = nullptr;
  PluginOnDrawSpectrum = nullptr;
  PluginOnTimer = nullptr;
  PluginExecCmd = nullptr;
}

// Returns 1 only if FFP_Init succeeded. If the library cannot be opened or lacks a required
// function, nothing stays loaded; if FFP_Init reports an error, the library stays loaded with
// PluginOk at 0 and the reason in Plugin.MessageText.
int CFftFilter::LoadPlugin(const char* path, void* hostWindow) {
  UnloadPlugin();
  SafeStrCopy(PluginFileName, path != nullptr ? path : "", sizeof PluginFileName);
  InitNcoCosineTable();
  HostProgram = platform::plugin::host_program();
  {
    std::lock_guard<std::mutex> guard(Lock);
    for (T_FFP_Param& param : Plugin.Params) {
      param.Name[0] = '\0';
      param.Min = param.Max = 0.0;
      // Values stored earlier through SetPluginValues survive to FFP_Init unless the flag says
      // there are none; names and ranges are always reset, since they belong to the previous
      // plug-in.
      if (Plugin.Flags & FFP_FLAG_NO_STORED_PARAMS) param.Value = 0.0;
    }
    Plugin.ParamsChangeCount = 0;
    Plugin.Reserved6 = 0;
    Plugin.LayoutVersion = FFP_LAYOUT_VERSION;
    Plugin.InfoText[0] = '\0';  // texts of an earlier plug-in must not be taken for this one's
    Plugin.MessageText[0] = '\0';
    UpdatePluginInfoLocked();
    Plugin.CosineTable = NcoCosineTable;
    Plugin.HostWindow = hostWindow;
    Plugin.HostInstance = HostProgram;
    Plugin.PanelWindow = nullptr;
    Plugin.PluginModule = nullptr;
  }

  void* library = platform::plugin::open_library(FilterCtrl_SystemPath(path).c_str(), nullptr);
  if (library == nullptr) {
    // UnloadPlugin does nothing while PluginModule is null, so the host handle taken above has to
    // be released here.
    platform::plugin::close_library(HostProgram);
    HostProgram = nullptr;
    Plugin.HostInstance = nullptr;
    return 0;
  }
  // Set before the exports are checked, so that UnloadPlugin can clean up if one is missing.
  PluginModule = library;
  Plugin.PluginModule = library;
  PluginInit = Export<FFP_InitFn>(library, "FFP_Init");
  PluginExit = Export<FFP_ExitFn>(library, "FFP_Exit");
  PluginProcessSpectrum = Export<FFP_ProcessSpectrumFn>(library, "FFP_ProcessSpectrum");
  PluginProcessTimeDomain = Export<FFP_ProcessTimeDomainFn>(library, "FFP_ProcessTimeDomain");
  PluginProcessTimeDomain2 = Export<FFP_ProcessTimeDomain2Fn>(library, "FFP_ProcessTimeDomain2");
  PluginProcessDisplaySpectrum =
      Export<FFP_ProcessDisplaySpectrumFn>(library, "FFP_ProcessDisplaySpectrum");
  PluginOnDrawSpectrum = Export<FFP_OnDrawSpectrumFn>(library, "FFP_OnDrawSpectrum");
  PluginOnTimer = Export<FFP_OnTimerFn>(library, "FFP_OnTimer");
  PluginExecCmd = Export<FFP_ExecCmdFn>(library, "FFP_ExecCmd");

  // One of the three processing functions is enough; the display, drawing, timer and command
  // exports are optional and are tested where they are called.
  const bool processes =
      PluginProcessSpectrum || PluginProcessTimeDomain || PluginProcessTimeDomain2;
  if (PluginInit == nullptr || PluginExit == nullptr || !processes) {
    // PluginInitCalled is still false here, so the library is closed without a call of FFP_Exit.
    UnloadPlugin();
    SafeStrCopy(Plugin.MessageText, "Missing function in filter plugin", sizeof Plugin.MessageText);
    return 0;
  }

  // Set before the call, so that FFP_Exit runs at unloading even if FFP_Init returns an error.
  PluginInitCalled = true;
  const int32_t result = PluginInit(&Plugin);
  if (result == FFP_INIT_INCOMPATIBLE)
    SafeStrCopy(Plugin.MessageText, "Error: PLUGIN VERSION INCOMPATIBLE !",
                sizeof Plugin.MessageText);
  else if (result != FFP_INIT_OK)
    std::snprintf(Plugin.MessageText, sizeof Plugin.MessageText, "Error code %d in FFP_Init()",
                  result);
  std::lock_guard<std::mutex> guard(Lock);
  // The flag has served its one load: the next one keeps the parameter values unless it is set
  // again. A load that stopped before FFP_Init leaves it set.
  Plugin.Flags &= ~FFP_FLAG_NO_STORED_PARAMS;
  PluginOk = result == FFP_INIT_OK ? 1 : 0;
  return PluginOk;
}

// Also the clean-up path of LoadPlugin, and harmless to call with nothing loaded. PluginFileName
// is kept, so the log line at the end can still name the library.
void CFftFilter::UnloadPlugin() {
  if (PluginModule == nullptr) return;
  {
    // With the lock held no block is inside the plug-in; without PluginOk none enters it.
    std::lock_guard<std::mutex> guard(Lock);
    PluginOk = 0;
  }
  if (PluginInitCalled && PluginExit != nullptr) PluginExit(&Plugin);
  PluginInitCalled = false;
  // Tested only after FFP_Exit, which gives the plug-in the chance to destroy its own panel and
  // clear the handle.
  if (Plugin.PanelWindow != nullptr) {
    if (DEBUG_IsLogfileActive())
      DEBUG_Printf("FFT filter plugin didn't destroy its control panel !");
    if (FFP_DestroyPanelWindow != nullptr) FFP_DestroyPanelWindow(Plugin.PanelWindow);
    Plugin.PanelWindow = nullptr;
  }
  ClearPluginExports();
  platform::plugin::close_library(PluginModule);
  platform::plugin::close_library(HostProgram);
  PluginModule = nullptr;
  HostProgram = nullptr;
  Plugin.PluginModule = nullptr;
  Plugin.HostInstance = nullptr;
  if (DEBUG_IsLogfileActive()) DEBUG_Printf("Unloaded plugin \"%s\" .", PluginFileName);
}

// Takes effect in the next LoadPlugin, which then starts with all parameter values at 0.
void CFftFilter::SetPluginNoStoredParams(bool none) {
  std::lock_guard<std::mutex> guard(Lock);
  if (none)
    Plugin.Flags |= FFP_FLAG_NO_STORED_PARAMS;
  else
    Plugin.Flags &= ~FFP_FLAG_NO_STORED_PARAMS;
}

// Copies everything under one lock, so the values belong together. Names and ranges are left out,
// as the plug-in supplies them itself.
T_FftFilterPluginValues CFftFilter::GetPluginValues() const {
  std::lock_guard<std::mutex> guard(Lock);
  T_FftFilterPluginValues v;
  for (int n = 0; n < FFP_MAX_PARAMS; ++n) v.Params[n] = Plugin.Params[n].Value;
  v.PanelX = Plugin.PanelX;
  v.PanelY = Plugin.PanelY;
  v.PanelWidth = Plugin.PanelWidth;
  v.PanelHeight = Plugin.PanelHeight;
  return v;
}

// Can be called before LoadPlugin, which keeps the values for FFP_Init. They are stored as given,
// without clamping to Min and Max.
void CFftFilter::SetPluginValues(const T_FftFilterPluginValues& v) {
  std::lock_guard<std::mutex> guard(Lock);
  for (int n = 0; n < FFP_MAX_PARAMS; ++n) Plugin.Params[n].Value = v.Params[n];
  Plugin.PanelX = v.PanelX;
  Plugin.PanelY = v.PanelY;
  Plugin.PanelWidth = v.PanelWidth;
  Plugin.PanelHeight = v.PanelHeight;
}

// Says that a library is in place, not that it works: it is also true after FFP_Init has failed,
// when PluginOk is 0.
bool CFftFilter::IsPluginLoaded() const { return PluginModule != nullptr && PluginInit != nullptr; }

// ---- calls from inside a block (sound thread, under the lock) ------------------------------

bool CFftFilter::PluginCallsAllowed() const {
  return PluginOk && PluginModule != nullptr && Plugin.CallMode > FFP_CALL_NEVER;
}

// Hands over the second half of the frame, for a HalfSize of 512 the elements 512 .. 1023. If both
// functions are exported, the second gets whatever the first left in the arrays. Real input has no
// Q part, so q is null.
void CFftFilter::PluginTimeDomainBefore() {
  if (!PluginCallsAllowed()) return;
  const int H = HalfSize;
  float* q = ComplexInput ? Arrays.Im + H : nullptr;
  if (PluginProcessTimeDomain != nullptr) PluginProcessTimeDomain(&Plugin, Arrays.Re + H, q, H);
  if (PluginProcessTimeDomain2 != nullptr)
    PluginProcessTimeDomain2(&Plugin, FFP_WHERE_FILTER_INPUT, Arrays.Re + H, q, H);
}

// The filter names the processing stage in `mode`, and the plug-in runs only if its CallMode is
// exactly that one. It works on the first K bins in place.
void CFftFilter::PluginSpectrum(int mode, int K) {
  if (PluginOk && PluginModule != nullptr && PluginProcessSpectrum != nullptr &&
      Plugin.CallMode == mode)
    PluginProcessSpectrum(&Plugin, Arrays.Re, Arrays.Im, K);
}

// Here the samples start at the beginning of the arrays, not at HalfSize. Only
// FFP_ProcessTimeDomain2 is called, because its `where` argument lets the plug-in tell output from
// input.
void CFftFilter::PluginTimeDomainAfter(int count) {
  if (!PluginCallsAllowed() || PluginProcessTimeDomain2 == nullptr) return;
  PluginProcessTimeDomain2(&Plugin, FFP_WHERE_FILTER_OUTPUT, Arrays.Re,
                           ComplexInput ? Arrays.Im : nullptr, count);
}

// ---- callers --------------------------------------------------------------------------------

int FFP_CallProcessDisplaySpectrum(CFftFilter* filter, float* spectrum, int nBins, int fftMode,
                                   int channel, double binWidthHz, double firstBinFreqHz) {
  // The 0 for "no plug-in to call" cannot be told from a 0 returned by the plug-in itself.
  if (filter == nullptr || !filter->PluginOk || filter->PluginModule == nullptr ||
      filter->PluginProcessDisplaySpectrum == nullptr)
    return 0;
  return filter->PluginProcessDisplaySpectrum(&filter->Plugin, spectrum, nBins, fftMode, channel,
                                              binWidthHz, firstBinFreqHz);
}

int FFP_CallOnDrawSpectrum(CFftFilter* filter, const T_FftFilterDrawInfo* info, int phase) {
  if (filter == nullptr || info == nullptr || !filter->PluginOk ||
      filter->PluginModule == nullptr || filter->PluginOnDrawSpectrum == nullptr)
    return 0;
  return filter->PluginOnDrawSpectrum(&filter->Plugin, info, phase);
}

void FFP_CallOnTimer(CFftFilter* filter) {
  if (filter == nullptr || !filter->PluginOk || filter->PluginModule == nullptr ||
      filter->PluginOnTimer == nullptr)
    return;
  filter->PluginOnTimer(&filter->Plugin);
}

int FFP_CallExecCmd(CFftFilter* filter, const char* command, char* reply) {
  // -6 is the answer whenever there is no plug-in to take the command, and `reply` is then left
  // unwritten; otherwise the plug-in's own result is passed on.
  if (filter == nullptr || !filter->PluginOk || filter->PluginModule == nullptr ||
      filter->PluginExecCmd == nullptr)
    return -6;
  return filter->PluginExecCmd(&filter->Plugin, command, reply);
}

// Takes the filter's lock itself, so it must not be called by code that already holds it:
// std::mutex is not recursive. CallMode is not consulted here.
void FFP_CallProcessTimeDomain2(CFftFilter* filter, int where, float* i, float* q,
                                const T_ChunkInfo* ci) {
  if (filter == nullptr || ci == nullptr) return;
  std::lock_guard<std::mutex> guard(filter->Lock);
  if (!filter->PluginOk || filter->PluginModule == nullptr ||
      filter->PluginProcessTimeDomain2 == nullptr)
    return;
  T_FFP_Context& ctx = filter->Plugin;
  const long double t = ci->UnixDateAndTime;
  // Rounding down keeps the nanoseconds from going negative: 1000.25 gives 1000 s and 250000000
  // ns, and -0.25 gives -1 s and 750000000 ns.
  const long double seconds = std::floor(t);
  // Rate and time are written into the record shared with the filter's own calls, so this has to
  // happen under the lock and before the plug-in is entered.
  ctx.SampleRate = ci->PrecSamplingRate;
  ctx.TimeSec = static_cast<int32_t>(seconds);
  ctx.TimeNanosec = static_cast<int32_t>((t - seconds) * 1e9L);
  filter->PluginProcessTimeDomain2(&ctx, where, i, q, static_cast<int32_t>(ci->NrSamplePoints));
}
