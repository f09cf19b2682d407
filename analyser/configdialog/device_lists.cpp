/*
 * Turns the names of sound cards, JACK servers, COM ports and remembered extra devices into list
 * entries and settles which entry stands for the stored device name. The two Build functions pass
 * names one at a time to the Add functions, which note strong matches in Selected and weak ones in
 * Fallback. Both are indices into Items, so entries may only be appended. SelectExactOrFallback
 * has to run last, since it turns a remaining Fallback into the selection. The slot functions at
 * the end work on the settings' arrays alone.
 */
#include "analyser/configdialog/device_lists.h"

#include <strings.h>

#include <cstring>

#include "analyser/common/com_port_names.h"
#include "analyser/common/safe_string.h"
#include "analyser/configdialog/config_texts.h"
#include "analyser/settings/audio_device_names.h"

namespace {

constexpr const char* kUdpExample = "udp://localhost:6999";

std::string TrimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The name behind its number, without trailing blanks.
std::string WithoutNumber(const std::string& name) {
  return TrimmedRight(SkipDeviceNumber(name.c_str()));
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The text between the first "(" and the last ")" of the name behind its number.
bool BracketsHold(const std::string& name, const std::string& text) {
  const std::string rest = SkipDeviceNumber(name.c_str());
  const size_t open = rest.find('(');
  const size_t close = rest.rfind(')');
  // For "COM3 (ttyUSB0)" open is 5 and close 13, so the 7 characters "ttyUSB0" are compared.
  // Without the order test, "a)b(" would make the unsigned length below wrap around.
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  return rest.substr(open + 1, close - open - 1) == text;
}

// Index of the entry that already covers the name, or -1. The test works one way: "COM3" is
// covered by "COM3 (ttyUSB0)", but that longer text is not covered by a plain "COM3" and would be
// added beside it.
int FindEqual(const T_DeviceList& list, const std::string& name) {
  for (size_t i = 0; i < list.Items.size(); ++i) {
    const std::string& item = list.Items[i];
    if (item == name || item.compare(0, name.size() + 2, name + " (") == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int Add(T_DeviceList& list, const std::string& name) {
  list.Items.push_back(name);
  return static_cast<int>(list.Items.size()) - 1;
}

bool SamePort(const std::string& stored, const std::string& name) {
  return SameComPort(stored.c_str(), name.c_str()) > 0;
}

// A stored name that is a device number only ("-1", the settings' default, or "0") names the
// entry of that number ("-1 Default WAVE input").
bool IsNumberOnly(const std::string& name) {
  return !name.empty() && name != "-" && *SkipDeviceNumber(name.c_str()) == '\0' &&
         name.back() != ' ';
}

// Exact text wins over a bare number, and that over Fallback. A selection made while the list was
// built stays as it is; with no match at all Selected remains -1.
void SelectExactOrFallback(T_DeviceList& list, const std::string& stored) {
  for (size_t i = 0; i < list.Items.size() && list.Selected < 0; ++i) {
    if (list.Items[i] == stored) list.Selected = static_cast<int>(i);
  }
  for (size_t i = 0; i < list.Items.size() && list.Selected < 0 && IsNumberOnly(stored); ++i) {
    // The added blank keeps "1" from matching an entry that starts with "10".
    if (list.Items[i].compare(0, stored.size() + 1, stored + " ") == 0)
      list.Selected = static_cast<int>(i);
  }
  if (list.Selected < 0) list.Selected = list.Fallback;
}

}  // namespace

int AddInputDeviceItem(T_DeviceList& list, const std::string& name, const std::string& stored) {
  if (name.empty()) return 0;
  const int equal = FindEqual(list, name);
  if (equal >= 0) {
    if (list.Items[equal] == stored && list.Selected < 0) list.Selected = equal;
    return 1;
  }
  const int added = Add(list, name);
  if (name == stored) list.Selected = added;
  // A later loose match replaces an earlier Fallback here, and text in brackets selects outright:
  // stored "ttyUSB0" selects "COM3 (ttyUSB0)".
  if (SamePort(stored, name)) list.Fallback = added;
  if (SameIgnoringCase(WithoutNumber(stored), WithoutNumber(name))) list.Fallback = added;
  if (list.Selected < 0 && BracketsHold(name, SkipDeviceNumber(stored.c_str()))) {
    list.Selected = added;
  }
  return 1;
}

int AddOutputDeviceItem(T_DeviceList& list, const std::string& name, const std::string& stored) {
  if (name.empty()) return 0;
  const int equal = FindEqual(list, name);
  if (equal >= 0) {
    if (list.Items[equal] == stored && list.Selected < 0) list.Selected = equal;
    return 1;
  }
  const int added = Add(list, name);
  if (name == stored) list.Selected = added;
  // A port match leaves an earlier Fallback alone, whereas an equal name on the next line replaces
  // it.
  if (list.Fallback < 0 && SamePort(stored, name)) list.Fallback = added;
  if (SameIgnoringCase(WithoutNumber(stored), WithoutNumber(name))) list.Fallback = added;
  // Text in brackets counts only while nothing else has matched, and still gives way to an exact
  // entry added later.
  if (list.Selected < 0 && list.Fallback < 0 &&
      BracketsHold(name, SkipDeviceNumber(stored.c_str()))) {
    list.Fallback = added;
  }
  return 1;
}

T_InputDeviceList BuildInputDeviceList(const T_DeviceSources& sources, const T_MachineConfig& m) {
  T_InputDeviceList result;
  T_DeviceList& list = result.List;
  const std::string stored = m.AudioInputDeviceOrDriver;
  result.Parameters = m.AudioInputDriverParamStr;
  AddInputDeviceItem(list, "-1 Default WAVE input", stored);
  // The index becomes the number in the entry. With stored "3 USB Audio CODEC" and that card now
  // at 1, the names are equal behind their numbers, so Fallback takes the entry.
  for (size_t n = 0; n < sources.WaveDevices.size(); ++n) {
    AddInputDeviceItem(list, std::to_string(n) + " " + sources.WaveDevices[n].name, stored);
  }
  for (const std::string& driver : sources.AsioDrivers) {
    const std::string entry = "A: " + driver;
    AddInputDeviceItem(list, entry, stored);
    if (entry == stored) result.AsioSelected = true;
  }
  for (const char* receiver : {"SDR-IQ / SDR-14", "Perseus"}) {
    AddInputDeviceItem(list, receiver, stored);
    if (stored == receiver) result.SdrSelected = true;
  }
  for (const std::string& port : sources.ComPorts)
    AddInputDeviceItem(list, port.substr(0, 80), stored);
  const int kind = CFG_ClassifyAudioDevice(stored.c_str(), m.AudioInputDriverParamStr);
  AddInputDeviceItem(list, kind == AUDIO_DEVICE_UDP ? stored : kUdpExample, stored);
  for (int slot = 0; slot < CFG_EXTRA_AUDIO_DEVICES; ++slot) {
    const std::string extra = m.ExtraInputDevices[slot];
    AddInputDeviceItem(list, extra, stored);
    // Parameters stored with the device itself take precedence; those of a slot fill in only while
    // there are none.
    if (!extra.empty() && extra == stored && result.Parameters.empty()) {
      result.Parameters = m.ExtraInputParams[slot];
    }
  }
  // A stream name that no source supplied gets an entry of its own and is selected by it. Other
  // unknown names, such as "7 Gone Card", are not added, so Matched can stay false.
  if (list.Selected < 0 && (kind == AUDIO_DEVICE_STREAM || kind == AUDIO_DEVICE_UDP)) {
    AddInputDeviceItem(list, stored, stored);
  }
  SelectExactOrFallback(list, stored);
  result.Matched = list.Selected >= 0;
  return result;
}

T_OutputDeviceList BuildOutputDeviceList(const T_DeviceSources& sources, const T_MachineConfig& m) {
  T_OutputDeviceList result;
  T_DeviceList& list = result.List;
  const std::string stored = m.AudioOutputDeviceOrDriver;
  AddOutputDeviceItem(list, "None (no audio output at all)", stored);
  AddOutputDeviceItem(list, "-1 Default WAVE output", stored);
  const std::string storedName = WithoutNumber(stored);
  const int storedNumber = LeadingIntOfText(stored.c_str(), -1);
  for (size_t n = 0; n < sources.WaveDevices.size(); ++n) {
    const std::string& device = sources.WaveDevices[n].name;
    AddOutputDeviceItem(list, std::to_string(n) + " " + device, stored);
    if (device != storedName) continue;
    // Looked up again because AddOutputDeviceItem returns 0 or 1, not an index.
    const int item = FindEqual(list, std::to_string(n) + " " + device);
    // Stored "4 HDA Intel PCH, ALC892 Analog" with that card now at 0 compares 0 with 4, so
    // Fallback becomes 2, the place behind the two fixed entries.
    if (static_cast<int>(n) == storedNumber) {
      list.Selected = item;
    } else {
      list.Fallback = item;
    }
  }
  for (const std::string& port : sources.ComPorts) {
    AddOutputDeviceItem(list, port.substr(0, 80), stored);
  }
  const int kind = CFG_ClassifyAudioDevice(stored.c_str(), m.AudioOutputDriverParamStr);
  AddOutputDeviceItem(list, kind == AUDIO_DEVICE_UDP ? stored : kUdpExample, stored);
  for (int slot = 0; slot < CFG_EXTRA_AUDIO_DEVICES; ++slot) {
    AddOutputDeviceItem(list, m.ExtraOutputDevices[slot], stored);
  }
  for (const std::string& driver : sources.AsioDrivers) {
    const std::string entry = "A: " + driver;
    // Appended without the loose matching, so a JACK server never becomes the Fallback;
    // SelectExactOrFallback finds an exact one.
    Add(list, entry);
    if (entry == stored) result.AsioSelected = true;
  }
  SelectExactOrFallback(list, stored);
  result.Matched = list.Selected >= 0;
  return result;
}

void RememberExtraAudioDevice(char (*devices)[256], char (*parameters)[256], const char* name,
                              const char* params) {
  int slot = -1;
  for (int i = 0; i < CFG_EXTRA_AUDIO_DEVICES && slot < 0; ++i) {
    if (std::strcmp(devices[i], name) == 0) slot = i;
  }
  // Runs only if no slot has the name. With "rx.so" and "COM4" stored, "rx.so" again rewrites slot
  // 0, while "new.so" goes to slot 2.
  for (int i = 0; i < CFG_EXTRA_AUDIO_DEVICES && slot < 0; ++i) {
    if (devices[i][0] == '\0') slot = i;
  }
  if (slot < 0) slot = 0;
  SafeStrCopy(devices[slot], name, 256);
  SafeStrCopy(parameters[slot], params, 256);
}

// The result points into the caller's array, so remembering a device in that slot later changes
// the text behind it.
const char* FindExtraAudioDeviceParams(const char (*devices)[256], const char (*parameters)[256],
                                       const char* name) {
  for (int i = 0; i < CFG_EXTRA_AUDIO_DEVICES; ++i) {
    if (std::strcmp(devices[i], name) == 0) return parameters[i];
  }
  return nullptr;
}
