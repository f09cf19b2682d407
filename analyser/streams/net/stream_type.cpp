// Classifying audio sources by name, content and MIME type.
#include "analyser/streams/net/stream_type.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/string_compare.h"
#include "analyser/common/text_scanner.h"

namespace {

struct T_ExtensionType {
  const char* extension;
  int type;
};

constexpr T_ExtensionType kExtensionTypes[] = {
    {"raw", AUDIO_FILE_TYPE_RAW},         {"wav", AUDIO_FILE_TYPE_WAVE},
    {"ogg", AUDIO_FILE_TYPE_OGG},         {"ogx", AUDIO_FILE_TYPE_OGG},
    {"oga", AUDIO_FILE_TYPE_OGG},         {"txt", AUDIO_FILE_TYPE_TEXT},
    {"m3u", AUDIO_FILE_TYPE_PLAYLIST},    {"mp3", AUDIO_FILE_TYPE_MP3},
    {"vlfrx", AUDIO_FILE_TYPE_VT_BLOCKS},
};

// Compares just as many characters as the prefix has, so whatever follows it in the text does not
// matter.
bool StartsWithNoCase(const char* text, const char* prefix) {
  return StrNICompare(text, prefix, static_cast<int>(std::strlen(prefix))) == 0;
}

}  // namespace

int INET_GetStreamTypeFromName(const char* name, int hint) {
  if (name == nullptr) return hint;
  if (const char* dot = std::strrchr(name, '.'); dot != nullptr) {
    const char* extension = dot + 1;
    if (StrICompare(extension, "dat") == 0) {
      // The extension "dat" is shared by several formats, so a hint naming one of these three is
      // kept; any other hint, even a nonzero one, gives way to raw samples.
      const bool streamOrSeti = hint == AUDIO_FILE_TYPE_SETI ||
                                hint == AUDIO_FILE_TYPE_UNCOMPRESSED ||
                                hint == AUDIO_FILE_TYPE_VT_BLOCKS;
      return streamOrSeti ? hint : AUDIO_FILE_TYPE_RAW;
    }
    for (const T_ExtensionType& entry : kExtensionTypes) {
      if (StrICompare(extension, entry.extension) == 0) return entry.type;
    }
  }
  if (StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "rawtcp://") ||
      StartsWithNoCase(name, "tcp://")) {
    return hint != 0 ? hint : AUDIO_FILE_TYPE_NETWORK;
  }
  return hint;
}

int INET_GetStreamTypeFromData(const unsigned char* bytes, int length, int hint) {
  if (bytes == nullptr || length < 8) return hint;
  if (std::memcmp(bytes, "OggS", 4) == 0) return AUDIO_FILE_TYPE_OGG;
  if (bytes[0] == 0xD3 && bytes[1] == 0x6C) return AUDIO_FILE_TYPE_VT_BLOCKS;
  if (bytes[0] == 0x00 && bytes[1] == 0x80 && bytes[2] == 0x00 && bytes[3] == 0x80) {
    return AUDIO_FILE_TYPE_UNCOMPRESSED;
  }
  return hint;
}

int INET_GetStreamTypeFromMIME(const char* contentType, int hint) {
  if (contentType == nullptr) return hint;
  const char* cursor = contentType;
  // Skips the blanks that usually stand between the colon of a header line and its value.
  SkipBlanksAndTabs(&cursor);
  struct T_MimeType {
    const char* mime;
    int type;
  };
  static constexpr T_MimeType kMimeTypes[] = {
      {"audio/x-mpegurl", AUDIO_FILE_TYPE_PLAYLIST}, {"audio/mpeg", AUDIO_FILE_TYPE_MP3},
      {"application/ogg", AUDIO_FILE_TYPE_OGG},      {"audio/ogg", AUDIO_FILE_TYPE_OGG},
      {"audio/vlfrx", AUDIO_FILE_TYPE_VT_BLOCKS},
  };
  // Only the length of the table entry is compared, so parameters behind the type do no harm:
  // "audio/ogg; codecs=vorbis" is still Ogg.
  for (const T_MimeType& entry : kMimeTypes) {
    if (std::strncmp(cursor, entry.mime, std::strlen(entry.mime)) == 0) return entry.type;
  }
  return hint;
}

const char* INET_StreamTypeToMIME(int type) {
  switch (type) {
    case AUDIO_FILE_TYPE_OGG:
      return "audio/ogg";
    case AUDIO_FILE_TYPE_UNCOMPRESSED:
      return "audio/uncompressed";
    case AUDIO_FILE_TYPE_VT_BLOCKS:
      return "audio/vlfrx";
    case AUDIO_FILE_TYPE_MP3:
      return "audio/mpeg";
    case AUDIO_FILE_TYPE_PLAYLIST:
      return "audio/x-mpegurl";
    default:
      break;
  }
  // The next unknown type on the same thread overwrites this text, so a caller who needs it longer
  // must copy it.
  thread_local char unknown[32];
  std::snprintf(unknown, sizeof unknown, "unknown(%d)", type);
  return unknown;
}

int INET_HasSchemePrefix(const char* text) {
  if (text == nullptr) return 0;
  const char* colon = std::strchr(text, ':');
  return colon != nullptr && colon - text >= 3 && colon[1] == '/' && colon[2] == '/' ? 1 : 0;
}
