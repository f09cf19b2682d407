// The sound module's kinds of input and output, its request calls and small services. Its state
// is the record of sound_state.h.
#pragma once

#include "analyser/audio/engine/sound_state.h"

// Input kinds.
inline constexpr int SOUND_IN_NONE = 0;
inline constexpr int SOUND_IN_ADC = 1;        // sound card
inline constexpr int SOUND_IN_PLUGIN = 3;     // audio-I/O plug-in library
inline constexpr int SOUND_IN_AD_SERVER = 4;  // audio exchanged through files
inline constexpr int SOUND_IN_AUDIO_FILE = 6;
inline constexpr int SOUND_IN_STREAM = 7;
inline constexpr int SOUND_IN_COM_PORT = 8;
inline constexpr int SOUND_IN_UDP = 9;
inline constexpr int SOUND_IN_TCP = 10;
inline constexpr int SOUND_IN_AUDIO_MESSAGES = 11;
// Output kinds.
inline constexpr int SOUND_OUT_DAC = 2;
inline constexpr int SOUND_OUT_PLUGIN = 3;
inline constexpr int SOUND_OUT_DA_SERVER = 5;
inline constexpr int SOUND_OUT_AUDIO_MESSAGES = 11;

// Request flags: any thread; the audio settings check of the main timer serves them.
void RequestAudioSettingsUpdate();
void RequestAudioDeviceReinit();
void RequestInputStart();

// Zeroes n floats (none of a null block) and returns the end of the block; copies n floats.
float* ClearFloats(float* p, int n);
void CopyFloats(const float* src, float* dst, int n);
