// Test support: signals made by sox, as the raw bytes the recorder captures (4000 Hz, signed
// 16-bit little-endian, mono).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

// Runs sox with the null input, the raw output format and then SoxEffects (for example
// "synth 3 sine 700"), and gives the bytes it wrote. The same effects give the same bytes.
std::vector<uint8_t> SoxRaw(const std::string& SoxEffects);

// Writes Bytes to Path.
void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes);

}  // namespace platform::testing
