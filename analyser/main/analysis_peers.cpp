/*
 * Connects the display module and the sound engine to the analysis through function pointers that
 * read its state when called, so one registration also serves files opened later.
 */
#include "analyser/main/analysis_peers.h"

#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/display/display_peers.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"

void Analysis_RegisterPeers() {
  SPECDISP_Peers.SpectrumBuffer = &MainObjects.SpectrumBuffer;
  // Both must hold: a mode still set after the file was closed does not count.
  SPECDISP_Peers.IsAnalysingAudioFile = [] {
    return Analysis.iFileInputMode != FILE_INPUT_NONE && SoundModule.InputFile.IsInputOpen() != 0;
  };
  SPECDISP_Peers.AnalysedFileSampleRate = [] { return Analysis.dblFileSampleRate; };
  SPECDISP_Peers.FileAnalysisSecondsPerLine = [] { return Analysis.dblFileAnalysisInterval; };
  SOUND_Peers.RestartFileAnalysis = RequestFileAnalysisRestart;
}
