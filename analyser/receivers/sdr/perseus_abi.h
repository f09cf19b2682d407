// The Linux interface of the Perseus receiver's USB library, "perseususb.so" in the folder of
// the FPGA bitstream files. The receiver maker publishes no Linux header: this one is ours,
// written from what the analyser passes and relies on, and a library for Linux (or a wrapper
// around the maker's) must export these 14 functions with C linkage and these layouts. A
// missing function is allowed: the control then takes the fixed result of its guard.
//
// Differences from the maker's Windows library, as adapted here:
// - FpgaConfig takes the bitstream file's full path ("<folder>/<name>.sbs"): the analyser never
//   changes its current folder, so the library cannot look for the file there.
// - The input callback gets the size of the transfer beside the buffer.
#pragma once

#include <cstdint>

extern "C" {

// Two 32-bit values that go with a bitstream file (the output-rate divisor and the bitstream's
// variant number here).
struct PerseusBitstreamDescriptor {
  int32_t divisor;
  int32_t variant;
};
static_assert(sizeof(PerseusBitstreamDescriptor) == 8);

// Called by the library on a thread of its own for every transfer of `size` bytes (170 I/Q
// pairs of 2 x 24 bits per 1020 bytes); non-zero to go on.
typedef int (*PerseusInputCallback)(const void* buffer, int size, void* user);

typedef int (*Perseus_GetDLLVersion_t)();  // major << 16 | minor
typedef int (*Perseus_Open_t)();           // non-zero: a receiver was found and opened
typedef int (*Perseus_Close_t)();
typedef int (*Perseus_EepromRead_t)(uint8_t* buffer, int address, int count);  // non-zero: read
typedef int (*Perseus_FirmwareDownload_t)(void* reserved);  // 0: the firmware is loaded
// 0 configured, 1 file not found, 2 USB error, 3 firmware not loaded.
typedef int (*Perseus_FpgaConfig_t)(const char* bitstreamPath,
                                    const PerseusBitstreamDescriptor* descriptor);
typedef int (*Perseus_GetDeviceName_t)(char* text, int size);
typedef int (*Perseus_GetFriendlyDeviceName_t)(char* text, int size);
typedef int (*Perseus_SetAttenuator_t)(int step);                     // step 0..3
typedef uint8_t (*Perseus_SetPreselector_t)(int band);                // band 0..10
typedef int (*Perseus_Sio_t)(const uint8_t* controlBlock, int size);  // the 5-byte block
typedef int (*Perseus_GetInputData_t)(void* buffer, int size);
// Non-zero: started.
typedef int (*Perseus_StartAsyncInput_t)(int transferSize, PerseusInputCallback callback,
                                         void* user);
typedef int (*Perseus_StopAsyncInput_t)();  // non-zero: stopped

}  // extern "C"
