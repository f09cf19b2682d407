// Fuzz-target support for targets that paint text: the application object that fonts need, on
// the offscreen platform, made once for the life of the fuzzer.
#pragma once

namespace platform::fonts {

// Makes the QGuiApplication at the first call; later calls do nothing.
void start_fuzz_application();

}  // namespace platform::fonts
