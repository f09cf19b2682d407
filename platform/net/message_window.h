// A receiver of window messages on the GUI thread, in place of a hidden window: the socket
// layer and the HTTP server deliver their notifications to one as (message, first parameter,
// second parameter), posted messages arrive later from the event loop of the thread that made
// it, and its timers arrive as kTimerMessage with the timer's id as first parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::net {

inline constexpr unsigned kTimerMessage = 0x0113;
inline constexpr unsigned kUserMessage = 0x0400;  // the first message number of the program's own

class MessageWindow {
 public:
  using Handler = std::function<void(unsigned message, uintptr_t first, intptr_t second)>;

  // Lives in the calling thread, which must run a Qt event loop (the GUI thread).
  explicit MessageWindow(Handler handler);
  // Ends the notifications of every socket that reports to this window (async_select.h).
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Calls the handler now (in the window's thread).
  void send(unsigned message, uintptr_t first, intptr_t second);
  // Calls the handler from the window's event loop after everything queued before; callable from
  // any thread. A message posted to a window that is destroyed before it runs is dropped.
  void post(unsigned message, uintptr_t first, intptr_t second);

  // Starts (or restarts) timer `id`, repeating every `interval_ms`; kill_timer stops it.
  void set_timer(unsigned id, int interval_ms);
  void kill_timer(unsigned id);
  bool timer_active(unsigned id) const;

 private:
  class Receiver;
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace platform::net
