// The sound module's entries in the seams of the filter control, the spectrum records and the
// interpreter.
#include "analyser/audio/engine/engine_registration.h"

#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/blanker_interpreter.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/filter_interpreter.h"
#include "analyser/audio/engine/generator_interpreter.h"
#include "analyser/audio/engine/pam_interpreter.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/audio/engine/source_selection.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_services.h"
#include "analyser/spectrum/spectrum_peers.h"

namespace {

// Gives 1 and the index on success; on a null pointer or a failed status query it gives 0 and
// leaves *index as it was.
int NewestIndexOfFirstBuffer(int64_t* index) {
  T_BigBufStatus status;
  if (index == nullptr || BigBuf_GetStatus(SoundModule.BigBuffers[0].load(), &status) == 0)
    return 0;
  *index = status.NewestIndex;
  return 1;
}

}  // namespace

void SOUND_RegisterWithPeers() {
  // The filter control keeps these addresses, not copies, and EvalFilterObject works through them:
  // until they are set, it answers each filter access with CLI_ERR_FUNC_FAILED.
  FilterCtrl_Peers.Filters[0] = &SoundModule.FftFilters[0];
  FilterCtrl_Peers.Filters[1] = &SoundModule.FftFilters[1];
  FilterCtrl_Peers.MixerNominalRate = [] { return SOUND_GetNominalSampleRate(TAP_L3); };
  // True only when this very call parked the thread. If the thread is held already, the test stops
  // before SOUND_ParkThread and gives false, so the result tells the caller whether the hold is
  // its own.
  FilterCtrl_Peers.HoldChain = [] { return !SOUND_IsThreadHeld() && SOUND_ParkThread(); };
  FilterCtrl_Peers.ReleaseChain = SOUND_ReleaseThread;
  SPEC_Peers.BigBufGetNcoFrequency = BigBuf_GetNcoFrequency;
  CLI_Services.GetProcessingSampleRate = GetProcessingSampleRate;
  CLI_Services.GetNewestBigBufferSampleIndex = NewestIndexOfFirstBuffer;
  // Lambdas without captures convert to plain function pointers; this one and the ones below only
  // adapt argument types or combine a few values of the sound module.
  CLI_Peers.GetNominalSampleRate = [](int tap) {
    return SOUND_GetNominalSampleRate(static_cast<uint8_t>(tap));
  };
  CLI_Peers.GetSdrNcoFrequency = GetSdrNcoFrequency;
  CLI_Peers.SetReportedSdrNcoFrequency = [](double hz) { SoundModule.SdrNcoFrequency.store(hz); };
  CLI_RegisterHandler(CLI_HANDLER_GENERATOR, Interp_GeneratorFunc);
  CLI_RegisterHandler(CLI_HANDLER_FILTER, EvalFilterObject);
  CLI_Peers.EvalEnbObject = EvalEnbObject;
  CLI_RegisterHandler(CLI_HANDLER_PAM, CLI_EvalPamObject);
  DigimodePeers.SetTapSampleRates = SetTapSampleRates;
  DigimodePeers.SelectInputSource = [](bool input, bool output) {
    SelectInputSource(static_cast<uint8_t>(input), static_cast<uint8_t>(output));
  };
  // The input must be the ADC, while the output may be the DAC or a plug-in; any other kind at
  // either end gives false.
  DigimodePeers.SoundCardInAndOut = [] {
    const int out = SoundModule.OutputKind.load();
    return SoundModule.InputKind.load() == SOUND_IN_ADC &&
           (out == SOUND_OUT_DAC || out == SOUND_OUT_PLUGIN);
  };
  // Without a sound thread object the rate is reported as 0.0, so a caller must expect zero before
  // it divides by the result.
  DigimodePeers.ChainInputSampleRate = [] {
    return SoundModule.SoundThread != nullptr ? GetProcessingSampleRate(TAP_L1) : 0.0;
  };
  // The chunk size is loaded at each call, so a later change is seen without registering again.
  DigimodePeers.ChainMaxBlockLength = [] {
    return static_cast<int32_t>(SoundModule.ChunkSize.load());
  };
}
