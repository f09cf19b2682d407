#include "analyser/main/interpreter_spectra.h"

#include "analyser/main/main_objects.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {
unsigned Generation = 0;
}

unsigned InterpreterSpectrumGeneration() { return Generation; }

void UpdateInterpreterSpectrum(int slot, const T_SPECTRUM* spectrum) {
  T_SPECTRUM** references = MainObjects.Spectra.Interpreter;
  if (slot < 0 || slot >= 2 * MAIN_DISPLAY_CHANNELS || !SpectrumIsValid(spectrum)) return;
  if (references[slot] == nullptr) references[slot] = NewDefaultSpectrum();
  if (references[slot] != nullptr) CopySpectrum(spectrum, &references[slot]);
  ++Generation;
}
