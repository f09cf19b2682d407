// What the stream windows ask of the main window; an empty entry does nothing.
#pragma once

struct T_StreamWindowsPeers {
  void (*ShowHttpServerWindow)() = nullptr;
  void (*ShowRecorderSettings)() = nullptr;
};
extern T_StreamWindowsPeers StreamWindows_Peers;
