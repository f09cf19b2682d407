// The seven-bit packet stream: the self test, golden packets (by hand and from an independent
// packer in python3), round trips through the parser in pieces, and resynchronisation after lost
// and corrupted bytes.
#include "analyser/audio/device/seven_bit_packets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analyser/common/error_history.h"
#include "analyser/testing/python_reference.h"

namespace {

using Bytes = std::vector<uint8_t>;

void DrainMessageLog() {
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) {
  }
}

Bytes Packet(const T_SBP_Buffer& b, int length) { return Bytes(b.packet, b.packet + length); }

Bytes FramePacket(int bits, int channels, const float* values, int encoding = 0) {
  T_SBP_Buffer b;
  SBP_Init(&b);
  b.bitsPerSample = bits;
  b.channels = channels;
  b.sampleEncoding = encoding;
  for (int c = 0; c < 4; ++c) b.frame[c] = c < channels ? values[c] : 0.0f;
  const int length = SBP_WriteSampleFrame(&b);
  return length > 0 ? Packet(b, length) : Bytes();
}

Bytes FormatPacket(int bits, int channels, double rate) {
  T_SBP_Buffer b;
  SBP_Init(&b);
  b.bitsPerSample = bits;
  b.channels = channels;
  b.sampleRate = rate;
  return Packet(b, SBP_WriteSampleFormat(&b));
}

// Collects what the parser decodes.
struct Decoded {
  std::vector<std::vector<float>> frames;
  static int OnFrame(void* user, T_SBP_Buffer* b) {
    auto* self = static_cast<Decoded*>(user);
    self->frames.emplace_back(b->frame, b->frame + std::min(b->channels, 4));
    return 1;
  }
};

// Offers `stream` to the parser in pieces of random size, keeping what it does not consume, as a
// reader of a serial port does.
Decoded ParseInPieces(T_SBP_Buffer* b, const Bytes& stream, unsigned seed) {
  Decoded decoded;
  std::mt19937 random(seed);
  Bytes held;
  size_t next = 0;
  while (next < stream.size()) {
    const size_t take = std::min<size_t>(1 + random() % 40, stream.size() - next);
    held.insert(held.end(), stream.begin() + next, stream.begin() + next + take);
    next += take;
    const unsigned used = SBP_ParseStream(b, held.data(), static_cast<unsigned>(held.size()),
                                          Decoded::OnFrame, &decoded);
    held.erase(held.begin(), held.begin() + used);
  }
  return decoded;
}

// What the decoder gives for x at a width: the truncated field over the same scale.
float Quantised(float x, int bits) {
  const double scale = bits == 21 ? 1048576.0 : std::ldexp(1.0, bits - 1) - 1.0;
  double v = std::trunc(std::fmax(-1.0, std::fmin(1.0, x)) * scale);
  if (bits == 21) v = std::fmin(v, 1048575.0);
  return static_cast<float>(v / scale);
}

TEST(SevenBitPackets, SelfTestFindsNoError) {
  DrainMessageLog();
  EXPECT_EQ(SBP_SelfTest(), 0);
  T_ErrorHistoryEntry entry;
  EXPECT_EQ(ErrorHistory_GetNextEntry(&entry), 0) << entry.text;
}

TEST(SevenBitPackets, BitFieldsFillSevenBitsOfEachByte) {
  T_SBP_Buffer b;
  SBP_Init(&b);
  SBP_WriteBits(&b, 0x7F, 7);
  SBP_WriteBits(&b, 0x55, 7);
  EXPECT_EQ(b.writeBitPos, 16);
  EXPECT_EQ(Packet(b, 2), (Bytes{0x7F, 0x55}));

  SBP_Init(&b);
  SBP_WriteBits(&b, static_cast<uint32_t>(-12345), 21);  // 21 bits take 3 bytes
  EXPECT_EQ(b.writeBitPos, 24);
  for (int i = 0; i < 3; ++i) EXPECT_LT(b.packet[i], 0x80);
  b.readEndBitPos = 24;
  EXPECT_EQ(SBP_ReadSignedBits(&b, 21), -12345);

  // A 32-bit field reads back whole; a read past the end gives the bits that are there.
  SBP_Init(&b);
  SBP_WriteBits(&b, 0xDEADBEEF, 32);
  b.readEndBitPos = b.writeBitPos;
  EXPECT_EQ(SBP_ReadBits(&b, 32), 0xDEADBEEFu);
  EXPECT_EQ(SBP_ReadBits(&b, 8), 0u);
}

TEST(SevenBitPackets, GoldenPackets) {
  // 24 bits, 4 channels, 48000 S/s: class 1 with 6 payload bytes, type 1, then 24, 4, 0 in
  // 7 bits each and 48000 = 0 + 119 x 128 + 2 x 16384 in three 7-bit groups.
  EXPECT_EQ(FormatPacket(24, 4, 48000.0), (Bytes{0xA6, 0x01, 0x18, 0x04, 0x00, 0x00, 0x77, 0x02}));
  const Bytes fractional = FormatPacket(24, 4, 48000.123456);
  ASSERT_EQ(fractional.size(), 11u);
  EXPECT_EQ(fractional[0], 0xA9);
  // 0.5 and -0.25 at 24 bits: 0x3FFFFF and 0xE00001 packed into 7 payload bytes.
  const float frame[2] = {0.5f, -0.25f};
  EXPECT_EQ(FramePacket(24, 2, frame), (Bytes{0x87, 0x7F, 0x7F, 0x7F, 0x09, 0x00, 0x00, 0x38}));
  // Four 24-bit channels are the largest frame: 96 bits in 14 payload bytes.
  const float four[4] = {1.0f, -1.0f, 0.0f, 0.1f};
  EXPECT_EQ(FramePacket(24, 4, four).size(), 15u);

  T_SBP_Buffer b;
  SBP_Init(&b);
  SBP_BeginPacket(&b, SBP_TYPE_SAMPLE_LONG);
  for (int i = 0; i < 300; ++i) SBP_WriteBits(&b, 0x15, 7);
  EXPECT_EQ(SBP_EndPacket(&b), 303);
  EXPECT_EQ(Packet(b, 3), (Bytes{0x9F, 300 & 0x7F, 300 >> 7}));
  SBP_BeginPacket(&b, 77);
  SBP_WriteBits(&b, 1, 7);
  EXPECT_EQ(SBP_EndPacket(&b), 5);
  EXPECT_EQ(Packet(b, 5), (Bytes{0xBF, 0x01, 0x00, 77, 0x01}));
  EXPECT_EQ(b.packetsBuilt, 2);
  for (const auto& [header, length] :
       {std::pair{0x81, 1}, {0xA1, 2}, {0x9F, 3}, {0xBF, 4}, {0xC5, 1}}) {
    EXPECT_EQ(SBP_GetHeaderLength(static_cast<uint8_t>(header)), length) << header;
  }
}

TEST(SevenBitPackets, SampleFramesMatchAnIndependentPacker) {
  struct Case {
    int bits, channels, encoding;
  };
  std::mt19937 random(7);
  std::vector<Case> cases;
  std::vector<std::vector<float>> values;
  for (int bits : {8, 10, 12, 14, 16, 21, 24, 32}) {
    for (int channels = 1; channels <= 4; ++channels) {
      for (int encoding : {0, 1}) {
        for (int i = 0; i < 6; ++i) {
          std::vector<float> v(static_cast<size_t>(channels));
          for (float& x : v) {
            x = i == 0   ? 1.0f
                : i == 1 ? -1.0f
                         : std::ldexp(static_cast<float>(random() % 2600000), -21) - 0.62f;
          }
          cases.push_back({bits, channels, encoding});
          values.push_back(v);
        }
      }
    }
  }
  std::string list;
  Bytes ours;
  for (size_t i = 0; i < cases.size(); ++i) {
    char item[64];
    list += "(" + std::to_string(cases[i].bits) + "," + std::to_string(cases[i].encoding) + ",[";
    for (float x : values[i]) {
      std::snprintf(item, sizeof item, "float.fromhex('%a'),", static_cast<double>(x));
      list += item;
    }
    list += "]),";
    const Bytes p =
        FramePacket(cases[i].bits, cases[i].channels, values[i].data(), cases[i].encoding);
    ours.insert(ours.end(), p.begin(), p.end());
  }
  const std::string script =
      "import math\n"
      "def packet(bits, enc, xs):\n"
      "    scale = 2**20 if bits == 21 else 2**(bits - 1) - 1\n"
      "    top = 2**bits - 1 if enc else 2**(bits - 1) - 1\n"
      "    out, pos = bytearray([0x80]), 8\n"
      "    for x in xs:\n"
      "        v = min(math.trunc((max(-1.0, min(1.0, x)) + enc) * scale), top) & (2**bits - 1)\n"
      "        n = bits\n"
      "        while n:\n"
      "            byte, sh = divmod(pos, 8)\n"
      "            if byte == len(out): out.append(0)\n"
      "            d = min(n, 7 - sh)\n"
      "            out[byte] |= (v & (2**d - 1)) << sh\n"
      "            n, v, pos = n - d, v >> d, pos + d\n"
      "            if pos % 8 == 7: pos += 1\n"
      "    out[0] |= len(out) - 1\n"
      "    return out\n"
      "for bits, enc, xs in [" +
      list +
      "]:\n"
      "    print(*packet(bits, enc, xs))\n";
  const std::vector<double> theirs = RunPythonForNumbers(script);
  ASSERT_EQ(theirs.size(), ours.size());
  for (size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], theirs[i]) << "byte " << i;
}

TEST(SevenBitPackets, FramesComeBackExactThroughThePiecewiseParser) {
  for (int bits : {8, 12, 16, 21, 24}) {
    for (int channels : {1, 2, 4}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels");
      Bytes stream = FormatPacket(bits, channels, 44100.5);
      std::vector<std::vector<float>> sent;
      for (int i = 0; i < 300; ++i) {
        float frame[4];
        std::vector<float> expected;
        for (int c = 0; c < channels; ++c) {
          frame[c] = static_cast<float>(std::sin(0.01 * i * (c + 1)) * (c == 3 ? 1.3 : 0.9));
          expected.push_back(Quantised(frame[c], bits));
        }
        sent.push_back(expected);
        const Bytes p = FramePacket(bits, channels, frame);
        stream.insert(stream.end(), p.begin(), p.end());
      }
      const char text[] = {'\xC4', 'h', 'i', '!', 0};  // a text packet is passed over
      stream.insert(stream.end(), text, text + 5);
      T_SBP_Buffer b;
      SBP_Init(&b);
      const Decoded decoded =
          ParseInPieces(&b, stream, static_cast<unsigned>(bits * 10 + channels));
      EXPECT_EQ(decoded.frames, sent);
      EXPECT_EQ(b.bitsPerSample, bits);
      EXPECT_EQ(b.channels, channels);
      EXPECT_DOUBLE_EQ(b.sampleRate, 44100.5);
      EXPECT_EQ(b.packetsParsed, 302);
      EXPECT_EQ(b.bytesOutsidePackets, 0);
    }
  }
}

TEST(SevenBitPackets, TheParserWaitsForWholePackets) {
  T_SBP_Buffer b;
  SBP_Init(&b);
  // Bytes without bit 7 before the first header are skipped and counted.
  const Bytes leading = {0x11, 0x22, 0x33, 0xA6, 0x01, 0x18, 0x04, 0x00, 0x00, 0x77, 0x02};
  EXPECT_EQ(SBP_ParseStream(&b, leading.data(), 11, nullptr, nullptr), 11u);
  EXPECT_EQ(b.bytesOutsidePackets, 3);
  EXPECT_EQ(b.channels, 4);
  EXPECT_DOUBLE_EQ(b.sampleRate, 48000.0);

  // A packet cut short is left for later: the bytes before it are consumed.
  const Bytes cut = {0x05, 0x87, 0x7F, 0x7F};
  EXPECT_EQ(SBP_ParseStream(&b, cut.data(), 4, nullptr, nullptr), 1u);
  // A short-form header of length 0 runs to the next header, which has not come yet.
  const Bytes open = {0x80, 0x01, 0x02, 0x03};
  EXPECT_EQ(SBP_ParseStream(&b, open.data(), 4, nullptr, nullptr), 0u);
  const Bytes closed = {0x80, 0x01, 0x02, 0x03, 0xC0};
  EXPECT_EQ(SBP_ParseStream(&b, closed.data(), 5, nullptr, nullptr), 4u);
  // A long form whose length bytes have not arrived, and one whose payload has not.
  const Bytes long_head = {0x9F, 0x05};
  EXPECT_EQ(SBP_ParseStream(&b, long_head.data(), 2, nullptr, nullptr), 0u);
  const Bytes long_packet = {0x9F, 0x03, 0x00, 0x01, 0x02};
  EXPECT_EQ(SBP_ParseStream(&b, long_packet.data(), 5, nullptr, nullptr), 0u);
  // Bytes that hold no packet at all are consumed whole.
  const Bytes noise = {0x01, 0x02, 0x03};
  EXPECT_EQ(SBP_ParseStream(&b, noise.data(), 3, nullptr, nullptr), 3u);
}

TEST(SevenBitPackets, FixedPointPairs) {
  int intPart = 0, fraction = 0;
  EXPECT_EQ(SBP_DoubleToFixedPoint21(-1048575.000001, &intPart, &fraction), -1);
  EXPECT_EQ(intPart, -1048575);
  EXPECT_EQ(fraction, -1);
  SBP_DoubleToFixedPoint21(48000.123456, &intPart, &fraction);
  EXPECT_EQ(intPart, 48000);
  EXPECT_EQ(fraction, 129452);  // trunc(0.123456 x 2^20)
  EXPECT_NEAR(SBP_FixedPoint21ToDouble(intPart, fraction), 48000.123456, 1e-6);
  EXPECT_EQ(SBP_FixedPoint21ToDouble(8000, 0), 8000.0);
}

// A stream of frames 0, 1, 2, ... (the frame number in a 16-bit field of one channel), so that a
// decoded frame tells which one it was.
Bytes NumberedStream(int frames) {
  Bytes stream = FormatPacket(16, 1, 8000.0);
  for (int i = 0; i < frames; ++i) {
    const float x = (static_cast<float>(i) + 0.5f) / 32767.0f;  // truncates to i
    const Bytes p = FramePacket(16, 1, &x);
    stream.insert(stream.end(), p.begin(), p.end());
  }
  return stream;
}

std::vector<int> FrameNumbers(const Decoded& decoded) {
  std::vector<int> numbers;
  for (const auto& f : decoded.frames)
    numbers.push_back(static_cast<int>(std::lround(f[0] * 32767.0f)));
  return numbers;
}

std::vector<int> AllBut(int frames, std::vector<int> missing) {
  std::vector<int> numbers;
  for (int i = 0; i < frames; ++i) {
    if (std::find(missing.begin(), missing.end(), i) == missing.end()) numbers.push_back(i);
  }
  return numbers;
}

TEST(SevenBitPackets, ResynchronisesAfterLostAndCorruptedBytes) {
  constexpr int kFrames = 200;
  const Bytes clean = NumberedStream(kFrames);
  const size_t first = clean.size() - 4 * kFrames;  // frame k's packet starts at first + 4k
  struct Case {
    const char* what;
    void (*damage)(Bytes&, size_t first);
    std::vector<int> lost;
  };
  const Case cases[] = {
      {"a payload byte of frame 50 lost",
       [](Bytes& s, size_t f) { s.erase(s.begin() + static_cast<long>(f + 4 * 50 + 2)); },
       {50}},
      {"the header of frame 80 lost",
       [](Bytes& s, size_t f) { s.erase(s.begin() + static_cast<long>(f + 4 * 80)); },
       {80}},
      {"frame 10 cut after its header and frame 11 lost whole",
       [](Bytes& s, size_t f) {
         s.erase(s.begin() + static_cast<long>(f + 4 * 10 + 1),
                 s.begin() + static_cast<long>(f + 4 * 12));
       },
       {10, 11}},
      {"a payload byte of frame 120 turned into a header",
       [](Bytes& s, size_t f) { s[f + 4 * 120 + 1] |= 0x80; },
       {120}},
      {"a payload byte of frame 33 turned into a header of length 0",
       [](Bytes& s, size_t f) { s[f + 4 * 33 + 2] = 0x80; },
       {33}},
      {"the header of frame 150 cleared to a data byte",
       [](Bytes& s, size_t f) { s[f + 4 * 150] &= 0x7F; },
       {150}},
      {"noise between frames 60 and 61",
       [](Bytes& s, size_t f) {
         s.insert(s.begin() + static_cast<long>(f + 4 * 61), {0x12, 0x7F, 0x00});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream = clean;
    c.damage(stream, first);
    T_SBP_Buffer b;
    SBP_Init(&b);
    EXPECT_EQ(FrameNumbers(ParseInPieces(&b, stream, 3)), AllBut(kFrames, c.lost));
    EXPECT_GT(b.bytesOutsidePackets, 0);
  }
}

}  // namespace
