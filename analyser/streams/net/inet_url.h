// Splitting the names of network sources: stream URLs for the stream client, and the
// "pseudo-URLs" of the audio-over-network inputs and outputs. Plain functions without state.
#pragma once

// Connection kinds.
inline constexpr int INET_KIND_OFF = 0;
inline constexpr int INET_KIND_HTTP = 1;
inline constexpr int INET_KIND_HTTPS = 2;
inline constexpr int INET_KIND_FTP = 3;
inline constexpr int INET_KIND_MAILTO = 4;
inline constexpr int INET_KIND_RAW = 6;
inline constexpr int INET_KIND_TCP = 7;
inline constexpr int INET_KIND_UDP = 8;
inline constexpr int INET_KIND_FILE = 9;
inline constexpr int INET_KIND_COM_PORT = 10;

// The parts of a URL; every text points into the buffer that INET_SplitURL cut up.
struct T_UrlParts {
  char* scheme;    // text before the first ':', null when none
  char* host;      // host name or dotted address after "//", without the port
  char* path;      // text after the '/' behind the host, without it; null when there is none
  char* rest;      // what follows "scheme:" when it does not begin with '/', null otherwise
  char* fragment;  // text after the first '#'
  int kind;        // INET_KIND_... from the scheme
  int port;        // decimal after ':' in the host part; 0 when none
};

// Splits the URL in `buffer` in place (it cuts the buffer at '#', at the first blank, at the ':'
// of the scheme and around the host and port, and removes tabs, CR and LF before the path); a
// leading "URL:" is passed over. Gives 0.
int INET_SplitURL(char* buffer, T_UrlParts* parts);

// Reads "http://", "tcp://", "raw://" or "udp://", a host up to ':' or the end (79 characters
// kept in `host`, which holds 80 bytes) and ":port" (blanks and a sign allowed; -1 without one).
// Gives the characters consumed, or 0 without one of those prefixes; then "COMn" with n > 0 and
// nothing behind gives kind 10, port n and the result 1, anything else kind 0. The outputs are
// filled in every case; each may be null.
int INET_ParseURL(const char* text, int* kind, char* host, int* port);

// "OFF", "HTTP", "HTTPS", "FTP", "MAILTO", "RAW", "TCP", "UDP", "FILE", "COM_PORT"; "???" else.
const char* INET_ProtocolName(int kind);

// Replaces every `from` by `to` within the first `maximumLength` characters up to the NUL;
// gives the number replaced.
int INET_ReplaceChar(char* buffer, int maximumLength, char from, char to);
