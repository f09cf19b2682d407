// Byte-exact records of the audio file and stream formats are plain structs copied with memcpy;
// the formats are little-endian, and so is every machine the station runs on.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the file and stream records are copied as little-endian bytes");

// Copies a record out of a byte buffer (which need not be aligned).
template <typename Record>
Record LoadRecord(const void* bytes) {
  Record record;
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

template <typename Record>
void StoreRecord(void* bytes, const Record& record) {
  std::memcpy(bytes, &record, sizeof record);
}

inline uint32_t LoadUint32(const void* bytes) { return LoadRecord<uint32_t>(bytes); }
