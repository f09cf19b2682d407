// A stand-in for the Perseus receiver's library, built as "perseususb.so" twice: complete, and
// without StopAsyncInput (FAKE_PERSEUS_WITHOUT_STOP). It records every call in a log, answers as
// its script says (FakePerseus_Script) and, once asynchronous input was started, calls the
// callback from a thread of its own with transfers of a ramp: pair n has I = n and Q = -n as
// 24-bit values.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analyser/receivers/sdr/perseus_abi.h"

namespace {

// Shared by the caller's thread and the streaming thread; streaming is atomic because both set it.
// pair runs on across starts and "reset", so the ramp does not begin again with a new stream.
struct Fake {
  std::mutex lock;
  std::string calls;  // one line a call
  int openResult = 1, firmwareResult = 0, startResult = 1;
  int fpgaResult = -100;  // -100: 0 when the file exists, else 1
  int intervalUs = 5000;  // between two callbacks
  std::atomic<bool> streaming{false};
  std::thread thread;
  int64_t pair = 0;
  // Destroying a std::thread that is still joinable would end the program, hence the stop.
  ~Fake() { Stop(); }
  void Note(const std::string& line) {
    std::lock_guard<std::mutex> guard(lock);
    calls += line + "\n";
  }
  void Stop() {
    streaming = false;
    // After the join no callback runs any more. Called from the callback itself, Stop only clears
    // the flag, since a thread cannot join itself; a later Stop does the join.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
  }
};
Fake fake;

void Stream(int size, PerseusInputCallback callback, void* user) {
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  while (fake.streaming.load()) {
    // Only whole pairs of 6 bytes are filled; a remainder at the end of the buffer stays zero.
    for (int k = 0; k + 6 <= size; k += 6, ++fake.pair) {
      const auto i = static_cast<uint32_t>(fake.pair & 0x7FFFFF);
      const uint32_t q = (0u - i) & 0xFFFFFF;
      for (int b = 0; b < 3; ++b) {
        buffer[k + b] = static_cast<uint8_t>(i >> (8 * b));
        buffer[k + 3 + b] = static_cast<uint8_t>(q >> (8 * b));
      }
    }
    if (callback(buffer.data(), size, user) == 0) break;
    // Sleeps in slices of at most 1 ms so that Stop need not wait out a long interval: 5000 us
    // takes five slices, 500 us a single sleep of 500.
    for (int waited = 0; waited < fake.intervalUs && fake.streaming.load(); waited += 1000)
      std::this_thread::sleep_for(std::chrono::microseconds(std::min(1000, fake.intervalUs)));
  }
  fake.streaming = false;
}

}  // namespace

extern "C" {

// Commands: "reset", "open=N", "firmware=N", "fpga=N", "start=N", "interval_us=N".
__attribute__((visibility("default"))) void FakePerseus_Script(const char* command) {
  std::lock_guard<std::mutex> guard(fake.lock);
  const char* value = std::strchr(command, '=');
  const int n = value != nullptr ? std::atoi(value + 1) : 0;
  if (std::strcmp(command, "reset") == 0) {
    fake.calls.clear();
    fake.openResult = 1, fake.firmwareResult = 0, fake.startResult = 1, fake.fpgaResult = -100;
    fake.intervalUs = 5000;
  } else if (std::strncmp(command, "open=", 5) == 0) {
    fake.openResult = n;
  } else if (std::strncmp(command, "firmware=", 9) == 0) {
    fake.firmwareResult = n;
  } else if (std::strncmp(command, "fpga=", 5) == 0) {
    fake.fpgaResult = n;
  } else if (std::strncmp(command, "start=", 6) == 0) {
    fake.startResult = n;
  } else if (std::strncmp(command, "interval_us=", 12) == 0) {
    fake.intervalUs = n;
  }
}

// The calls so far, one a line.
__attribute__((visibility("default"))) int FakePerseus_Calls(char* text, int size) {
  std::lock_guard<std::mutex> guard(fake.lock);
  std::snprintf(text, static_cast<size_t>(size), "%s", fake.calls.c_str());
  // The length of the whole log, even when the text was cut to size, so a caller can tell that its
  // buffer was too small.
  return static_cast<int>(fake.calls.size());
}

__attribute__((visibility("default"))) int GetDLLVersion() {
  fake.Note("GetDLLVersion");
  return 3 << 16 | 14;
}
__attribute__((visibility("default"))) int Open() {
  fake.Note("Open");
  return fake.openResult;
}
__attribute__((visibility("default"))) int Close() {
  // Stopping first puts "Close" behind anything the last callbacks log, and ends the stream also
  // in the build without StopAsyncInput.
  fake.Stop();
  fake.Note("Close");
  return 1;
}
__attribute__((visibility("default"))) int EepromRead(uint8_t* buffer, int address, int count) {
  fake.Note("EepromRead " + std::to_string(address) + " " + std::to_string(count));
  const uint8_t e[12] = {0x39, 0x30, 0x01, 0x00, 1, 2, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB};
  // The address is only logged: each read starts at the first of these bytes. At most 12 are
  // copied, and the buffer behind them is left as it was.
  std::memcpy(buffer, e, static_cast<size_t>(count < 12 ? count : 12));
  return 1;
}
__attribute__((visibility("default"))) int FirmwareDownload(void*) {
  fake.Note("FirmwareDownload");
  return fake.firmwareResult;
}
__attribute__((visibility("default"))) int FpgaConfig(const char* path,
                                                      const PerseusBitstreamDescriptor* d) {
  // The log keeps only the name behind the last slash, so it does not depend on the directory.
  const char* name = std::strrchr(path, '/');
  fake.Note(std::string("FpgaConfig ") + (name != nullptr ? name + 1 : path) + " " +
            std::to_string(d->divisor) + " " + std::to_string(d->variant));
  if (fake.fpgaResult != -100) return fake.fpgaResult;
  struct stat info;
  return stat(path, &info) == 0 ? 0 : 1;
}
// Leaves no line in the log, like GetFriendlyDeviceName and GetInputData.
__attribute__((visibility("default"))) int GetDeviceName(char* text, int size) {
  std::snprintf(text, static_cast<size_t>(size), "Perseus");
  return 1;
}
__attribute__((visibility("default"))) int GetFriendlyDeviceName(char* text, int size) {
  std::snprintf(text, static_cast<size_t>(size), "Perseus (fake)");
  return 1;
}
__attribute__((visibility("default"))) int SetAttenuator(int step) {
  fake.Note("SetAttenuator " + std::to_string(step));
  return 1;
}
__attribute__((visibility("default"))) uint8_t SetPreselector(int band) {
  fake.Note("SetPreselector " + std::to_string(band));
  return static_cast<uint8_t>(band + 100);
}
__attribute__((visibility("default"))) int Sio(const uint8_t* block, int size) {
  char line[64];
  // The value is bytes 1 to 4, low byte first: 01 00 01 00 00 is logged as "Sio 01 256". The top
  // byte is widened before its shift because from 0x80 on it would not fit an int.
  std::snprintf(line, sizeof line, "Sio %02X %u", block[0],
                static_cast<unsigned>(block[1] | block[2] << 8 | block[3] << 16 |
                                      static_cast<uint32_t>(block[4]) << 24));
  fake.Note(size == 5 ? line : "Sio bad size");
  return 1;
}
__attribute__((visibility("default"))) int GetInputData(void*, int) { return 0; }
__attribute__((visibility("default"))) int StartAsyncInput(int size, PerseusInputCallback callback,
                                                           void* user) {
  fake.Note("StartAsyncInput " + std::to_string(size));
  if (fake.startResult == 0) return 0;
  // Assigning to a joinable std::thread ends the program, so the old thread is joined first. The
  // flag is set before the new one starts, or Stream could find it false and leave at once.
  fake.Stop();
  fake.streaming = true;
  fake.thread = std::thread(Stream, size, callback, user);
  return 1;
}
#ifndef FAKE_PERSEUS_WITHOUT_STOP
__attribute__((visibility("default"))) int StopAsyncInput() {
  // Logged before the stream ends, the other way round from Close.
  fake.Note("StopAsyncInput");
  fake.Stop();
  return 1;
}
#endif

}  // extern "C"
