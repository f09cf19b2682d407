// Window messages over a QObject of the window's thread: posted messages are queued calls, timers
// are QTimers.
#include "platform/net/message_window.h"

#include <QObject>
#include <QTimer>
#include <map>

#include "platform/net/async_select_hooks.h"

namespace platform::net {

// Runs a window's handler by three routes: send() calls it directly, post() queues a call to the
// receiver's thread, and each timer's timeout passes kTimerMessage. The QObject is the context of
// the queued calls and timer connections. Qt drops both when it is destroyed, so the raw pointer
// they capture is not used afterwards.
class MessageWindow::Receiver : public QObject {
 public:
  explicit Receiver(Handler handler) : handler(std::move(handler)) {}
  Handler handler;
  std::map<unsigned, std::unique_ptr<QTimer>> timers;
};

MessageWindow::MessageWindow(Handler handler)
    : receiver_(std::make_unique<Receiver>(std::move(handler))) {}

// The body runs before receiver_ is destroyed, so notifications end while the handler still
// exists.
MessageWindow::~MessageWindow() { detail::forget_window(this); }

void MessageWindow::send(unsigned message, uintptr_t first, intptr_t second) {
  if (receiver_->handler) receiver_->handler(message, first, second);
}

void MessageWindow::post(unsigned message, uintptr_t first, intptr_t second) {
  Receiver* receiver = receiver_.get();
  QMetaObject::invokeMethod(
      receiver,
      [receiver, message, first, second] {
        if (receiver->handler) receiver->handler(message, first, second);
      },
      Qt::QueuedConnection);
}

void MessageWindow::set_timer(unsigned id, int interval_ms) {
  // A new id gets an empty entry. A known one keeps its timer, so the timeout is connected once
  // and a tick gives one message.
  std::unique_ptr<QTimer>& timer = receiver_->timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    Receiver* receiver = receiver_.get();
    QObject::connect(timer.get(), &QTimer::timeout, receiver, [receiver, id] {
      if (receiver->handler) receiver->handler(kTimerMessage, id, 0);
    });
  }
  timer->start(interval_ms);
}

void MessageWindow::kill_timer(unsigned id) {
  auto found = receiver_->timers.find(id);
  // The stopped timer stays in the map for set_timer() to restart.
  if (found != receiver_->timers.end()) found->second->stop();
}

bool MessageWindow::timer_active(unsigned id) const {
  auto found = receiver_->timers.find(id);
  return found != receiver_->timers.end() && found->second->isActive();
}

}  // namespace platform::net
