// The reader of audio messages (audio_messages.h) that arrive over a byte stream: it finds the
// sync word anywhere in the stream, collects a header of a known type and size and the samples it
// announces, and hands every complete message to a callback. One parser per connection; it keeps
// its own state between pieces, so a message may arrive in any number of pieces.
#pragma once

#include <cstdint>

#include "analyser/audio/engine/audio_messages.h"

inline constexpr int AUDIO_VIA_TCP_MAX_PAYLOAD = 131070;  // sample bytes of one message at most

// A complete message: its header (HeaderSize bytes), its samples (null when none) and their bytes.
using T_AudioViaTcpPacketCallback = void (*)(const T_AudioMsgHeader* header, const uint8_t* payload,
                                             int length);

struct T_AudioViaTcpParser {
  int state;                               // 0 looking for the sync word, 1 header, 2 samples
  uint8_t header[AUDIO_MSG_TYPE3_HEADER];  // the largest header
  int collected;                           // bytes of the header or the samples so far
  int payloadLength;                       // sample bytes the header announced
  uint8_t* payload;                        // where the samples go (AUDIO_VIA_TCP_MAX_PAYLOAD bytes)
};

// Clears the parser; `payload` is the caller's buffer of AUDIO_VIA_TCP_MAX_PAYLOAD bytes (it may be
// shared by parsers that are never fed at the same time).
void AudioViaTCP_InitParser(T_AudioViaTcpParser* parser, uint8_t* payload);

// Feeds received bytes; each complete message goes to the callback (when there is one).
void AudioViaTCP_ParseBytes(T_AudioViaTcpParser* parser, const uint8_t* data, int length,
                            T_AudioViaTcpPacketCallback callback);
