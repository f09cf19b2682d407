/*
 * Maps stored stream server settings to positions in the window's lists and back, and builds the
 * test page's URL. The position in a table is the item number, so tables and lookup functions must
 * change together. Unknown settings fall back to item 0.
 */
#include "analyser/streams/outputs/stream_server_settings.h"

// StreamServer_FormatItem returns these row numbers as literals; a moved or inserted row needs new
// numbers there.
const T_StreamServerFormat StreamServer_Formats[STREAM_SERVER_FORMATS] = {
    {"Compressed Ogg/Vorbis", 3, 0, 2},
    {"Uncompressed 'raw' 16 bit integer samples", 1, 0, 2},
    {"Uncompressed, with stream info headers", 7, 0, 2},
    {"Uncompressed VT_BLOCKs without headers, 8 bit integer", 8, 0, 1},
    {"Uncompressed VT_BLOCKs without headers, 16 bit integer", 8, 0, 2},
    {"Uncompressed VT_BLOCKs without headers, 32 bit integer", 8, 0, 4},
    {"Uncompressed VT_BLOCKs without headers, 32 bit float", 8, 2, 4},
    {"Uncompressed VT_BLOCKs without headers, 64 bit float", 8, 2, 8},
};

const char* const StreamServer_ProtocolTexts[STREAM_SERVER_PROTOCOLS] = {"off (disabled)", "HTTP",
                                                                         "RAW", "TCP"};

namespace {
// Runs parallel to StreamServer_ProtocolTexts: item 2, "RAW", is protocol 6.
constexpr int kProtocols[STREAM_SERVER_PROTOCOLS] = {0, 1, 6, 7};
}

int StreamServer_FormatItem(int fileType, int dataTypeFlags, int sizeOfDataType) {
  switch (fileType) {
    case 1:
      return 1;
    case 7:
      return 2;
    case 8:
      break;
    default:
      return 0;
  }
  // Floating point with size 8 gives item 7. Any size without a row of its own gives item 4, 16
  // bit integer, even with the floating point flag set.
  if (dataTypeFlags & 2) {
    return sizeOfDataType == 4 ? 6 : sizeOfDataType == 8 ? 7 : 4;
  }
  return sizeOfDataType == 1 ? 3 : sizeOfDataType == 4 ? 5 : 4;
}

int StreamServer_ProtocolItem(int protocol) {
  for (int i = 0; i < STREAM_SERVER_PROTOCOLS; ++i) {
    if (kProtocols[i] == protocol) return i;
  }
  return 0;
}

int StreamServer_ProtocolOfItem(int item) {
  return item >= 0 && item < STREAM_SERVER_PROTOCOLS ? kProtocols[item] : 0;
}

std::string StreamServer_TestUrl(const char* address, int httpPort) {
  std::string url = std::string("http://") + address;
  if (httpPort > 0) url += ":" + std::to_string(httpPort);
  return url + "/audiostream.html";
}
