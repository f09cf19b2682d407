// What the settings store reads and writes of other modules. A module that holds such a value
// sets its entry at start-up; until one does, the store keeps the value itself, so that a load
// followed by a save gives every key back as it was.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/settings_state.h"

struct T_CfgPeers {
  // Help launcher: the browser of the help pages ("SYSTEM" "HtmlBrowser", at most 510 characters).
  void (*SetHtmlBrowser)(const char* path) = nullptr;
  const char* (*GetHtmlBrowser)() = nullptr;
  // Winamp input plug-in host: the comma-separated list of enabled plug-ins.
  void (*SetEnabledWinampPlugins)(const char* list) = nullptr;  // WPH_SetEnabledPlugins
  const char* (*GetEnabledWinampPlugins)() = nullptr;           // WPH_GetEnabledPlugins
  // The audio-file player's playlist and its functions.
  T_AudioPlaylist* Playlist = nullptr;
  int (*PlaylistLoadFromFile)(T_AudioPlaylist* playlist, const char* fileName,
                              uint8_t flags) = nullptr;
  void (*PlaylistAddEntry)(T_AudioPlaylist* playlist, const char* name, int position,
                           int mode) = nullptr;
  int AudioFileOnCommandLine = 0;  // non-zero: the command line named the file to analyse
  // Radio control: the traffic monitor's option words (defaults of the "DebugForm" keys).
  int32_t (*TrafficMonitorOptions)() = nullptr;  // 0 without a radio control
  int32_t (*TrafficMonitorColumns)() = nullptr;  // 39 without a radio control
  // Audio device object: the rate that the loaded input plug-in library reports for its
  // hardware, or the wanted rate (AIO_Host_CheckExtIOSampleRate).
  int (*CheckExtIOSampleRate)(int wantedRate) = nullptr;
  // Display: width in pixels of the display channel's part of the analyser's frequency scale at
  // the current size of the main window's waterfall (GetFreqScaleLayout).
  int (*DisplayChannelWidth)(int analyser, int channel) = nullptr;
};
extern T_CfgPeers CFG_Peers;

// The values the store keeps while their module has not registered (CFG_Carried) and the
// engine's temporary output rate (TempOutputSampleRate) are fields of the store's state.
