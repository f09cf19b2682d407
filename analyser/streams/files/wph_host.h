// The input plug-in host: loads "in_*.so" plug-ins from "<program folder>/winamp/Plugins",
// presents itself to them as a minimal player (the host record and an output module that keeps
// the decoded PCM in a ring) and chooses the plug-in for a file. The ring has one writer (the
// plug-in's thread, through the output module) and one reader (C_WPH_IO_Plugin); its indices are
// acquire/release atomics. Everything else runs in the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "analyser/streams/files/wph_plugin_abi.h"

inline constexpr int WPH_MAX_PLUGINS = 100;
inline constexpr uint32_t WPH_RING_SIZE = 0x40000;
inline constexpr uint32_t WPH_ENTRY_HEAD = 0x31415926;
inline constexpr uint32_t WPH_ENTRY_TAIL = 0x27182818;
inline constexpr uint32_t WPH_TABLE_READY = 0x14142135;

// Result codes.
inline constexpr int WPH_ERR_UNUSABLE = -3;
inline constexpr int WPH_ERR_NO_OUTPUT_PLUG = -4;
inline constexpr int WPH_ERR_NO_NAME = -7;
inline constexpr int WPH_ERR_TABLE_FULL = -8;
inline constexpr int WPH_ERR_NOT_FOUND = -18;

struct T_WphPlugin {
  uint32_t head;         // WPH_ENTRY_HEAD
  char fileName[80];     // of the library, in the plug-in folder
  char extensions[256];  // copy of the module's extension list (pairs of texts)
  int enabled;           // the user allows this plug-in
  WPH_InModule* module;  // null while not loaded
  void* library;         // null = not loaded
  int reserved;
  uint32_t tail;  // WPH_ENTRY_TAIL
};

struct T_WphState {
  uint32_t tableReady = 0;  // WPH_TABLE_READY once the table was cleared
  T_WphPlugin plugins[WPH_MAX_PLUGINS] = {};
  int found = 0;
  char enabledList[1024] = "";
  char programFolder[512] = "";  // empty: the folder of the running program
  T_WphPlugin* current = nullptr;
  bool hostReady = false;
  WPH_HostRecord host{};
  char title[512] = "";
  int titleLengthMs = 0;
  WPH_OutModule output{};

  // Set by the output module's open (any thread), read by the opener.
  std::atomic<int> opened{0};
  std::atomic<int> rate{44100}, channels{1}, bits{16};
  std::atomic<int> endOfFile{0};  // the plug-in wrote its last bytes
  std::atomic<int> bitRate{0};
  // The PCM ring: one byte always stays free.
  uint8_t ring[WPH_RING_SIZE] = {};
  std::atomic<uint32_t> writeIndex{0};
  std::atomic<uint32_t> readIndex{0};
};
extern T_WphState WPH_State;

// The host record in place of the player's hidden window; 1.
int WPH_RegisterHostWindow();
void WPH_DestroyHostWindow();
// The folder the plug-ins are loaded from (program folder + "/winamp/Plugins"); 1 when an
// "in_*.so" is there. A test names the program folder with WPH_SetProgramFolder.
int WPH_GetPluginFolder(char* path, int size);
void WPH_SetProgramFolder(const char* folder);
// Loads every "in_*.so" of the folder (at most 100); those not enabled are unloaded again. 0, or
// -18 when the folder has none.
int WPH_ScanInputPlugins();
int WPH_LoadInputPlugin(const char* fileName, T_WphPlugin** entry);
void WPH_UnloadInputPlugin(T_WphPlugin* entry);
void WPH_SetEnabledPlugins(const char* list);
const char* WPH_GetEnabledPlugins();
T_WphPlugin* WPH_FindPluginForExtension(const char* extension);
// The first plug-in found in the folder that could decode the extension but is not enabled;
// null when there is none (or the table was never scanned).
const T_WphPlugin* WPH_FindDisabledPluginForExtension(const char* extension);
T_WphPlugin* WPH_FindPluginForFile(const char* fileName);

// The ring: bytes stored, and taking them out (the reader's side).
uint32_t WPH_RingFill();
void WPH_RingTake(uint8_t* destination, uint32_t count);
void WPH_RingClear();
