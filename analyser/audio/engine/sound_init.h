// The sound module's initialisation (at start-up and after every settings change), the
// application of the front-end settings, and the tear-down at exit.
#pragma once

// Makes the chain lock, the block buffers (when there are none), the big buffers and the NCO
// table; resets the time-stamp ring, the arbitrary waveform and the generator's noise. A big
// buffer that cannot be made is reported and processing stays off.
void SOUND_InitProcessing();
// The SDR's oscillator, the input resampler, the frequency counter and the receiver front end
// from the settings.
void SOUND_ApplyConfig();
// Closes the devices and frees the audio objects (after the sound thread was stopped).
void SOUND_TerminateAll();

// Set by the receiver control: sets up the Perseus front end from the settings (FPGA folder,
// bit stream, VFO, attenuator, preselector, preamplifier), opens the receiver when needed and
// starts its input. Without it a Perseus input stays as it is.
extern void (*SOUND_ConfigurePerseus)();
