#include "platform/jpeg/jpeg_fault.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace platform::jpeg {
namespace {

FaultCatcher& catcher_of(j_common_ptr info) { return *reinterpret_cast<FaultCatcher*>(info->err); }

[[noreturn]] void jump_back(j_common_ptr info, JpegFault fault) {
  FaultCatcher& catcher = catcher_of(info);
  catcher.fault = fault;
  (*info->err->format_message)(info, catcher.message);
  std::longjmp(catcher.jump, 1);
}

void exit_on_error(j_common_ptr info) { jump_back(info, JpegFault::library); }

// Level -1 is a warning; higher levels are trace messages, which are not wanted.
void emit_message(j_common_ptr info, int level) {
  if (level >= 0) return;
  if (info->err->msg_code == JWRN_JPEG_EOF) jump_back(info, JpegFault::truncated);
  FaultCatcher& catcher = catcher_of(info);
  if (info->err->num_warnings++ == 0) (*info->err->format_message)(info, catcher.first_warning);
}

}  // namespace

jpeg_error_mgr* catch_faults(FaultCatcher& catcher) {
  jpeg_error_mgr* manager = jpeg_std_error(&catcher.manager);
  manager->error_exit = exit_on_error;
  manager->emit_message = emit_message;
  catcher.fault = JpegFault::library;
  catcher.message[0] = '\0';
  catcher.first_warning[0] = '\0';
  catcher.width = 0;
  catcher.height = 0;
  return manager;
}

void throw_fault(const FaultCatcher& catcher) {
  throw JpegError(catcher.fault, catcher.message, catcher.width, catcher.height);
}

}  // namespace platform::jpeg
