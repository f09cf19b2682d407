/*
 * Checks, sizes and frees counted float arrays, using the magic words to decide whether the data
 * pointer may be freed or the count believed.
 */
#include "analyser/spectrum/float_array.h"

#include <climits>
#include <cstring>

#include "analyser/common/tracked_heap.h"

bool FloatArray_IsValid(const T_FloatArray* array) {
  return array && array->data && array->count != 0 && array->magic1 == FLOAT_ARRAY_MAGIC1 &&
         array->magic2 == FLOAT_ARRAY_MAGIC2;
}

int FloatArray_GetSize(const T_FloatArray* array) {
  return FloatArray_IsValid(array) ? static_cast<int>(array->count) : 0;
}

int FloatArray_SetSize(T_FloatArray* array, int n) {
  if (!array) return 0;
  if (n < 0) n = 0;
  // Keeps the byte count within an int. It stands before the release, so a refused size leaves the
  // array unchanged.
  if (n > INT_MAX / static_cast<int>(sizeof(float))) return 0;
  if (FloatArray_IsValid(array) && (array->count != static_cast<uint32_t>(n) || n == 0)) {
    UTL_free(array->data);
    // The null data pointer lets the block below allocate; if that fails, the array is left empty.
    std::memset(array, 0, sizeof(*array));
  }
  if (n > 0 && !array->data) {
    auto* data =
        static_cast<float*>(UTL_NamedMalloc("TFloatAr", n * static_cast<int>(sizeof(float))));
    if (!data) return 0;
    std::memset(data, 0, sizeof(float) * n);
    array->data = data;
    array->count = static_cast<uint32_t>(n);
    array->magic1 = FLOAT_ARRAY_MAGIC1;
    array->magic2 = FLOAT_ARRAY_MAGIC2;
  }
  return FloatArray_GetSize(array) >= n ? 1 : 0;
}
