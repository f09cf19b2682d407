// The system's mixer, started for the input or the output devices: PulseAudio's volume control
// on its page of input or of output devices.
#include "analyser/audio/device/csound.h"
#include "platform/process/program_start.h"

bool ShowAudioInputControl() {
  return platform::process::start_program({"pavucontrol", "--tab=4"});
}

bool ShowAudioOutputControl() {
  return platform::process::start_program({"pavucontrol", "--tab=3"});
}
