/*
 * Formats a failure text once, keeps it with its code in the error fields of the chosen direction
 * of the CSound, and hands the same text to the error history.
 */
#include "analyser/audio/device/stream_port_failure.h"

#include <cstdarg>
#include <cstdio>

#include "analyser/audio/device/csound.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"

void StreamPort_Fail(CSound* sound, bool isInput, int code, int level, const char* logFormat,
                     const char* textFormat, ...) {
  char text[SOUND_ERROR_TEXT_SIZE];
  va_list arguments;
  va_start(arguments, textFormat);
  std::vsnprintf(text, sizeof text, textFormat, arguments);
  va_end(arguments);
  SafeStrCopy(isInput ? sound->m_InputErrorText : sound->m_OutputErrorText, text,
              SOUND_ERROR_TEXT_SIZE);
  (isInput ? sound->m_InputErrorCode : sound->m_OutputErrorCode) = code;
  // The finished text is the only argument here, so logFormat must hold a single %s.
  ErrorHistory_AddMessage(level, 0, -1, logFormat, text);
}
