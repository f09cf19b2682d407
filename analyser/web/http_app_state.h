// The state of the analyser's web pages: the image slots of the screen image page and the count
// of main timer ticks for the web receiver's supervision.
#pragma once

#include <cstdint>

inline constexpr int HTTPAPP_IMAGE_SLOTS = 10;

struct T_HttpAppState {
  int imageReaders = 0;       // connections reading the current slot's image
  int imageSlot = 0;          // 0 .. 9
  int64_t lastCaptureMs = 0;  // UTC milliseconds of the last capture; 0: none yet
  int mainTimerTicks = 0;     // 0 .. 31
};

extern T_HttpAppState HttpApp_State;
