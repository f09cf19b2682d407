// One open serial port: a termios device opened for reading and writing, held exclusively, with
// its line settings (any baud rate the driver takes, data bits, parity, stop bits, flow control),
// reads and writes bounded by time-outs for worker threads, the modem lines and the break state.
//
// Exclusive: the open takes flock(LOCK_EX) and sets TIOCEXCL (further opens by unprivileged
// processes fail with EBUSY); it refuses a port that another open holds by either means, even
// when this process is privileged enough to pass the exclusive flag. Either way the failure is
// Busy, EBUSY, "port is in use"; a privileged process, which sees that only the exclusive flag
// holds the port, says "port is in use by another program".
//
// Threads: one thread may read while another writes; the line functions may be called from any
// thread. The port never changes its line settings by itself: open() leaves them as the system
// has them until configure() is called.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::serial {

// The codes match the analyser's settings (SerialParity, SerialStopbits, FlowControl).
enum class Parity { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits { One = 0, OneAndHalf = 1, Two = 2 };
enum class FlowControl { None = 0, XonXoff = 1, RtsCts = 2 };

struct LineSettings {
  int baud = 9600;    // bit/s; standard or any other the driver takes
  int data_bits = 8;  // 5..8
  Parity parity = Parity::None;
  bool check_parity = false;           // drop received bytes with parity errors
  StopBits stop_bits = StopBits::One;  // OneAndHalf: Linux has two stop bits, which a UART
                                       // sends as one and a half with 5 data bits
  FlowControl flow = FlowControl::None;
};

// The modem lines: outputs as last set, inputs as the port reports them.
struct ModemLines {
  bool rts = false, dtr = false;                           // outputs
  bool cts = false, dsr = false, dcd = false, ri = false;  // inputs
};

enum class PortFailureKind {
  None,
  Missing,    // no such device
  Busy,       // open elsewhere, locked or held exclusively
  Refused,    // no permission
  NotSerial,  // the device is no terminal
  Failed,     // another error of the system
};

struct PortFailure {
  PortFailureKind kind = PortFailureKind::None;
  int error_number = 0;  // errno of the failing call (EBUSY for a port in use)
  std::string text;      // for messages: "port is in use", the system's text, ...
};

// The ioctls behind the modem lines and the break. Pseudo terminals have no modem lines (their
// TIOCMGET and TIOCMSET fail with ENOTTY) and take a break without sending anything, so tests
// give a port a fake of these.
class ModemControl {
 public:
  virtual ~ModemControl() = default;
  // TIOCM_* bits of the lines; false with errno set when the port cannot report them.
  virtual bool get(int fd, int* bits) = 0;
  // Raises (on) or drops the TIOCM_* lines in `bits`; false with errno set.
  virtual bool change(int fd, int bits, bool on) = 0;
  virtual bool set_break(int fd, bool on) = 0;
};

class SerialPort {
 public:
  // Opens the device at `path` without becoming its controlling terminal and without waiting for
  // carrier. Null and the failure when it cannot be opened and held.
  static std::unique_ptr<SerialPort> open(const std::string& path, PortFailure* failure);
  // The device of a port number by the rule of serial_port_list.h, in `dev_folder`.
  static std::unique_ptr<SerialPort> open_number(int number, PortFailure* failure,
                                                 const std::string& dev_folder = "/dev");
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  // The current line settings; nullopt when they cannot be read.
  std::optional<LineSettings> settings() const;
  // Raw binary mode (no echo, no line editing, no character translation, receiver on, modem
  // status ignored for reading) with the given settings. Output lines: DTR as given; RTS as given
  // unless RTS/CTS flow control drives it (a port without modem lines ignores both). True when
  // the driver took the settings; the rate it actually uses is then in *actual_baud.
  bool configure(const LineSettings& settings, bool dtr, bool rts, int* actual_baud,
                 PortFailure* failure);

  // Reads what has arrived, waiting up to timeout_ms for the first byte: the byte count, 0 when
  // nothing came in time, -1 when the port failed (errno set; a port that hung up stays failed).
  int read(uint8_t* buffer, int size, int timeout_ms);
  // Writes without waiting: the bytes the driver took (0 when its queue is full), -1 on failure.
  int write_some(const uint8_t* data, int size);
  // Waits up to timeout_ms until the driver takes more bytes; false on time-out or failure.
  bool wait_writable(int timeout_ms);
  // Writes all bytes, waiting up to timeout_ms in total: the bytes written (fewer on time-out),
  // -1 when the port failed before any byte was taken.
  int write(const uint8_t* data, int size, int timeout_ms);

  // Modem lines. False (errno ENOTTY on a pseudo terminal) when the port has none.
  bool set_rts(bool on);
  bool set_dtr(bool on);
  std::optional<ModemLines> modem_lines();
  // Holds the transmit line in the break state (on) or releases it.
  bool set_break(bool on);

  // Tests: the modem ioctls go to `control` from now on.
  void set_modem_control(std::shared_ptr<ModemControl> control) { modem_ = std::move(control); }

 private:
  SerialPort(int fd, std::string path);
  bool change_lines(int bits, bool on);

  int fd_ = -1;
  bool exclusive_ = false;  // this open set TIOCEXCL
  std::string path_;
  std::shared_ptr<ModemControl> modem_;
};

// The modem ioctls of the system (TIOCMGET, TIOCMBIS/TIOCMBIC, TIOCSBRK/TIOCCBRK).
std::shared_ptr<ModemControl> system_modem_control();

}  // namespace platform::serial
