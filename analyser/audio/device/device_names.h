// What kind of device a configured audio device name means to the device layer, and which wave
// device number a sound-card name stands for. Linux names: a run-time library ends in ".so" (or
// ".dll" in files that came from elsewhere), a serial port is "COM<n>" or "/dev/tty...", a sound
// card is a device number and/or the card's description as platform/audio lists it (its ALSA PCM
// name is accepted too).
#pragma once

#include <string>
#include <vector>

#include "analyser/audio/device/sound_device_state.h"
#include "pcm_devices.h"

// Device kinds; a value of -1 or more is a wave device number (-1: the default device).
inline constexpr int SOUND_KIND_DEFAULT = -1;
inline constexpr int SOUND_KIND_SDR_IQ = -2;   // SDR-IQ / SDR-14 receiver
inline constexpr int SOUND_KIND_PERSEUS = -3;  // Perseus receiver
inline constexpr int SOUND_KIND_PLUGIN = -4;   // audio-I/O or ExtIO library
inline constexpr int SOUND_KIND_ASIO = -5;     // "A: " and a driver (a JACK server here)
inline constexpr int SOUND_KIND_COM = -6;      // serial port
inline constexpr int SOUND_KIND_UDP = -7;
inline constexpr int SOUND_KIND_TCP = -8;
inline constexpr int SOUND_KIND_NET_STREAM = -9;  // a stream that the stream client reads

// Non-zero: the next device-number lookup writes each of its steps to the debug run log; the
// lookup clears it. Both opens set it.
inline int& SOUND_VerboseDeviceLookup = SOUND_DeviceModule.verboseDeviceLookup;

// The kind of a name and the rest of the name behind a prefix that names the kind ("A: ", or a
// leading device number and the blanks after it); for other names the name itself.
const char* CSound_ClassifyDeviceName(const char* name, int* kind);

// The wave input device a name stands for: a special kind as above, a device number, or -1 (the
// default device) when nothing matches.
int InputDeviceNameToDeviceID(const char* name);
int OutputDeviceNameToDeviceID(const char* name);

// One wave device as the lookups see it.
struct T_WaveDeviceName {
  std::string name;     // what the user sees and the configuration stores
  std::string altName;  // a second name that counts as the same (the ALSA PCM name); may be empty
};

// The wave devices of a direction as the lookups and the device lists of the configuration
// dialog see them; the index is the device number. Nothing is opened to list them.
std::vector<T_WaveDeviceName> WaveDevices(platform::TPcmDirection direction);

// The lookups over a given list of devices (the index is the device number): the matching rules
// of InputDeviceNameToDeviceID and OutputDeviceNameToDeviceID without the enumeration.
int SoundDevice_MatchInputName(const char* name, const std::vector<T_WaveDeviceName>& devices);
int SoundDevice_MatchOutputName(const char* name, const std::vector<T_WaveDeviceName>& devices);
