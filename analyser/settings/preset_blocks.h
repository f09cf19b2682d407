// The preset blocks that CFG_SetDefaultSettings runs between the head and the tail every preset
// shares, and what they have in common.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "analyser/common/safe_string.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/circuit_settings.h"
#include "analyser/settings/spectrum_settings.h"

// Preset 0: every user default, into a zero-filled user record that has had the head. It writes
// that record only, so defaults made aside in a scratch record change nothing else.
struct T_UserConfig;
void CFG_SetUserDefaults(T_UserConfig& u);
// The rest of preset 0: the defaults that live outside the user record (the message-box and
// error-window options of the machine part, the ADC calibration, the digital-mode channels).
void CFG_SetModuleDefaults();

// The block of quick preset 1..21 for an input device of class inputClass; nothing for the
// presets that have none (5, 6, 9 and numbers above 21).
void CFG_RunQuickPreset(unsigned preset, double x, double y, int inputClass);

// The input devices that deliver complex I/Q samples: a plug-in library, a Perseus or an SDR-IQ.
inline bool CFG_IsComplexInputDevice(int inputClass) {
  return inputClass == AUDIO_DEVICE_LIBRARY || inputClass == AUDIO_DEVICE_PERSEUS ||
         inputClass == AUDIO_DEVICE_SDR_IQ;
}

// The built-in filter records C (the bat converter) and D (the narrow CW filter), loaded whole
// into both FFT filters; the built-in black-box record goes into the third black box.
extern const T_FftFilterConfig CFG_FilterRecordC;
extern const T_FftFilterConfig CFG_FilterRecordD;
void CFG_LoadFilterRecord(const T_FftFilterConfig& record);
void CFG_LoadBlackboxRecord();

// The tap codes feeding analyser channels 1 and 2 (in-phase, quadrature); channels 3 and 4 stay.
void CFG_ConnectSpectrumInputs(T_FftConfig& fft, int channel1, int channel1Q, int channel2,
                               int channel2Q);

// Frequency marker n (0-based): its name, the procedure run when it moves and the function that
// gives its position.
void CFG_SetPresetMarker(int n, const char* name, const char* setProc, const char* getFunc);

// The palette file of a display part of the settings, named the way a save writes it (relative to
// the data-files folder while their "UseRelativePaths" is set), so that the settings read back
// from a file are these.
void CFG_SetPaletteFile(const T_UserConfig& settings, T_SpectrumChannelDisplay& display,
                        const char* paletteName);

// A settings record copied byte for byte, padding included: the checksums of the settings are
// taken over every byte, and an assignment may leave the padding of the copy as it was.
template <typename T>
void CFG_CopyRecord(T& destination, const T& source) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(&destination, &source, sizeof(T));
}

// A text default into a fixed text field, cut to the field.
template <size_t N>
void CFG_SetText(char (&field)[N], const char* text) {
  SafeStrCopy(field, text, static_cast<int>(N));
}
