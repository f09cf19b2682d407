// Initialising, copying, advancing and blending block records.
#include "analyser/signal/chunk_info.h"

#include <algorithm>
#include <cstring>

#include "analyser/common/safe_string.h"

void ChunkInfo_Init(T_ChunkInfo* record) {
  if (record == nullptr) return;
  std::memset(record, 0, sizeof *record);
  record->SizeOfStruct = CHUNK_INFO_SIZE;
  record->NrChannels = 1;
  record->FullScaleValue = 1.0;
  // Zero would count as a real position, since ChunkInfo_HasPosition accepts any latitude above
  // the marker. The markers therefore have to be written after the memset.
  record->GpsLatDeg = CHUNK_INFO_NO_LATITUDE;
  record->GpsLonDeg = CHUNK_INFO_NO_LONGITUDE;
}

// Writes no more than min(size, 256) bytes of the destination; what lies behind them keeps its old
// content. A 200-byte source copied with size 256 gives 200 copied bytes, 56 zero bytes and a
// SizeOfStruct of 200. Copying a record onto itself returns early, as memcpy does not allow
// overlap.
void ChunkInfo_Copy(const T_ChunkInfo* source, T_ChunkInfo* destination, int size) {
  if (source == nullptr || destination == nullptr || source == destination || size <= 0) return;
  const uint32_t wanted = static_cast<uint32_t>(std::min(size, CHUNK_INFO_SIZE));
  const uint32_t have = source->SizeOfStruct;
  auto* bytes = reinterpret_cast<unsigned char*>(destination);
  if (have == wanted) {
    std::memcpy(bytes, source, wanted);
  } else if (have < wanted) {
    std::memcpy(bytes, source, have);
    std::memset(bytes + have, 0, wanted - have);
    destination->SizeOfStruct = have;
  } else {
    std::memcpy(bytes, source, wanted);
    // The memcpy has just brought over the source's larger size, which would claim bytes that were
    // not copied.
    destination->SizeOfStruct = wanted;
  }
}

// SampleIndex is left alone; only StreamTime and UnixDateAndTime move. A rate that is not above
// zero gives a step of 0, and source and destination may be the same record.
void ChunkInfo_Advance(const T_ChunkInfo* source, double nSamplePoints, T_ChunkInfo* destination) {
  if (source == nullptr || destination == nullptr) return;
  const double rate = source->PrecSamplingRate;
  const double dt = rate > 0.0 ? nSamplePoints / rate : 0.0;
  if (destination != source) std::memcpy(destination, source, sizeof *destination);
  destination->StreamTime += dt;
  // Added in long double because a double near 1.7e9 has steps of about 0.24 microseconds.
  destination->UnixDateAndTime = static_cast<long double>(destination->UnixDateAndTime) + dt;
}

namespace {

// Factors outside 0..1 extrapolate: a = 1000, b = 1002 and f = 1.5 give -500 + 1503 = 1003.
double Blend(double a, double b, double f) { return (1.0 - f) * a + f * b; }

}  // namespace

// The output must be initialised beforehand, as its SizeOfStruct is read first. That field,
// Reserved1 and the end of Comment beyond the copied text keep the output's own values.
int ChunkInfo_Interpolate(const T_ChunkInfo* a, const T_ChunkInfo* b, double f,
                          T_ChunkInfo* output) {
  if (output->SizeOfStruct < static_cast<uint32_t>(CHUNK_INFO_SIZE)) return 0;
  const T_ChunkInfo& nearer = f >= 0.5 ? *b : *a;
  T_ChunkInfo result = *output;  // the output may be one of the inputs
  result.ValidityFlags = nearer.ValidityFlags;
  result.NrSamplePoints = nearer.NrSamplePoints;
  result.NrChannels = nearer.NrChannels;
  result.RadioFrequency = nearer.RadioFrequency;
  result.FullScaleValue = nearer.FullScaleValue;
  result.AuxValue1 = nearer.AuxValue1;
  result.OutputLatency = nearer.OutputLatency;
  result.ProcessingFlags = nearer.ProcessingFlags;
  SafeStrCopy(result.Comment, nearer.Comment, CHUNK_INFO_COMMENT_COPY_LIMIT);
  constexpr size_t gpsStart = offsetof(T_ChunkInfo, GpsUpdateCount);
  std::memcpy(reinterpret_cast<unsigned char*>(&result) + gpsStart,
              reinterpret_cast<const unsigned char*>(&nearer) + gpsStart, sizeof result - gpsStart);
  // Compared as unsigned, so a negative capacity counts as huge and the other record's value wins.
  result.MaxSamplePoints = static_cast<int32_t>(std::min(
      static_cast<uint32_t>(a->MaxSamplePoints), static_cast<uint32_t>(b->MaxSamplePoints)));
  result.PrecSamplingRate = Blend(a->PrecSamplingRate, b->PrecSamplingRate, f);
  result.AuxValue2 = Blend(a->AuxValue2, b->AuxValue2, f);
  result.TimeOfArrival = Blend(a->TimeOfArrival, b->TimeOfArrival, f);
  result.StreamTime = Blend(a->StreamTime, b->StreamTime, f);
  const long double fl = f;
  result.UnixDateAndTime = (1.0L - fl) * static_cast<long double>(a->UnixDateAndTime) +
                           fl * static_cast<long double>(b->UnixDateAndTime);
  // The cast cuts off the fraction, so 0.499 is added to round: 1000 and 2001 at f = 0.75 give
  // 1750.75 + 0.499 = 1751.249, hence 1751. Long double keeps indices exact that a double could
  // not hold.
  result.SampleIndex = static_cast<int64_t>((1.0L - fl) * static_cast<long double>(a->SampleIndex) +
                                            0.499L + fl * static_cast<long double>(b->SampleIndex));
  *output = result;
  return 1;
}
