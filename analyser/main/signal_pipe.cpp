/*
 * Turns process signals into calls made from the Qt event loop. The constructor opens the pipe,
 * attaches the notifier and only then installs the handlers; the destructor goes the opposite way,
 * so no handler writes to a closed pipe. The pipe ends are shared by the whole file, as a signal
 * handler gets no object, which allows one TSignalPipe at a time.
 */
#include "analyser/main/signal_pipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

int pipe_ends[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnSignal(int signal) {
  // write() may change errno, which the interrupted code might be about to read.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = write(pipe_ends[1], &number, 1);
  errno = saved;
}

}  // namespace

TSignalPipe::TSignalPipe(std::function<void(int)> action) : action_(std::move(action)) {
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipe_ends[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    unsigned char number;
    // Several signals may be waiting; the non-blocking read fails once the pipe is empty and ends
    // the loop.
    while (read(pipe_ends[0], &number, 1) == 1) {
      if (action_) action_(number);
    }
  });
  struct sigaction handler {};
  handler.sa_handler = OnSignal;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  for (const int signal : kSignals) sigaction(signal, &handler, nullptr);
}

TSignalPipe::~TSignalPipe() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (const int signal : kSignals) sigaction(signal, &standard, nullptr);
  notifier_.reset();
  for (int& end : pipe_ends) {
    if (end >= 0) close(end);
    end = -1;
  }
}
