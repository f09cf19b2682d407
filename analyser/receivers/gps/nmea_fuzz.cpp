// libFuzzer target of the NMEA decoder: the bytes a GPS receiver (or the pulse detector's
// audio decoder) sends, fed in reads of the sizes the input's first byte picks. A position the
// decoder calls valid must lie on the globe, and its kept sentences must stay terminated.
// Built with clang by scripts/fuzz.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/receivers/gps/gps_decoder.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

template <size_t N>
void RequireTerminated(const char (&text)[N]) {
  Require(std::memchr(text, '\0', N) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t read = 1 + data[0] % 64;  // the serial worker's reads come in pieces
  GpsDec_Init(1);
  T_GpsDecoderState state{};
  for (size_t at = 1; at < size; at += read) {
    const int count = static_cast<int>(std::min(read, size - at));
    GpsDec_ProcessChars(reinterpret_cast<const char*>(data + at), count, 1.0 * at, &state);
  }
  double latitude = 0, longitude = 0;
  if (GpsDec_GetPosition(&state, &latitude, &longitude, nullptr, nullptr, nullptr, nullptr,
                         nullptr)) {
    Require(latitude >= -90 && latitude <= 90);
    Require(longitude >= -180 && longitude <= 180);
  }
  for (const auto* text : {&state.lastRMC, &state.lastGGA, &state.lastGLL, &state.lastZDA,
                           &state.lastOtherKnown, &state.lastUnknown})
    RequireTerminated(*text);
  // The same bytes as one sentence at the cursor.
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* cursor = line.c_str();
  GpsDec_ParseSentence(&cursor, &state);
  Require(cursor >= line.c_str() && cursor <= line.c_str() + line.size());
  return 0;
}
