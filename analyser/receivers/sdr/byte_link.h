// The USB byte link to an SDR-14 or SDR-IQ receiver, in the shape of the FTDI chip's driver
// calls: open by the device's description, wait for received bytes, read, write, purge, and the
// 32-byte user area of the chip's EEPROM. Results are driver status codes: 0 good, anything else
// an error. The receiver control serialises the calls except WaitForData, which must be safe
// beside a Write of another thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

inline constexpr int BYTE_LINK_USER_AREA = 32;

class CByteLink {
 public:
  virtual ~CByteLink() = default;
  virtual int Open(const char* description) = 0;
  virtual void Close() = 0;
  virtual int Reset() = 0;
  virtual int Purge() = 0;  // both directions
  virtual int SetTimeouts(int readMs, int writeMs) = 0;
  virtual int SetLatencyTimer(int ms) = 0;
  virtual int SetTransferSizes(int in, int out) = 0;
  // Bytes received and not read yet.
  virtual int QueueStatus(int* bytes) = 0;
  // Waits at most timeoutMs for bytes to arrive; true when some are there.
  virtual bool WaitForData(int timeoutMs) = 0;
  virtual int Read(uint8_t* buffer, int count, int* got) = 0;
  virtual int Write(const uint8_t* data, int count, int* written) = 0;
  virtual int ReadUserArea(uint8_t* area) = 0;         // BYTE_LINK_USER_AREA bytes
  virtual int WriteUserArea(const uint8_t* area) = 0;  // BYTE_LINK_USER_AREA bytes
};

// Makes the link object of a USB open; null stands for a driver that cannot be loaded.
using T_ByteLinkFactory = std::unique_ptr<CByteLink> (*)();
