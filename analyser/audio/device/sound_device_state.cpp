/*
 * Defines the one state object the device layer shares, constant-initialised before any dynamic
 * initialiser runs.
 */
#include "analyser/audio/device/sound_device_state.h"

constinit T_SoundDeviceModule SOUND_DeviceModule;
