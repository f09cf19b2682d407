// What the web receiver asks of the main analyser's display: its centre frequency, span, bin
// count and line rate, the demodulator passband for the radio's mode, the VFO frequency, the
// amplitude limits and the station position. The newest spectrum is the newest one of the
// spectrum buffer. GUI thread.
#pragma once

#include <cstdint>

inline constexpr int32_t WEB_PARAM_NO_VALUE = static_cast<int32_t>(0x80000001);

// The radio's demodulator as the rig control knows it: mode code in the low 4 bits (1 CW, 2 and
// 3 the sidebands), the sideband bit 4, the passband width and the CW pitch (Hz; 0 or
// WEB_PARAM_NO_VALUE when unknown).
struct T_RadioDemodState {
  int mode;
  int passbandWidth;
  int cwPitch;
};

long GetDisplayCenterFreqHz(int client);
long GetDisplaySpanHz(int client);
int GetDisplayBinCount(int client);
int GetWaterfallLinesPerSecond(int client);
// The web receiver's mode code (1 ssb, 4 usb, 5 lsb, 6 cw), the passband edges and the beat
// frequency (CW only).
void GetDemodPassband(const T_RadioDemodState& radio, int* mode, int* low, int* high, int* beat);
long GetVfoFreqHz(int client);
// 21: AmplMin of channel 0, 22: its AmplMax (truncated); other numbers WEB_PARAM_NO_VALUE.
int32_t GetDisplayAmplLimit(int number);
int GetGeoPositionDeg(double* latitude, double* longitude);
