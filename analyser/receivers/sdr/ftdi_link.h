// The USB byte link on libftdi1: the receiver's FTDI chip found by its description among the
// FTDI devices on the bus. Reading polls the chip (libftdi has no receive event) into a small
// buffer of the link's own, under a lock of its own, so a wait may run beside a write.
#pragma once

#include <memory>

#include "analyser/receivers/sdr/byte_link.h"

// Status codes of the link, in the numbering of the chip's driver.
inline constexpr int FTDI_LINK_DEVICE_NOT_FOUND = 2;
inline constexpr int FTDI_LINK_DEVICE_NOT_OPENED = 3;
inline constexpr int FTDI_LINK_IO_ERROR = 4;
inline constexpr int FTDI_LINK_EEPROM_FAILED = 11;

std::unique_ptr<CByteLink> FtdiLink_Create();

// The checksum of a 128-byte FTDI EEPROM image over its first 63 words, stored in word 63.
uint16_t FtdiLink_EepromChecksum(const uint8_t* image);
// The byte offset of the user area in a 128-byte image: right after the string descriptors;
// -1 when 32 bytes do not fit before the checksum.
int FtdiLink_UserAreaOffset(const uint8_t* image);
