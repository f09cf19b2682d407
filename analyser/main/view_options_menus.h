// What the View, Components and Options menus show and do beside the main window's handlers
// (view_options_menus.cpp).
#pragma once

#include <string>

// The caption of the input (direction 0) or output (1) mixer item for an audio device class
// (AUDIO_DEVICE_...).
const char* AudioControlCaption(int direction, int deviceClass);
// The classes of the configured input and output devices.
int InputDeviceClass();
int OutputDeviceClass();
// "Command line parameters :" and each argument of the program (at most 127 characters) on a line
// of its own; at most 4099 characters, cut after the last whole argument.
std::string CommandLineMessage();
// The characters a line of the control panel's texts holds: (width - 10) / 6, within 8..80.
int ControlPanelTextWidth(int panelWidth);
