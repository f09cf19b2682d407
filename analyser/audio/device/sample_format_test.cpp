/*
 * Tests how specifier texts map to format codes, which layout and sync pattern a code has, and
 * whether the converters give the right bytes and floats. Expected values for parsing, layouts and
 * sync patterns stand in tables, while both converter directions are compared with what numpy
 * computes in a script that the test builds. The script and the C++ loop walk kPlainFormats in the
 * same order, and a running offset picks each format's part out of one flat list of numbers.
 */
#include "analyser/audio/device/sample_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/testing/python_reference.h"

namespace {

// The order matters: the name at index i must have code i + 1, so S16 at index 3 is code 4. A name
// is one letter followed by its width, which lets a test read the width from the second character
// on.
const char* const kPlainFormats[] = {"U8",     "S8",     "U16",    "S16",    "U16_BE", "S16_BE",
                                     "U24",    "S24",    "U24_BE", "S24_BE", "U32",    "S32",
                                     "U32_BE", "S32_BE", "F32",    "F32_BE"};

int CodeOf(const char* name) {
  const char* cursor = name;
  return ParseSampleFormatSpec(&cursor);
}

// Copies the bits instead of casting the pointer, which would break the C++ aliasing rules.
uint32_t BitsOf(float x) {
  uint32_t u;
  std::memcpy(&u, &x, 4);
  return u;
}

// numpy's reading of a format name: signedness, width, byte order, float.
const char kPythonFormats[] = R"(
import numpy as np, re
def layout(name):
    m = re.fullmatch(r'([USF])(\d+)(_BE)?', name)
    return m.group(1), int(m.group(2)) // 8, '>' if m.group(3) else '<'
)";

TEST(SampleFormat, SpecifiersParseAsTheNamesSay) {
  struct Case {
    const char* text;
    int code;
    const char* rest;
  };
  // Lower case, spaces around the comma and aliases are accepted: " f32 , SYNC,2" gives 0x400 | 15
  // and leaves ",2" for the caller. A known prefix is not enough, so "S16X" is refused.
  const Case cases[] = {
      {"s16", 4, ""},     {"S16,SYNC", 0x404, ""},        {"S16,2", 4, ",2"},
      {"U16_BE", 5, ""},  {" f32 , SYNC,2", 0x40F, ",2"}, {"I24", 8, ""},
      {"PACK7", 114, ""}, {"S16X", -1, "S16X"},           {"S17", -1, "S17"},
  };
  for (const Case& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(ParseSampleFormatSpec(&cursor), c.code) << c.text;
    if (c.code >= 0) {
      EXPECT_STREQ(cursor, c.rest) << c.text;
    }
  }
  // An unknown name is no layout, whatever its bits.
  EXPECT_EQ(SampleFormat_GetLayout(-1 & SAMPLE_FORMAT_MASK, nullptr, nullptr, nullptr), 0);
}

TEST(SampleFormat, NamesBitsFramesAndLayouts) {
  for (int i = 0; i < 16; ++i) {
    const int code = CodeOf(kPlainFormats[i]);
    EXPECT_EQ(code, i + 1);
    EXPECT_STREQ(SampleFormat_GetName(code), kPlainFormats[i]);
    EXPECT_STREQ(SampleFormat_GetName(code | SAMPLE_FORMAT_SYNC_FLAG), kPlainFormats[i]);
    // std::stoi stops at the first character that is not a digit, so "S24_BE" gives 24.
    const int bits = std::stoi(kPlainFormats[i] + 1);
    EXPECT_EQ(SampleFormat_BitsPerSample(code), bits);
    EXPECT_EQ(SampleFormat_BytesPerFrame(code, 3), 3 * bits / 8);
    // A plain format fixes neither the channel count nor the frame size, so 5 and 99 must survive
    // the call; only the bits are filled in.
    int b = 0, c = 5, bpf = 99;
    EXPECT_EQ(SampleFormat_GetLayout(code | SAMPLE_FORMAT_SYNC_FLAG, &b, &c, &bpf), 1);
    EXPECT_EQ(b, bits);
    EXPECT_EQ(c, 5);     // left as given
    EXPECT_EQ(bpf, 99);  // left as given
  }
  EXPECT_STREQ(SampleFormat_GetName(CodeOf("I32")), "S32");  // an alias shows its display name
  EXPECT_STREQ(SampleFormat_GetName(0), "unknown");
  EXPECT_STREQ(SampleFormat_GetName(77), "unknown");
  // Expected results, where -1 in the last two fields means that the function has no answer for
  // the code although its layout is known. Of the four codes below only 112 gets numbers there.
  struct Special {
    int code, bits, channels, bytes, bitsPerSample, bytesPerFrame;
  };
  for (const Special s : {Special{50, 16, 3, 64, -1, -1}, Special{112, 12, 2, 4, 12, 4},
                          Special{113, 12, 2, 4, -1, -1}, Special{114, 24, 2, 7, -1, -1}}) {
    int b = 0, c = 3, bpf = 0;
    EXPECT_EQ(SampleFormat_GetLayout(s.code, &b, &c, &bpf), 1) << s.code;
    EXPECT_EQ(b, s.bits) << s.code;
    EXPECT_EQ(c, s.channels) << s.code;
    EXPECT_EQ(bpf, s.bytes) << s.code;
    EXPECT_EQ(SampleFormat_BitsPerSample(s.code), s.bitsPerSample) << s.code;
    EXPECT_EQ(SampleFormat_BytesPerFrame(s.code, 2), s.bytesPerFrame) << s.code;
  }
  // These lie right beside known codes (0 and 17 around 1..16, 49 below 50, 111 and 115 around
  // 112..114); 1023 sets all ten bits below the 0x400 sync flag.
  for (int code : {0, 17, 49, 111, 115, 1023}) {
    EXPECT_EQ(SampleFormat_GetLayout(code, nullptr, nullptr, nullptr), 0) << code;
    EXPECT_EQ(SampleFormat_BitsPerSample(code), -1) << code;
  }
  EXPECT_TRUE(IsValidSampleFormat(16));
  EXPECT_TRUE(IsValidSampleFormat(114));
  // A known layout does not make a code valid: 50 has one above and is still refused.
  EXPECT_FALSE(IsValidSampleFormat(50));
}

TEST(SampleFormat, SyncPatternsAreValuesTheWritersNeverProduce) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The unsigned patterns are all ones and the signed ones the most negative value, in the
  // format's own byte order. F32_BE is all ones too, which read as a float is a NaN.
  const Case cases[] = {
      {"U8", {0xFF}},
      {"S8", {0x80}},
      {"U16", {0xFF, 0xFF}},
      {"U16_BE", {0xFF, 0xFF}},
      {"S16", {0x00, 0x80}},
      {"S16_BE", {0x80, 0x00}},
      {"U24", {0xFF, 0xFF, 0xFF}},
      {"S24", {0, 0, 0x80}},
      {"S24_BE", {0x80, 0, 0}},
      {"U32", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"F32_BE", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"S32", {0, 0, 0, 0x80}},
      {"S32_BE", {0x80, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const int code = CodeOf(c.name) | SAMPLE_FORMAT_SYNC_FLAG;
    uint8_t out[8] = {};
    // Stops at a wrong length, because the next check reads that many bytes from out.
    ASSERT_EQ(SampleFormat_GetSyncPattern(code, out, out + 8), static_cast<int>(c.bytes.size()))
        << c.name;
    EXPECT_EQ(std::vector<uint8_t>(out, out + c.bytes.size()), c.bytes) << c.name;
    EXPECT_EQ(SampleFormat_GetSyncPattern(code & SAMPLE_FORMAT_MASK, out, out + 8), 0) << c.name;
  }
  uint8_t two[2] = {0x11, 0x11};
  // The end pointer leaves room for one byte, yet the result is the full pattern length of 4, so a
  // caller can tell that the pattern did not fit.
  EXPECT_EQ(SampleFormat_GetSyncPattern(CodeOf("S32") | SAMPLE_FORMAT_SYNC_FLAG, two, two + 1), 4);
  EXPECT_EQ(two[0], 0x00);  // only what fits is written
  EXPECT_EQ(two[1], 0x11);
  EXPECT_EQ(SampleFormat_GetSyncPattern(114 | SAMPLE_FORMAT_SYNC_FLAG, two, two + 2), 0);
  // The most negative signed value never comes out of the writers.
  const float minusOne[] = {-1.0f, -1.5f};
  uint8_t s16[4];
  SampleFormat_FromFloat(CodeOf("S16"), minusOne, 2, s16);
  // The bytes 01 80 in little-endian order form 0x8001. The second sample gives the same, as -1.5
  // is clipped to full scale.
  EXPECT_EQ(s16[0] | s16[1] << 8, 0x8001);  // -32767
  EXPECT_EQ(s16[2] | s16[3] << 8, 0x8001);
  // The next float above 1.0. In single precision its product with 8388607 rounds up to 8388608,
  // and adding the centre 8388607 gives 16777215, all ones in 24 bits; exactly 1.0 would give
  // 16777214.
  const float overFull = 1.0000001f;
  uint8_t u24[3];
  SampleFormat_FromFloat(CodeOf("U24"), &overFull, 1, u24);
  EXPECT_EQ(std::vector<uint8_t>(u24, u24 + 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
}

// Scale and centre are both 127: a sample becomes x * 127 + 127, so full scale reaches 254 and 255
// is left over. The way back, (byte - 127) / 127, is exact for these three values.
TEST(SampleFormat, U8CentresAt127) {
  const float x[] = {0.0f, 1.0f, -1.0f};
  uint8_t out[3];
  EXPECT_EQ(SampleFormat_FromFloat(CodeOf("U8"), x, 3, out), out + 3);
  EXPECT_EQ(out[0], 127);
  EXPECT_EQ(out[1], 254);
  EXPECT_EQ(out[2], 0);
  float back[3];
  EXPECT_EQ(SampleFormat_ToFloat(CodeOf("U8"), out, 3, back), out + 3);
  EXPECT_EQ(back[0], 0.0f);
  EXPECT_EQ(back[1], 1.0f);
  EXPECT_EQ(back[2], -1.0f);
}

TEST(SampleFormat, FormatsWithoutConverterConvertNothing) {
  const float x[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  uint8_t bytes[16] = {1, 2, 3, 4};
  float y[4] = {7, 7, 7, 7};
  // Codes 50 and 112 to 114 have a layout but no converter. Getting the input pointer back unmoved
  // is the sign that nothing was converted, and the preset 1 and 7.0 show that the output was not
  // touched.
  for (int code : {0, 50, 112, 113, 114, 200}) {
    EXPECT_EQ(SampleFormat_FromFloat(code, x, 4, bytes), bytes) << code;
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(SampleFormat_ToFloat(code, bytes, 4, y), bytes) << code;
    EXPECT_EQ(y[0], 7.0f);
  }
}

// Every value numpy computes in single precision, clipped and truncated, in each byte order.
TEST(SampleFormat, FromFloatMatchesNumpy) {
  // Values on both sides of zero, of full scale and of one step of the 16-bit and 32-bit formats
  // (about 2^-15 and 2^-31), plus some far outside the range that must be clipped.
  std::vector<float> x = {-1e10f, -2.0f,       -1.0000001f, -1.0f,     -0.99999994f, -0.5f,
                          -1e-7f, -0.0f,       0.0f,        1e-7f,     0.25f,        1.0f / 3,
                          0.5f,   0.7f,        0.99999994f, 1.0f,      1.0000001f,   2.0f,
                          1e10f,  4.6566e-10f, -3.0518e-5f, 3.0518e-5f};
  uint32_t seed = 12345;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1103515245u + 12345u;
    x.push_back(static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
  }
  std::string bits;
  // The floats travel as bit patterns, so numpy gets exactly the same values, -0.0 included, with
  // no rounding through decimal text.
  for (float v : x) bits += std::to_string(BitsOf(v)) + ",";
  std::string names;
  for (const char* n : kPlainFormats) names += std::string("'") + n + "',";
  // The product is rounded to single precision before it is clipped, and the converters must match
  // that. For S32 the scale 2147483647 itself rounds to 2^31 as a float, so 1.0 gives 2147483648
  // and the clip brings it back to 2147483647.
  const std::string script =
      std::string(kPythonFormats) + "x = np.array([" + bits +
      "], dtype=np.uint32).view(np.float32)\n"
      "for name in [" +
      names +
      "]:\n"
      "    kind, size, order = layout(name)\n"
      "    if kind == 'F':\n"
      "        raw = x.astype(order + 'f4').tobytes()\n"
      "    else:\n"
      "        full = np.float32(2 ** (8 * size - 1) - 1)\n"
      "        if kind == 'U':\n"
      "            y = (x * full + full).astype(np.float64)\n"
      "            top = 254.0 if size == 1 else 65534.0 if size == 2 else 2.0 ** (8 * size) - 1\n"
      "            v = np.trunc(np.clip(y, 0.0, top)).astype(np.int64)\n"
      "        else:\n"
      "            y = (x * full).astype(np.float64)\n"
      "            top = 2 ** (8 * size - 1) - 1\n"
      "            v = np.trunc(np.clip(y, -top, top)).astype(np.int64)\n"
      "        v = v & ((1 << (8 * size)) - 1)\n"
      "        raw = b''.join(int(i).to_bytes(size, 'big' if order == '>' else 'little') for i in "
      "v)\n"
      "    print(' '.join(str(b) for b in raw))\n";
  const std::vector<double> expected = RunPythonForNumbers(script);
  size_t at = 0;
  for (const char* name : kPlainFormats) {
    const int code = CodeOf(name);
    const int size = SampleFormat_BitsPerSample(code) / 8;
    std::vector<uint8_t> out(x.size() * size + 1, 0xEE);
    EXPECT_EQ(SampleFormat_FromFloat(code, x.data(), static_cast<int>(x.size()), out.data()),
              out.data() + x.size() * size);
    EXPECT_EQ(out.back(), 0xEE) << name;  // nothing written beyond the samples
    // Must come before the loop, which indexes expected without a check of its own.
    ASSERT_LE(at + x.size() * size, expected.size()) << "numpy gave too few bytes";
    for (size_t i = 0; i < x.size() * size; ++i) {
      ASSERT_EQ(out[i], static_cast<int>(expected[at + i])) << name << " value " << x[i / size];
    }
    at += x.size() * size;
  }
  EXPECT_EQ(at, expected.size());
}

TEST(SampleFormat, ToFloatMatchesNumpy) {
  std::vector<int> bytes;
  uint32_t seed = 777;
  for (int i = 0; i < 4 * 64; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    bytes.push_back(static_cast<int>(seed >> 24));
  }
  // The extremes of every width in both byte orders.
  for (int b : {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}) {
    bytes.push_back(b);
  }
  std::string list;
  for (int b : bytes) list += std::to_string(b) + ",";
  std::string names;
  for (const char* n : kPlainFormats) names += std::string("'") + n + "',";
  // Decoding does not clip: S8 0x80 gives -128 / 127, a little below -1. The 32-bit formats are
  // instead multiplied by 2^-31, and U32 is centred on 2^31, where narrower unsigned formats are
  // centred on their full scale.
  const std::string script =
      std::string(kPythonFormats) + "raw = bytes([" + list +
      "])\n"
      "for name in [" +
      names +
      "]:\n"
      "    kind, size, order = layout(name)\n"
      "    n = len(raw) // size\n"
      "    if kind == 'F':\n"
      "        y = np.frombuffer(raw[:n * size], dtype=order + 'f4').astype(np.float32)\n"
      "    else:\n"
      "        u = [int.from_bytes(raw[i * size:(i + 1) * size], 'big' if order == '>' else "
      "'little') for i in range(n)]\n"
      "        bits = 8 * size\n"
      "        s = [v - (1 << bits) if v >> (bits - 1) else v for v in u]\n"
      "        full = 2 ** (bits - 1) - 1\n"
      "        if size == 4:\n"
      "            w = [v - 2 ** 31 for v in u] if kind == 'U' else s\n"
      "            y = np.array(w, dtype=np.int64).astype(np.float32) * np.float32(2.0 ** -31)\n"
      "        else:\n"
      "            w = [v - full for v in u] if kind == 'U' else s\n"
      "            y = np.array(w, dtype=np.float32) / np.float32(full)\n"
      "    print(' '.join(repr(float(v)) for v in y))\n";
  const std::vector<double> expected = RunPythonForNumbers(script);
  std::vector<uint8_t> raw(bytes.begin(), bytes.end());
  size_t at = 0;
  for (const char* name : kPlainFormats) {
    const int code = CodeOf(name);
    const int size = SampleFormat_BitsPerSample(code) / 8;
    // The division drops a partial sample at the end: the 280 bytes make 93 samples of 24 bits
    // with one byte left over, as in the script.
    const int n = static_cast<int>(raw.size()) / size;
    std::vector<float> y(n);
    EXPECT_EQ(SampleFormat_ToFloat(code, raw.data(), n, y.data()), raw.data() + n * size);
    ASSERT_LE(at + n, expected.size()) << "numpy gave too few values";
    for (int i = 0; i < n; ++i) {
      // A NaN differs from itself, which is how it is recognised here; ASSERT_EQ would fail on it.
      if (std::string(name).rfind("F32", 0) == 0 && expected[at + i] != expected[at + i]) {
        EXPECT_NE(y[i], y[i]) << name << " " << i;  // NaN stays NaN
        continue;
      }
      // Equality can be exact, as repr prints enough digits to restore the value and a float
      // converts to double without loss.
      ASSERT_EQ(static_cast<double>(y[i]), expected[at + i]) << name << " sample " << i;
    }
    at += n;
  }
  EXPECT_EQ(at, expected.size());
}

}  // namespace
