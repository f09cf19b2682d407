// Choosing the kind of input and output from the configured device names and options, and
// re-opening a stalled input stream.
#pragma once

#include <cstdint>

// The input kind and output kind (SOUND_IN_..., SOUND_OUT_...) from the device names and the
// audio-exchange options; asks for a device re-open when a device that should run does not
// (or one that should not still does), then refreshes the processing rate.
void SelectInputSource(uint8_t selectInput, uint8_t selectOutput);
// The SDR-IQ or Perseus receiver when one is the input device, else CSound's input: open and
// running.
bool IsInputDeviceOpen();
// Called by the sound thread when a stream input stalls: closes the stream and opens it again
// with its name and parameter, when the reconnect option (WEB_STREAMS Options bit 12) is on.
void ReopenInputStream();
// Chooses the input and output afresh from the configured device names and the start settings
// (SOUND_THREAD StartSoundInput, StartSoundOutput), as after a change of the device or its rate.
void SOUND_ResetInputSelection();
