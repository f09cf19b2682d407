// The objects the main window owns for the whole run: the working spectra that its create handler
// allocates, the spectrum buffer and the event log of spectrogram notes.
#pragma once

#include "analyser/display/display_form.h"
#include "analyser/spectrum/spec_event_log.h"
#include "analyser/spectrum/spectrum_buffer.h"

struct T_SPECTRUM;

inline constexpr int MAIN_DISPLAY_CHANNELS = 4;

struct T_MainSpectra {
  T_SPECTRUM* DisplayOutput[MAIN_DISPLAY_CHANNELS] = {};  // per display channel
  T_SPECTRUM* DirectionFinder[MAIN_DISPLAY_CHANNELS] = {};
  T_SPECTRUM* DisplayWork[MAIN_DISPLAY_CHANNELS + 1] = {};
  T_SPECTRUM* Work = nullptr;  // data type 1
  T_SPECTRUM* PeakHold[2 * MAIN_DISPLAY_CHANNELS] = {};
  int PeakHoldCounters[2 * MAIN_DISPLAY_CHANNELS] = {};
  T_SPECTRUM* UnderCursor[MAIN_DISPLAY_CHANNELS] = {};
  // The interpreter's spectrum references: analyser 1..2 x channel 1..4.
  T_SPECTRUM* Interpreter[2 * MAIN_DISPLAY_CHANNELS] = {};
};

struct T_MainObjects {
  T_MainSpectra Spectra;
  long double NewestSpectrumTime = 0;  // UTC of the newest analysed spectrum
  CSpectrumBuffer SpectrumBuffer;
  CSpecEventLog SpecEventLog;
  T_DisplayForm Display;  // the images the display painters draw into
};
extern T_MainObjects MainObjects;

// Allocates the working spectra by the display channels' data types and FFT sizes.
void AllocateWorkingSpectra();
// Frees every one of them (CheckIntegrity between the groups).
void DeleteWorkingSpectra();
