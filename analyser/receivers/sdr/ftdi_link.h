// The USB byte link on libftdi1: the receiver's FTDI chip found by its description among the
// FTDI devices on the bus. libftdi has no receive event, and a read of the chip returns only
// when bytes came or its latency timer ran out (100 ms on an SDR-IQ), so a reader thread of the
// link's own reads the chip into a buffer and wakes WaitForData: queue status and reads take the
// buffer, and a write never waits for a read of the chip.
//
// The EEPROM: libftdi1 writes single words only above the checksum-protected area (word 0x80 and
// up, on a 93x66 alone), so the user area is written as the chip allows: the whole image is
// read, the user words and the checksum changed and the image written back, then read again and
// compared. Images are read at the chip's own size (128 bytes for a 93C46, 256 for a 93C56).
#pragma once

#include <memory>

#include "analyser/receivers/sdr/byte_link.h"

// Status codes of the link, in the numbering of the chip's driver.
inline constexpr int FTDI_LINK_DEVICE_NOT_FOUND = 2;
inline constexpr int FTDI_LINK_DEVICE_NOT_OPENED = 3;
inline constexpr int FTDI_LINK_IO_ERROR = 4;
inline constexpr int FTDI_LINK_EEPROM_FAILED = 11;

std::unique_ptr<CByteLink> FtdiLink_Create();

// The checksum of an FTDI EEPROM image of `size` bytes over all its words but the last, where
// it is stored.
uint16_t FtdiLink_EepromChecksum(const uint8_t* image, int size);
// The byte offset of the user area in an image of `size` bytes: right after the string
// descriptors; -1 when 32 bytes do not fit before the checksum.
int FtdiLink_UserAreaOffset(const uint8_t* image, int size);
