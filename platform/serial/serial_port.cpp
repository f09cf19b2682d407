// The termios calls go through TCGETS2/TCSETS2, whose record carries the baud rate as a number
// (BOTHER), so any rate the driver takes can be set and read back. <asm/termbits.h> declares that
// record and clashes with <termios.h>, which is therefore not included here.
#include "platform/serial/serial_port.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/serial/serial_port_list.h"

namespace platform::serial {
namespace {

struct StandardRate {
  int baud;
  unsigned code;
};
constexpr std::array<StandardRate, 30> kStandardRates{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

// Standard rates keep their own code, so that tools of the old termios interface (stty) still
// read them; any other goes as a number.
void set_rate(termios2& t, int baud) {
  unsigned code = BOTHER;
  for (const StandardRate& rate : kStandardRates) {
    if (rate.baud == baud) code = rate.code;
  }
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= code;  // the input rate follows the output rate (its field stays 0)
  t.c_ospeed = t.c_ispeed = static_cast<speed_t>(baud);
}

int data_bits_of(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    default:
      return 8;
  }
}

tcflag_t size_flag(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

Parity parity_of(tcflag_t cflag) {
  if (!(cflag & PARENB)) return Parity::None;
  if (cflag & CMSPAR) return (cflag & PARODD) ? Parity::Mark : Parity::Space;
  return (cflag & PARODD) ? Parity::Odd : Parity::Even;
}

tcflag_t parity_flags(Parity parity) {
  switch (parity) {
    case Parity::Odd:
      return PARENB | PARODD;
    case Parity::Even:
      return PARENB;
    case Parity::Mark:
      return PARENB | CMSPAR | PARODD;
    case Parity::Space:
      return PARENB | CMSPAR;
    default:
      return 0;
  }
}

PortFailureKind kind_of_errno(int e) {
  switch (e) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return PortFailureKind::Missing;
    case EBUSY:
    case EWOULDBLOCK:
      return PortFailureKind::Busy;
    case EACCES:
    case EPERM:
    case EROFS:
      return PortFailureKind::Refused;
    case ENOTTY:
      return PortFailureKind::NotSerial;
    default:
      return PortFailureKind::Failed;
  }
}

void fail(PortFailure* failure, int e, const char* text = nullptr) {
  if (failure == nullptr) return;
  failure->kind = kind_of_errno(e);
  failure->error_number = e;
  if (text)
    failure->text = text;
  else if (failure->kind == PortFailureKind::NotSerial)
    failure->text = "not a serial port";
  else
    failure->text = std::strerror(e);
}

// Milliseconds left of a time-out that began at `start`, at least 0.
int remaining_ms(std::chrono::steady_clock::time_point start, int timeout_ms) {
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
  return spent >= timeout_ms ? 0 : timeout_ms - static_cast<int>(spent);
}

// Waits for `events` on fd: the events that came (POLLHUP among them), 0 on time-out, -1 when
// the descriptor failed (errno set).
int wait_for(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return r;
  if (p.revents & (POLLERR | POLLNVAL)) {
    errno = EIO;
    return -1;
  }
  return p.revents;
}

class SystemModemControl final : public ModemControl {
 public:
  bool get(int fd, int* bits) override { return ::ioctl(fd, TIOCMGET, bits) == 0; }
  bool change(int fd, int bits, bool on) override {
    return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
  }
  bool set_break(int fd, bool on) override { return ::ioctl(fd, on ? TIOCSBRK : TIOCCBRK) == 0; }
};

}  // namespace

std::shared_ptr<ModemControl> system_modem_control() {
  static const std::shared_ptr<ModemControl> control = std::make_shared<SystemModemControl>();
  return control;
}

SerialPort::SerialPort(int fd, std::string path)
    : fd_(fd), path_(std::move(path)), modem_(system_modem_control()) {}

SerialPort::~SerialPort() {
  if (fd_ < 0) return;
  // The exclusive flag belongs to the terminal, which may outlive this open (the other side of a
  // pseudo terminal keeps it), so the open that set it releases it before closing.
  if (exclusive_) ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& path, PortFailure* failure) {
  if (failure) *failure = {};
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // An unprivileged process meets the exclusive flag of another open here, held by another
    // program or by another port of this one.
    const int e = errno;
    fail(failure, e, e == EBUSY ? "port is in use" : nullptr);
    return nullptr;
  }
  std::unique_ptr<SerialPort> port(new SerialPort(fd, path));
  termios2 t;
  if (::ioctl(fd, TCGETS2, &t) != 0) {
    fail(failure, errno);
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    fail(failure, errno == EWOULDBLOCK ? EBUSY : errno, "port is in use");
    return nullptr;
  }
  // A privileged process passes another's exclusive flag; it must not take the port all the same.
  int held = 0;
  if (::ioctl(fd, TIOCGEXCL, &held) == 0 && held) {
    fail(failure, EBUSY, "port is in use by another program");
    return nullptr;
  }
  if (::ioctl(fd, TIOCEXCL) != 0) {
    fail(failure, errno);
    return nullptr;
  }
  port->exclusive_ = true;
  return port;
}

std::unique_ptr<SerialPort> SerialPort::open_number(int number, PortFailure* failure,
                                                    const std::string& dev_folder) {
  const std::string path = device_path_of_port(number, dev_folder);
  if (path.empty()) {
    if (failure) *failure = {PortFailureKind::Missing, ENOENT, "no such port number"};
    return nullptr;
  }
  return open(path, failure);
}

std::optional<LineSettings> SerialPort::settings() const {
  termios2 t;
  if (::ioctl(fd_, TCGETS2, &t) != 0) return std::nullopt;
  LineSettings s;
  s.baud = static_cast<int>(t.c_ospeed);
  s.data_bits = data_bits_of(t.c_cflag);
  s.parity = parity_of(t.c_cflag);
  s.check_parity = (t.c_iflag & INPCK) != 0;
  s.stop_bits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
  s.flow = (t.c_cflag & CRTSCTS)          ? FlowControl::RtsCts
           : (t.c_iflag & (IXON | IXOFF)) ? FlowControl::XonXoff
                                          : FlowControl::None;
  return s;
}

bool SerialPort::configure(const LineSettings& s, bool dtr, bool rts, int* actual_baud,
                           PortFailure* failure) {
  termios2 t;
  if (::ioctl(fd_, TCGETS2, &t) != 0) {
    fail(failure, errno);
    return false;
  }
  if (s.baud <= 0) {
    fail(failure, EINVAL, "bad baud rate");
    return false;
  }
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY |
                 INPCK | IGNPAR | IUCLC | IMAXBEL);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CREAD | CLOCAL | size_flag(s.data_bits) | parity_flags(s.parity);
  if (s.stop_bits != StopBits::One) t.c_cflag |= CSTOPB;
  if (s.check_parity && s.parity != Parity::None) t.c_iflag |= INPCK | IGNPAR;
  if (s.flow == FlowControl::XonXoff) t.c_iflag |= IXON | IXOFF;
  if (s.flow == FlowControl::RtsCts) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  set_rate(t, s.baud);
  if (::ioctl(fd_, TCSETS2, &t) != 0 || ::ioctl(fd_, TCGETS2, &t) != 0) {
    fail(failure, errno);
    return false;
  }
  if (actual_baud) *actual_baud = static_cast<int>(t.c_ospeed);
  // A port without modem lines (ENOTTY) is configured all the same.
  if (!set_dtr(dtr) && errno != ENOTTY && errno != EINVAL) {
    fail(failure, errno);
    return false;
  }
  if (s.flow != FlowControl::RtsCts && !set_rts(rts) && errno != ENOTTY && errno != EINVAL) {
    fail(failure, errno);
    return false;
  }
  return true;
}

int SerialPort::read(uint8_t* buffer, int size, int timeout_ms) {
  if (size <= 0) return 0;
  const auto start = std::chrono::steady_clock::now();
  bool hung_up = false;
  for (;;) {
    // In raw mode (no minimum count, no timer) an empty queue reads as 0 bytes, before
    // configure() as EAGAIN; both mean "nothing yet" unless the line has hung up.
    const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return -1;
    if (hung_up) {
      errno = EIO;
      return -1;
    }
    const int left = remaining_ms(start, timeout_ms);
    if (left == 0) return 0;
    const int events = wait_for(fd_, POLLIN, left);
    if (events <= 0) return events;
    hung_up = (events & POLLHUP) && !(events & POLLIN);
  }
}

int SerialPort::write_some(const uint8_t* data, int size) {
  if (size <= 0) return 0;
  for (;;) {
    const ssize_t n = ::write(fd_, data, static_cast<size_t>(size));
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    return errno == EAGAIN ? 0 : -1;
  }
}

bool SerialPort::wait_writable(int timeout_ms) {
  const int events = wait_for(fd_, POLLOUT, timeout_ms);
  return events > 0 && (events & POLLOUT);
}

int SerialPort::write(const uint8_t* data, int size, int timeout_ms) {
  const auto start = std::chrono::steady_clock::now();
  int done = 0;
  while (done < size) {
    const int n = write_some(data + done, size - done);
    if (n < 0) return done > 0 ? done : -1;
    done += n;
    if (done == size) break;
    const int left = remaining_ms(start, timeout_ms);
    if (left == 0 || !wait_writable(left)) break;
  }
  return done;
}

bool SerialPort::change_lines(int bits, bool on) { return modem_->change(fd_, bits, on); }

bool SerialPort::set_rts(bool on) { return change_lines(TIOCM_RTS, on); }

bool SerialPort::set_dtr(bool on) { return change_lines(TIOCM_DTR, on); }

std::optional<ModemLines> SerialPort::modem_lines() {
  int bits = 0;
  if (!modem_->get(fd_, &bits)) return std::nullopt;
  ModemLines lines;
  lines.rts = bits & TIOCM_RTS;
  lines.dtr = bits & TIOCM_DTR;
  lines.cts = bits & TIOCM_CTS;
  lines.dsr = bits & TIOCM_DSR;
  lines.dcd = bits & TIOCM_CAR;
  lines.ri = bits & TIOCM_RNG;
  return lines;
}

bool SerialPort::set_break(bool on) { return modem_->set_break(fd_, on); }

}  // namespace platform::serial
