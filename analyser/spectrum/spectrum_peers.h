// What the spectrum records ask of modules that are built on them: the big sample buffers of the
// audio engine and the direction finder. Each module sets its entry at start-up; while an entry
// is null the conversion works without it (no oscillator frequency, no direction finding).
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
};
extern T_SpectrumPeers SPEC_Peers;
