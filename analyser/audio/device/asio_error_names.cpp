/*
 * Translates 32-bit ASIO and COM result codes into their symbolic names. The lookup compares
 * unsigned bit patterns: scattered codes are found by scanning a table, while two contiguous
 * ranges index their own name arrays. A code that matches nothing keeps the fallback text.
 */
#include <cstring>

#include "analyser/audio/device/asio_wrapper.h"

namespace {

struct T_ErrorName {
  uint32_t code;
  const char* name;
};

// The casts store negative codes as unsigned patterns, so -1000 is held as 0xFFFFFC18.
constexpr T_ErrorName kNames[] = {
    {0, "ASE_OK"},
    {0x3F4847A0u, "ASE_SUCCESS"},
    {static_cast<uint32_t>(-1000), "ASE_NotPresent"},
    {static_cast<uint32_t>(-999), "ASE_HWMalfunction"},
    {static_cast<uint32_t>(-998), "ASE_InvalidParameter"},
    {static_cast<uint32_t>(-997), "ASE_InvalidMode"},
    {static_cast<uint32_t>(-996), "ASE_SPNotAdvancing"},
    {static_cast<uint32_t>(-995), "ASE_NoSampleClock"},
    {static_cast<uint32_t>(-994), "ASE_NoMemory"},
    {0x8000FFFFu, "E_UNEXPECTED"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070057u, "E_INVALIDARG"},
    {0x80040110u, "CLASS_E_NOAGGREGATION"},
    {0x80040154u, "REGDB_E_CLASSNOTREG"},
};

// Position is the code minus 0x800401F0, so order matters: 0x800401F8 gives index 8,
// CO_E_DLLNOTFOUND.
constexpr const char* kComNames[] = {
    "CO_E_NOTINITIALIZED", "CO_E_ALREADYINITIALIZED", "CO_E_CANTDETERMINECLASS", "CO_E_CLASSSTRING",
    "CO_E_IIDSTRING",      "CO_E_APPNOTFOUND",        "CO_E_APPSINGLEUSE",       "CO_E_ERRORINAPP",
    "CO_E_DLLNOTFOUND",    "CO_E_ERRORINDLL",         "CO_E_WRONGOSFORAPP",      "CO_E_OBJNOTREG",
    "CO_E_OBJISREG",       "CO_E_OBJNOTCONNECTED",    "CO_E_APPDIDNTREG ",       "CO_E_RELEASED",
};

// Same scheme from 0x80010123; the range check in the lookup must match the five entries.
constexpr const char* kSecurityNames[] = {
    "CO_E_FAILEDTOIMPERSONATE",  "CO_E_FAILEDTOGETSECCTX",        "CO_E_FAILEDTOOPENTHREADTOKEN",
    "CO_E_FAILEDTOGETTOKENINFO", "CO_E_TRUSTEEDOESNTMATCHCLIENT",
};

}  // namespace

const char* AsioWrap_ErrorCodeToName(int32_t code, char* buffer) {
  const uint32_t u = static_cast<uint32_t>(code);
  const char* name = "unknown error code";
  for (const T_ErrorName& entry : kNames) {
    if (entry.code == u) name = entry.name;
  }
  if (u >= 0x800401F0u && u <= 0x800401FFu) name = kComNames[u - 0x800401F0u];
  if (u >= 0x80010123u && u <= 0x80010127u) name = kSecurityNames[u - 0x80010123u];
  if (buffer) {
    // The buffer needs room for the longest name, 29 characters plus the terminator.
    std::strcpy(buffer, name);
    return buffer;
  }
  // Without a buffer the result points to a string literal, which the caller must not modify or
  // free.
  return name;
}
