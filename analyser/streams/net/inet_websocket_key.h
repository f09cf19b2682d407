// The accept value of a WebSocket opening handshake (RFC 6455).
#pragma once

// Base64 of the SHA-1 of the client's key (at most 216 characters of it) joined with the
// protocol's GUID, written NUL-terminated into [outputStart, outputEnd). 1 when the whole value
// (always 28 characters) and its NUL fit, else 0 (the area then holds as much as fits).
int INET_MakeWebSocketAcceptKey(const char* clientKey, char* outputStart, char* outputEnd);
