// Test support of the receivers: the simulated SDR receiver (testdata/sim_receiver.py) as a
// child process, a USB byte link that reaches it over loopback TCP, and a watch on the message
// log.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analyser/receivers/sdr/byte_link.h"
#include "analyser/streams/net/net_test_support.h"

// The simulated receiver, started with the arguments; Port() is its TCP port.
class SimulatedReceiver {
 public:
  explicit SimulatedReceiver(const std::vector<std::string>& arguments = {});
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  // Waits until the output holds the text (count times); false after the time.
  bool WaitFor(const std::string& text, int timeoutMs, int count = 1);
  std::string Output();

 private:
  ChildProcess child_;
  int port_;
};

// The test byte link: "SDR-IQ" opens a TCP connection to the port set here, other descriptions
// find no device. Its EEPROM user area lives in the test.
struct T_TestLinkState {
  std::atomic<int> port{0};
  std::atomic<int> userAreaWrites{0};
  uint8_t userArea[BYTE_LINK_USER_AREA] = {};
  std::mutex lock;  // userArea
};
extern T_TestLinkState TestLink;
std::unique_ptr<CByteLink> TestLink_Create();

// An FT245BM EEPROM image of 128 bytes (93C46) or 256 (93C56): vendor 0403, product 6001, the
// strings "RFSPACE", "SDR-IQ" and "IQ000123", the 32-byte user area right after them with the
// clock in its first word and a pattern in the rest, a pattern up to the checksum in the last
// word.
inline constexpr int kTestImageUserArea = 0x48;  // byte offset of the user area
std::vector<uint8_t> FtdiTestImage(int size, int32_t clock);

// Collects the message log from a thread of its own while it lives.
class LogWatch {
 public:
  LogWatch();
  ~LogWatch();
  bool WaitFor(const std::string& text, int timeoutMs, int count = 1);
  int Count(const std::string& text);
  std::string All();

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
  std::atomic<bool> run_{true};
  std::thread thread_;
};

// Ramp check of the simulated receiver's samples: pair n has I = n, Q = ~n (16 bits). Takes
// delivered floats with the DC offset; counts pairs that do not follow their predecessor.
struct RampCheck {
  int next = -1;  // expected I of the next pair; -1 before the first
  long pairs = 0, breaks = 0, wrong = 0;
  void Take(const float* i, const float* q, int count, double dcOffset);
};

// Keeps the settings records as they were and gives them back at the end of a test.
class SettingsSnapshot {
 public:
  SettingsSnapshot();
  ~SettingsSnapshot();

 private:
  std::vector<uint8_t> machine_, user_;
};
