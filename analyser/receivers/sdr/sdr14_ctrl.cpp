// CSDR14Ctrl: construction, open and close, the workers' life, errors and the message budget.
#include "analyser/receivers/sdr/sdr14_ctrl.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/receivers/sdr/ftdi_link.h"
#include "analyser/settings/receiver_rates.h"

T_Sdr14Module Sdr14Module;

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Accepts the nominal clock plus or minus 2000 Hz. A NaN fails both comparisons, so Open then
// falls back to the nominal value.
bool PlausibleClock(double hz) { return hz >= 66664667.0 && hz <= 66668667.0; }

}  // namespace

std::string SDR14_ErrorKindText(int kind) {
  switch (kind) {
    case SDR14_ERROR_NONE:
      return "not connected";
    case SDR14_ERROR_FIFO_OVERFLOW:
      return "FIFO overflow";
    case SDR14_ERROR_DRIVER:
      return "FTDI driver failed";
    case SDR14_ERROR_PARSER:
      return "ASCP parsing failed";
    default:
      return "Error code " + std::to_string(kind);
  }
}

// The settings store keeps the one rate table (nominal clock / decimation).
int SDR14_DecimationForIndex(int index) {
  // Rounded to the nearest whole number, since the quotient of two doubles can fall just below it
  // and a plain cast would lose one.
  return static_cast<int>(std::lround(SDR14_NOMINAL_CLOCK / SDR14_SampleRateForIndex(index)));
}

std::string SDR14_SystemErrorText(int code) {
  char text[100];
  // Copied into a local buffer because the text of strerror belongs to the library and a later
  // call may overwrite it.
  SafeStrCopy(text, std::strerror(code), sizeof text);
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n')) text[--n] = '\0';
  return text;
}

CSDR14Ctrl::CSDR14Ctrl(T_ByteLinkFactory linkFactory)
    : linkFactory_(linkFactory != nullptr ? linkFactory : FtdiLink_Create) {}

CSDR14Ctrl::~CSDR14Ctrl() {
  // The workers are joined first, since they use the link and the ring that are released below.
  EndThreads();
  running_ = false;
  if (deviceOpen_.exchange(false)) {
    std::lock_guard<std::mutex> guard(usbLock_);
    link_->Close();
  }
  std::lock_guard<std::mutex> guard(ringLock_);
  UTL_free(ring_);
  ring_ = nullptr;
}

bool CSDR14Ctrl::TakeBudget(int limit) {
  int used = budget_.load();
  while (used < limit) {
    // A failed exchange reloads used, so the limit is checked again against the current count and
    // concurrent callers cannot exceed it.
    if (budget_.compare_exchange_weak(used, used + 1)) return true;
  }
  return false;
}

void CSDR14Ctrl::LogBudget(int limit, int level, const char* format, ...) {
  // All callers share one counter: once 10 lines are used, a message with limit 10 is silent while
  // one with limit 20 still gets through.
  if (!TakeBudget(limit)) return;
  char line[400];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // The finished text is passed as an argument, not as the format, so a percent sign in it is not
  // interpreted again. Texts over 399 characters are cut.
  ErrorHistory_AddMessage(level, 0, -1.0, "%s", line);
}

void CSDR14Ctrl::SetFirstError(int kind, int place) {
  // A local variable is needed because a failed exchange writes the current kind into it. Only the
  // caller that finds no error yet records its place and logs; later errors leave the first one
  // standing.
  int none = SDR14_ERROR_NONE;
  if (!firstErrorKind_.compare_exchange_strong(none, kind)) return;
  firstErrorPlace_ = place;
  ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                          "SDRctrl: First error (%s) detected in line %d.",
                          SDR14_ErrorKindText(kind).c_str(), place);
}

// Reports one cause, in a fixed order: the stored text, the last system error, parser errors, lost
// frames, then the first error. An empty string means none of these is set.
std::string CSDR14Ctrl::GetErrorText() const {
  {
    // The cast lets a const method take the lock; the text is copied out while it is held.
    std::lock_guard<std::mutex> guard(const_cast<std::mutex&>(hostLock_));
    if (!errorText_.empty()) return errorText_;
  }
  char text[120];
  if (lastSystemError_.load() != 0) return SDR14_SystemErrorText(lastSystemError_.load());
  if (parserErrors_.load() > 0) {
    std::snprintf(text, sizeof text, "%d parser errors encountered", parserErrors_.load());
    return text;
  }
  if (lostFrames_.load() > 0) {
    std::snprintf(text, sizeof text, "possibly lost %d frames", lostFrames_.load());
    return text;
  }
  if (firstErrorKind_.load() != SDR14_ERROR_NONE) {
    std::snprintf(text, sizeof text, "%s in line %d",
                  SDR14_ErrorKindText(firstErrorKind_.load()).c_str(), firstErrorPlace_.load());
    return text;
  }
  return "";
}

std::string CSDR14Ctrl::TargetName() const {
  std::lock_guard<std::mutex> guard(const_cast<std::mutex&>(hostLock_));
  return targetName_;
}

bool CSDR14Ctrl::IsConnected() const {
  // On TCP any handshake state other than 0 counts as connected; on USB it is the open device.
  return tcpMode_.load() ? handshake_.load() != 0 : deviceOpen_.load();
}

bool CSDR14Ctrl::LoadDriver() {
  // The link object is made once and kept, also across Close, so a later Open on USB skips the
  // factory.
  if (driverLoaded_.load()) return true;
  if (link_ == nullptr) link_ = linkFactory_();
  if (link_ == nullptr) {
    SetFirstError(SDR14_ERROR_DRIVER, __LINE__);
    LogBudget(20, ERROR_LEVEL_ERROR, "SDR (line %d): Couldn't load the FTDI driver dll.", __LINE__);
    return false;
  }
  driverLoaded_ = true;
  return true;
}

bool CSDR14Ctrl::Open(int kind, const char* host, double clock) {
  tcpMode_ = false;
  {
    std::lock_guard<std::mutex> guard(hostLock_);
    SafeStrCopy(host_, host != nullptr ? host : "", sizeof host_);
  }
  if (kind > 1) {
    if (kind != 2) return false;
    tcpMode_ = host != nullptr && host[0] != '\0';
  }
  // Allocated once, before any worker starts, and kept for later openings.
  if (fifo_ == nullptr) fifo_ = std::make_unique<uint8_t[]>(SDR14_FIFO_SIZE);
  clock_ = PlausibleClock(clock) ? clock : SDR14_NOMINAL_CLOCK;
  const char* success = "SDR : Successfully opened driver and launched worker threads.";
  // Workers that are already running are kept; a second set is not started.
  if (runFlag_.load()) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "%s", success);
    return true;
  }
  // Joins threads left from an earlier run, because assigning to a std::thread that is still
  // joinable ends the program.
  EndThreads();
  if (!tcpMode_.load() && !LoadDriver()) {
    {
      std::lock_guard<std::mutex> guard(hostLock_);
      errorText_ = "Couldn't load FTDI driver";
    }
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "SDR : %s !", "Couldn't load FTDI driver");
    return false;
  }
  // Reset before the launch, so that an answer recorded by the new workers is not wiped.
  deviceInfoReceived_ = false;
  deviceInfoTimedOut_ = false;
  if (!LaunchWorkers()) return false;
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "%s", success);
  return true;
}

// Starts one worker; a thread that cannot be made sets the error text and gives false.
bool CSDR14Ctrl::LaunchWorker(std::thread* thread, void (CSDR14Ctrl::*worker)(), const char* text,
                              bool logged) {
  try {
    *thread = std::thread(worker, this);
    return true;
  } catch (const std::system_error&) {
    {
      // The lock ends with this block, before EndThreads joins, so no join can wait for a worker
      // that is itself waiting for this lock.
      std::lock_guard<std::mutex> guard(hostLock_);
      errorText_ = text;
    }
    if (logged) ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "SDR : %s !", text);
    // Also stops the workers launched before this one and clears runFlag_, so the next Open does
    // not take a half-started set for a running one.
    EndThreads();
    return false;
  }
}

bool CSDR14Ctrl::LaunchWorkers() {
  // Set before the first launch, so that no new worker finds the flag still cleared by EndThreads.
  runFlag_ = true;
  if (tcpMode_.load()) {
    // If the UDP worker fails, the || skips the TCP launch; otherwise a thread would start after
    // EndThreads has already done its joins.
    if (!LaunchWorker(&udpThread_, &CSDR14Ctrl::UdpWorker, "Couldn't launch the UDP worker thread",
                      true) ||
        !LaunchWorker(&linkThread_, &CSDR14Ctrl::TcpWorker, "Couldn't launch the TCP worker thread",
                      true))
      return false;
  } else {
    if (!LaunchWorker(&linkThread_, &CSDR14Ctrl::UsbWorker, "Couldn't launch the USB worker thread",
                      true))
      return false;
    Sleep(10);
  }
  return LaunchWorker(&fifoThread_, &CSDR14Ctrl::FifoWorker,
                      "Couldn't launch the FIFO worker thread", false);
}

// Clears the flag first, then wakes the FIFO worker so that it can notice, then joins. Threads
// never started are skipped, so repeated calls do no harm. It must not run in one of the workers,
// as a thread cannot join itself.
void CSDR14Ctrl::EndThreads() {
  runFlag_ = false;
  SignalFifo();
  for (std::thread* t : {&linkThread_, &udpThread_, &fifoThread_}) {
    if (t->joinable()) t->join();
  }
}

void CSDR14Ctrl::Close() {
  // The stop command goes out while the workers still run, since the wait depends on running_
  // being updated in the background.
  StopAndWait();
  EndThreads();
  // Set by hand after the join: if the wait ran out, no worker is left to clear it.
  running_ = false;
  if (deviceOpen_.load() && driverLoaded_.load()) {
    deviceOpen_ = false;
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                            "SDR : Closing down and unloading driver ...");
    // The device is closed only after the workers have ended, and under the lock that guards calls
    // on the link.
    std::lock_guard<std::mutex> guard(usbLock_);
    link_->Close();
  }
  Sleep(50);
}
