// The recorder: the signal of one tap (optionally shifted and decimated by the recorder's buffer,
// which the chain feeds) written to a wave, Ogg/Vorbis or text file and to the stream outputs,
// continuously while recording is on or triggered with a pre-trigger history. Everything but the
// feeding runs in the GUI thread, from the main timer.
#pragma once

#include <cstdint>

// Recorder states.
inline constexpr int REC_OFF = 0;
inline constexpr int REC_PRE_TRIG = 1;
inline constexpr int REC_BEGIN = 2;
inline constexpr int REC_ON = 3;
inline constexpr int REC_POST_TRIG = 4;
inline constexpr int REC_ERROR = 5;

void ServiceRecorderAndStreamOutput();
// Sets up the recorder's buffer; the recorder's output rate (0 while the block buffers are not
// complete). The argument is not used.
double PrepareWaveFileOutput(int unused);
int OpenRecordingFile(double startTime);
void CloseRecordingFile();
int GetRecorderSource();
int GetRecorderChannelCount();
double GetRecorderInputRate(double* ratio);
double GetRecorderFftNcoFrequency();
double GetRecorderRadioFrequency();
// The next file name for a recording starting at startTime; 1.
int GetNextRecordingFileName(double startTime, char* path, int size);
int GetRecorderStatus();
const char* GetRecorderStatusText(int* colour);
const char* GetRecorderStateName(int state);
double GetRecorderBufferedSeconds();
// The size of the recording file written so far, in kilobytes (1024 bytes).
long GetRecorderKilobytesWritten();
void UpdateRecorderTrigger(int triggered);
bool ClearRecorderTriggerIfIdle(uint8_t stop);
int GetRecorderSourceListIndex(int tap);
