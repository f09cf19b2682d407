/*
 * Stands in for a sound device: Configure keeps the handler, Start opens the way for Deliver, and
 * either kind of stop closes it again.
 */
#include "fake_capture.h"

#include <thread>
#include <utility>

namespace qvt::testing {

void TFakeCapture::Configure(const TCaptureSetup& NewSetup, THandler OnBufferFilled) {
  Setup = NewSetup;
  Device = NewSetup.WaveDevice;
  Handler = std::move(OnBufferFilled);
}

bool TFakeCapture::Start() {
  ++Starts;
  StartTimes.push_back(std::chrono::steady_clock::now());
  if (FailStart) return false;
  Recording = true;
  // Only a start that succeeds lifts an earlier graceful stop; a failed one leaves both flags as
  // they were.
  Graceful = false;
  StartedDevices.push_back(Device);
  return true;
}

void TFakeCapture::StopAtOnce() {
  ++StopsAtOnce;
  Recording = false;
  std::this_thread::sleep_for(StopTakes);
}

bool TFakeCapture::Deliver(std::vector<uint8_t> Buffer) {
  if (!Recording || Graceful) return false;
  auto size = static_cast<int32_t>(Buffer.size());
  Handler(Buffer.data(), size);
  return true;
}

}  // namespace qvt::testing
