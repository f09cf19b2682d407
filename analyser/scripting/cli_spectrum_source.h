// The spectrum that the spectrum functions of expressions read: a reference to a spectrum
// pointer, with a companion reference that the cursor component reads. Callers point it at
// their own spectra for an evaluation and restore the previous reference afterwards; null
// selects the defaults, the newest spectrum of analyser 1 and its companion (cli_services.h).
#pragma once

struct T_SPECTRUM;

struct T_CLI_SpectrumSource {
  T_SPECTRUM** spectrum;   // null: the default
  T_SPECTRUM** companion;  // null: the default
};

// Sets both references (null selects the default) and gives the previous spectrum reference.
T_SPECTRUM** CLI_SetSpectrumSource(T_SPECTRUM** spectrum, T_SPECTRUM** companion);

// A reference is valid when the spectrum it holds carries both validity marks.
bool CLI_SpectrumRefIsValid(T_SPECTRUM* const* reference);

// The spectrum an evaluation reads: the selected one when valid, else the default one (which
// may be null or invalid too).
T_SPECTRUM* CLI_CurrentSpectrum();

// The companion that belongs to it.
T_SPECTRUM* CLI_CurrentCompanion();
