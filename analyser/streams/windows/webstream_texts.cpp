#include "analyser/streams/windows/webstream_texts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/common/safe_string.h"
#include "analyser/common/unit_format.h"
#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/files/vorbis_file_io.h"
#include "analyser/streams/net/stream_type.h"

const char* const Webstream_FormatTexts[WEBSTREAM_FORMATS] = {
    "Automatic detect (may fail for 'raw' streams)",
    "Compressed Ogg/Vorbis",
    "Uncompressed 'raw' 16 bit integer samples",
    "Uncompressed 'raw' 32 bit floating point samples",
    "Uncompressed, with stream info headers",
    "Uncompressed, with VLF-RX-tool blocks only",
};

namespace {
constexpr int kItemTypes[WEBSTREAM_FORMATS] = {0, 3, 1, 1, 7, 8};
}

int Webstream_FormatItem(int fileType, int rawSampleSize) {
  switch (fileType) {
    case 3:
      return 1;
    case 7:
      return 4;
    case 8:
      return 5;
    case 1:
      return rawSampleSize == 2 ? 2 : 3;
    default:
      return 0;
  }
}

int Webstream_FileTypeOfItem(int item) {
  return item >= 0 && item < WEBSTREAM_FORMATS ? kItemTypes[item] : 0;
}

std::vector<std::string> Webstream_ReceivedLines(const uint8_t* bytes, int count, bool* hex) {
  int unprintable = 0;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (!((b >= 32 && b <= 127) || b == '\t' || b == '\r' || b == '\n')) ++unprintable;
  }
  std::vector<std::string> lines;
  *hex = unprintable > (count + 19) / 20;
  if (*hex) {
    for (int at = 0; at < count; at += 16) {
      char line[96];
      int n = std::snprintf(line, sizeof line, "%04X: ", at);
      for (int i = at; i < at + 16 && i < count; ++i) {
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%02X ", bytes[i]);
      }
      while (n < 55) line[n++] = ' ';
      for (int i = at; i < at + 16 && i < count; ++i) {
        line[n++] = bytes[i] < 32 || bytes[i] > 126 ? '.' : static_cast<char>(bytes[i]);
      }
      lines.emplace_back(line, static_cast<size_t>(n));
    }
    return lines;
  }
  std::string line;
  bool open = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = bytes[i];
    if (b == '\r' || b == '\n') {
      // CR LF ends one line, not two.
      if (b == '\n' && i > 0 && bytes[i - 1] == '\r') continue;
      lines.push_back(line);
      line.clear();
      open = false;
      continue;
    }
    open = true;
    if (b < 32 && b != '\t') continue;
    if (line.size() < 255) line += b == '\t' ? ' ' : static_cast<char>(b);
  }
  if (open) lines.push_back(line);
  return lines;
}

std::string Webstream_StatusText(C_AnyAudioFileIO& s, bool stopRequested) {
  char text[512];
  char samples[32];
  const int state = s.GetStreamState();
  switch (state) {
    case 0:
      std::snprintf(text, sizeof text, "Status: %s", stopRequested ? "--STOPPED--" : "--passive--");
      break;
    case 1: {
      UTL_FormatFloatWithName(samples, 15, 4 | UNIT_FORMAT_BLANK, "Samples",
                              static_cast<double>(s.GetParameterByID(4)));
      int n = std::snprintf(text, sizeof text, "Status: %s read, %d kBit/s, %d S/s, %d chns",
                            samples, (s.GetStreamBitRate() + 1023) / 1024,
                            static_cast<int>(s.GetSampleRate()), s.GetNrChannels());
      if (const int stamps = s.GetParameterByID(20); stamps > 0) {
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ", %d tstamps", stamps);
      }
      break;
    }
    case 2:
      UTL_FormatFloatWithName(samples, 15, 4 | UNIT_FORMAT_BLANK, "Samples",
                              static_cast<double>(s.GetNrSamplesSent()));
      std::snprintf(text, sizeof text, "Status: %s sent, %d kBit/sec", samples,
                    (s.GetStreamBitRate() + 1023) / 1024);
      break;
    case 3:
      SafeStrCopy(text, "Status: waiting for connection", sizeof text);
      break;
    case 4:
      SafeStrCopy(text, "Status: connection failed/lost", sizeof text);
      break;
    case 5:
      SafeStrCopy(text, "Status: waiting for timestamp", sizeof text);
      break;
    case 6:
      SafeStrCopy(text, "Status: recording", sizeof text);
      break;
    default:
      std::snprintf(text, sizeof text, "Status: unknown state (%d)", state);
      break;
  }
  std::string result = text;
  if (const double latency = s.GetParameterDoubleByID(25); latency != -1e20) {
    std::snprintf(text, sizeof text, "\r\nTimestamp Latency: %.1lf sec", latency);
    result += text;
    std::snprintf(text, sizeof text, "    RX Buffer: %.1lf sec", s.GetParameterDoubleByID(26));
    result += text;
  }
  T_StreamLogInfo log{};
  if (s.GetStreamInfo(&log)) {
    if (log.logOpen < 0) {
      std::snprintf(text, sizeof text, "\r\nLogging: ERROR (%d)", log.logOpen);
      result += text;
    } else if (log.logOpen > 0) {
      std::snprintf(text, sizeof text, "\r\nLogging: %ld kByte, %s",
                    static_cast<long>(log.logSizeKiB), log.logFileName);
      result += text;
    }
  }
  return result;
}

bool Webstream_AdaptLogExtension(char* logName, int size, int streamType) {
  char* dot = std::strrchr(logName, '.');
  if (dot == nullptr || std::strchr(dot, '/') != nullptr) return false;
  const char* extension = streamType == 3   ? ".ogg"
                          : streamType == 7 ? ".dat"
                          : streamType == 8 ? ".vlfrx"
                                            : nullptr;
  if (extension == nullptr || INET_GetStreamTypeFromName(logName, streamType) == streamType) {
    return false;
  }
  std::string name(logName, static_cast<size_t>(dot - logName));
  name += extension;
  SafeStrCopy(logName, name.c_str(), size);
  return true;
}

std::string Webstream_WithoutCredentials(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t host = scheme + 3;
  const size_t end = url.find_first_of("/?#", host);
  const size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at == std::string::npos || at < host) return url;
  return url.substr(0, host) + url.substr(at + 1);
}
