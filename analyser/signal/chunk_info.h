// T_ChunkInfo: the 256-byte description that travels with every block of samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analyser/signal/extended_float.h"

// ValidityFlags bits.
constexpr uint32_t CHUNK_INFO_RATE_VALID = 0x02;
constexpr uint32_t CHUNK_INFO_RATE_PRECISE = 0x04;
constexpr uint32_t CHUNK_INFO_TIME_VALID = 0x08;
constexpr uint32_t CHUNK_INFO_TIME_PRECISE = 0x10;
constexpr uint32_t CHUNK_INFO_CALIBRATOR_OFF = 0x20;

// ProcessingFlags bits.
constexpr uint32_t CHUNK_INFO_COMPLEX = 0x02;
constexpr uint32_t CHUNK_INFO_PHASES_LOCKED_TO_UTC = 0x10;

// Markers of "no position"; a position is present when GpsLatDeg is above the first.
constexpr double CHUNK_INFO_NO_LATITUDE = -999.999999;
constexpr double CHUNK_INFO_NO_LONGITUDE = -99.999999;

constexpr int CHUNK_INFO_SIZE = 256;
constexpr int CHUNK_INFO_COMMENT_COPY_LIMIT = 80;  // bytes copied, NUL included

// The layout is shared with audio-I/O plug-in libraries, so every offset is fixed.
struct T_ChunkInfo {
  uint32_t SizeOfStruct;      // 256 in every live record
  uint32_t ValidityFlags;     // CHUNK_INFO_RATE_VALID ... CHUNK_INFO_CALIBRATOR_OFF
  uint32_t NrSamplePoints;    // sample points per channel in the block; 0 = no data
  int32_t NrChannels;         // values per sample point
  int64_t SampleIndex;        // index of the first point since the start of the stream
  double PrecSamplingRate;    // points per second (calibrated where known); 0 = unknown
  double RadioFrequency;      // Hz of the signal at 0 Hz in the block; 0 = none
  double FullScaleValue;      // sample value of full scale
  double AuxValue1;           // carried; taken from the nearer record when blending
  double AuxValue2;           // carried; blended linearly
  double TimeOfArrival;       // PC clock (Unix s) when the block was fetched
  double OutputLatency;       // seconds from TimeOfArrival to the output of the block
  uint32_t ProcessingFlags;   // CHUNK_INFO_COMPLEX, CHUNK_INFO_PHASES_LOCKED_TO_UTC
  int32_t MaxSamplePoints;    // capacity of the sample arrays that go with the block
  char Comment[88];           // NUL-terminated
  double StreamTime;          // seconds since the start of the stream, by sample counting
  T_Float80 UnixDateAndTime;  // UTC of the first point, Unix s; 0 = unknown
  uint8_t Reserved1[14];      // zero
  int32_t GpsUpdateCount;     // GPS decoder's update counter when the position was taken
  uint8_t Reserved2[4];       // zero
  double GpsLatDeg;           // degrees; CHUNK_INFO_NO_LATITUDE = no position
  double GpsLonDeg;           // degrees
  double GpsMASL;             // metres above mean sea level
  double GpsVelKmh;           // speed over ground, km/h
  double GpsFixTime;          // Unix s of the GPS fix
};

static_assert(sizeof(T_ChunkInfo) == 256);
static_assert(offsetof(T_ChunkInfo, SizeOfStruct) == 0);
static_assert(offsetof(T_ChunkInfo, ValidityFlags) == 4);
static_assert(offsetof(T_ChunkInfo, NrSamplePoints) == 8);
static_assert(offsetof(T_ChunkInfo, NrChannels) == 12);
static_assert(offsetof(T_ChunkInfo, SampleIndex) == 16);
static_assert(offsetof(T_ChunkInfo, PrecSamplingRate) == 24);
static_assert(offsetof(T_ChunkInfo, RadioFrequency) == 32);
static_assert(offsetof(T_ChunkInfo, FullScaleValue) == 40);
static_assert(offsetof(T_ChunkInfo, AuxValue1) == 48);
static_assert(offsetof(T_ChunkInfo, AuxValue2) == 56);
static_assert(offsetof(T_ChunkInfo, TimeOfArrival) == 64);
static_assert(offsetof(T_ChunkInfo, OutputLatency) == 72);
static_assert(offsetof(T_ChunkInfo, ProcessingFlags) == 80);
static_assert(offsetof(T_ChunkInfo, MaxSamplePoints) == 84);
static_assert(offsetof(T_ChunkInfo, Comment) == 88);
static_assert(offsetof(T_ChunkInfo, StreamTime) == 176);
static_assert(offsetof(T_ChunkInfo, UnixDateAndTime) == 184);
static_assert(offsetof(T_ChunkInfo, Reserved1) == 194);
static_assert(offsetof(T_ChunkInfo, GpsUpdateCount) == 208);
static_assert(offsetof(T_ChunkInfo, Reserved2) == 212);
static_assert(offsetof(T_ChunkInfo, GpsLatDeg) == 216);
static_assert(offsetof(T_ChunkInfo, GpsLonDeg) == 224);
static_assert(offsetof(T_ChunkInfo, GpsMASL) == 232);
static_assert(offsetof(T_ChunkInfo, GpsVelKmh) == 240);
static_assert(offsetof(T_ChunkInfo, GpsFixTime) == 248);

// Zeroes the record and sets size, one channel, full scale 1.0 and "no position".
// A null record is ignored.
void ChunkInfo_Init(T_ChunkInfo* record);

// Copies a record that may be shorter or longer than `size` bytes (at most 256);
// the destination's SizeOfStruct tells how much of it is valid.
void ChunkInfo_Copy(const T_ChunkInfo* source, T_ChunkInfo* destination, int size);

// Copies the record and moves both of its times on by nSamplePoints at its rate.
void ChunkInfo_Advance(const T_ChunkInfo* source, double nSamplePoints, T_ChunkInfo* destination);

// Blends a (f = 0) and b (f = 1) into output; 0 when the output is shorter than 256 bytes.
int ChunkInfo_Interpolate(const T_ChunkInfo* a, const T_ChunkInfo* b, double f,
                          T_ChunkInfo* output);

// True when the record carries a GPS position.
inline bool ChunkInfo_HasPosition(const T_ChunkInfo& record) {
  return record.GpsLatDeg > CHUNK_INFO_NO_LATITUDE;
}
