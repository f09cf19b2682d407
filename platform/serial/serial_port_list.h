// The serial ports of the computer, listed from /sys/class/tty, and the numbering by which the
// analyser names them ("COM" and a number).
//
// Port numbers: a port number n stands for one device path by this rule, and for no other:
//   COM1   .. COM100   /dev/ttyS0   .. /dev/ttyS99    (n = k + 1)
//   COM101 .. COM200   /dev/ttyUSB0 .. /dev/ttyUSB99  (n = 101 + k)
//   COM201 .. COM300   /dev/ttyACM0 .. /dev/ttyACM99  (n = 201 + k)
// A tty of another kind, or a kind's number from 100 on, has no port number.
#pragma once

#include <string>
#include <vector>

namespace platform::serial {

inline constexpr int kHighestPortNumber = 300;

// The port number of a tty name ("ttyUSB2" gives 103), 0 when the rule gives it none.
int port_number_of_tty(const std::string& tty_name);
// The tty name of a port number ("ttyACM0" for 201), empty outside 1..kHighestPortNumber.
std::string tty_of_port_number(int number);
// The device path of a port number in `dev_folder`, empty when the number names no device.
std::string device_path_of_port(int number, const std::string& dev_folder = "/dev");

struct SerialPortInfo {
  int number = 0;           // port number by the rule above
  std::string tty;          // "ttyS0", "ttyUSB0", ...
  std::string device_path;  // "/dev/ttyUSB0"
  std::string description;  // USB maker and product ("FTDI FT232R USB UART"), may be empty
};

// The ports that have a device behind them (an entry "<tty>/device" under `sys_class_tty`) and a
// port number, rising by number, each with its description. Whether a port is free costs a look
// at every process, so it is asked per port (device_occupied).
std::vector<SerialPortInfo> list_serial_ports(const std::string& sys_class_tty = "/sys/class/tty",
                                              const std::string& dev_folder = "/dev");

// True when a process (this one included) holds the device open, when it is opened exclusively
// (EBUSY) or when we may not open it (EACCES, EPERM): in each case it cannot be used now. A path
// that does not exist is not occupied.
bool device_occupied(const std::string& device_path);

}  // namespace platform::serial
