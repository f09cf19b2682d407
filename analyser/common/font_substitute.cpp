/*
 * Compares the face name with three known ones in turn; the result is a string literal, so no
 * caller frees it.
 */
#include "analyser/common/font_substitute.h"

#include "analyser/common/string_compare.h"

const char* FontFamilyForFace(const char* windowsFaceName)
{
  if (StrICompare(windowsFaceName, "Arial") == 0) return "Liberation Sans";
  if (StrICompare(windowsFaceName, "Courier New") == 0) return "Liberation Mono";
  if (StrICompare(windowsFaceName, "Times New Roman") == 0) return "Liberation Serif";
  return "DejaVu Sans";
}
