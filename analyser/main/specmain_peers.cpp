/*
 * Holds the program's single table of peer entries, initially all empty.
 */
#include "analyser/main/specmain_peers.h"

T_SpecMainPeers SPECMAIN_Peers;
