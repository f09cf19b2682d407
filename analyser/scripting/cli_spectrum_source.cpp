/*
 * Keeps the selected references in the shared CLI_SelectedSpectrum and follows them anew on each
 * read, so a caller can exchange the spectrum behind its pointer without selecting again.
 */
#include "analyser/scripting/cli_spectrum_source.h"

#include "analyser/scripting/cli_services.h"
#include "analyser/scripting/cli_state.h"

T_SPECTRUM** CLI_SetSpectrumSource(T_SPECTRUM** spectrum, T_SPECTRUM** companion) {
  T_SPECTRUM** previous = CLI_SelectedSpectrum.spectrum;
  CLI_SelectedSpectrum.spectrum = spectrum;
  CLI_SelectedSpectrum.companion = companion;
  return previous;
}

bool CLI_SpectrumRefIsValid(T_SPECTRUM* const* reference) {
  // Without the SpectrumIsValid service no reference counts as valid, and the defaults are used.
  return reference && *reference && CLI_Services.SpectrumIsValid &&
         CLI_Services.SpectrumIsValid(*reference);
}

T_SPECTRUM* CLI_CurrentSpectrum() {
  if (CLI_SpectrumRefIsValid(CLI_SelectedSpectrum.spectrum)) return *CLI_SelectedSpectrum.spectrum;
  return CLI_Services.DefaultSpectrum ? *CLI_Services.DefaultSpectrum : nullptr;
}

T_SPECTRUM* CLI_CurrentCompanion() {
  // An invalid selected spectrum also rules out its companion.
  if (CLI_SpectrumRefIsValid(CLI_SelectedSpectrum.spectrum) && CLI_SelectedSpectrum.companion)
    return *CLI_SelectedSpectrum.companion;
  return CLI_Services.DefaultCompanion ? *CLI_Services.DefaultCompanion : nullptr;
}
