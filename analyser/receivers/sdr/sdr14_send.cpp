// CSDR14Ctrl::SendASCP: one whole message on the current link, under the send lock.
#include <chrono>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

// Writes one message to the socket or the USB link, as tcpMode_ says, with sendLock_ keeping
// messages from different threads apart. Partial writes continue after a 10 ms pause. SendASCP
// returns nothing, so a failure shows only in the state left behind: reconnectRequest_ set for
// TCP, deviceOpen_ cleared for USB.
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

void CSDR14Ctrl::SendASCP(const T_AscpMessage& message) {
  std::lock_guard<std::mutex> guard(sendLock_);
  if (tcpMode_.load()) {
    if (handshake_.load() != 0) SendTcp(message);
  } else if (deviceOpen_.load() && driverLoaded_.load()) {
    SendUsb(message);
  }
}

bool CSDR14Ctrl::SendTcp(const T_AscpMessage& message) {
  int sent = 0;
  while (sent < message.length) {
    const long n = platform::net::send_bytes(tcpSocket_.load(), message.bytes + sent,
                                             static_cast<size_t>(message.length - sent));
    if (n < 0) {
      reconnectRequest_ = true;
      LogBudget(10, ERROR_LEVEL_ERROR, "SDR : TCP-Send failed.");
      return false;
    }
    sent += static_cast<int>(n);
    if (sent < message.length) Sleep(10);
  }
  return true;
}

bool CSDR14Ctrl::SendUsb(const T_AscpMessage& message) {
  int sent = 0;
  int status = 0;
  for (int retries = 0; sent < message.length && status == 0;) {
    int written = 0;
    {
      // The lock covers a single write and is released before the pause, so other users of the
      // link can get in between.
      std::lock_guard<std::mutex> guard(usbLock_);
      status = link_->Write(message.bytes + sent, message.length - sent, &written);
    }
    if (written < 0) {
      LogBudget(10, ERROR_LEVEL_ERROR, "SDR : FTDI-driver claims to have send %ld bytes ?!",
                static_cast<long>(written));
      // A negative count would move sent backwards and repeat bytes already written.
      written = 0;
    }
    sent += written;
    if (status != 0 || sent >= message.length) break;
    Sleep(10);
    // Retries are counted over the whole message, so 100 pauses of 10 ms limit it to about one
    // second of waiting.
    if (++retries >= 100) {
      status = 10;
      LogBudget(10, ERROR_LEVEL_WARNING, "SDR : 'Write' timeout in SendASCP ?!");
    }
  }
  if (status == 0) return true;
  lastStatus_ = status;
  LogBudget(10, ERROR_LEVEL_ERROR, "SDR : FTDI error status %d in SendASCP.", status);
  deviceOpen_ = false;  // the USB worker closes and re-opens the device
  return false;
}
