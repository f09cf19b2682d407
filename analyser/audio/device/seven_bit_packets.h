// The seven-bit packet stream: audio over byte channels that have no framing of their own (serial
// ports, stream sockets). Only a packet's header byte has bit 7 set; every other byte carries 7
// data bits, so a receiver finds the next packet start anywhere in the stream.
//
// Header byte: bit 7 set; bits 6-5 the packet class (0 sample data, 1 typed packet, 2 text,
// 3 reserved); bits 4-0 the payload length 0..30, or 31 for the long form, whose two following
// bytes hold the length (low 7 bits first, at most 16383). A typed packet has its type byte after
// the length. Length 0 in the short form: the payload runs up to the next header byte.
// Payload: bit fields of 1 to 32 bits, least significant bit first, filling bits 0..6 of each byte.
//
// Packets: the sample format (class 1, type 1: bits per sample, channels, encoding in 7 bits each,
// the sample rate as a 21-bit integer part and, when not 0, a 21-bit fraction in units of 2^-20),
// one frame of samples (class 0: one value of bits-per-sample bits for each of up to 4 channels)
// and text (class 2, ending with a 0 byte; accepted and ignored).
//
// Sample values: clamped to -1..+1 and scaled by 2^(bits-1) - 1 (8 bits 127, 16 bits 32767,
// 24 bits 8388607), except 21 bits, which use 2^20 like the rate's fraction and are limited to
// 2^20 - 1; widths below 2 carry 0. Encodings 1 and 3 send x + 1.0 (an unsigned field); the
// decoder reads every field as signed and leaves that offset to the reader of such a stream.
//
// A record belongs to one thread; nothing here allocates or shares state.
#pragma once

#include <cstdint>

inline constexpr uint8_t PACKET_HEADER_FLAGS = 0x80;
inline constexpr int SBP_BUFFER_SIZE = 512;
inline constexpr int SBP_WRITE_LIMIT_BITS = 8 * SBP_BUFFER_SIZE;

// Packet types of SBP_BeginPacket.
inline constexpr int SBP_TYPE_SAMPLE_FORMAT = 1;
inline constexpr int SBP_TYPE_SAMPLE_FRAME = -2;  // class 0, short form
inline constexpr int SBP_TYPE_SAMPLE_LONG = -3;   // class 0, long form

struct T_SBP_Buffer;
// Called for every decoded sample frame; its result is SBP_DecodeSampleFrame's.
typedef int (*T_SBP_FrameCallback)(void* userData, T_SBP_Buffer* buffer);

struct T_SBP_Buffer {
  uint8_t packet[SBP_BUFFER_SIZE];  // packet being built, or a copy of the one last parsed
  const uint8_t* readSource;        // payload being read
  int readBitPos;
  int readEndBitPos;  // payload bytes x 8
  uint8_t* writeBuffer;
  int writeBitPos;
  int writeLimitBitPos;  // SBP_WRITE_LIMIT_BITS
  int bitsPerSample;
  int channels;
  int sampleEncoding;     // 0 signed; 1 and 3 offset by +1.0 before scaling
  double sampleRate;      // S/s
  long double timestamp;  // UTC of the next frame, kept by the device layer
  float frame[4];         // values of one frame, full scale +-1
  T_SBP_FrameCallback frameCallback;
  void* callbackUserData;
  int packetsParsed;
  int packetsBuilt;
  int bytesOutsidePackets;
  int lastPacketLength;  // bytes of the last packet built
};

// Zeroes the record; the read and write pointers point to its own packet buffer.
void SBP_Init(T_SBP_Buffer* b);

// Header length (1..4) of a packet that starts with this byte.
int SBP_GetHeaderLength(uint8_t headerByte);

// Starts a packet at the start of the packet buffer: types 1..3 are typed packets (class 1,
// short form), SBP_TYPE_SAMPLE_FRAME and SBP_TYPE_SAMPLE_LONG sample data, any other a typed
// packet of the long form carrying the type's low byte.
void SBP_BeginPacket(T_SBP_Buffer* b, int type);
// Appends a bit field of nBits (1..32) bits; stops at the write limit.
void SBP_WriteBits(T_SBP_Buffer* b, uint32_t value, int nBits);
// Fills in the payload length and gives the packet's length in bytes; 0 for a short-form packet
// whose payload does not fit its 5-bit length (nothing to send).
int SBP_EndPacket(T_SBP_Buffer* b);
// The sample-format packet of the record's format fields and rate; its length.
int SBP_WriteSampleFormat(T_SBP_Buffer* b);
// The sample packet of the record's frame values; its length (0 or less: nothing to send).
int SBP_WriteSampleFrame(T_SBP_Buffer* b);

// Reads a bit field of nBits (1..32) bits; stops at the read end (missing bits read as 0).
uint32_t SBP_ReadBits(T_SBP_Buffer* b, int nBits);
// The same, sign-extended from bit nBits - 1.
int32_t SBP_ReadSignedBits(T_SBP_Buffer* b, int nBits);
// Reads the frame values of a sample packet and calls the frame callback; its result (0 without
// a callback).
int SBP_DecodeSampleFrame(T_SBP_Buffer* b);

// Parses the packets in data, decoding sample frames through the callback and taking the format
// from sample-format packets. Gives the bytes consumed; the caller keeps the rest and offers it
// again with more data. A packet that holds a header byte before its end was cut short by lost
// bytes: its bytes count as outside packets and parsing goes on at that header byte; so do the
// bytes of a sample packet too short for a frame of the current format.
unsigned SBP_ParseStream(T_SBP_Buffer* b, const uint8_t* data, unsigned length,
                         T_SBP_FrameCallback callback, void* userData);

// The rate's fixed-point pair: intPart = trunc(x), fraction = trunc((x - intPart) x 2^20);
// gives the fraction.
int SBP_DoubleToFixedPoint21(double x, int* intPart, int* fraction);
double SBP_FixedPoint21ToDouble(int intPart, int fraction);

// Packs and unpacks bit fields of random widths, checks the fixed-point pair and round-trips two
// sample-format packets; each error goes to the message log (level 20). The error count.
int SBP_SelfTest();
