/*
 * Sorts audio device names into classes by their spelling and turns class codes and image types
 * into display texts. Classification goes through a fixed order of tests in which the first match
 * decides, and whatever matches none of them is a sound card. For TCP addresses the parameter text
 * has the last word.
 */
#include "analyser/settings/audio_device_names.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "analyser/settings/sample_format_spec.h"

namespace {

bool BeginsNoCase(const char* name, size_t length, const char* prefix, size_t minimumLength) {
  return length >= minimumLength && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

bool EndsNoCase(const char* name, size_t length, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // The strict comparison keeps the pointer inside the name and refuses a bare ".so".
  return length > n && strcasecmp(name + length - n, suffix) == 0;
}

// A TCP address carries raw samples when its parameter text names a raw sample format.
int ClassifyTcp(const char* parameters) {
  const char* cursor = parameters;
  const int format = ParseSampleFormatSpec(&cursor);
  // The sign is tested first, as a negative result would turn into a large unsigned format.
  return format > 0 && IsValidSampleFormat(static_cast<unsigned>(format)) ? AUDIO_DEVICE_TCP
                                                                          : AUDIO_DEVICE_STREAM;
}

}  // namespace

int CFG_ClassifyAudioDevice(const char* name, const char* parameters) {
  if (name == nullptr) return AUDIO_DEVICE_SOUNDCARD;
  const size_t length = std::strlen(name);
  if (std::strcmp(name, "SDR-IQ / SDR-14") == 0) return AUDIO_DEVICE_SDR_IQ;
  if (std::strcmp(name, "Perseus") == 0) return AUDIO_DEVICE_PERSEUS;
  if (EndsNoCase(name, length, ".dll") || EndsNoCase(name, length, ".so")) {
    return AUDIO_DEVICE_LIBRARY;
  }
  // Case counts here, unlike in the address tests: "COM3" is a serial port, "com3" a sound card.
  if ((length > 3 && std::strncmp(name, "COM", 3) == 0) ||
      (length > 8 && std::strncmp(name, "/dev/tty", 8) == 0)) {
    return AUDIO_DEVICE_SERIAL;
  }
  if (BeginsNoCase(name, length, "udp://", 7)) return AUDIO_DEVICE_UDP;
  if (BeginsNoCase(name, length, "http://", 8)) return AUDIO_DEVICE_STREAM;
  if (BeginsNoCase(name, length, "tcp://", 7) || BeginsNoCase(name, length, "rawtcp://", 10)) {
    return ClassifyTcp(parameters);
  }
  if (BeginsNoCase(name, length, "None (", 7)) return AUDIO_DEVICE_NONE;
  return AUDIO_DEVICE_SOUNDCARD;
}

const char* CFG_AudioDeviceTypeName(int code) {
  switch (code) {
    case AUDIO_DEVICE_SOUNDCARD:
      return "Soundcard";
    case AUDIO_DEVICE_SDR_IQ:
      return "SDR-IQ";
    case AUDIO_DEVICE_PERSEUS:
      return "Perseus";
    case AUDIO_DEVICE_LIBRARY:
      return "Audio- or ExtIO-DLL";
    case AUDIO_DEVICE_STREAM:
      return "Stream via TCP/IP";
    case AUDIO_DEVICE_UDP:
      return "Audio via UDP";
    case AUDIO_DEVICE_SERIAL:
      return "Serial Port";
    case AUDIO_DEVICE_TCP:
      return "Audio via TCP";
    case AUDIO_DEVICE_NONE:
      return "None (off)";
    default:
      break;
  }
  // The longest text, "unknown(-2147483648)", needs 21 bytes with its terminator.
  thread_local char text[32];
  std::snprintf(text, sizeof(text), "unknown(%d)", code);
  return text;
}

const char* CFG_ImageFileExtension(int type) {
  switch (type) {
    case 0:
      return "bmp";
    case 1:
      return "jpg";
    case 2:
      return "png";
    default:
      return "___";
  }
}
