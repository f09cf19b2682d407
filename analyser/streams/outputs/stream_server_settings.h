// The stream server window's lists: the formats with the settings they stand for, the protocols,
// and the test page's URL.
#pragma once

#include <string>

inline constexpr int STREAM_SERVER_FORMATS = 8;
inline constexpr int STREAM_SERVER_PROTOCOLS = 4;

struct T_StreamServerFormat {
  const char* text;
  int fileType;
  int dataTypeFlags;  // 2: floating point
  int sizeOfDataType;
};
extern const T_StreamServerFormat StreamServer_Formats[STREAM_SERVER_FORMATS];
extern const char* const StreamServer_ProtocolTexts[STREAM_SERVER_PROTOCOLS];

// The list item of stored settings.
int StreamServer_FormatItem(int fileType, int dataTypeFlags, int sizeOfDataType);
int StreamServer_ProtocolItem(int protocol);
// The protocol of a list item: 0 off, 1 HTTP, 6 RAW, 7 TCP.
int StreamServer_ProtocolOfItem(int item);
// "http://<address>[:<port>]/audiostream.html" (no port part unless it is positive).
std::string StreamServer_TestUrl(const char* address, int httpPort);
