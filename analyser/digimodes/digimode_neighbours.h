// The engine's side of its neighbours: the peers' answers with their neutral values when a peer
// is absent. For the engine's own sources.
#pragma once

#include "analyser/digimodes/digimode_peers.h"

// The processing chain's input rate, 0 while it does not run.
double Digimode_ChainInputRate();
// The processing chain's largest block in sample points; 0 while it is not known.
int Digimode_ChainMaxBlockLength();
// The rate a channel starts at: the chain's input rate, else the configured input's rate.
double Digimode_StartSampleRate();
// CLI_RfToAfFrequency (0, 0, f, mode).
double Digimode_RfToAf(double f, int mode);
// CLI_FoldAudioFrequency (0, 0, f).
double Digimode_FoldAudio(double f);
void Digimode_SetPtt(int on);
// A message box, or the message log without one.
void Digimode_ShowMessage(const char* text);
