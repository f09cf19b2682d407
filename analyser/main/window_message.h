// A window message as the main window's procedures see it: number, parameters, and, for a
// message that came through the message layer, its frame and connection.
#pragma once

#include <cstdint>

#include "platform/ipc/endpoint.h"
#include "platform/ipc/frame.h"

struct T_WindowMessage {
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  const platform::ipc::Message* frame = nullptr;  // what the message layer delivered, or null
  platform::ipc::ConnectionId connection = 0;     // its connection; 0 inside the process
  int64_t result = 0;
};

using T_WindowProc = int64_t (*)(T_WindowMessage& message);

// Message numbers of the main window.
inline constexpr uint32_t WM_COPYDATA = platform::ipc::kCopyData;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_POWERBROADCAST = 0x0218;
inline constexpr uint32_t WM_DDE_FIRST = platform::ipc::kDdeInitiate;
inline constexpr uint32_t WM_DDE_LAST = platform::ipc::kDdeExecute;
inline constexpr uint32_t WM_HTTP_SERVER = WM_USER + 125;      // 1149
inline constexpr uint32_t WM_AUDIO_VIA_TCP = WM_USER + 127;    // 1151
inline constexpr uint32_t WM_AUDIO_VIA_TCP_2 = WM_USER + 128;  // 1152
