// The input and output device as the circuit shows them: the state colour of a component, the
// names of the device kinds, the status of each device (a component state and a message) and a
// short description for captions and hints.
#pragma once

#include <cstdint>
#include <string>

// Windows colour value (0x00BBGGRR) of a component state; passive gives the button face.
inline constexpr uint32_t CIRCUIT_COLOR_BTN_FACE = 0x80000000u | 15;  // clBtnFace
uint32_t Circuit_StateColor(int state);

// "(off)", "ADC", "DAC" ... for the sound module's device kinds; "??" for others.
const char* Circuit_DeviceKindName(int kind);

// A component state (0, 3, 4 or the device's published state) and, when text is not null, the
// message that goes with it.
int Circuit_InputDeviceStatus(std::string* text);
int Circuit_OutputDeviceStatus(std::string* text);

// The device's name, receiver or file, cut to maxLength characters ("..": the rest cut off);
// the kind's name when there is no other.
std::string Circuit_InputDescription(int maxLength);
std::string Circuit_OutputDescription(int maxLength);
