// CSDR14Ctrl: the USB worker. It opens the receiver's FTDI chip by its description (and opens it
// again every second while that fails or after the link failed), moves what the chip received
// into the byte FIFO and asks the receiver to stream again when a re-opened link finds
// acquisition requested.
#include <algorithm>
#include <chrono>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sleeps in short steps so that a worker asked to end does not keep its caller waiting.
void SleepWhile(const std::atomic<bool>& run, int ms) {
  for (int t = 0; t < ms && run.load(); t += 50) Sleep(std::min(50, ms - t));
}

}  // namespace

// Asks for the same items in the same order as the TCP handshake, but sends all five at once
// without waiting for replies.
void CSDR14Ctrl::SendStartupRequests() {
  SendASCP(Ascp_RequestVersion(1));
  SendASCP(Ascp_RequestVersion(0));
  SendASCP(Ascp_RequestItem(ASCP_TARGET_NAME));
  SendASCP(Ascp_RequestItem(ASCP_SERIAL_NUMBER));
  SendASCP(Ascp_RequestItem(ASCP_INTERFACE_VERSION));
}

// Tries the two descriptions in turn and sets deviceKind_, 1 being the SDR-IQ that the settings
// code tests for. It then resets the chip, stops a stream still running, discards what is queued
// and sends the start-up requests. False means that neither chip opened; the worker then tries
// again.
bool CSDR14Ctrl::OpenUsbDevice() {
  {
    std::lock_guard<std::mutex> guard(usbLock_);
    // Drops a handle left from an earlier link before the chip is opened again.
    link_->Close();
    if (link_->Open("SDR-14") == 0) {
      deviceKind_ = 0;
    } else if (link_->Open("SDR-IQ") == 0) {
      deviceKind_ = 1;
      link_->SetLatencyTimer(100);
      // CheckEepromClock writes the clock word back only when this read succeeded.
      eepromRead_ = link_->ReadUserArea(eeprom_) == 0;
    } else {
      return false;
    }
  }
  // Counts successful openings, so the first one finds 0 and does not ask for a resume.
  const bool reopened = linkOpens_.fetch_add(1) > 0;
  deviceOpen_ = true;
  loadedPreset_ = -1;
  RequestFifoFlush();
  {
    std::lock_guard<std::mutex> guard(usbLock_);
    link_->Reset();
    Sleep(10);
    link_->Purge();
    Sleep(10);
    link_->SetTimeouts(1500, 1500);
    Sleep(10);
    link_->SetTransferSizes(8192, 8192);
  }
  StopIfRunning();
  uint8_t discard[4096];
  // Reads off what the chip still holds from before the stop, at most 4096 bytes a time, so that
  // old bytes do not mix with the new replies. An empty queue or an error status ends the loop.
  for (int queued = 1; queued > 0;) {
    std::lock_guard<std::mutex> guard(usbLock_);
    int got = 0;
    if (link_->QueueStatus(&queued) != 0 || queued <= 0) break;
    link_->Read(discard, std::min(queued, 4096), &got);
    Sleep(10);
  }
  running_ = false;
  if (reopened) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR : USB link re-opened .");
    resumePending_ = true;  // the FIFO worker resumes once the receiver answered
  }
  Sleep(10);
  SendStartupRequests();
  RequestFifoFlush();
  return true;
}

void CSDR14Ctrl::CloseUsbDevice(const char* why) {
  ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "SDR : USB link lost (%s) .", why);
  // With this flag cleared, the worker's next round goes to OpenUsbDevice.
  deviceOpen_ = false;
  std::lock_guard<std::mutex> guard(usbLock_);
  link_->Close();
}

// Handles one round of the open device: looks for queued bytes, waits once if there are none, then
// empties the queue into the FIFO. waitMs belongs to the worker and carries the patience from
// round to round: 500 after data, 1000 after one quiet wait.
void CSDR14Ctrl::ServeUsbDevice(int* waitMs) {
  uint8_t buffer[4096];
  int queued = 0;
  int status;
  {
    std::lock_guard<std::mutex> guard(usbLock_);
    status = link_->QueueStatus(&queued);
  }
  if (status == 0 && queued == 0) {
    link_->WaitForData(*waitMs);  // beside a send of another thread
    std::lock_guard<std::mutex> guard(usbLock_);
    status = link_->QueueStatus(&queued);
  }
  if (status != 0) {
    lastStatus_ = status;
    LogBudget(10, ERROR_LEVEL_ERROR, "SDR : FTDI driver reports error status %d.", status);
    *waitMs = 500;
    CloseUsbDevice("error status");
    return;
  }
  if (queued == 0) {
    // The first quiet wait after data just lengthens the next one. If that stays empty too, about
    // 1.5 s in all, the receiver counts as silent and is asked to run again if acquisition was
    // requested.
    if (*waitMs == 500) {
      *waitMs = 1000;
      return;
    }
    LogBudget(10, ERROR_LEVEL_WARNING, "SDR : RX message timeout in line %d .", __LINE__);
    RequestFifoFlush();
    if (acquisitionRequested_.load()) SendASCP(Ascp_ReceiverRun(mode_.load(), capture_.load()));
    return;
  }
  // Takes the queue in pieces of up to 4096 bytes: 10000 queued bytes are read as 4096, 4096 and
  // 1808. The lock is released between pieces, so other threads can use the link.
  while (queued > 0) {
    int got = 0;
    {
      std::lock_guard<std::mutex> guard(usbLock_);
      status = link_->Read(buffer, std::min(queued, 4096), &got);
    }
    if (status != 0) {
      lastStatus_ = status;
      LogBudget(10, ERROR_LEVEL_ERROR, "SDR : FTDI-READ failed, status %d.", status);
      SetFirstError(SDR14_ERROR_DRIVER, __LINE__);
      StopIfRunning();
      *waitMs = 1000;
      CloseUsbDevice("read failed");
      return;
    }
    if (!FifoPut(buffer, got)) FifoOverflow(__LINE__);
    *waitMs = 500;
    queued = got >= queued ? 0 : queued - got;
  }
}

void CSDR14Ctrl::UsbWorker() {
  T_Sdr14Module& module = Sdr14Module;
  module.usbLine = __LINE__;
  SleepWhile(runFlag_, 500);
  LoadDriver();
  RequestFifoFlush();
  Sleep(100);
  // Start and end messages share this counter, so restarting the worker often does not fill the
  // error history.
  if (module.threadTexts.fetch_add(1) < 10)
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR : USB thread function started.");
  int waitMs = 1000;
  while (!tcpMode_.load() && runFlag_.load()) {
    module.usbLine = __LINE__;
    if (!deviceOpen_.load()) {
      // Without a loaded driver no opening is tried; the failure branch repeats about once a
      // second until the worker is asked to end.
      if (!driverLoaded_.load() || !OpenUsbDevice()) {
        LogBudget(10, ERROR_LEVEL_ERROR, "SDR : Couldn't open the USB port to the SDR.");
        SetFirstError(SDR14_ERROR_DRIVER, __LINE__);
        running_ = false;
        SleepWhile(runFlag_, 1000);
      }
      waitMs = 1000;
      // Goes back through the loop condition, so a stop request that came during the opening is
      // seen before the device is served.
      continue;
    }
    module.usbLine = __LINE__;
    ServeUsbDevice(&waitMs);
  }
  SignalFifo();
  if (module.threadTexts.fetch_add(1) < 10)
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR : USB thread function ended.");
}
