// The kind of an audio source, found from its name, its first bytes or its MIME type, and the
// MIME type of a kind. Plain functions without state.
#pragma once

// File type codes of audio files and streams.
inline constexpr int AUDIO_FILE_TYPE_NONE = 0;
inline constexpr int AUDIO_FILE_TYPE_RAW = 1;           // headerless samples
inline constexpr int AUDIO_FILE_TYPE_WAVE = 2;          // RIFF wave
inline constexpr int AUDIO_FILE_TYPE_OGG = 3;           // Ogg/Vorbis, maybe with time stamps
inline constexpr int AUDIO_FILE_TYPE_TEXT = 4;          // samples as decimal text
inline constexpr int AUDIO_FILE_TYPE_PLUGIN = 5;        // decoded by an input plug-in
inline constexpr int AUDIO_FILE_TYPE_SETI = 6;          // 8-bit signed I/Q
inline constexpr int AUDIO_FILE_TYPE_UNCOMPRESSED = 7;  // stream-info records and frames
inline constexpr int AUDIO_FILE_TYPE_VT_BLOCKS = 8;     // VT_BLOCK headers and frames
inline constexpr int AUDIO_FILE_TYPE_MP3 = 9;           // through an input plug-in
inline constexpr int AUDIO_FILE_TYPE_PLAYLIST = 10;     // m3u
inline constexpr int AUDIO_FILE_TYPE_NETWORK = 11;      // kind known only after connecting

// The type from the extension (letter case ignored); without a known one the hint, or 11 for
// an http://, rawtcp:// or tcp:// name when the hint is 0.
int INET_GetStreamTypeFromName(const char* name, int hint);

// The type from the first bytes ("OggS", VT_BLOCK magic, stream-info sync word); the hint for
// fewer than 8 bytes or other contents.
int INET_GetStreamTypeFromData(const unsigned char* bytes, int length, int hint);

// The type of a Content-Type text (matched at its start, case as written); the hint for others.
int INET_GetStreamTypeFromMIME(const char* contentType, int hint);

// The MIME type of a stream type; "unknown(%d)" for others, in a buffer of the calling thread.
const char* INET_StreamTypeToMIME(int type);

// 1 when the text has a ':' at index 3 or later that is followed by "//" (so "C:\x" is no URL).
int INET_HasSchemePrefix(const char* text);
