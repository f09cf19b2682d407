// Radio and audio frequencies of the analysers' spectra and the bins that hold them. The radio
// frequency that a spectrum's audio frequency 0 stands for is the display's VFO frequency, plus
// the receiver's tuned frequency when the settings add it. Used by the spectrum functions of
// scripts and by the spectrum displays.
#pragma once

struct T_SPECTRUM;

// 1 when analyser 1 runs more than one channel (its setting for the second channel's input is
// above 0) and the channel is above 0, else 0.
int CLI_HasChannels(int channel);

// The radio frequency (Hz) that audio frequency 0 of the analyser's (0..1) display channel
// (0..5; others count as 0) stands for.
double CLI_GetVfoFrequency(int analyser, int channel);

// Half the nominal sample rate of the first analyser (0 while none is known): audio frequencies
// above it are radio frequencies to the bin look-up.
double CLI_HalfNominalRate();

// For a channel fed by the radio's scope while the receiver's frequency is added: the rig
// frequency minus the radio frequency stored with the spectrum; 0 when that is within 0.01 Hz,
// when the spectrum stored none, and for every other channel.
double CLI_GetFreqOffsetOfSpectrum(int analyser, int channel, const T_SPECTRUM* spectrum);

// Radio frequency to audio frequency: mode 1 keeps f, mode 2 subtracts the VFO frequency, other
// modes subtract it only when f lies outside plus or minus half the nominal rate of tap 1. With
// a half rate above 1 the result is then folded into that range by a modulo.
double CLI_RfToAfFrequency(int analyser, int channel, double f, int mode);

// An audio frequency outside 0..half the nominal rate is moved by the analyser's frequency
// shift c: f - c when f >= c, f + c when f <= -c.
double CLI_FoldAudioFrequency(int analyser, int unused, double f);

// The bin whose frequency range holds f: -1 without a spectrum, for a bin width outside
// (0, 50000] Hz, and for a bin outside the spectrum. A frequency above half the nominal rate, or
// any with mode 2, is first turned into an audio frequency (CLI_RfToAfFrequency).
int CLI_FreqToBinIndex(const T_SPECTRUM* spectrum, double f, int mode);
