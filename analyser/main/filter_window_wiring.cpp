#include "analyser/main/filter_window_wiring.h"

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kShowRadioFrequencies = 0x02;  // SDR Options: the shown frequencies include the VFO

}  // namespace

void FilterWindow_RegisterWithMain() {
  T_FilterWindowPeers& p = FilterWindow_Peers;
  p.EvalExpression = [](const char* text, double defaultValue) {
    return CLI_EvalExpressionAnsiString(text, defaultValue);
  };
  p.ProgramInstance = StartupState.iInstanceNr;
  p.ShowRadioFrequencies = [] { return (UConfig.Sdr.Options & kShowRadioFrequencies) != 0; };
  // The receiver's report is an atomic of the sound module, the configured value the GUI's own.
  p.GetSdrNcoFrequency = GetSdrNcoFrequency;
  p.ShowStartupText = [](const char* text) { SplashScreen_SetTexts(nullptr, text); };
  // The passbands on the frequency scale: the main timer repaints it at its next pass.
  FilterCtrl_Peers.RepaintFrequencyScale = [] { MainObjects.Display.fScaleOutdated = true; };
}
