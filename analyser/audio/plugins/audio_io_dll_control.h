// What the audio-I/O library selection window does, free of any toolkit: the four texts it
// edits, and the test of a library (load it, report what it lacks, open its control panel or its
// about box). It has a host of its own for the tests; a library that the device layer already
// uses is tested through the device layer's host instead of being loaded twice.
#pragma once

#include <string>
#include <vector>

#include "analyser/audio/plugins/aio_host.h"

// The four texts: input and output library (or device) and their "Stream ID" parameter texts.
struct T_AudioIODllNames {
  std::string InputDll, InputStreamID, OutputDll, OutputStreamID;
};

class CAudioIODllControl {
 public:
  CAudioIODllControl();   // AIO_Host_Init of the own host
  ~CAudioIODllControl();  // AIO_Host_Exit of the own host
  CAudioIODllControl(const CAudioIODllControl&) = delete;
  CAudioIODllControl& operator=(const CAudioIODllControl&) = delete;

  // From and to the machine settings (255 characters at most each).
  static T_AudioIODllNames ReadSettings();
  static void WriteSettings(const T_AudioIODllNames& names);

  // Title of the file selector of a direction.
  static std::string FileSelectorTitle(bool input);

  // Tests the library `name` (an 8-bit text), with or without its control panel, which opens
  // over `window` (the calling window, or null). The report replaces Lines(). True when the
  // library loaded and qualified (or the device layer already uses it).
  bool TestDll(const std::string& name, bool withControlPanel, void* window);

  const std::vector<std::string>& Lines() const { return lines_; }
  T_AIOHost* HostUnderTest() const { return hostUnderTest_; }
  T_AIOHost* OwnHost() { return &ownHost_; }

 private:
  // Control panel, or the about box when there is none; true when the panel opened (result 0).
  bool ShowPanelOrAbout(T_AIOHost* host, void* window);

  T_AIOHost ownHost_;
  T_AIOHost* hostUnderTest_ = &ownHost_;
  std::vector<std::string> lines_;
};
