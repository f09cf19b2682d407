// The entries of the Audio I/O page's device lists and how the stored device names are found in
// them: exactly, as the same COM port, as the same device under another number, or by the text
// in brackets of an entry. The lists are built from names only; no device is opened for them.
#pragma once

#include <string>
#include <vector>

#include "analyser/audio/device/device_names.h"
#include "analyser/settings/machine_config.h"

struct T_DeviceList {
  std::vector<std::string> Items;
  int Selected = -1;  // the entry that is the stored device
  int Fallback = -1;  // an entry that matches the stored device only loosely
};

// One entry unless an equal one exists (the same text, or the text followed by " (" and
// details); 0 for an empty name, else 1. The output variant selects and falls back more
// cautiously.
int AddInputDeviceItem(T_DeviceList& list, const std::string& name, const std::string& stored);
int AddOutputDeviceItem(T_DeviceList& list, const std::string& name, const std::string& stored);

// What the lists are built from.
struct T_DeviceSources {
  std::vector<T_WaveDeviceName> WaveDevices;  // device number = index
  std::vector<std::string> AsioDrivers;       // the JACK servers
  std::vector<std::string> ComPorts;          // names as GetNextComPortName gives them
};

struct T_InputDeviceList {
  T_DeviceList List;
  bool AsioSelected = false;
  bool SdrSelected = false;
  std::string Parameters;  // what the parameter edit shows
  bool Matched = false;    // the stored name was selected or a fallback found
};

// The input list for the stored name and parameters, with the remembered extra devices.
T_InputDeviceList BuildInputDeviceList(const T_DeviceSources& sources, const T_MachineConfig& m);

struct T_OutputDeviceList {
  T_DeviceList List;
  bool AsioSelected = false;
  bool Matched = false;
};
T_OutputDeviceList BuildOutputDeviceList(const T_DeviceSources& sources, const T_MachineConfig& m);

// Remembers a device that is no sound card with its parameters: in the slot of the same name,
// else the first empty one, else slot 0.
void RememberExtraAudioDevice(char (*devices)[256], char (*parameters)[256], const char* name,
                              const char* params);
// The parameters of the first slot of that name, or null.
const char* FindExtraAudioDeviceParams(const char (*devices)[256], const char (*parameters)[256],
                                       const char* name);
