// The built-in settings: the machine part's defaults, the complete user defaults (preset 0) and
// the quick-settings presets 1 to 21 of the main window's "Quick Settings" menu. The records are
// changed in place; applying and saving them is the caller's (it sets CFG_UpdateRequest to
// CFG_UPDATE_ALL afterwards).
#pragma once

// Zero-fills MConfig, sets the machine defaults, runs preset 0 and clears CFG_UpdateRequest.
// Runs once at start-up, before the settings files are read.
void CFG_SetMachineDefaults();

// Runs the preset's block between the head and the tail that every preset shares. Preset 0
// clears the whole user record first and sets every user default; presets 1 to 21 change one
// group of settings for one kind of observation and name it in "MenuText" (x and y: see the
// table of quick presets, e.g. the audio centre frequency in Hz and the seconds per dot); 5, 6,
// 9 and numbers above 21 run only the head and the tail.
void CFG_SetDefaultSettings(unsigned preset, double x, double y);

// ---- Helpers of the presets, also called by the quick-settings handlers ----------------------

// Analyser 1 channel 1's "ComplexFFT" := mode; a receiver or plug-in input (device classes -2,
// -3, -4) takes two ADC channels and complex I/Q input (2) instead.
void CFG_SetFftInputMode(int mode);

// Analyser 1 channel 1's FFT size and decimation for a bin width: the largest size from 262144
// down to 1024 whose decimation SampleRate / (size * binWidth) reaches minDecimation; 1024 with
// its own decimation when none does. The decimation is the nearest of the form 2^i * 3^j
// (i + j <= 12).
void CFG_ChooseFftSize(int minDecimation, double binWidth);

// Input, output and the first FFT filter started, not bypassed; with more than one ADC channel
// both filters and two DAC channels.
void CFG_EnableFilterPath();

// Both FFT filters from built-in record A (B) with the given bandwidth and centre (Hz), input,
// output and filter started; record A also resets the third black box.
void CFG_ApplyBandFilterPresetA(double bandwidth, double centre);
void CFG_ApplyBandFilterPresetB(double bandwidth, double centre);

// The three generator oscillators at 50, 60.2 and 70.4 Hz (amplitude 0.1, sawtooth) fed into
// both inputs; start (0 or 1) goes to "StartSignalGenerator".
void CFG_SetupTestGenerator(int start);

// The three frequency markers of a downconverter set-up ("VFO", "Zero Beat", "AudioBW") on the
// first FFT filter, and bit 0x8000 of both filters' options.
void CFG_SetDefaultFreqExprs();
