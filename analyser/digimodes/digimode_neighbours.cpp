/*
 * Forwards the engine's requests through the function pointers in DigimodePeers. Each is tested
 * for null, so the engine also runs without that neighbour: rates and lengths become 0,
 * frequencies come back unchanged and the PTT request is dropped.
 */
#include "analyser/digimodes/digimode_neighbours.h"

#include "analyser/common/error_history.h"
#include "analyser/settings/sample_rates.h"

double Digimode_ChainInputRate() {
  return DigimodePeers.ChainInputSampleRate != nullptr ? DigimodePeers.ChainInputSampleRate() : 0.0;
}

int Digimode_ChainMaxBlockLength() {
  return DigimodePeers.ChainMaxBlockLength != nullptr ? DigimodePeers.ChainMaxBlockLength() : 0;
}

double Digimode_StartSampleRate() {
  // A rate of 0 means no running chain; the configured rate then stands in.
  const double rate = Digimode_ChainInputRate();
  return rate > 0.0 ? rate : CFG_GetInputSampleRate();
}

double Digimode_RfToAf(double f, int mode) {
  return DigimodePeers.RfToAfFrequency != nullptr ? DigimodePeers.RfToAfFrequency(0, 0, f, mode)
                                                  : f;
}

double Digimode_FoldAudio(double f) {
  return DigimodePeers.FoldAudioFrequency != nullptr ? DigimodePeers.FoldAudioFrequency(0, 0, f)
                                                     : f;
}

void Digimode_SetPtt(int on) {
  if (DigimodePeers.SetPttLine != nullptr) DigimodePeers.SetPttLine(on);
}

void Digimode_ShowMessage(const char* text) {
  if (DigimodePeers.ShowMessage != nullptr) {
    DigimodePeers.ShowMessage(text);
  } else {
    // Passing the text through "%s" keeps its percent signs literal.
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "%s", text);
  }
}
