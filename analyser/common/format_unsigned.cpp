/*
 * Collects the digits from the last to the first, then writes them reversed behind the blanks.
 */
#include "analyser/common/format_unsigned.h"

int FormatUnsigned(uint32_t value, char* destination, int room, int minimumWidth) {
  // The largest uint32_t, 4294967295, has 10 digits.
  char digits[10];
  int count = 0;
  // The body runs once even for 0, which gives "0".
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int width = minimumWidth > 0 ? minimumWidth : count;
  if (width < count || !destination || room < width + 1) return 0;
  int blanks = width - count;
  for (int i = 0; i < blanks; ++i) destination[i] = ' ';
  for (int i = 0; i < count; ++i) destination[blanks + i] = digits[count - 1 - i];
  destination[width] = '\0';
  return width;
}
