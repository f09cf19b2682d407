// "sdr": freq, the VFO frequency, tuning the SDR-IQ/SDR-14 or Perseus receiver.
#include <cmath>

#include "analyser/scripting/cli_component_handlers.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// A non-null value asks for a read, which stores the configured frequency and parses nothing
// further. A null value means a statement, where text without an assignment operator is accepted
// and changes nothing.
int Frequency(T_CLI_Context* context, T_CLI_Value* value, int deviceClass) {
  if (value != nullptr) {
    CLI_SetFloatValue(value, UConfig.Sdr.NcoFreqHz);
    return CLI_OK;
  }
  if (!CLI_SkipAssignOp(context)) return CLI_OK;
  double hz = 0.0;
  const int error = CLI_EvalDouble(context, &hz);
  if (error < 0) return error;
  // Permission is asked for only once the expression has evaluated, so a read or a failed
  // expression never gets here.
  if (!CLI_MayTune(context)) return CLI_ERR_REMOTE_DENIED;
  // Rounds to whole hertz: 7038600.5 becomes 7038601.
  hz = std::trunc(hz + 0.5);
  if (hz == UConfig.Sdr.NcoFreqHz) return CLI_OK;
  // Stored before the peers are called, so code they run already sees the new frequency.
  UConfig.Sdr.NcoFreqHz = hz;
  if ((deviceClass == -2 || deviceClass == -3) && CLI_Peers.TuneReceiver != nullptr)
    CLI_Peers.TuneReceiver(deviceClass, hz);
  if (CLI_Peers.NoteVfoFrequency != nullptr) CLI_Peers.NoteVfoFrequency(hz);
  return CLI_OK;
}

}  // namespace

int CLI_EvalSdrObject(T_CLI_Context* context, T_CLI_Value* value) {
  const int deviceClass =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  CLI_SkipChar(context, '.');
  if (!CLI_MatchKeyword(context, "freq")) return CLI_ERR_SYNTAX;
  // Restored after success and error alike, since Frequency reports errors by its return value.
  const int32_t units = context->allow_units;
  context->allow_units = 1;
  const int result = Frequency(context, value, deviceClass);
  context->allow_units = units;
  return result;
}
