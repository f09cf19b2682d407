// What kind of device an audio input or output name means. Names on Linux: ALSA device names
// ("default", "hw:1,0", "plughw:CARD=x") and device numbers are sound cards, a run-time library
// ends in ".so" (".dll" in files that came from elsewhere), a serial port is "/dev/tty..." or
// "COM" and its number.
#pragma once

inline constexpr int AUDIO_DEVICE_SOUNDCARD = -1;
inline constexpr int AUDIO_DEVICE_SDR_IQ = -2;
inline constexpr int AUDIO_DEVICE_PERSEUS = -3;
inline constexpr int AUDIO_DEVICE_LIBRARY = -4;
inline constexpr int AUDIO_DEVICE_STREAM = -5;
inline constexpr int AUDIO_DEVICE_UDP = -6;
inline constexpr int AUDIO_DEVICE_SERIAL = -7;
inline constexpr int AUDIO_DEVICE_TCP = -8;
inline constexpr int AUDIO_DEVICE_NONE = -9;

// The class of a device name with its driver parameter text (null or empty when there is none).
int CFG_ClassifyAudioDevice(const char* name, const char* parameters);

// The display name of a class code; "unknown(%d)" for other codes, in a buffer of the calling
// thread that its next such call overwrites.
const char* CFG_AudioDeviceTypeName(int code);

// "bmp", "jpg" or "png" for the image types 0, 1 and 2; "___" for any other.
const char* CFG_ImageFileExtension(int type);
