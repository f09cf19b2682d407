/*
 * Fills the caller's status line in place; while the identity is unchanged and `always` is off,
 * the format's arguments are ignored and the shown text stays.
 */
#include "analyser/receivers/calibration/calibrator_status.h"

#include <cstdarg>
#include <cstdio>

void SrCalStatus_Set(T_SrCalStatusLine* line, int status, int id, bool always, const char* format,
                     ...) {
  line->Status = status;
  if (line->StatusId == id && !always) return;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line->StatusText, sizeof line->StatusText, format, arguments);
  va_end(arguments);
  line->StatusId = id;
  ++line->StatusChanges;
}
