// T_FloatArray: a counted float array on the tracked heap, used for FFT input blocks. Two magic
// words tell a live array from a stray one; an all-zero record (a fresh global) is the empty
// state.
#pragma once

#include <cstdint>

inline constexpr uint32_t FLOAT_ARRAY_MAGIC1 = 0x27182818;
inline constexpr uint32_t FLOAT_ARRAY_MAGIC2 = 0x31415926;

struct T_FloatArray {
  float* data;      // the values, tag "TFloatAr"
  uint32_t magic1;  // FLOAT_ARRAY_MAGIC1
  uint32_t count;   // number of values
  uint32_t magic2;  // FLOAT_ARRAY_MAGIC2
};

// True when data is set, count is not 0 and both magic words are present.
bool FloatArray_IsValid(const T_FloatArray* array);

// The count of a valid array, else 0.
int FloatArray_GetSize(const T_FloatArray* array);

// Makes the array hold n values: an array that holds exactly n keeps them; one of another count
// (or any for n = 0) is freed first, then n zeroed floats are allocated. 1 when the array holds
// at least n values afterwards; 0 for a null array or a failed allocation.
int FloatArray_SetSize(T_FloatArray* array, int n);
