#include "datatool/jpeg_errors.h"

namespace varigon {
namespace {

void jump_back(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->fault, 1);
}

// Warnings are judged by the caller (num_warnings), not printed.
void stay_quiet(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* jump_on_jpeg_error(JpegErrors& errors) {
  jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
  manager->error_exit = jump_back;
  manager->output_message = stay_quiet;
  errors.message[0] = '\0';
  return manager;
}

}  // namespace varigon
