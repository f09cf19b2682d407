/*
 * Builds and parses packets in which only the header byte has bit 7 set, with sample and format
 * values packed into the low seven bits of the other bytes. Writing must follow one order:
 * SBP_BeginPacket puts down the header, SBP_WriteBits appends fields and SBP_EndPacket fills in
 * the length. Reading starts in SBP_ParseStream, which finds a packet's bounds and passes it to
 * DispatchPacket; the bit readers then fill the format fields, or the frame that goes to the
 * callback. Both directions share the format fields of one T_SBP_Buffer, so a parsed format packet
 * also changes how the next frame is written.
 */
#include "analyser/audio/device/seven_bit_packets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>

#include "analyser/common/error_history.h"

namespace {

constexpr int kClassShift = 5;
constexpr int kLongForm = 31;
constexpr int kFixedPointOne = 1 << 20;

int PacketClass(uint8_t header) { return (header >> kClassShift) & 3; }

// Shifting a 32-bit value by 32 is undefined, so the full width is handled apart.
uint32_t LowBits(uint32_t value, int n) { return n >= 32 ? value : value & ((1u << n) - 1u); }

// The factor between a sample of +-1.0 and its field; 0 for widths that carry no sample.
double SampleScale(int bits) {
  if (bits == 21) return kFixedPointOne;
  if (bits < 2 || bits > 32) return 0.0;
  return std::ldexp(1.0, bits - 1) - 1.0;
}

// Encodings 1 and 3 carry x + 1.0, which fills the field as an unsigned value.
uint32_t SampleToField(float x, int bits, double offset) {
  const double scale = SampleScale(bits);
  if (scale <= 0) return 0;
  // At 16 bits, 0.5 gives trunc(16383.5) = 16383 without the offset and trunc(1.5 * 32767) = 49150
  // with it.
  const double v = std::trunc((std::clamp(static_cast<double>(x), -1.0, 1.0) + offset) * scale);
  // At 21 bits a full-scale value would be one beyond the field; it is kept just inside.
  const double largest = std::ldexp(1.0, offset > 0 ? bits : bits - 1) - 1.0;
  // The cast goes through int64_t because converting a negative double straight to an unsigned
  // type is undefined. At 16 bits -1.0 becomes -32767, whose low 16 bits are 0x8001.
  return static_cast<uint32_t>(static_cast<int64_t>(std::min(v, largest)));
}

float FieldToSample(int32_t v, int bits) {
  const double scale = SampleScale(bits);
  return scale > 0 ? static_cast<float>(v / scale) : 0.0f;
}

// Moves a bit position on by d bits, over bit 7 of a byte.
int Advance(int position, int d) {
  // From position 5, two bits lead to 7, which is bit 7 of the byte, so the result is 8. Callers
  // pass at most 7 - shift bits, so a step can land on bit 7 but not jump over it.
  position += d;
  return (position & 7) == 7 ? position + 1 : position;
}

// The payload length of the packet at data[0] (header byte) and its header length; false when
// the bytes that tell it have not all arrived.
bool PayloadLength(const uint8_t* data, unsigned available, int h, unsigned* n) {
  const int field = data[0] & 31;
  if (field == kLongForm) {
    if (available < 3) return false;
    *n = (data[2] & 0x7Fu) * 128u + (data[1] & 0x7Fu);
    return true;
  }
  if (field != 0) {
    *n = static_cast<unsigned>(field);
    return true;
  }
  // With length 0 the payload ends only where another header begins, so such a packet stays
  // incomplete until the first byte of the following one has arrived.
  for (unsigned i = static_cast<unsigned>(h); i < available; ++i) {
    if (data[i] & PACKET_HEADER_FLAGS) {
      *n = i - static_cast<unsigned>(h);
      return true;
    }
  }
  return false;
}

// The offset of the first header byte in data[1 .. end), or 0 when there is none.
unsigned NextHeaderWithin(const uint8_t* data, unsigned end) {
  for (unsigned i = 1; i < end; ++i) {
    if (data[i] & PACKET_HEADER_FLAGS) return i;
  }
  return 0;
}

// Payload bits of one sample frame in the current format.
unsigned FrameBits(const T_SBP_Buffer* b) {
  // A negative channel count becomes 0, which makes the frame size 0 and no packet too short for
  // it.
  const int channels = std::clamp(b->channels, 0, 4);
  return static_cast<unsigned>(channels * std::clamp(b->bitsPerSample, 0, 32));
}

void ReadSampleFormat(T_SBP_Buffer* b, unsigned n) {
  // Three 7-bit fields and the 21-bit rate take 3 + 3 = 6 bytes; the fraction needs 3 more, hence
  // the 9 below. Checking first leaves the old format whole when the packet is too short.
  if (n < 6) return;
  b->bitsPerSample = static_cast<int>(SBP_ReadBits(b, 7));
  b->channels = static_cast<int>(SBP_ReadBits(b, 7));
  b->sampleEncoding = static_cast<int>(SBP_ReadBits(b, 7));
  const int intPart = SBP_ReadSignedBits(b, 21);
  const int fraction = n >= 9 ? SBP_ReadSignedBits(b, 21) : 0;
  b->sampleRate = SBP_FixedPoint21ToDouble(intPart, fraction);
}

void DispatchPacket(T_SBP_Buffer* b, const uint8_t* p, int h, unsigned n) {
  // Reading goes straight from the caller's data, not from the copy made below, so these bytes
  // must stay in place while the payload is read.
  b->readSource = p + h;
  b->readBitPos = 0;
  b->readEndBitPos = static_cast<int>(8 * n);
  // A packet larger than the buffer is still decoded but not copied. One that already lies at the
  // start of the buffer is skipped, as memcpy does not allow overlapping ranges.
  if (h + n <= SBP_BUFFER_SIZE && p != b->packet) {
    std::memcpy(b->packet, p, h + n);
    b->lastPacketLength = static_cast<int>(h + n);
  }
  switch (PacketClass(p[0])) {
    case 0:
      SBP_DecodeSampleFrame(b);
      break;
    case 1:
      // The type byte is the last header byte in both the short and the long form.
      if (p[h - 1] == SBP_TYPE_SAMPLE_FORMAT) ReadSampleFormat(b, n);
      break;
    default:
      break;  // text and reserved packets carry nothing for the audio
  }
}

}  // namespace

void SBP_Init(T_SBP_Buffer* b) {
  std::memset(b, 0, sizeof *b);
  // These point into the record itself, so a plain copy of the record would still read and write
  // the original's packet.
  b->readSource = b->packet;
  b->writeBuffer = b->packet;
  b->writeLimitBitPos = SBP_WRITE_LIMIT_BITS;
}

int SBP_GetHeaderLength(uint8_t headerByte) {
  // For example 0x81 gives 1, 0xA1 gives 2 (type byte), 0x9F gives 3 (two length bytes) and 0xBF
  // gives 4 (both).
  return 1 + ((headerByte & 31) == kLongForm ? 2 : 0) + (PacketClass(headerByte) == 1 ? 1 : 0);
}

void SBP_BeginPacket(T_SBP_Buffer* b, int type) {
  uint8_t* p = b->writeBuffer = b->packet;
  int length;
  if (type >= 1 && type <= 3) {
    // The length bits set here are placeholders that SBP_EndPacket replaces; the class bits and
    // the long-form mark stay.
    p[0] = 0xA1;
    p[1] = static_cast<uint8_t>(type);
    length = 2;
  } else if (type == SBP_TYPE_SAMPLE_LONG) {
    p[0] = 0x9F;
    p[1] = p[2] = 0;
    length = 3;
  } else if (type == SBP_TYPE_SAMPLE_FRAME) {
    p[0] = 0x81;
    length = 1;
  } else {
    p[0] = 0xBF;
    p[1] = p[2] = 0;
    p[3] = static_cast<uint8_t>(type);
    length = 4;
  }
  b->writeBitPos = 8 * length;
  b->writeLimitBitPos = SBP_WRITE_LIMIT_BITS;
}

void SBP_WriteBits(T_SBP_Buffer* b, uint32_t value, int nBits) {
  int pos = b->writeBitPos;
  // The low bits go first: a 24-bit field that starts a byte is split into 7 + 7 + 7 + 3 bits. At
  // the write limit the rest of the field is dropped without an error.
  while (pos < b->writeLimitBitPos && nBits > 0) {
    uint8_t& byte = b->writeBuffer[pos >> 3];
    const int shift = pos & 7;
    const int d = std::min(nBits, 7 - shift);
    const uint8_t bits = static_cast<uint8_t>(LowBits(value, d) << shift);
    if (shift == 0)
      byte = bits;  // a field that starts a byte owns all of it
    else
      byte |= bits;
    nBits -= d;
    value >>= d;
    pos = Advance(pos, d);
  }
  b->writeBitPos = pos;
}

int SBP_EndPacket(T_SBP_Buffer* b) {
  uint8_t* p = b->writeBuffer;
  // A partly filled last byte counts as a whole one.
  const int total = (b->writeBitPos + 7) / 8;
  const int payload = total - SBP_GetHeaderLength(p[0]);
  if ((p[0] & 31) == kLongForm) {
    p[1] = static_cast<uint8_t>(payload & 0x7F);
    p[2] = static_cast<uint8_t>((payload >> 7) & 0x7F);
  } else {
    // A length of 31 would be read as the long-form mark. Four channels of 32 bits need 128 bits,
    // or 19 bytes, so they fit the short form.
    if (payload > 30) return 0;
    p[0] = static_cast<uint8_t>((p[0] & ~31) | payload);
  }
  ++b->packetsBuilt;
  b->lastPacketLength = total;
  return total;
}

int SBP_WriteSampleFormat(T_SBP_Buffer* b) {
  SBP_BeginPacket(b, SBP_TYPE_SAMPLE_FORMAT);
  SBP_WriteBits(b, static_cast<uint32_t>(b->bitsPerSample), 7);
  SBP_WriteBits(b, static_cast<uint32_t>(b->channels), 7);
  SBP_WriteBits(b, static_cast<uint32_t>(b->sampleEncoding), 7);
  int intPart = 0, fraction = 0;
  SBP_DoubleToFixedPoint21(b->sampleRate, &intPart, &fraction);
  SBP_WriteBits(b, static_cast<uint32_t>(intPart), 21);
  // No flag tells the reader that the fraction is there; ReadSampleFormat concludes it from the
  // payload length, 9 bytes instead of 6.
  if (fraction != 0) SBP_WriteBits(b, static_cast<uint32_t>(fraction), 21);
  return SBP_EndPacket(b);
}

int SBP_WriteSampleFrame(T_SBP_Buffer* b) {
  SBP_BeginPacket(b, SBP_TYPE_SAMPLE_FRAME);
  const int n = std::min(b->channels, 4);
  const double offset = (b->sampleEncoding == 1 || b->sampleEncoding == 3) ? 1.0 : 0.0;
  for (int c = 0; c < n; ++c) {
    SBP_WriteBits(b, SampleToField(b->frame[c], b->bitsPerSample, offset), b->bitsPerSample);
  }
  return SBP_EndPacket(b);
}

uint32_t SBP_ReadBits(T_SBP_Buffer* b, int nBits) {
  uint32_t value = 0;
  int got = 0;
  int pos = b->readBitPos;
  while (pos < b->readEndBitPos && nBits > 0) {
    const int shift = pos & 7;
    const int d = std::min(nBits, 7 - shift);
    value |= LowBits(static_cast<uint32_t>(b->readSource[pos >> 3]) >> shift, d) << got;
    got += d;
    nBits -= d;
    pos = Advance(pos, d);
  }
  b->readBitPos = pos;
  return value;
}

int32_t SBP_ReadSignedBits(T_SBP_Buffer* b, int nBits) {
  uint32_t v = SBP_ReadBits(b, nBits);
  // An 8-bit field 0x81 becomes 0xFFFFFF81, which is -127. A 32-bit field already has its sign in
  // place, and shifting by 32 would be undefined.
  if (nBits > 0 && nBits < 32 && (v & (1u << (nBits - 1)))) v |= ~((1u << nBits) - 1u);
  return static_cast<int32_t>(v);
}

int SBP_DecodeSampleFrame(T_SBP_Buffer* b) {
  const int n = std::min(b->channels, 4);
  for (int c = 0; c < n; ++c) {
    b->frame[c] = FieldToSample(SBP_ReadSignedBits(b, b->bitsPerSample), b->bitsPerSample);
  }
  // The parser ignores this result, so a callback can't stop the parsing through it.
  return b->frameCallback ? b->frameCallback(b->callbackUserData, b) : 0;
}

unsigned SBP_ParseStream(T_SBP_Buffer* b, const uint8_t* data, unsigned length,
                         T_SBP_FrameCallback callback, void* userData) {
  b->frameCallback = callback;
  b->callbackUserData = userData;
  unsigned pos = 0;
  unsigned endOfLastPacket = 0;
  bool foundPacket = false;
  while (pos < length) {
    const uint8_t* p = data + pos;
    const unsigned available = length - pos;
    if (!(p[0] & PACKET_HEADER_FLAGS)) {
      ++b->bytesOutsidePackets;
      ++pos;
      continue;
    }
    const int h = SBP_GetHeaderLength(p[0]);
    unsigned n = 0;
    const bool lengthKnown = PayloadLength(p, available, h, &n);
    // While the length is unknown, all the bytes at hand are searched for a header, so a cut
    // packet is noticed without waiting for more data.
    const unsigned packetEnd = lengthKnown ? h + n : available;
    // A header byte inside the packet means that bytes were lost: the packet is given up and
    // parsing resumes at that header.
    const unsigned cut = NextHeaderWithin(p, std::min(packetEnd, available));
    if (cut != 0) {
      b->bytesOutsidePackets += static_cast<int>(cut);
      pos += cut;
      continue;
    }
    // Returns the offset of the unfinished packet's header, so that the caller offers the packet
    // again from its start.
    if (!lengthKnown || available < packetEnd) return pos;
    // Only 7 bits of a payload byte count: four channels of 24 bits need 96, so 13 bytes (91 bits)
    // are too few and 14 (98 bits) are enough.
    if (PacketClass(p[0]) == 0 && 7 * n < FrameBits(b)) {
      b->bytesOutsidePackets += static_cast<int>(packetEnd);  // too short for a frame: damaged
      pos += packetEnd;
      continue;
    }
    DispatchPacket(b, p, h, n);
    ++b->packetsParsed;
    pos += packetEnd;
    endOfLastPacket = pos;
    foundPacket = true;
  }
  return foundPacket ? endOfLastPacket : length;
}

int SBP_DoubleToFixedPoint21(double x, int* intPart, int* fraction) {
  // Truncating toward zero gives both parts the sign of x: -1.5 becomes -1 and -524288.
  const double whole = std::trunc(x);
  *intPart = static_cast<int>(whole);
  *fraction = static_cast<int>(std::trunc((x - whole) * kFixedPointOne));
  return *fraction;
}

double SBP_FixedPoint21ToDouble(int intPart, int fraction) {
  if (fraction == 0) return intPart;
  return intPart + fraction * (1.0 / kFixedPointOne);
}

namespace {

// Bit fields of many widths must keep bit 7 of every byte clear and read back as written.
int TestBitFields(T_SBP_Buffer* b, std::mt19937& random) {
  int errors = 0;
  uint32_t values[256];
  int widths[256];
  for (int pass = 0; pass < 20; ++pass) {
    // Old ones in the data bits reveal a write that fails to clear them, and with bit 7 clear at
    // the start, a header flag found later must come from the writer.
    std::memset(b->packet, 0x7F, sizeof b->packet);
    b->writeBuffer = b->packet;
    b->writeBitPos = 0;
    b->writeLimitBitPos = SBP_WRITE_LIMIT_BITS;
    int groups = 0;
    // A 32-bit field passes bit 7 at most five times and so moves on by at most 37 positions;
    // begun below 4056 it ends before the limit of 4096 and is not cut.
    while (groups < 256 && b->writeBitPos < 4056) {
      const uint32_t r = random();
      uint32_t value;
      int width;
      // The first two passes run through the widths 1 to 32 in order, with all ones and then with
      // small numbers; the others draw width and value at random.
      if (pass < 2) {
        width = groups % 32 + 1;
        value = pass == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(groups);
      } else {
        width = static_cast<int>((r >> 5) & 31) + 1;
        value = r ^ (r << 17);
      }
      SBP_WriteBits(b, value, width);
      values[groups] = value;
      widths[groups++] = width;
    }
    for (int i = 0; i < SBP_BUFFER_SIZE; ++i) {
      if (b->packet[i] & PACKET_HEADER_FLAGS) {
        ErrorHistory_AddMessage(20, 0, -1,
                                "Error testing SevenBitPackets : PACKET_HEADER_FLAGS accidentally "
                                "set at byte offset %d, valued = 0x%02X",
                                i, b->packet[i]);
        ++errors;
      }
    }
    b->readSource = b->packet;
    b->readBitPos = 0;
    b->readEndBitPos = b->writeBitPos;
    for (int i = 0; i < groups; ++i) {
      const uint32_t got = SBP_ReadBits(b, widths[i]);
      // The writer drops the bits above the width, so the expected value must be masked too.
      const uint32_t expected = LowBits(values[i], widths[i]);
      if (got != expected) {
        ErrorHistory_AddMessage(
            20, 0, -1, "Error testing SevenBitPackets : Read %d-bit-group 0x%lX, expected 0x%lX",
            widths[i], static_cast<unsigned long>(got), static_cast<unsigned long>(expected));
        ++errors;
      }
    }
  }
  return errors;
}

int TestFixedPoint() {
  int errors = 0;
  // The excess of 0.000001 is 1.05 steps of 2^-20, which truncates to a fraction of -1.
  const double x = -1048575.000001;
  int intPart = 0, fraction = 0;
  SBP_DoubleToFixedPoint21(x, &intPart, &fraction);
  if (intPart != -1048575 || fraction != -1) {
    ErrorHistory_AddMessage(
        20, 0, -1, "Error in SBP_DoubleToFixedPoint21(%.12lg) : got int=%ld, fract=%ld / 2^21", x,
        static_cast<long>(intPart), static_cast<long>(fraction));
    ++errors;
  }
  const double back = SBP_FixedPoint21ToDouble(intPart, fraction);
  if (std::fabs(back - x) > 1e-6) {
    ErrorHistory_AddMessage(
        20, 0, -1, "Error in SBP_FixedPoint21ToDouble() : got %.12lg, expected %.12lg .", back, x);
    ++errors;
  }
  return errors;
}

int TestSampleFormatPackets(T_SBP_Buffer* b) {
  int errors = 0;
  const double rates[2] = {48000.0, 48000.123456};
  // Two header bytes, three 7-bit fields and three bytes of rate make 8; the fraction of the
  // second rate adds 3.
  const int lengths[2] = {8, 11};
  for (int pass = 0; pass < 2; ++pass) {
    b->bitsPerSample = 24;
    b->channels = 4;
    b->sampleEncoding = 0;
    b->sampleRate = rates[pass];
    const int length = SBP_WriteSampleFormat(b);
    if (length != lengths[pass]) {
      ErrorHistory_AddMessage(20, 0, -1,
                              "Error testing SevenBitPackets : Bad 'Audio-Sample-Format' packet "
                              "length (%d, expected: %d)",
                              length, lengths[pass]);
      ++errors;
    }
    // Overwritten so that the check below can pass only with values that came out of the packet.
    b->bitsPerSample = b->channels = b->sampleEncoding = -1;
    b->sampleRate = -1.0;
    SBP_ParseStream(b, b->packet, SBP_BUFFER_SIZE, nullptr, nullptr);
    if (b->bitsPerSample != 24 || b->channels != 4 || b->sampleEncoding != 0 ||
        std::fabs(b->sampleRate - rates[pass]) > 1e-6) {
      ErrorHistory_AddMessage(
          20, 0, -1,
          "Error testing SevenBitPackets : Bad data in decoded 'Audio-Sample-Format': %d bits, %d "
          "chns, %.12lg Samp/sec; expected %.12lg",
          b->bitsPerSample, b->channels, b->sampleRate, rates[pass]);
      ++errors;
    }
  }
  return errors;
}

}  // namespace

int SBP_SelfTest() {
  T_SBP_Buffer b;
  SBP_Init(&b);
  std::mt19937 random(static_cast<uint32_t>(std::time(nullptr)));
  // C++ leaves the order of these three calls open, so each test that uses the record sets up the
  // fields it depends on.
  return TestBitFields(&b, random) + TestFixedPoint() + TestSampleFormatPackets(&b);
}
