// The test's hold on the stand-in for libftdi1 (fake_ftdi.cpp): one FT245BM on the bus,
// described "SDR-IQ", whose FIFO side reaches the simulated receiver over loopback TCP, with a
// 93C46 (128 bytes) or 93C56 (256 bytes) EEPROM. The stand-in is built as libftdi1.so.2 and
// found before the real one by the executables linked against it.
#pragma once

#include <cstdint>

extern "C" {
// Puts the chip on the bus: its FIFO side connects to the port on open; the EEPROM holds the
// image of 128 or 256 bytes.
void FakeFtdi_Plug(int receiverPort, const uint8_t* eeprom, int eepromBytes);
// Takes the chip off the bus; an open handle fails from now on.
void FakeFtdi_Unplug();
// What the EEPROM holds (as many bytes as it has).
void FakeFtdi_Eeprom(uint8_t* image);
// Words written into the EEPROM, and words refused by the single-word write, since the plug.
int FakeFtdi_EepromWordsWritten();
int FakeFtdi_EepromWordsRefused();
// The latency timer as last set (ms).
int FakeFtdi_Latency();
}
