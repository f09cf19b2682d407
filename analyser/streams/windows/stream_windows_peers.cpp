#include "analyser/streams/windows/stream_windows_peers.h"

T_StreamWindowsPeers StreamWindows_Peers;
