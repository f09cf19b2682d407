#include "analyser/common/error_codes.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstring>

#include "analyser/common/safe_string.h"

namespace {

struct CodeText {
  unsigned code;
  const char* text;
};

constexpr CodeText kTexts[] = {
    {0, "no error"},
    {1, "unspecified MMSYS error"},
    {2, "device ID out of range"},
    {3, "driver failed enable"},
    {4, "device already allocated"},
    {5, "device handle is invalid"},
    {6, "no device driver present"},
    {7, "memory allocation error"},
    {8, "function isn't supported"},
    {9, "error value out of range"},
    {10, "invalid flag passed"},
    {11, "invalid parameter passed"},
    {12, "handle being used"},
    {20, "driver does not call DriverCallback"},
    {32, "unsupported wave format"},
    {33, "still something playing"},
    {34, "header not prepared"},
    {35, "device is synchronous"},
    // Files and devices
    {2100, "Memory error"},
    {2101, "can't open wave file or COM port for input"},
    {2102, "file is not a RIFF wave type"},
    {2103, "invalid wave file"},
    {2104, "no data in file"},
    {2105, "not a supported data type"},
    {2106, "error reading data from file"},
    {2107, "tried to read but file is not open"},
    {2108, "can't open wave file for output"},
    {2109, "error writing to wave file"},
    {2110, "tried to write and file is not open"},
    {2111, "tried to read but input device is not open"},
    {2112, "input buffers overflowed"},
    {2113, "input buffer critically full"},
    {2114, "timed out waiting for input buffers"},
    {2115, "tried to write but output device is not open"},
    {2116, "output buffers underflowed"},
    {2117, "output buffers overflowed"},
    {2118, "output buffer critically empty"},
    {2119, "timed out waiting for output buffers"},
    // Opening and transfer
    {2130, "failed to 'create file' or open device"},
    {2131, "failed to open port; maybe OCCUPIED ?"},
    {2132, "failed to open 'file' or similar"},
    {2133, "failed to read 'file' or similar"},
    {2134, "failed to write 'file' or similar"},
    {2140, "error from audio-I/O-DLL"},
    // Program and driver
    {2150, "dull pointer assignment"},
    {2160, "word at odd address"},
    {2161, "worker thread failed"},
    {2162, "error with ASIO driver"},
    {2163, "unknown command argument"},
    {2164, "illegal parameter value"},
    {2165, "command combination not supported"},
    {2166, "data type not supported"},
    {2167, "output file not consumed"},
    {2168, "Open or Create failed"},
    {2169, "File doesnt exist"},
    {2170, "File write incomplete"},
    // Sockets
    {2180, "Socket not open"},
    {2181, "Couldn't connect"},
    {2182, "Bad URL syntax"},
    {2183, "connection reset"},
    {2184, "connection aborted"},
    {2185, "cannot send"},
    {2186, "would block"},
    {2187, "unreachable"},
    {2188, "bind() failed"},
    {2189, "Address already in use"},
    {2190, "Other Winsock error"},
    {2191, "Socket function n/a"},
    {2192, "Invalid argument"},
};

constexpr unsigned kFirstUnnamedOwnCode = 2000;
constexpr int kTextSize = 128;
constexpr int kLongestSystemText = 126;

const char* TableText(unsigned code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return nullptr;
}

const char* Unknown(char* buffer, unsigned code) {
  std::snprintf(buffer, kTextSize, "unknown error #%u", code);
  return buffer;
}

// The system's text of an errno value, cut to fit, without trailing line ends; null when the
// system has none.
const char* SystemText(char* buffer, int errnoValue) {
  char message[256];
  const char* text = strerror_r(errnoValue, message, sizeof(message));
  if (!text || std::strncmp(text, "Unknown error", 13) == 0) return nullptr;
  SafeStrCopy(buffer, text, kLongestSystemText + 1);
  int length = static_cast<int>(std::strlen(buffer));
  if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
  if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = '\0';
  if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
  return buffer;
}

}  // namespace

const char* ErrorCodeToText(int code) {
  unsigned magnitude = code < 0 ? 0u - static_cast<unsigned>(code) : static_cast<unsigned>(code);
  if (const char* text = TableText(magnitude)) return text;
  thread_local char buffer[kTextSize];
  const char* text = nullptr;
  if (magnitude > ERROR_CODE_ERRNO_BASE && magnitude < ERROR_CODE_ALSA_BASE) {
    text = SystemText(buffer, static_cast<int>(magnitude - ERROR_CODE_ERRNO_BASE));
  } else if (magnitude >= ERROR_CODE_ALSA_BASE && magnitude < ERROR_CODE_ALSA_BASE + 1000) {
    text = snd_strerror(-static_cast<int>(magnitude - ERROR_CODE_ALSA_BASE + SND_ERROR_BEGIN));
    if (std::strncmp(text, "Unknown error", 13) == 0) text = nullptr;
  } else if (magnitude < kFirstUnnamedOwnCode) {
    text = SystemText(buffer, static_cast<int>(magnitude));
  }
  return text ? text : Unknown(buffer, magnitude);
}

int ErrorCodeFromErrno(int errnoValue) {
  long long error = errnoValue < 0 ? -static_cast<long long>(errnoValue) : errnoValue;
  if (error == 0) return 0;
  // A value the table has no room for still names a Linux error, as an unknown one.
  if (error >= ERROR_CODE_ALSA_BASE - ERROR_CODE_ERRNO_BASE) return ERROR_CODE_ERRNO_BASE;
  return ERROR_CODE_ERRNO_BASE + static_cast<int>(error);
}

int ErrorCodeFromAlsa(int alsaResult) {
  if (alsaResult >= 0) return 0;
  long long error = -static_cast<long long>(alsaResult);
  if (error >= SND_ERROR_BEGIN && error < SND_ERROR_BEGIN + 1000) {
    return ERROR_CODE_ALSA_BASE + static_cast<int>(error - SND_ERROR_BEGIN);
  }
  return ErrorCodeFromErrno(alsaResult);
}
