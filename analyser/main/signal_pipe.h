// SIGTERM, SIGINT and SIGHUP reach the GUI thread through a self-pipe: the handler only writes the
// signal's number, the event loop reads it and calls the action (the main window's close).
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class TSignalPipe {
 public:
  explicit TSignalPipe(std::function<void(int signal)> action);
  ~TSignalPipe();
  TSignalPipe(const TSignalPipe&) = delete;
  TSignalPipe& operator=(const TSignalPipe&) = delete;

 private:
  std::function<void(int)> action_;
  std::unique_ptr<QSocketNotifier> notifier_;
};
