// Paths of the test libraries built beside the tests.
#pragma once

#include <string>

inline std::string AioTestLibrary(const char* name) {
  return std::string(AIO_TEST_PLUGIN_DIR) + "/aio_test_" + name + ".so";
}

// The value that the EXTIO test library sends as the I part of pair k (Q is its negative).
inline float AioTestExtIOValue(long long k) {
  return static_cast<float>(k % 32768 - 16384) / 32768.0f;
}

// The value that the audio-I/O test library's input gives for frame n, channel c.
inline float AioTestInputValue(long long n, int c) {
  return (static_cast<float>(n % 1000) + c / 8.0f) / 1024.0f;
}
