// Connects the plug-in host with the device layer and the settings store: CSound gets its two
// hosts (input and output) through the host table of sound_transports.h, and the settings ask
// the ExtIO library's hardware for its rate. Called once at start-up, before CSound is made.
#pragma once

struct T_AIOHost;

void AIO_Host_RegisterWithSound();

// The device layer's host whose loaded library has this path (case ignored), or null: the
// control window tests such a library through that host instead of loading a second copy.
// GUI thread only (the device layer makes and destroys its hosts there).
T_AIOHost* AIO_Host_FindDeviceHost(const char* dllPath);
