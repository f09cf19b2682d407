// Device numbers of both directions and their ALSA names.
//
// Device number 0 (and the wave mapper's -1, all bits set) is ALSA's "default" PCM; numbers from 1
// on are the hardware devices of that direction in card and device order, opened through the
// "plug" layer ("plughw:CARD=<id>,DEV=<n>") so that any rate, width and channel count can be
// asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class TPcmDirection { Capture, Playback };

struct TPcmDevice {
  std::string PcmName;      // what snd_pcm_open is given
  std::string Description;  // for people: card and device name
};

// Device 0 first, then every hardware device of the direction; the index is the device number.
std::vector<TPcmDevice> PcmDevices(TPcmDirection Direction);

// The ALSA name of a device number, or nothing (with the reason in Error) when there is no such
// device.
std::optional<std::string> PcmDeviceName(TPcmDirection Direction, uint32_t DeviceNumber,
                                         std::string& Error);

// ALSA prints its own diagnostics to stderr; our callers report failures themselves.
void SilenceAlsaDiagnostics();

}  // namespace platform
