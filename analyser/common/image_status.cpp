#include "analyser/common/image_status.h"

#include <cstdarg>
#include <cstdio>

char IMG_StatusText[IMG_STATUS_SIZE] = "not called yet";

void IMG_SetStatusText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(IMG_StatusText, sizeof(IMG_StatusText), format, arguments);
  va_end(arguments);
}
