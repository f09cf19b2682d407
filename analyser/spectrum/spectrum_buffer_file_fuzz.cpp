// libFuzzer target of the spectrum buffer file: the input is an existing buffer file that the
// analyser opens again at start (re-used when its header is ours and names the maximum size the
// settings give, which the harness takes from the header itself). Every record the file holds is
// read by index, records are searched by time, and new records are stored into the file behind
// its damaged header and read back whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/spectrum/spectrum_buffer.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr int kBins = 4;
constexpr int64_t kRam = 0x400000;  // a small ring, so that reads go to the file
constexpr int kMostReads = 200;     // records read by index, the newest ones

T_SPECTRUM* Numbered(int64_t tag) {
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, kBins);
  Require(spectrum != nullptr);
  for (int i = 0; i < kBins; ++i) SpectrumFloats(spectrum)[i] = static_cast<float>(tag * 10 + i);
  spectrum->dblUnixTime = 2e9 + static_cast<double>(tag);
  return spectrum;
}

bool HoldsNumbered(const T_SPECTRUM* spectrum, int64_t tag) {
  if (spectrum->iDataType != SPEC_DT_FLOAT_ARRAY || spectrum->iNrOfBins != kBins) return false;
  for (int i = 0; i < kBins; ++i)
    if (SpectrumFloats(spectrum)[i] != static_cast<float>(tag * 10 + i)) return false;
  return true;
}

// The maximum size the header names, so that the file is re-used; a default without a header.
int64_t MaximumOf(const uint8_t* data, size_t size) {
  uint32_t maximum = 0x100000;
  if (size >= offsetof(T_SpecBufferFileHeader, dwMaxFileSize) + sizeof maximum)
    std::memcpy(&maximum, data + offsetof(T_SpecBufferFileHeader, dwMaxFileSize), sizeof maximum);
  return maximum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = platform::files::write_fuzz_input("SpectrumBuffer.bin", data, size);
  CSpectrumBuffer buffer;
  buffer.Allocate(kRam, path.c_str(), SPEC_DT_FLOAT_ARRAY, kBins, MaximumOf(data, size), 0);
  T_SPECTRUM* copy = NewDefaultSpectrum();
  const int64_t latest = buffer.GetLatestIndex();
  for (int64_t index = latest; index >= 0 && index > latest - kMostReads; --index)
    buffer.GetSpectrum(index, &copy);
  buffer.GetOldestIndex();
  buffer.GetNumAvailable();
  for (double t : {0.0, 1e9, 2e9, 4e9}) buffer.FindIndexByTime(t);

  for (int64_t tag = 0; tag < 3; ++tag) {
    T_SPECTRUM* spectrum = Numbered(tag);
    buffer.AddSpectrum(spectrum);
    const int64_t index = spectrum->llRunningIndex;
    DeleteSpectrum(&spectrum);
    // The last index of the range is followed by 0: the indices start again, and the record
    // stored there is no longer below the next index.
    if (index == INT64_MAX) continue;
    Require(buffer.GetSpectrum(index, &copy) == 1 && HoldsNumbered(copy, tag));
  }
  buffer.FindIndexByTime(2e9 + 1);
  DeleteSpectrum(&copy);
  buffer.Free();
  return 0;
}
