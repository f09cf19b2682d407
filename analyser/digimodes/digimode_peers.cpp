/*
 * Defines the two global hook tables, whose entries all start empty.
 */
#include "analyser/digimodes/digimode_peers.h"

T_DigimodePeers DigimodePeers;
T_DigimodeModemHooks DigimodeModems;
