// Socket notifications over QSocketNotifier, re-armed the way async_select.h describes.
#include "platform/net/async_select.h"

#include <sys/socket.h>

#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/net/async_select_hooks.h"
#include "platform/net/message_window.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace platform::net {

namespace {

// Decides which notifiers run and what their signals mean: readable is a waiting connection when
// listening, but data or the end when connected. In closed and unconnected both notifiers are off.
enum class Phase { unconnected, connecting, connected, listening, closed };

// The notifier callbacks hold the address of the watch, which stays the same when its unique_ptr
// moves into the map.
struct Watch {
  int socket = kInvalidSocket;
  MessageWindow* window = nullptr;
  unsigned message = 0;
  unsigned events = 0;
  Phase phase = Phase::unconnected;
  bool read_armed = true;    // the next read (accept, close) readiness is to be reported
  bool write_armed = false;  // a kEventWrite is due once the socket can send
  uint64_t serial = 0;       // tells a watch from a later one of the same socket
  QSocketNotifier* reader = nullptr;
  QSocketNotifier* writer = nullptr;
  int dispatching = 0;  // notifier callbacks of this watch that are running
};

// The watches by socket. Only the window's thread changes them; the mutex keeps socket calls of
// worker threads (which look up their own, unwatched sockets) from racing with it.
std::mutex watches_mutex;
std::map<int, std::unique_ptr<Watch>> watches;
// The size of the map, changed with it under the mutex. It lets socket calls return without
// locking while nothing is watched.
std::atomic<int> watch_count{0};
uint64_t next_serial = 1;

// The caller holds watches_mutex; the pointer is good until remove_watch runs for the socket.
Watch* find_watch(int socket) {
  auto found = watches.find(socket);
  return found == watches.end() ? nullptr : found->second.get();
}

// The notifiers belong to the thread that called async_select, and Qt allows them to be switched
// only from there.
bool owned_by_this_thread(const Watch& watch) {
  return watch.reader != nullptr && watch.reader->thread() == QThread::currentThread();
}

// Derives both notifiers from the state, so it has to follow each change of phase or of an armed
// flag, under the mutex. For example, a connected watch for kEventRead with read_armed false has
// its reader off until the next receive call.
void update_notifiers(Watch& watch) {
  const bool open = watch.phase == Phase::connected || watch.phase == Phase::listening;
  const unsigned read_events =
      watch.phase == Phase::listening ? kEventAccept : kEventRead | kEventClose;
  watch.reader->setEnabled(open && (watch.events & read_events) != 0 && watch.read_armed);
  // The end of a connection attempt shows as writability, so the writer runs while connecting
  // whatever events were asked for; deliver drops what the window does not want.
  const bool write_due =
      watch.phase == Phase::connecting ||
      (watch.phase == Phase::connected && watch.write_armed && (watch.events & kEventWrite) != 0);
  watch.writer->setEnabled(write_due);
}

void set_read_armed(Watch& watch, bool armed) {
  watch.read_armed = armed;
  update_notifiers(watch);
}

// Inside a callback the notifier is still sending its signal, and deleting it would pull the
// running code's object away; deleteLater waits for the event loop.
void destroy_notifier(QSocketNotifier* notifier, bool in_callback) {
  notifier->setEnabled(false);
  if (in_callback) {
    notifier->deleteLater();
  } else {
    delete notifier;
  }
}

void remove_watch(int socket) {
  auto found = watches.find(socket);
  if (found == watches.end()) return;
  Watch& watch = *found->second;
  // Both notifiers go before the erase, which destroys the watch that names them.
  destroy_notifier(watch.reader, watch.dispatching > 0);
  destroy_notifier(watch.writer, watch.dispatching > 0);
  watches.erase(found);
  watch_count.fetch_sub(1);
}

// Calls the window for the watch; gives false when the handler ended the watch (closed the
// socket, or watches it anew), so the caller must not touch it any more.
bool deliver(Watch* watch, unsigned event, int error) {
  // Copied first, because the handler may close the socket and so destroy the watch while send is
  // running.
  const int socket = watch->socket;
  const uint64_t serial = watch->serial;
  MessageWindow* window = watch->window;
  const unsigned message = watch->message;
  if ((watch->events & event) == 0) return true;
  ++watch->dispatching;
  // Sent without the mutex: the handler's own socket calls come back through the note functions,
  // which lock it, and a std::mutex cannot be locked twice by one thread.
  window->send(message, static_cast<uintptr_t>(socket), make_event_word(event, error));
  std::lock_guard lock(watches_mutex);
  Watch* now = find_watch(socket);
  // Finding the socket is not enough: if the handler ended watch 7 and watched the same socket
  // anew, the map now holds watch 8.
  if (now == nullptr || now->serial != serial) return false;
  --watch->dispatching;
  return true;
}

void on_readable(Watch* watch) {
  {
    std::lock_guard lock(watches_mutex);
    // The notifier would fire again and again while data waits, so it is switched off until the
    // program receives or accepts. This must precede deliver: done afterwards, it would undo the
    // re-arming by the handler's own call.
    set_read_armed(*watch, false);
  }
  if (watch->phase == Phase::listening) {
    deliver(watch, kEventAccept, 0);
    return;
  }
  char byte;
  // Peeking leaves the byte for the handler's receive and tells data (above 0) from the peer's
  // orderly end (0) and an error.
  const long peeked = peek_bytes(watch->socket, &byte, 1);
  if (peeked > 0) {
    deliver(watch, kEventRead, 0);
  } else if (peeked == 0 || last_error() != kErrorWouldBlock) {
    const int error = peeked == 0 ? 0 : last_error();
    {
      std::lock_guard lock(watches_mutex);
      // Set before the window is told, so that the close is reported once: a later receive call
      // re-arms only a connected watch.
      watch->phase = Phase::closed;
      update_notifiers(*watch);
    }
    deliver(watch, kEventClose, error);
  } else {
    std::lock_guard lock(watches_mutex);
    set_read_armed(*watch, true);  // nothing after all: wait on
  }
}

void on_writable(Watch* watch) {
  if (watch->phase == Phase::connecting) {
    // The outcome of the connection attempt: 0 means connected, anything else goes to the window
    // with kEventConnect.
    const int error = pending_error(watch->socket);
    {
      std::lock_guard lock(watches_mutex);
      watch->phase = error == 0 ? Phase::connected : Phase::closed;
      // The first kEventWrite is delivered directly below, so none is left due; a send that blocks
      // in the connect handler makes one due again.
      watch->write_armed = false;
      watch->read_armed = error == 0;
      update_notifiers(*watch);
    }
    // deliver stands first in the condition so that the failure is reported too. After false the
    // watch may be gone, so nothing more is sent.
    if (!deliver(watch, kEventConnect, error) || error != 0) return;
    deliver(watch, kEventWrite, 0);
    return;
  }
  {
    std::lock_guard lock(watches_mutex);
    // Cleared before the delivery, so that a send that blocks inside the handler can arm the next
    // kEventWrite.
    watch->write_armed = false;
    update_notifiers(*watch);
  }
  deliver(watch, kEventWrite, 0);
}

// Finds the state of a socket that was set up before it was watched: the system says whether it
// listens, and having a peer address means connected.
Phase phase_of(int socket) {
  int listening = 0;
  socklen_t length = sizeof listening;
  if (getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening) {
    return Phase::listening;
  }
  return peer_address(socket, nullptr, nullptr) ? Phase::connected : Phase::unconnected;
}

// Runs `change` on the socket's watch when it has one and belongs to the calling thread.
template <typename Change>
void with_watch(int socket, Change change) {
  if (watch_count.load() == 0) return;
  std::lock_guard lock(watches_mutex);
  Watch* watch = find_watch(socket);
  if (watch != nullptr && owned_by_this_thread(*watch)) change(*watch);
}

}  // namespace

// Replaces the socket's watch, if any; without a window or events it only ends it. The socket
// stays non-blocking afterwards.
bool async_select(int socket, MessageWindow* window, unsigned message, unsigned events) {
  {
    // Locked in a block of its own, because the mutex is taken again further down.
    std::lock_guard lock(watches_mutex);
    remove_watch(socket);
  }
  if (window == nullptr || events == 0) return true;
  if (!set_non_blocking(socket, true)) return false;
  auto watch = std::make_unique<Watch>();
  Watch* raw = watch.get();
  raw->socket = socket;
  raw->window = window;
  raw->message = message;
  raw->events = events;
  raw->phase = phase_of(socket);
  // A socket already connected gets a first kEventWrite as soon as it can send, without a blocked
  // send before it.
  raw->write_armed = raw->phase == Phase::connected;
  raw->reader = new QSocketNotifier(socket, QSocketNotifier::Read);
  raw->writer = new QSocketNotifier(socket, QSocketNotifier::Write);
  QObject::connect(raw->reader, &QSocketNotifier::activated, raw->reader,
                   [raw] { on_readable(raw); });
  QObject::connect(raw->writer, &QSocketNotifier::activated, raw->writer,
                   [raw] { on_writable(raw); });
  std::lock_guard lock(watches_mutex);
  raw->serial = next_serial++;
  // New notifiers start enabled; this sets them to what the phase and events call for.
  update_notifiers(*raw);
  watches[socket] = std::move(watch);
  watch_count.fetch_add(1);
  return true;
}

namespace detail {

// Each receive call allows one more kEventRead, so data left unread is reported again.
void note_receive_called(int socket) {
  with_watch(socket, [](Watch& watch) {
    if (watch.phase == Phase::connected) set_read_armed(watch, true);
  });
}

void note_accept_called(int listener) {
  with_watch(listener, [](Watch& watch) { set_read_armed(watch, true); });
}

void note_send_blocked(int socket) {
  with_watch(socket, [](Watch& watch) {
    watch.write_armed = true;
    update_notifiers(watch);
  });
}

// While connecting both flags are off, as the phase alone keeps the writer running; on_writable
// sets them once the outcome is known.
void note_connect_started(int socket, bool connected_at_once) {
  with_watch(socket, [connected_at_once](Watch& watch) {
    watch.phase = connected_at_once ? Phase::connected : Phase::connecting;
    watch.write_armed = connected_at_once;
    watch.read_armed = connected_at_once;
    update_notifiers(watch);
  });
}

void forget_socket(int socket) {
  if (watch_count.load() == 0) return;
  std::lock_guard lock(watches_mutex);
  remove_watch(socket);
}

void forget_window(const MessageWindow* window) {
  std::lock_guard lock(watches_mutex);
  for (auto it = watches.begin(); it != watches.end();) {
    // Taken before the removal, which invalidates the iterator of the erased watch.
    auto next = std::next(it);
    if (it->second->window == window) remove_watch(it->first);
    it = next;
  }
}

}  // namespace detail
}  // namespace platform::net
