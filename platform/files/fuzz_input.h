// Fuzz-target support: the fuzzer's input as a file, for parsers that read files. The files lie
// in one folder of the fuzzer's own, removed with everything in it when the fuzzer ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::files {

// The folder (made at the first call).
const std::string& fuzz_folder();

// Writes the bytes as the file `name` of the folder, replacing what it held, and gives its path.
std::string write_fuzz_input(const std::string& name, const uint8_t* data, size_t size);

}  // namespace platform::files
