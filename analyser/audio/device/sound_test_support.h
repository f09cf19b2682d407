// Test support of the device layer: files, waits, a clock whose UTC the test sets, the device
// layer's global switches set back after each test, and transports and a plug-in host of the
// test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sound_transports.h"
#include "event_wait.h"

std::vector<uint8_t> ReadBytes(const std::string& path);

// Little-endian bytes of integer samples of `bytes` bytes each.
std::vector<uint8_t> LittleEndian(const std::vector<int64_t>& samples, int bytes);

// The threads of this process.
int ThreadCount();

// The clocks of the system, except that UTC stands still at the given time.
class FakeUtc {
 public:
  explicit FakeUtc(int64_t utc_ns);
  ~FakeUtc();
};

// Puts the device layer's switches, transports and host back as a test found them.
class SoundDeviceTest : public testing::Test {
 protected:
  void TearDown() override;
};

// A serial or network transport that only allocates the FIFO of the direction and marks its port
// open, so that tests drive the FIFO themselves.
struct FakeTransport {
  static inline int inputOpens = 0, outputOpens = 0, inputCloses = 0, outputCloses = 0;
  static inline int failWith = 0;  // non-zero: the opens fail with this code
  static inline std::string lastParams;
  static const T_SoundStreamTransport table;
  static void Reset();
};
