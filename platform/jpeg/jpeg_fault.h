// libjpeg's faults caught for C++, for the encoder and the decoder of this folder only.
//
// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp of the function that drives the codec, since a C++ exception must not unwind through
// libjpeg's C frames. Such a function keeps no object with a destructor of its own, and throws
// the fault only after it has returned.
#pragma once

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>

#include "platform/jpeg/jpeg_error.h"

namespace platform::jpeg {

struct FaultCatcher {
  jpeg_error_mgr manager;         // first, so that libjpeg's pointer to it points to the whole
  std::jmp_buf jump;              // where error_exit returns to
  JpegFault fault;                // what went wrong, once it has
  char message[JMSG_LENGTH_MAX];  // the fault's text
  char first_warning[JMSG_LENGTH_MAX];  // libjpeg's first warning, "" while there is none
  int width;                            // the refused frame's size, for JpegFault::too_large
  int height;
};

// Installs the jump on a fatal error and makes the end of the data fatal too (libjpeg would only
// warn and fill the rest of the picture with grey); other warnings are kept, not printed. Gives
// the manager for the codec's `err` field.
jpeg_error_mgr* catch_faults(FaultCatcher& catcher);

// Throws the caught fault as JpegError.
[[noreturn]] void throw_fault(const FaultCatcher& catcher);

}  // namespace platform::jpeg
