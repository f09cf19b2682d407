/*
 * Holds the single global analysis record and its teardown. Analysis_Reset releases the heap
 * objects through Analysis_Free, then rebuilds the record in place. Channel spectra are made when
 * first asked for.
 */
#include "analyser/main/analysis_state.h"

#include <new>

#include "analyser/main/new_spectra.h"
#include "analyser/spectrum/spectrum_record.h"

T_AnalysisState Analysis;

void Analysis_ClearChannelBuffers() {
  for (T_AnalysisChannel& c : Analysis.Channels) {
    FloatArray_SetSize(&c.Input, 0);
    FloatArray_SetSize(&c.Output, 0);
  }
}

void Analysis_Free() {
  T_AnalysisState& s = Analysis;
  Analysis_ClearChannelBuffers();
  for (T_AnalysisChannel& c : s.Channels) {
    c.Fft.reset();
    DeleteSpectrum(&c.pSpectrum);
    LineAverage_Free(&c.Average);
  }
  for (T_SPECTRUM*& copy : s.DisplayCopies) DeleteSpectrum(&copy);
  for (auto& row : s.LineSpectra)
    for (T_SPECTRUM*& spectrum : row) DeleteSpectrum(&spectrum);
  for (T_SPECTRUM*& spectrum : s.RedrawSpectra) DeleteSpectrum(&spectrum);
  DeleteSpectrum(&s.pSubtracted);
  DeleteSpectrum(&s.pAzimuth);
  if (s.Spectrum3D.Magic == WFBMP_MAGIC) {
    WfBmp_FreePicture(&s.Spectrum3D);
    WfBmp_FreeBar(&s.Spectrum3D);
  }
}

const T_SPECTRUM* Analysis_CursorSpectrum(int channel) {
  if (channel < 0 || channel > 1 || Analysis.pCursorSpectra[channel] == nullptr) return nullptr;
  return *Analysis.pCursorSpectra[channel];
}

T_SPECTRUM* Analysis_ChannelSpectrum(int channel) {
  if (channel < 0 || channel >= ANALYSIS_CHANNELS) return nullptr;
  // Bound by reference so that a new spectrum is stored in the channel itself, where later calls
  // find it and Analysis_Free deletes it.
  T_SPECTRUM*& spectrum = Analysis.Channels[channel].pSpectrum;
  if (spectrum == nullptr) spectrum = NewDefaultSpectrum();
  return spectrum;
}

void Analysis_Reset() {
  Analysis_Free();
  // The atomic members rule out assigning a fresh record, so it is destroyed and built again at
  // the same address. Raw pointers free nothing on destruction, hence Analysis_Free first.
  Analysis.~T_AnalysisState();
  new (&Analysis) T_AnalysisState();
}
