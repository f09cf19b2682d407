// What the stream windows ask of the main window; an empty entry does nothing.
#pragma once

struct T_StreamWindowsPeers {
  void (*ShowHttpServerWindow)() = nullptr;
  void (*ShowRecorderSettings)() = nullptr;
  // The playlist command: 1 play the entry of the index, 2 stop.
  void (*PlaylistCommand)(int command, int index) = nullptr;
};
extern T_StreamWindowsPeers StreamWindows_Peers;
