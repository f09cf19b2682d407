/*
 * Gives the receiver tests their surroundings: a simulated receiver in a child process, a byte
 * link that carries USB traffic to it over loopback TCP, an EEPROM image, a log collector, a
 * sample checker and a settings backup. A test starts a SimulatedReceiver, stores its port in
 * TestLink, and the link from TestLink_Create connects there when opened. Both WaitFor methods
 * poll through Within, so a test goes on as soon as the expected text appears. TestLink is shared
 * by all links, and its lock guards the user area.
 */
#include "analyser/receivers/sdr/sdr_test_support.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/receivers/sdr/ftdi_link.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "platform/net/socket_calls.h"

namespace net = platform::net;

T_TestLinkState TestLink;

namespace {

std::string Script() {
  return STATION_SOURCE_DIR "/analyser/receivers/sdr/testdata/sim_receiver.py";
}

std::vector<std::string> Command(const std::vector<std::string>& arguments) {
  // The -u switch turns off Python's output buffering, so lines reach the waiting test when they
  // are printed.
  std::vector<std::string> command{"/usr/bin/python3", "-u", Script()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// Tests the condition before the clock, so a condition that already holds succeeds even with a
// timeout of 0. The deadline uses the steady clock, which changes of the system time do not move.
template <typename F>
bool Within(int timeoutMs, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Moves on by one character after a hit, so overlapping hits count: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Stands in for the USB link with a socket. Its calls return 0 for success, 2 when no device is
// found, 3 when the link is not open and 4 when a transfer fails.
class CTestLink final : public CByteLink {
 public:
  ~CTestLink() override { Close(); }
  int Open(const char* description) override {
    if (std::strcmp(description, "SDR-IQ") != 0) return 2;
    // Opening an open link keeps the present connection.
    if (socket_ != net::kInvalidSocket) return 0;
    const int s = net::create_socket(net::SocketType::stream);
    const net::Ipv4Address loopback = {127, 0, 0, 1};
    if (net::connect_socket(s, loopback, static_cast<uint16_t>(TestLink.port.load())) !=
        net::ConnectResult::connected) {
      // The socket is not yet stored in socket_, so Close would not release it.
      net::close_socket(s);
      return 2;
    }
    socket_ = s;
    return 0;
  }
  void Close() override {
    if (socket_ != net::kInvalidSocket) net::close_socket(socket_);
    socket_ = net::kInvalidSocket;
  }
  int Reset() override { return Open_() ? 0 : 3; }
  int Purge() override { return Open_() ? 0 : 3; }
  int SetTimeouts(int, int) override { return Open_() ? 0 : 3; }
  int SetLatencyTimer(int) override { return Open_() ? 0 : 3; }
  int SetTransferSizes(int, int) override { return Open_() ? 0 : 3; }
  // Peeks at the waiting bytes without taking them, so a following Read still gets them. One call
  // reports at most 8192 bytes, even if more are queued.
  int QueueStatus(int* bytes) override {
    *bytes = 0;
    if (!Open_()) return 3;
    // With nothing readable the link is merely idle: success with 0 bytes. This test must precede
    // the peek, because a peek without data also gives no positive count.
    if (net::wait_socket(socket_, true, false, 0) != 1) return 0;
    uint8_t probe[8192];
    const long n = recv(socket_, probe, sizeof probe, MSG_PEEK | MSG_DONTWAIT);
    if (n <= 0) return 4;  // the receiver went away
    *bytes = static_cast<int>(n);
    return 0;
  }
  bool WaitForData(int timeoutMs) override {
    return Open_() && net::wait_socket(socket_, true, false, timeoutMs) == 1;
  }
  int Read(uint8_t* buffer, int count, int* got) override {
    *got = 0;
    if (!Open_()) return 3;
    const long n = net::receive_bytes(socket_, buffer, static_cast<size_t>(count));
    // On a stream socket a count of 0 means the peer has closed, so it is treated as a failure and
    // not as an empty read. A successful read may give fewer bytes than asked for.
    if (n <= 0) return 4;
    *got = static_cast<int>(n);
    return 0;
  }
  int Write(const uint8_t* data, int count, int* written) override {
    *written = 0;
    if (!Open_()) return 3;
    const long n = net::send_bytes(socket_, data, static_cast<size_t>(count));
    if (n < 0) return 4;
    *written = static_cast<int>(n);
    return 0;
  }
  // Works without an open link, since the area lives in TestLink and not behind the socket.
  int ReadUserArea(uint8_t* area) override {
    std::lock_guard<std::mutex> guard(TestLink.lock);
    std::memcpy(area, TestLink.userArea, BYTE_LINK_USER_AREA);
    return 0;
  }
  int WriteUserArea(const uint8_t* area) override {
    std::lock_guard<std::mutex> guard(TestLink.lock);
    std::memcpy(TestLink.userArea, area, BYTE_LINK_USER_AREA);
    // Lets a test prove that nothing wrote to the EEPROM.
    ++TestLink.userAreaWrites;
    return 0;
  }

 private:
  bool Open_() const { return socket_ != net::kInvalidSocket; }
  int socket_ = net::kInvalidSocket;
};

}  // namespace

std::unique_ptr<CByteLink> TestLink_Create() { return std::make_unique<CTestLink>(); }

// Lays the image out in layers: a pattern everywhere, then the header, strings, type, user area
// and finally the checksum. The size must be 128 or 256, because all the offsets are chosen for
// these two.
std::vector<uint8_t> FtdiTestImage(int size, int32_t clock) {
  std::vector<uint8_t> image(static_cast<size_t>(size));
  for (int k = 0; k < size; ++k) image[k] = static_cast<uint8_t>(k * 37 + k / 128);
  const uint8_t head[] = {0x00, 0x00, 0x03, 0x04, 0x01, 0x60, 0x00,
                          0x04, 0x80, 0x2D, 0x00, 0x00, 0x00, 0x02};
  std::memcpy(image.data(), head, sizeof head);
  const int bit7 = size == 128 ? 0x80 : 0;  // a 93C46 image marks its string offsets
  // The strings start at 24 and take 16, 14 and 18 bytes, so they end at 72, which is 0x48 or
  // kTestImageUserArea. Changing a text's length moves that end and requires changing the constant
  // as well.
  int at = 0x18;
  int field = 0x0E;
  for (const char* text : {"RFSPACE", "SDR-IQ", "IQ000123"}) {
    // Two bytes for length and type, then two for each character: "SDR-IQ" takes 2 + 12 = 14.
    const int length = 2 + 2 * static_cast<int>(std::strlen(text));
    image[field] = static_cast<uint8_t>(at | bit7);
    image[field + 1] = static_cast<uint8_t>(length);
    image[at] = static_cast<uint8_t>(length);
    // The type byte of a USB string descriptor; its characters follow as UTF-16 with the low byte
    // first.
    image[at + 1] = 0x03;
    for (int c = 0; text[c] != '\0'; ++c) {
      image[at + 2 + 2 * c] = static_cast<uint8_t>(text[c]);
      image[at + 3 + 2 * c] = 0;
    }
    at += length;
    // Each string has an offset byte and a length byte, so the three pairs fill 0x0E to 0x13, just
    // below the type at 0x14.
    field += 2;
  }
  image[0x14] = size == 128 ? 0x46 : 0x56;  // the EEPROM's type
  image[0x15] = 0;
  std::memcpy(image.data() + kTestImageUserArea, &clock, 4);
  for (int k = 4; k < BYTE_LINK_USER_AREA; ++k)
    image[kTestImageUserArea + k] = static_cast<uint8_t>(0xA0 + k);
  // Computed last, once all other fields are in place; a later change to the image would need a
  // new checksum. It is stored low byte first.
  const uint16_t checksum = FtdiLink_EepromChecksum(image.data(), size);
  image[size - 2] = static_cast<uint8_t>(checksum);
  image[size - 1] = static_cast<uint8_t>(checksum >> 8);
  return image;
}

// port_ is read from the child process, so child_ must stay declared before it in the class.
SimulatedReceiver::SimulatedReceiver(const std::vector<std::string>& arguments)
    : child_(Command(arguments)), port_(child_.read_port(10000)) {}

bool SimulatedReceiver::WaitFor(const std::string& text, int timeoutMs, int count) {
  return Within(timeoutMs, [&] {
    child_.running();
    return Occurrences(child_.output(), text) >= static_cast<size_t>(count);
  });
}

std::string SimulatedReceiver::Output() {
  child_.running();
  return child_.output();
}

// The thread uses lock_, lines_ and run_ as soon as it starts. They are declared before thread_
// and are thus ready by then; moving thread_ up would break this.
LogWatch::LogWatch()
    : thread_([this] {
        T_ErrorHistoryEntry entry;
        while (run_.load()) {
          // Drains all waiting entries before sleeping, so a burst of messages is collected
          // without a pause between them.
          while (ErrorHistory_GetNextEntry(&entry)) {
            std::lock_guard<std::mutex> guard(lock_);
            lines_.push_back(entry.text);
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }) {}

LogWatch::~LogWatch() {
  run_ = false;
  // The join must finish before the members go away, and destroying a thread that is still
  // joinable would end the program.
  thread_.join();
}

// Counts lines rather than hits, so a line holding the text twice adds one. Lines are kept for the
// whole life of the watch, so earlier messages count too.
int LogWatch::Count(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  int n = 0;
  for (const std::string& line : lines_) n += line.find(text) != std::string::npos;
  return n;
}

bool LogWatch::WaitFor(const std::string& text, int timeoutMs, int count) {
  // The lock is held only inside Count, not while sleeping, so the collecting thread can add lines
  // between two polls.
  return Within(timeoutMs, [&] { return Count(text) >= count; });
}

std::string LogWatch::All() {
  std::lock_guard<std::mutex> guard(lock_);
  std::string all;
  for (const std::string& line : lines_) all += line + "\n";
  return all;
}

void RampCheck::Take(const float* i, const float* q, int count, double dcOffset) {
  for (int k = 0; k < count; ++k) {
    // Undoes the scaling to floats; dcOffset is in sample units, as it is subtracted after the
    // multiplication. Masking to 16 bits maps negative samples to the upper half of the ramp, so
    // -1 becomes 65535.
    const long rawI = std::lround(i[k] * 32768.0 - dcOffset);
    const long rawQ = std::lround(q[k] * 32768.0 - dcOffset);
    const int valueI = static_cast<int>(rawI) & 0xFFFF;
    // For I = 5 the Q value must be 65530. This checks each pair by itself, while breaks compares
    // it with its predecessor.
    if ((static_cast<int>(rawQ) & 0xFFFF) != (~valueI & 0xFFFF)) ++wrong;
    if (next >= 0 && valueI != next) ++breaks;
    // Continues from the value received, so a single gap counts as one break. The ramp wraps from
    // 65535 to 0, and next is kept between calls, so the check also spans separate blocks.
    next = (valueI + 1) & 0xFFFF;
    ++pairs;
  }
}

// Copies the records byte by byte, which suits plain data only; a member owning memory would not
// survive being put back this way.
SettingsSnapshot::SettingsSnapshot()
    : machine_(reinterpret_cast<const uint8_t*>(&MConfig),
               reinterpret_cast<const uint8_t*>(&MConfig) + sizeof MConfig),
      user_(reinterpret_cast<const uint8_t*>(&UConfig),
            reinterpret_cast<const uint8_t*>(&UConfig) + sizeof UConfig) {}

SettingsSnapshot::~SettingsSnapshot() {
  std::memcpy(&MConfig, machine_.data(), sizeof MConfig);
  std::memcpy(&UConfig, user_.data(), sizeof UConfig);
}
