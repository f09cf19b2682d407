// The spectrum functions of expressions: peak (with _a, _f, _rf), noise and avrg (with _n),
// sigma, veff, sinad, azim and elev. Each reads its arguments behind its name and measures the
// selected spectrum (cli_spectrum_source.h) or the one its reference names.
#pragma once

// Registers them with the function evaluator (CLI_RegisterHandler).
void CLI_RegisterSpectrumFunctions();
