// What the spectrum records and the spectra's frequency helpers ask of modules that are built on
// them: the big sample buffers and the rates of the audio engine, the direction finder and the rig
// control. Each module sets its entries at start-up, in the GUI thread; while an entry is null the
// spectrum works without it (no oscillator frequency, no direction finding, no radio).
#pragma once

#include "analyser/signal/chunk_info.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

struct T_BigBuffer;  // a multi-channel sample ring of the audio engine

struct T_SpectrumPeers {
  // BigBuf_GetNcoFrequency: Hz of the oscillator with which the buffer down-mixes when it
  // decimates, else 0.
  double (*BigBufGetNcoFrequency)(const T_BigBuffer* buffer) = nullptr;
  // RDF_CalcAzimuthSpectrum: the direction-finding spectrum of two channels' (re, im) FFT values
  // into the record at *holder (options bit 0: accumulate into a type-3 record, else make a
  // type-4 record). 1 when a spectrum was made.
  int (*CalcAzimuthSpectrum)(T_SPECTRUM** holder, int options, int bins, const float* channel0,
                             const float* channel1, double sampleRate, const T_ChunkInfo* chunk,
                             double scaleOffset, double firstBinFrequency,
                             T_FftConfig* config) = nullptr;

  // SOUND_GetNominalSampleRate: the nominal sample rate at a tap of the processing chain (S/s);
  // empty: 0.
  double (*GetNominalSampleRate)(int tap) = nullptr;
  // GetSdrNcoFrequency: the software-defined receiver's oscillator frequency (Hz); empty: 0.
  double (*GetSdrNcoFrequency)() = nullptr;
  // RigScope_GetFreqRange: the frequency range of the radio's newest scope sweep, or without a
  // sweep the rig frequency plus or minus its span (or 500 kHz); non-zero when a sweep gave it.
  // Empty: no radio.
  int (*RigScopeGetFreqRange)(double* lowerHz, double* upperHz, int* points) = nullptr;
  // The rig frequency (Hz); empty: 0.
  double (*GetRigFrequency)() = nullptr;
};
extern T_SpectrumPeers SPEC_Peers;
