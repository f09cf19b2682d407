// The "Audio Device Info" text: what ALSA reports of the configured capture device's hardware
// parameters, the devices the audio object has open, and the program's folders.
#pragma once

#include <string>

// The hardware parameter ranges of a capture PCM; false when it cannot be opened.
struct T_CaptureHwRange {
  std::string card;  // the card's name, "(none)" for a PCM without a card
  unsigned channelsMin = 0, channelsMax = 0;
  unsigned rateMin = 0, rateMax = 0;
};
bool GetCaptureHwRange(const std::string& pcm, T_CaptureHwRange* range);

std::string SpecMain_AudioDeviceInfoText();
