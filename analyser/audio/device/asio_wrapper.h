// The ASIO driver wrapper: one low-latency driver at a time, opened by name, configured, started
// and stopped, with its buffer switches turned into calls of one user callback. Here a "driver" is
// a JACK server (platform/audio/jack_client.h): its name is the server's name, its channels are
// the server's physical capture and playback ports, and it presents every channel as Int32LSB
// samples in two halves per channel, as an ASIO driver does. The server sets the rate and the
// buffer size; the wrapper cannot change them.
#pragma once

#include <cstdint>

// Sample types of a driver channel.
enum : int32_t {
  ASIO_TYPE_INT16_MSB = 0,
  ASIO_TYPE_INT24_MSB = 1,
  ASIO_TYPE_INT32_MSB = 2,
  ASIO_TYPE_FLOAT32_MSB = 3,
  ASIO_TYPE_FLOAT64_MSB = 4,
  ASIO_TYPE_INT32_MSB16 = 8,
  ASIO_TYPE_INT32_MSB18 = 9,
  ASIO_TYPE_INT32_MSB20 = 10,
  ASIO_TYPE_INT32_MSB24 = 11,
  ASIO_TYPE_INT16_LSB = 16,
  ASIO_TYPE_INT24_LSB = 17,
  ASIO_TYPE_INT32_LSB = 18,
  ASIO_TYPE_FLOAT32_LSB = 19,
  ASIO_TYPE_FLOAT64_LSB = 20,
  ASIO_TYPE_INT32_LSB16 = 24,
  ASIO_TYPE_INT32_LSB18 = 25,
  ASIO_TYPE_INT32_LSB20 = 26,
  ASIO_TYPE_INT32_LSB24 = 27,
  ASIO_TYPE_DSD_INT8_LSB1 = 32,
  ASIO_TYPE_DSD_INT8_MSB1 = 33,
  ASIO_TYPE_DSD_INT8_NER8 = 40,
};

inline constexpr int ASIO_MAX_DRIVERS = 10;
inline constexpr int ASIO_MAX_BUFFERS_PER_DIRECTION = 32;

struct T_AsioChannelInfo {
  int32_t channel;  // driver channel number
  int32_t isInput;
  int32_t isActive;
  int32_t channelGroup;
  int32_t type;   // ASIO_TYPE_*
  char name[32];  // the server's port name, cut to 31 characters
};

struct T_AsioBufferInfo {
  int32_t isInput;
  int32_t channelNum;
  void* buffers[2];  // the two halves, bufferSize samples of the channel's type each
};

// Time of the last buffer switch; each value 0 when not valid.
struct T_AsioTime {
  uint32_t flags;          // 1 system time valid, 2 sample position valid
  double systemTime_ns;    // the server's clock
  double samplePosition;   // frames since the server started
  double timeCodeSamples;  // no time code here: 0
};

struct T_AsioDriverRecord {
  char driverName[32];
  int32_t inputChannels, outputChannels;                 // of the driver
  int32_t minSize, maxSize, preferredSize, granularity;  // buffer sizes, frames
  int32_t bufferSize;                                    // frames per buffer switch
  double sampleRate;
  int32_t postOutput;                   // the driver takes an output-ready call
  int32_t inputLatency, outputLatency;  // frames
  int32_t inputBuffers, outputBuffers;  // created, each at most 32
  T_AsioBufferInfo bufferInfos[2 * ASIO_MAX_BUFFERS_PER_DIRECTION];  // inputs, then outputs
  T_AsioChannelInfo channelInfos[2 * ASIO_MAX_BUFFERS_PER_DIRECTION];
  T_AsioTime lastTime;
  uint32_t lastSwitchTime_ms;  // steady clock of the last switch
};

// What an open asks for.
struct T_AsioParams {
  double sampleRate;
  int bitsPerSample;          // 16 ... 32
  uint32_t inputChannelMask;  // lowest n bits
  uint32_t outputChannelMask;
};

// Called in the driver's thread at every buffer switch with the half (0 or 1) to use.
using T_AsioUserCallback = void (*)(T_AsioDriverRecord* record, int doubleBufferIndex, void* user);

// Reads the driver list; true when initialised (also when it was already).
bool AsioWrap_Init();
void AsioWrap_Exit();
bool AsioWrap_IsInitialised();
int AsioWrap_GetDriverCount();
const char* AsioWrap_GetDriverName(int index);  // null outside the list

// Fills the record (bits clamped to 16 ... 32, masks of the lowest min(max(channels, 1), 32)
// bits); true when bits lie in 16 ... 32 and channels in 1 ... 32.
bool AsioWrap_MakeParams(T_AsioParams* params, int channels, double sampleRate, int bits);

// Opens the named driver ("A: " before the name is skipped); with params it is configured and its
// buffers are made, without them it only answers channel queries. 0 (the handle), or -1 with the
// error text set.
int AsioWrap_Open(const char* name, const T_AsioParams* params, T_AsioUserCallback callback,
                  void* user);
void AsioWrap_Close(int handle);
// Starts or stops the driver; returns whether it runs.
bool AsioWrap_Start(int handle, bool start);
bool AsioWrap_CanSampleRate(int handle, double rate);
// The channel record of a created buffer, else of the driver's channel; null when there is none.
const T_AsioChannelInfo* AsioWrap_GetChannelInfo(int handle, int index, bool isInput);
int AsioWrap_GetBitsPerSample(int handle, int index, bool isInput);
// Bits of a sample type: 16, 24, 32, 64, 8 for DSD, 0 for unknown types.
int AsioWrap_SampleTypeToBits(int type);
bool AsioWrap_ShowControlPanel(int handle);
T_AsioDriverRecord* AsioWrap_GetDriverRecord(int handle);
// The name of an ASIO or COM error code ("unknown error code" for others), copied into `buffer`
// (at least 40 bytes) when one is given; returns the name.
const char* AsioWrap_ErrorCodeToName(int32_t code, char* buffer);
// The wrapper's last error text; empty when none.
const char* AsioWrap_GetErrorText();
