// Small questions the chain, the recorder and the device set-up ask of the settings and the
// selected devices.
#pragma once

// 1 when the chain processes one channel (one input channel, or the input resampler takes the
// second one), else 2.
int GetProcessingChannelCount();
// 1 when the input divider, the I/Q swap, the input resampler or a preprocessing flag is on.
int IsInputPreprocessingActive();
// 1 when the output goes to an audio device (no file analysis, no audio exchange by files,
// messages or network).
int UsesOutputDevice();
// 1 when the recorder gets I/Q pairs.
int IsRecorderInputComplex();
// 0xAAAA for mono input, else 0xFFFE.
int GetOutputChannelMask();
// The name under which the produced audio file is written before it is renamed: the extension
// ".tmp" becomes ".tem", any other becomes ".tmp"; a name without extension stays. The text lives
// in a buffer of the calling thread (at most 255 characters).
const char* GetProducerTempFileName(const char* name);
// A file name of the audio settings as a path: a relative name lies in the data-files folder,
// an absolute one stays. Written into out (size bytes, always terminated).
void ResolveDataFileName(const char* name, char* out, int size);
