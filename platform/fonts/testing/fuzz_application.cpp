#include "platform/fonts/testing/fuzz_application.h"

#include <QGuiApplication>
#include <cstdlib>

namespace platform::fonts {

void start_fuzz_application() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // nothing is shown
  static int argc = 1;
  static char name[] = "fuzzer";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // kept to the end, as fonts are
}

}  // namespace platform::fonts

// fontconfig keeps its configuration for the life of the process: not a leak of the code fuzzed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
