// Serial ports over pairs of pseudo terminals joined by socat: bytes both ways, line settings as
// stty and the kernel report them, time-outs, hang-up, exclusive access and the failures of an
// open. Pseudo terminals have no modem lines; those are tested through a fake null-modem cable.
#include "platform/serial/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"
#include "platform/serial/termios_recorder.h"

namespace platform::serial {
namespace {

using testing::PtyPair;
using Clock = std::chrono::steady_clock;

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  char chunk[512];
  while (pipe && std::fgets(chunk, sizeof chunk, pipe)) out += chunk;
  if (pipe) ::pclose(pipe);
  return out;
}

std::string real_path(const std::string& link) { return std::filesystem::canonical(link); }

// A descriptor of the terminal that the tools of a test inherit (no O_CLOEXEC): opened before
// the port takes the terminal exclusively, it lets them read its settings where only a
// privileged process could open it again.
class Observer {
 public:
  explicit Observer(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~Observer() {
    if (fd_ >= 0) ::close(fd_);
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// What `stty -a` shows of the terminal.
std::string stty_shows(const Observer& terminal) {
  return run("stty -a <&" + std::to_string(terminal.fd()));
}

// The rate the kernel holds for the terminal, read by python3 through TCGETS2.
int kernel_rate(const Observer& terminal) {
  const std::string script =
      "import fcntl, struct\n"
      "b = fcntl.ioctl(" +
      std::to_string(terminal.fd()) +
      ", 0x802C542A, bytes(44))\n"
      "print(struct.unpack_from('II', b, 36)[1])\n";
  return std::atoi(run("/usr/bin/python3 -c \"" + script + "\"").c_str());
}

class PtyTest : public ::testing::Test {
 protected:
  files::TempFolder folder;
  PtyPair pair{folder.file("a"), folder.file("b")};
  void SetUp() override { ASSERT_TRUE(pair.ready()); }

  std::unique_ptr<SerialPort> open(const std::string& path) {
    PortFailure failure;
    auto port = SerialPort::open(path, &failure);
    EXPECT_TRUE(port) << path << ": " << failure.text;
    return port;
  }
};

// Reads until `expected` bytes came or 5 s passed.
std::vector<uint8_t> read_all(SerialPort& port, size_t expected) {
  std::vector<uint8_t> got;
  uint8_t buffer[4096];
  const auto start = Clock::now();
  while (got.size() < expected && Clock::now() - start < std::chrono::seconds(5)) {
    const int n = port.read(buffer, sizeof buffer, 100);
    if (n < 0) break;
    got.insert(got.end(), buffer, buffer + n);
  }
  return got;
}

std::vector<uint8_t> random_bytes(size_t n, unsigned seed, bool text_only) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = text_only ? static_cast<uint8_t>('A' + random() % 26) : random();
  return bytes;
}

TEST_F(PtyTest, BytesBothWaysAtSeveralLineSettings) {
  struct Case {
    LineSettings settings;
    const char* stty_words;  // what `stty -a` must show for a standard rate (a pseudo terminal
                             // shows cs8 and -parenb whatever it is given)
  };
  const Case cases[] = {
      {{9600, 8, Parity::None, false, StopBits::One, FlowControl::None},
       "speed 9600 baud; | -cstopb | -crtscts | -ixon | -ixoff"},
      {{115200, 7, Parity::Even, true, StopBits::Two, FlowControl::None},
       "speed 115200 baud; | -parodd | cstopb | inpck"},
      {{460800, 8, Parity::Odd, false, StopBits::One, FlowControl::RtsCts},
       "speed 460800 baud; | parodd | crtscts | -inpck"},
      {{1200, 5, Parity::Mark, false, StopBits::OneAndHalf, FlowControl::XonXoff},
       "speed 1200 baud; | parodd | cmspar | cstopb | ixon | ixoff"},
      {{57600, 6, Parity::Space, false, StopBits::One, FlowControl::None},
       "speed 57600 baud; | -parodd | cmspar"},
      {{250000, 8, Parity::None, false, StopBits::One, FlowControl::None}, nullptr},
      {{31250, 8, Parity::None, false, StopBits::One, FlowControl::None}, nullptr},
  };
  const Observer observer(pair.a());
  ASSERT_GE(observer.fd(), 0);
  auto a = open(pair.a());
  auto b = open(pair.b());
  ASSERT_TRUE(a && b);
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.baud);
    int actual = 0;
    PortFailure failure;
    ASSERT_TRUE(a->configure(c.settings, true, true, &actual, &failure)) << failure.text;
    ASSERT_TRUE(b->configure(c.settings, true, true, nullptr, &failure)) << failure.text;
    EXPECT_EQ(actual, c.settings.baud);
    if (c.stty_words) {
      std::string shown = " " + stty_shows(observer);
      std::replace(shown.begin(), shown.end(), '\n', ' ');
      std::string words = c.stty_words;
      for (size_t at = 0; at != std::string::npos;) {
        const size_t bar = words.find(" | ", at);
        const std::string word = words.substr(at, bar == std::string::npos ? bar : bar - at);
        EXPECT_NE(shown.find(" " + word), std::string::npos) << word << " in " << shown;
        at = bar == std::string::npos ? bar : bar + 3;
      }
    } else {
      EXPECT_EQ(kernel_rate(observer), c.settings.baud);
    }
    const std::optional<LineSettings> read_back = a->settings();
    ASSERT_TRUE(read_back);
    EXPECT_EQ(read_back->flow, c.settings.flow);
    EXPECT_EQ(read_back->stop_bits == StopBits::One, c.settings.stop_bits == StopBits::One);
    // The terminal itself keeps 8 data bits without parity; the record sent to it holds them.
    uint32_t sent = 0;
    ASSERT_TRUE(testing::last_control_flags_sent(a->fd(), &sent));
    const testing::ControlFlagBits f = testing::control_flag_bits();
    const uint32_t sizes[] = {f.cs5, f.cs6, f.cs7, f.cs8};
    EXPECT_EQ(sent & f.size_mask, sizes[c.settings.data_bits - 5]);
    const uint32_t parity_flags[] = {0, f.parenb | f.parodd, f.parenb,
                                     f.parenb | f.cmspar | f.parodd, f.parenb | f.cmspar};
    EXPECT_EQ(sent & (f.parenb | f.parodd | f.cmspar),
              parity_flags[static_cast<int>(c.settings.parity)]);

    // With XON/XOFF the receiving terminal takes those two characters for itself.
    const bool text = c.settings.flow == FlowControl::XonXoff;
    const std::vector<uint8_t> ab = random_bytes(30000, seed++, text);
    const std::vector<uint8_t> ba = random_bytes(20000, seed++, text);
    std::thread writer([&] {
      EXPECT_EQ(a->write(ab.data(), static_cast<int>(ab.size()), 5000),
                static_cast<int>(ab.size()));
    });
    std::thread back_writer([&] {
      EXPECT_EQ(b->write(ba.data(), static_cast<int>(ba.size()), 5000),
                static_cast<int>(ba.size()));
    });
    std::vector<uint8_t> at_a;
    std::thread reader([&] { at_a = read_all(*a, ba.size()); });
    EXPECT_EQ(read_all(*b, ab.size()), ab);
    reader.join();
    writer.join();
    back_writer.join();
    EXPECT_EQ(at_a, ba);
  }
}

TEST_F(PtyTest, ReadWaitsForItsTimeOutAndReportsAHangUp) {
  auto a = open(pair.a());
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->configure({}, true, true, nullptr, nullptr));
  uint8_t buffer[64];
  auto start = Clock::now();
  EXPECT_EQ(a->read(buffer, sizeof buffer, 150), 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));

  // Once socat has gone, the terminal's other side is closed: reads fail at once.
  ::kill(pair.pid(), SIGTERM);
  ::waitpid(pair.pid(), nullptr, 0);
  start = Clock::now();
  EXPECT_EQ(a->read(buffer, sizeof buffer, 2000), -1);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
}

TEST_F(PtyTest, WriteStopsAtItsTimeOutWhenNobodyReads) {
  auto a = open(pair.a());
  auto b = open(pair.b());  // held open but never read
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->configure({}, true, true, nullptr, nullptr));
  ASSERT_TRUE(b->configure({}, true, true, nullptr, nullptr));
  const std::vector<uint8_t> lots(8 << 20, 0x55);
  const auto start = Clock::now();
  const int written = a->write(lots.data(), static_cast<int>(lots.size()), 300);
  const auto spent = Clock::now() - start;
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(lots.size()));
  EXPECT_GE(spent, std::chrono::milliseconds(300));
  EXPECT_LT(spent, std::chrono::milliseconds(2000));
}

// Runs `job` in a child process without privilege (under the user nobody when this process is
// root's); its exit code.
template <typename Job>
int unprivileged(Job job) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    ::_exit(job());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PtyTest, APortIsHeldExclusively) {
  const std::string path = real_path(pair.a());
  auto a = open(pair.a());
  ASSERT_TRUE(a);

  PortFailure failure;
  EXPECT_FALSE(SerialPort::open(pair.a(), &failure));  // a second open of this program
  EXPECT_EQ(failure.kind, PortFailureKind::Busy);
  EXPECT_EQ(failure.error_number, EBUSY);
  EXPECT_EQ(failure.text, "port is in use");

  // Unprivileged processes meet the terminal's exclusive flag, until this program closes; the
  // port's open tells them what it tells a privileged one.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  auto plain_open = [&] {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    return fd >= 0 ? 0 : errno == EBUSY ? 1 : 2;
  };
  EXPECT_EQ(unprivileged(plain_open), 1);
  EXPECT_EQ(unprivileged([&] {
              PortFailure f;
              if (SerialPort::open(path, &f)) return 2;
              return f.kind == PortFailureKind::Busy && f.error_number == EBUSY &&
                             f.text == "port is in use"
                         ? 1
                         : 3;
            }),
            1);
  a.reset();
  EXPECT_EQ(unprivileged(plain_open), 0);
  EXPECT_TRUE(open(pair.a()));
}

TEST_F(PtyTest, APortThatAnotherProgramHoldsIsBusy) {
  struct Case {
    const char* hold;  // python3 statement on the open descriptor fd
    const char* release;
    const char* privileged_text;  // what a privileged process, which passes the flag, is told
  };
  // socat keeps the terminal open, so the exclusive flag would outlast the holder's close.
  const Case cases[] = {{"fcntl.flock(fd, fcntl.LOCK_EX)", "pass", "port is in use"},
                        {"fcntl.ioctl(fd, termios.TIOCEXCL)", "fcntl.ioctl(fd, termios.TIOCNXCL)",
                         "port is in use by another program"}};
  const bool privileged = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    const std::string script =
        "import fcntl, os, sys, termios\n"
        "fd = os.open('" +
        pair.b() + "', os.O_RDWR | os.O_NOCTTY)\n" + c.hold + "\nsys.stdin.read()\n" + c.release;
    FILE* holder = ::popen(("/usr/bin/python3 -c \"" + script + "\"").c_str(), "w");
    ASSERT_TRUE(holder);
    PortFailure failure;
    std::unique_ptr<SerialPort> port;
    for (int i = 0; i < 300; ++i) {  // until python3 holds it
      port = SerialPort::open(pair.b(), &failure);
      if (!port) break;
      port.reset();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(port);
    EXPECT_EQ(failure.kind, PortFailureKind::Busy);
    EXPECT_EQ(failure.error_number, EBUSY);
    EXPECT_EQ(failure.text, privileged ? c.privileged_text : "port is in use");
    ::pclose(holder);
    EXPECT_TRUE(open(pair.b()));
  }
}

TEST_F(PtyTest, MissingRefusedAndNonSerialDevices) {
  struct Case {
    const char* path;
    PortFailureKind kind;
  };
  for (const Case& c : {Case{"/nonexistent/ttyS0", PortFailureKind::Missing},
                        Case{"/dev/null", PortFailureKind::NotSerial}}) {
    PortFailure failure;
    EXPECT_FALSE(SerialPort::open(c.path, &failure)) << c.path;
    EXPECT_EQ(failure.kind, c.kind) << c.path;
    EXPECT_FALSE(failure.text.empty());
  }
  PortFailure failure;
  EXPECT_FALSE(SerialPort::open_number(0, &failure));
  EXPECT_EQ(failure.kind, PortFailureKind::Missing);
  EXPECT_FALSE(SerialPort::open_number(3, &failure, folder.path()));  // no ttyS2 there
  EXPECT_EQ(failure.kind, PortFailureKind::Missing);
  std::filesystem::create_symlink(real_path(pair.a()), folder.file("ttyUSB0"));
  EXPECT_TRUE(SerialPort::open_number(101, &failure, folder.path())) << failure.text;

  // A terminal that nobody may open refuses an unprivileged process, its owner too.
  const std::string path = real_path(pair.b());
  ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
  EXPECT_EQ(unprivileged([&] {
              PortFailure f;
              return SerialPort::open(path, &f) ? 0 : f.kind == PortFailureKind::Refused ? 1 : 2;
            }),
            1);
}

TEST_F(PtyTest, PseudoTerminalsHaveNoModemLinesButTakeABreak) {
  auto a = open(pair.a());
  ASSERT_TRUE(a);
  // DTR and RTS are asked for, but a terminal without them is configured all the same.
  EXPECT_TRUE(a->configure({}, true, true, nullptr, nullptr));
  EXPECT_FALSE(a->modem_lines());
  EXPECT_EQ(errno, ENOTTY);
  EXPECT_FALSE(a->set_rts(true));
  EXPECT_FALSE(a->set_dtr(true));
  EXPECT_TRUE(a->set_break(true));
  EXPECT_TRUE(a->set_break(false));
}

// A null-modem cable between two ports: each side's RTS is the other's CTS, its DTR the other's
// DSR and DCD; RI is set by the test; a side's break state is kept for the test to see.
class NullModemCable {
 public:
  class Side final : public ModemControl {
   public:
    Side(NullModemCable& cable, int index) : cable_(cable), index_(index) {}
    bool get(int fd, int* bits) override {
      cable_.fds[index_] = fd;
      const int mine = cable_.outputs[index_], theirs = cable_.outputs[1 - index_];
      *bits = (mine & (TIOCM_RTS | TIOCM_DTR)) | ((theirs & TIOCM_RTS) ? TIOCM_CTS : 0) |
              ((theirs & TIOCM_DTR) ? TIOCM_DSR | TIOCM_CAR : 0) |
              (cable_.ring[index_] ? TIOCM_RNG : 0);
      return true;
    }
    bool change(int fd, int bits, bool on) override {
      cable_.fds[index_] = fd;
      if (on)
        cable_.outputs[index_] |= bits;
      else
        cable_.outputs[index_] &= ~bits;
      return true;
    }
    bool set_break(int fd, bool on) override {
      cable_.fds[index_] = fd;
      cable_.breaking[index_] = on;
      return true;
    }

   private:
    NullModemCable& cable_;
    int index_;
  };

  int outputs[2] = {0, 0};
  bool ring[2] = {false, false};
  bool breaking[2] = {false, false};
  int fds[2] = {-1, -1};
  std::shared_ptr<Side> side(int index) { return std::make_shared<Side>(*this, index); }
};

TEST_F(PtyTest, ModemLinesAndBreakThroughANullModemCable) {
  auto a = open(pair.a());
  auto b = open(pair.b());
  ASSERT_TRUE(a && b);
  NullModemCable cable;
  a->set_modem_control(cable.side(0));
  b->set_modem_control(cable.side(1));

  // Configured with DTR on and RTS off, as a GPS port is.
  ASSERT_TRUE(a->configure({4800}, true, false, nullptr, nullptr));
  EXPECT_EQ(cable.fds[0], a->fd());
  std::optional<ModemLines> at_b = b->modem_lines();
  ASSERT_TRUE(at_b);
  EXPECT_TRUE(at_b->dsr);
  EXPECT_TRUE(at_b->dcd);
  EXPECT_FALSE(at_b->cts);
  EXPECT_FALSE(at_b->rts);

  struct Step {
    bool (SerialPort::*set)(bool);
    bool on;
    bool cts, dsr;  // at b afterwards
  };
  for (const Step& s : {Step{&SerialPort::set_rts, true, true, true},
                        Step{&SerialPort::set_dtr, false, true, false},
                        Step{&SerialPort::set_rts, false, false, false},
                        Step{&SerialPort::set_dtr, true, false, true}}) {
    EXPECT_TRUE(((*a).*s.set)(s.on));
    at_b = b->modem_lines();
    EXPECT_EQ(at_b->cts, s.cts);
    EXPECT_EQ(at_b->dsr, s.dsr);
    EXPECT_EQ(at_b->dcd, s.dsr);
  }
  const std::optional<ModemLines> at_a = a->modem_lines();
  EXPECT_TRUE(at_a->dtr);
  EXPECT_FALSE(at_a->rts);
  cable.ring[1] = true;
  EXPECT_TRUE(b->modem_lines()->ri);
  EXPECT_FALSE(a->modem_lines()->ri);

  EXPECT_TRUE(b->set_break(true));
  EXPECT_TRUE(cable.breaking[1]);
  EXPECT_TRUE(b->set_break(false));
  EXPECT_FALSE(cable.breaking[1]);

  // Hardware flow control leaves RTS to the driver.
  ASSERT_TRUE(a->configure({9600, 8, Parity::None, false, StopBits::One, FlowControl::RtsCts},
                           false, true, nullptr, nullptr));
  EXPECT_FALSE(b->modem_lines()->cts);
  EXPECT_FALSE(b->modem_lines()->dsr);
}

}  // namespace
}  // namespace platform::serial
