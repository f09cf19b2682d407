// Test support: remembers the control flags of the last TCSETS2 that this process sent for each
// descriptor, before the driver sees them. Pseudo terminals force 8 data bits and no parity on
// whatever they are given, so the record that left the program is what a test can check.
#pragma once

#include <cstdint>

namespace platform::serial::testing {

// The c_cflag of the last TCSETS2 for fd; false when none was sent.
bool last_control_flags_sent(int fd, uint32_t* cflag);

// The flags of termios2 that the tests look for.
struct ControlFlagBits {
  uint32_t size_mask, cs5, cs6, cs7, cs8, parenb, parodd, cmspar;
};
ControlFlagBits control_flag_bits();

}  // namespace platform::serial::testing
