// The audio settings check of the main timer and what it serves: settings updates (the chain's
// rate-dependent objects rebuilt), device re-initialisation, input restarts, the calibrators, the
// big buffers' sources, the UDP audio socket and the audio exchange through files. GUI thread.
// Whatever the sound thread uses is replaced only while it is parked (sound_thread.h); when it
// does not park in time the work waits for the next tick.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"

void CheckAudioSettings();
// The ExtIO library's notifications: a rate change (the new rate taken; a move beyond 10 % also
// stops the input hardware and asks for a settings update, the calibrators and an input
// restart), a stop and a start.
void ServiceExtIONotifications();
// False when the thread did not park (the update stays requested).
bool UpdateAudioSettings();
void InitAudioDevices();
void SoundInOpen();
void SoundOutOpen();
void InitFrequencyCalibrators();
void CheckBigBufferSources();
// Bit 0: big buffers 0 and 1 (the first analyser), bit 1: big buffer 4 (the second).
void InitBigBuffers(int groups);
// The source taps of the analysers' big buffers (0, 1 and 3 of the first, 4 of the second) from
// their settings, for a source chosen while the thread runs.
void SetTapSampleRates();
int GetChainBufferCount(int stage);
int GetFileInputOpenMode();
// A UDP datagram or a message of the audio exchange into the audio-message FIFO.
void AudioMsg_CheckAndEnter(const uint8_t* datagram, int length);
void AudioMsg_EnterSamples(const uint8_t* message, const int16_t* samples, int bytes);
// Enters frames into the audio-message FIFO with their block record, whose SampleIndex becomes
// the count of frames entered before them. The frames entered.
int AudioMsg_EnterFrames(const float* frames, int count, int channels, T_ChunkInfo* ci);
int AudioMsg_EnterFrames16(const int16_t* frames, int count, int channels, T_ChunkInfo* ci);
// UTC of the first of the frames read next when framesRead were read before, from the FIFO's
// block record (of the latest block entered); false when that record has no valid time.
bool AudioMsg_TimeOfNextRead(const T_ChunkInfo& record, int64_t framesRead, long double* utc);

// The main-timer services of the audio file exchange and the UDP socket (audio_exchange.cpp).
// False when the handler is to return at once (the audio-message FIFO is full).
bool ServiceAudioFileInput();
void ServiceAudioFileOutput();
void ServiceAudioMessageSocket();
