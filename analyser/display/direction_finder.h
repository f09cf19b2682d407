// Direction finding: the complex spectra of two receiving channels (two antennas) turned into a
// spectrum of arrival directions. Per bin the phase and amplitude relation of the two values
// gives an azimuth (tenths of a degree), an intensity and a second angle that tells how unequal
// the amplitudes are; optionally one direction is suppressed (cardioid) or the intensity is
// weighted with an antenna pattern of up to three nulls. A type-4 record holds the directions, a
// type-3 record sums direction vectors over the FFTs of one waterfall line. GUI thread.
#pragma once

#include <vector>

#include "analyser/settings/spectrum_settings.h"
#include "analyser/signal/chunk_info.h"
#include "analyser/spectrum/spectrum_record.h"

inline constexpr int RDF_PATTERN_POINTS = 3600;

// Correction factors of one bin: channel 0 (re, im), channel 1 (re, im).
struct T_RdfCalibEntry {
  float re0, im0, re1, im1;
};

// The module's state: the calibration table, the antenna pattern and the null directions it was
// made for.
struct T_RdfState {
  std::vector<T_RdfCalibEntry> calibration;
  int calibReloadRequest;
  int calibBins;
  float calibBinWidth;
  float calibFirstFrequency;
  float pattern[RDF_PATTERN_POINTS];
  float nulls[3];
  bool patternDirty;
  int compassRedrawRequest;  // set when a new pattern was made; the main window serves it
};
extern T_RdfState RdfState;

// The settings to their defaults and a flat pattern.
void RDF_Init();
void RDF_Free();
void RDF_CalcAntennaPattern();
// Reads the calibration file (relative names in the data-files folder) into one entry per bin
// of n bins, w Hz apart from f0: amplitude and phase of both channels interpolated between the
// points; bins from the last point up stay neutral (factor 1). 1 when the file was read.
int RDF_LoadCalibration(const char* fileName, int n, double w, double f0);
// A power ratio in a spectrum unit.
float RDF_ScalePower(double power, int unit);
// The azimuth (tenths of a degree) of a phase angle by the settings.
int RDF_AzimuthOfPhase(double phi);
int RDF_CalcAzimuthSpectrum(T_SPECTRUM** holder, int options, int bins, const float* a,
                            const float* b, double sampleRate, const T_ChunkInfo* chunk,
                            double scaleOffset, double firstBinFrequency, T_FftConfig* cfg);
int RDF_AzimuthToColorSpectrum(T_SPECTRUM** source, T_SPECTRUM** destination);
// Fills the spectrum module's entry of the azimuth spectrum.
void RDF_RegisterWithPeers();
// True when the direction finder's bins carry an elevation: with the E-field antenna beside the
// two loops (AntennaSetup 0).
bool RDF_HasElevation();
// Prepares the settings for direction finding: two ADC channels, not chained; the first
// analyser's parameter set 0 with direction-finder phases, channel 1 on a left tap and channel 2
// on a right tap (the taps kept when they are such), no quadrature inputs, no I/Q input; channel
// 0's contrast and brightness at 127.
void RDF_SelectInputMode();
