/*
 * Passes calls on to the function pointers in TerminalPeers after a null check, and builds the
 * instance suffix from the index.
 */
#include "analyser/digimodes/windows/terminal_peers.h"

#include <cstdio>

T_TerminalPeers TerminalPeers;

void Terminal_SetSplashText(const char* text) {
  if (TerminalPeers.SetSplashText) TerminalPeers.SetSplashText(text);
}

int Terminal_ShowWindowByNumber(int number, int flags) {
  return TerminalPeers.ShowWindowByNumber ? TerminalPeers.ShowWindowByNumber(number, flags) : 0;
}

int Terminal_InstanceIndex() {
  return TerminalPeers.InstanceIndex ? TerminalPeers.InstanceIndex() : 0;
}

const char* Terminal_InstanceSuffix() {
  // Overwritten by the next call on the same thread; index 1 gives " [2]".
  static thread_local char suffix[16];
  const int index = Terminal_InstanceIndex();
  if (index <= 0) return "";
  std::snprintf(suffix, sizeof suffix, " [%d]", index + 1);
  return suffix;
}
