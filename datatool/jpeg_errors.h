// libjpeg's faults, caught for C++: libjpeg reports a fault by calling error_exit, which must not
// return; it jumps back to the caller's setjmp with the message kept, since a C++ exception must
// not unwind through libjpeg's C frames.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace varigon {

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf fault;
  char message[JMSG_LENGTH_MAX];
};

// Installs the jump as `errors`' error_exit and gives the manager for the codec's `err` field.
jpeg_error_mgr* jump_on_jpeg_error(JpegErrors& errors);

}  // namespace varigon
