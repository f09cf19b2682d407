/*
 * Allocates and frees the spectra held in MainObjects.Spectra, together with the reference
 * spectrum in SpecDispState. Both functions go through the same groups, so a spectrum added to one
 * of them has to be added to the other as well. Sizes and data types are read from the FFT
 * settings at the moment of allocation.
 */
#include "analyser/main/main_objects.h"

#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/main/guards_and_hooks.h"
#include "analyser/spectrum/spectrum_record.h"

T_MainObjects MainObjects;

namespace {

// N is deduced from the array, so DisplayWork with its five elements is freed as completely as the
// groups of four or eight.
template <size_t N>
void Delete(T_SPECTRUM* (&group)[N]) {
  for (T_SPECTRUM*& spectrum : group) DeleteSpectrum(&spectrum);
  CheckIntegrity('m', __LINE__);
}

// An FFT length of 4096 gives 2048 bins.
int BinsOf(int channel) { return GetFftLength(0, channel) / 2; }

}  // namespace

void AllocateWorkingSpectra() {
  T_MainSpectra& s = MainObjects.Spectra;
  for (int b = 0; b < MAIN_DISPLAY_CHANNELS; ++b) {
    const int type = FftModeToSpectrumType(GetDisplayFftMode(0, b));
    s.DisplayOutput[b] = NewSpectrum(type, 0, BinsOf(b));
    s.DirectionFinder[b] = NewSpectrum(type, 0, BinsOf(b));
    s.DisplayWork[b] = NewSpectrum(type, 0, BinsOf(b));
  }
  CheckIntegrity('m', __LINE__);
  // The rest take the first parameter set's size and channel 3's data type; a copy into one of
  // them re-allocates it when the type or size differ.
  const int type = FftModeToSpectrumType(GetDisplayFftMode(0, 3));
  const int bins = BinsOf(0);
  // Index 4, the extra element past the loop above, which fills 0..3.
  s.DisplayWork[MAIN_DISPLAY_CHANNELS] = NewSpectrum(type, 0, bins);
  s.Work = NewSpectrum(1, 0, bins);
  SpecDispState.pRefSpectrum = NewSpectrum(type, 0, bins);
  for (int i = 0; i < 2 * MAIN_DISPLAY_CHANNELS; ++i) {
    s.PeakHold[i] = NewSpectrum(type, 0, bins);
    s.PeakHoldCounters[i] = -1;
  }
  CheckIntegrity('m', __LINE__);
  for (T_SPECTRUM*& spectrum : s.UnderCursor) spectrum = NewSpectrum(type, 0, bins);
  for (T_SPECTRUM*& spectrum : s.Interpreter) spectrum = NewSpectrum(type, 0, bins);
  CheckIntegrity('m', __LINE__);
}

void DeleteWorkingSpectra() {
  T_MainSpectra& s = MainObjects.Spectra;
  Delete(s.DisplayOutput);
  Delete(s.DirectionFinder);
  Delete(s.DisplayWork);
  DeleteSpectrum(&s.Work);
  DeleteSpectrum(&SpecDispState.pRefSpectrum);
  Delete(s.PeakHold);
  Delete(s.UnderCursor);
  Delete(s.Interpreter);
}
