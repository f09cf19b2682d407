/*
 * Runs a three-state machine over the received bytes: sync search, header, samples. The state, the
 * counter and the partial header live in the parser struct, so a call may end at any byte and the
 * next one goes on from there. Delivering a message or dropping a header returns to the sync
 * search.
 */
#include "analyser/audio/engine/audio_via_tcp_parser.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTypeCheckBytes = 16;  // type and size are known once the fixed header part is in
constexpr int kLengthBytes = 40;     // the frame count of every type lies within these

uint32_t ReadWord(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;  // little-endian on the wire and here
}

int HeaderSizeOfType(uint32_t type) {
  switch (type) {
    case 1:
      return AUDIO_MSG_TYPE1_HEADER;
    case 2:
      return AUDIO_MSG_TYPE2_HEADER;
    case 3:
      return AUDIO_MSG_TYPE3_HEADER;
    default:
      return 0;
  }
}

// The payload pointer is kept, as it is set only by AudioViaTCP_InitParser.
void Restart(T_AudioViaTcpParser* p) {
  p->state = 0;
  p->collected = 0;
  p->payloadLength = 0;
}

void Deliver(T_AudioViaTcpParser* p, T_AudioViaTcpPacketCallback callback, bool withPayload) {
  if (callback) {
    callback(reinterpret_cast<const T_AudioMsgHeader*>(p->header),
             withPayload ? p->payload : nullptr, withPayload ? p->payloadLength : 0);
  }
  // The restart follows the callback, which gets pointers into the parser's own header and
  // payload; the next message overwrites both.
  Restart(p);
}

// Keeps the last four bytes as a sliding window, so a sync word is found at any offset. The count
// stays at 4 on a match, and the header goes on behind the sync word.
void LookForSync(T_AudioViaTcpParser* p, uint8_t byte) {
  if (p->collected < 4) {
    p->header[p->collected++] = byte;
  } else {
    std::memmove(p->header, p->header + 1, 3);
    p->header[3] = byte;
  }
  if (p->collected == 4 && ReadWord(p->header) == AUDIO_MSG_SYNC) p->state = 1;
}

void CollectHeader(T_AudioViaTcpParser* p, uint8_t byte, T_AudioViaTcpPacketCallback callback) {
  p->header[p->collected++] = byte;
  // Meaningful once 8 bytes are in; both uses below wait for 16.
  const int size = static_cast<int>(ReadWord(p->header + 4));
  if (p->collected == kTypeCheckBytes && HeaderSizeOfType(ReadWord(p->header + 8)) != size) {
    Restart(p);
    return;
  }
  if (p->collected < kTypeCheckBytes || p->collected < std::max(kLengthBytes, size)) return;
  const int bytes =
      AudioMsg_GetMessageBytes(reinterpret_cast<const T_AudioMsgHeader*>(p->header), size);
  // The limit keeps the copy in AudioViaTCP_ParseBytes within the payload buffer; a negative size
  // counts as no samples.
  p->payloadLength = std::clamp(bytes, 0, AUDIO_VIA_TCP_MAX_PAYLOAD);
  if (p->payloadLength == 0) {
    Deliver(p, callback, false);
  } else {
    p->state = 2;
    p->collected = 0;
  }
}

}  // namespace

void AudioViaTCP_InitParser(T_AudioViaTcpParser* parser, uint8_t* payload) {
  std::memset(parser, 0, sizeof *parser);
  parser->payload = payload;
}

void AudioViaTCP_ParseBytes(T_AudioViaTcpParser* parser, const uint8_t* data, int length,
                            T_AudioViaTcpPacketCallback callback) {
  int i = 0;
  while (i < length) {
    if (parser->state == 0) {
      LookForSync(parser, data[i++]);
    } else if (parser->state == 1) {
      CollectHeader(parser, data[i++], callback);
    } else {
      // Samples are copied in runs, not byte by byte: a message may carry 128 KiB.
      const int n = std::min(length - i, parser->payloadLength - parser->collected);
      // In state 2 payloadLength is above 0 and not yet reached, so n is at least 1 and the loop
      // advances.
      std::memcpy(parser->payload + parser->collected, data + i, static_cast<size_t>(n));
      parser->collected += n;
      i += n;
      if (parser->collected == parser->payloadLength) Deliver(parser, callback, true);
    }
  }
}
