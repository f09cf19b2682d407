/*
 * Turns a configured device name into a negative kind or a wave device number.
 * CSound_ClassifyDeviceName sorts the name by its form and splits off a prefix or leading number.
 * The two match functions return special kinds at once and otherwise compare the rest of the name
 * with a device list, whose index is the result. WaveDevices supplies that list for the two
 * wrappers at the end.
 */
#include "analyser/audio/device/device_names.h"

#include <cctype>
#include <cstring>
#include <strings.h>

#include "analyser/common/debug_run_log.h"
#include "pcm_devices.h"

namespace {

bool EndsWithNoCase(const char* name, const char* suffix, size_t minimumLength) {
  const size_t length = std::strlen(name), n = std::strlen(suffix);
  // The length test against the suffix keeps the pointer from landing before the start of the
  // name. A minimum of 5 for ".dll" demands at least one character before the dot.
  return length >= minimumLength && length >= n && strcasecmp(name + length - n, suffix) == 0;
}

bool BeginsWithNoCase(const char* name, const char* prefix) {
  return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// The last dot decides, so "udp.example.org.dll" is a library while a versioned "libx.so.1" is
// not.
bool IsLibraryName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && (strcasecmp(dot, ".dll") == 0 || strcasecmp(dot, ".so") == 0);
}

// Kinds that the lookups hand back unchanged, the library names included.
bool IsSpecialKind(const char* name, int kind, bool output) {
  if (kind == SOUND_KIND_ASIO || kind == SOUND_KIND_SDR_IQ || kind == SOUND_KIND_PERSEUS ||
      kind == SOUND_KIND_PLUGIN || kind == SOUND_KIND_COM) {
    return true;
  }
  return output && (kind == SOUND_KIND_UDP || kind == SOUND_KIND_TCP);
}

bool IsEndBlankOr(char c, char other) { return c == '\0' || c == ' ' || c == other; }

// An empty altName must not be compared: the name "-1" leaves an empty rest, which would otherwise
// equal the altName of any device without one.
bool SameName(const T_WaveDeviceName& device, const char* rest) {
  return device.name == rest || (!device.altName.empty() && device.altName == rest);
}

// The rules for one device that is not an exact match.
void MatchInputGuesses(const std::string& deviceName, const char* rest, size_t restLength,
                       bool perfect, int number, int* chosen, int* guess) {
  const char* n = deviceName.c_str();
  if (!perfect) {
    const char* trimmed = n;
    while (*trimmed == ' ') ++trimmed;
    // The index stays inside the name because restLength characters have just matched. The border
    // test rejects "usb audio cod", which stops before an "e", and also an empty rest, which
    // matches any start.
    if (strncasecmp(trimmed, rest, restLength) == 0 && IsEndBlankOr(trimmed[restLength], '(')) {
      *guess = number;
    }
  }
  const char* open = std::strchr(n, '(');
  if (open == nullptr) return;
  // Text inside closed brackets counts as a firm match, so it sets chosen and a later device
  // replaces an earlier one. Without a closing bracket the configured name must begin with the
  // text that is left: "Realtek High Definition Audio" begins with "Realtek High Def", which gives
  // a guess.
  const char* close = std::strchr(open + 1, ')');
  if (close) {
    const std::string inside(open + 1, close);
    if (std::strncmp(inside.c_str(), rest, restLength) == 0 &&
        IsEndBlankOr(inside.c_str()[restLength], ')') && !perfect) {
      *chosen = number;
    }
  } else if (std::strncmp(rest, open + 1, std::strlen(open + 1)) == 0) {
    *guess = number;  // the system cut the name inside its brackets
  }
}

void LogLookupStart(const char* function, const char* name, const char* direction, size_t count) {
  if (SOUND_VerboseDeviceLookup) {
    DEBUG_Printf("%s('%s') enumerating %d %s devices:", function, name, static_cast<int>(count),
                 direction);
  }
}

void LogDevice(int number, const T_WaveDeviceName& device) {
  // The plug layer converts to whatever the card takes, so every device accepts every format.
  if (SOUND_VerboseDeviceLookup) {
    DEBUG_Printf("  Device #%d is '%s', formats=0x%08lX, ok", number, device.name.c_str(),
                 0xFFFFFUL);
  }
}

void LogLookupResult(const char* function, bool perfect, int number,
                     const std::vector<T_WaveDeviceName>& devices) {
  // The number is -1 when nothing matched, so the range is tested before it is used as an index.
  if (SOUND_VerboseDeviceLookup && number >= 0 && number < static_cast<int>(devices.size())) {
    DEBUG_Printf(perfect ? "%s: Perfect match for device #%d = '%s' ."
                         : "%s: No perfect match; best guess is device #%d = '%s' .",
                 function, number, devices[static_cast<size_t>(number)].name.c_str());
  }
  SOUND_VerboseDeviceLookup = 0;
}

}  // namespace

std::vector<T_WaveDeviceName> WaveDevices(platform::TPcmDirection direction) {
  std::vector<T_WaveDeviceName> devices;
  // The order must stay as listed, since the position becomes the device number.
  for (const platform::TPcmDevice& device : platform::PcmDevices(direction)) {
    devices.push_back({device.Description, device.PcmName});
  }
  return devices;
}

// The first test that fits wins, so a name ending in ".dll" is a library even behind "A: ". A null
// name is treated as empty, and kind may be null. The result points into the caller's text and
// lives no longer than it does.
const char* CSound_ClassifyDeviceName(const char* name, int* kind) {
  int k = 0;
  const char* rest = name ? name : "";
  if (IsLibraryName(rest)) {
    k = SOUND_KIND_PLUGIN;
  } else if (std::strncmp(rest, "A: ", 3) == 0) {
    k = SOUND_KIND_ASIO;
    rest += 3;
  } else if (std::strcmp(rest, "SDR-IQ / SDR-14") == 0) {
    k = SOUND_KIND_SDR_IQ;
  } else if (std::strcmp(rest, "Perseus") == 0) {
    k = SOUND_KIND_PERSEUS;
  } else if ((std::strncmp(rest, "COM", 3) == 0 &&
              std::isdigit(static_cast<unsigned char>(rest[3]))) ||
             (std::strncmp(rest, "/dev/tty", 8) == 0 && rest[8] != '\0')) {
    k = SOUND_KIND_COM;
  } else if (BeginsWithNoCase(rest, "udp://")) {
    k = SOUND_KIND_UDP;
  } else if (BeginsWithNoCase(rest, "tcp://")) {
    k = SOUND_KIND_TCP;
  } else {
    // "3 Line In" gives 3 and "Line In"; "-1" gives -1 and an empty rest. A name without a number
    // gives 0, the same as an explicit device 0.
    const char* p = rest;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) k = 10 * k + (*p++ - '0');
    if (negative) k = -k;
    if (p == digits) {
      k = 0;  // no number: the name alone
    } else if (*p == '-') {
      k = 0;  // "12-34" is a name, not a number
    } else {
      while (*p == ' ') ++p;
      rest = p;
    }
  }
  if (kind) *kind = k;
  return rest;
}

int SoundDevice_MatchInputName(const char* name, const std::vector<T_WaveDeviceName>& devices) {
  static const char kFunction[] = "InputDeviceNameToDeviceID";
  int kind = 0;
  const char* rest = CSound_ClassifyDeviceName(name, &kind);
  const char* whole = name ? name : "";
  if (IsSpecialKind(whole, kind, false)) return kind;
  if (EndsWithNoCase(whole, ".dll", 5)) return SOUND_KIND_PLUGIN;
  LogLookupStart(kFunction, whole, "wave-input", devices.size());
  const size_t restLength = std::strlen(rest);
  bool perfect = false;
  // Firm matches go to chosen and weaker ones to guess; if both stay -1, the caller gets the
  // default device.
  int chosen = -1, guess = -1;
  for (size_t i = 0; i < devices.size(); ++i) {
    const int number = static_cast<int>(i);
    LogDevice(number, devices[i]);
    if (SameName(devices[i], rest)) {
      // With devices 2 and 3 both called "Line In", "2 Line In" fixes 2 and later equals are
      // ignored. "7 Line In" agrees with neither number, so the last one, 3, remains.
      if (number == kind) {
        perfect = true;
        chosen = number;
      } else if (!perfect) {
        chosen = number;
      }
      continue;
    }
    MatchInputGuesses(devices[i].name, rest, restLength, perfect, number, &chosen, &guess);
  }
  // A mere guess does not stop a URL from being taken as a stream.
  if (chosen < 0) {
    if (BeginsWithNoCase(whole, "http://") || BeginsWithNoCase(whole, "tcp://") ||
        BeginsWithNoCase(whole, "raw://")) {
      // This return bypasses LogLookupResult, so the flag is cleared here.
      SOUND_VerboseDeviceLookup = 0;
      return SOUND_KIND_NET_STREAM;
    }
    if (BeginsWithNoCase(whole, "udp://")) {
      SOUND_VerboseDeviceLookup = 0;
      return SOUND_KIND_UDP;
    }
  }
  LogLookupResult(kFunction, perfect, chosen >= 0 ? chosen : guess, devices);
  return chosen >= 0 ? chosen : guess;
}

int SoundDevice_MatchOutputName(const char* name, const std::vector<T_WaveDeviceName>& devices) {
  static const char kFunction[] = "OutputDeviceNameToDeviceID";
  int kind = 0;
  const char* rest = CSound_ClassifyDeviceName(name, &kind);
  const char* whole = name ? name : "";
  if (IsSpecialKind(whole, kind, true)) return kind;
  if (EndsWithNoCase(whole, ".dll", 5)) return SOUND_KIND_PLUGIN;
  LogLookupStart(kFunction, whole, "wave-output", devices.size());
  bool perfect = false;
  int chosen = -1;
  for (size_t i = 0; i < devices.size(); ++i) {
    const int number = static_cast<int>(i);
    LogDevice(number, devices[i]);
    // Output has no guessing: "Speakers" does not find "Speakers (USB)". Equal names are settled
    // as for input, by the number or else by the last one.
    if (!SameName(devices[i], rest)) continue;
    if (number == kind) {
      perfect = true;
      chosen = number;
    } else if (!perfect) {
      chosen = number;
    }
  }
  LogLookupResult(kFunction, perfect, chosen, devices);
  return chosen;
}

int InputDeviceNameToDeviceID(const char* name) {
  return SoundDevice_MatchInputName(name, WaveDevices(platform::TPcmDirection::Capture));
}

int OutputDeviceNameToDeviceID(const char* name) {
  return SoundDevice_MatchOutputName(name, WaveDevices(platform::TPcmDirection::Playback));
}
