// C_WaveIO against sox, soxi and python's wave module: files we write, files sox makes, and
// damaged files.
#include "analyser/streams/files/wave_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/signal/chunk_info_text.h"
#include "analyser/signal/standard_rate_snapping.h"
#include "analyser/testing/test_tools.h"
#include "analyser/streams/net/byte_order.h"
#include "analyser/streams/files/streams_test_support.h"
#include "analyser/streams/files/wave_converters.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

// Writes `frames` frames of sines as a wave file.
void WriteWave(const std::string& path, int bits, int channels, double rate,
               const std::vector<float>& samples, int options = 0) {
  C_WaveIO writer;
  // The samples are interleaved, one value per channel and frame, so 2000 values with 2 channels
  // make 1000 frames. Left-over values that do not fill a frame are not written.
  const int frames = static_cast<int>(samples.size()) / channels;
  T_ChunkInfo info = MakeBlockInfo(frames, channels, rate);
  // A failed ASSERT leaves only this helper, not the test that called it. The test then goes on
  // without a finished file, and its later checks fail as well.
  ASSERT_EQ(writer.OutOpen(path.c_str(), 2, 0, options, bits, channels, &info), 1)
      << writer.GetLastErrorText();
  // The return value counts sample points, not single values: a stereo block of 2000 floats gives
  // 1000.
  ASSERT_EQ(writer.WriteSamples(samples.data(), &info), frames);
  // Closing completes the sizes in the header, so this has to come before another program or a
  // second C_WaveIO opens the file.
  EXPECT_EQ(writer.CloseFile(), 1);
}

// Reads one block from the current position and cuts the arrays to what arrived, so that callers
// can compare whole vectors. `options` goes straight to ReadSampleBlocks and can hold the index of
// the first channel or WAVE_READ_PAIRS. With `second` null only the first array is filled.
std::vector<float> ReadAll(C_WaveIO& reader, int frames, std::vector<float>* second = nullptr,
                           int options = 0) {
  std::vector<float> first(static_cast<size_t>(frames) + 16);
  if (second != nullptr) second->assign(first.size(), 0.0f);
  const int got = reader.ReadSampleBlocks(options, frames, first.data(),
                                          second != nullptr ? second->data() : nullptr, nullptr);
  // EXPECT is needed here because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(got, frames);
  // An error gives -1, which would become a huge size_t in resize; the lower limit of 0 turns it
  // into an empty vector.
  first.resize(static_cast<size_t>(std::max(got, 0)));
  if (second != nullptr) second->resize(first.size());
  return first;
}

// One format to write; `soxEncoding` is the exact text that "soxi -e" prints for it.
struct T_WrittenFormat {
  int bits;
  int channels;
  const char* soxEncoding;
};

class WrittenWaveFile : public ::testing::TestWithParam<T_WrittenFormat> {};

// Checks each format in three steps: the header as soxi reports it, each sample as sox decodes it,
// and for the 8- and 16-bit forms the stored integers as python's wave module returns them.
TEST_P(WrittenWaveFile, IsReadBySoxAndPythonWithTheWrittenValues) {
  const T_WrittenFormat format = GetParam();
  TempFolder folder;
  const std::string path = folder.file("out.wav");
  const int frames = 1000;
  // The python program further down computes the same signal again (0.9 amplitude, 997 Hz times
  // the channel number, rounded to float32). Changing frequency, rate or amplitude here means
  // changing it there too.
  const std::vector<float> samples = MakeSines(frames, format.channels, 48000.0, 997.0, 0.9);
  WriteWave(path, format.bits, format.channels, 48000.0, samples);

  int code = 0;
  // The commands print one line each, in the order rate, channels, bits, samples, encoding. The &&
  // stops at the first that fails, so `code` covers all five.
  std::string soxi = RunTool("soxi -r " + ShellQuote(path) + " && soxi -c " + ShellQuote(path) +
                                 " && soxi -b " + ShellQuote(path) + " && soxi -s " +
                                 ShellQuote(path) + " && soxi -e " + ShellQuote(path),
                             &code);
  ASSERT_EQ(code, 0) << soxi;
  // sox notes that the extensible form of float files has no extra field behind its
  // extension (it has none to carry), and reads them all the same.
  const std::string note = "soxi WARN wav: wave header missing extended part of fmt chunk\n";
  // The note is tolerated for the 32-bit formats only; in any other format it stays in the text
  // and fails the comparison below.
  if (format.bits == 32 && soxi.find(note) != std::string::npos)
    soxi.erase(soxi.find(note), note.size());
  // "soxi -s" counts samples per channel, so the fourth line is 1000 for mono and stereo alike.
  EXPECT_EQ(soxi, "48000\n" + std::to_string(format.channels) + "\n" + std::to_string(format.bits) +
                      "\n1000\n" + format.soxEncoding + "\n");
  // Searched for rather than compared, because a warning may stand in front of the type.
  EXPECT_NE(RunTool("sox --i -t " + ShellQuote(path), &code).find("wav\n"), std::string::npos);

  // sox's own reading of every sample, as 32-bit floats.
  const std::string raw = folder.file("sox.f32");
  RunTool("sox " + ShellQuote(path) + " -t f32 " + ShellQuote(raw), &code);
  ASSERT_EQ(code, 0);
  const std::vector<float> decoded = ReadFloatFile(raw);
  ASSERT_EQ(decoded.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double v = samples[i];
    // Each case turns sox's float back into the stored integer and compares it with the writer's
    // rule, which cuts toward zero instead of rounding. In 16 bits -0.3 gives -9830.4 and is
    // stored as -9830. In 8 bits 0.5 gives 127 * 0.5 + 127 = 190.5, stored as 190; sox returns
    // (190 - 128) / 128 = 0.484375, which leads back to 190.
    switch (format.bits) {
      case 8:
        ASSERT_EQ(std::lround(decoded[i] * 128.0 + 128.0), static_cast<long>(127.0 * v + 127.0))
            << i;
        break;
      case 16:
        ASSERT_EQ(std::lround(decoded[i] * 32768.0), static_cast<long>(32768.0 * v)) << i;
        break;
      case 24:
        // The writer scales by 8388607 while sox divides by 8388608, hence the two factors. A
        // 24-bit integer fits a float's mantissa, so nothing is lost on the way through sox.
        ASSERT_EQ(std::lround(decoded[i] * 8388608.0), static_cast<long>(8388607.0 * v)) << i;
        break;
      default:  // sox passes floats through its 32-bit integers
        ASSERT_NEAR(decoded[i], samples[i], 1e-7) << i;
    }
  }
  if (format.bits <= 16) {
    // python's wave module reads the plain PCM form; numpy checks the integers.
    const std::string program =
        "import sys, wave, numpy as np\n"
        "w = wave.open(sys.argv[1])\n"
        "bits = 8 * w.getsampwidth()\n"
        "data = w.readframes(w.getnframes())\n"
        "a = np.frombuffer(data, np.uint8 if bits == 8 else np.int16).astype(np.int64)\n"
        "t = np.arange(w.getnframes())\n"
        "ch = w.getnchannels()\n"
        "ref = np.stack([0.9 * np.sin(2 * np.pi * 997.0 * (c + 1) * t / 48000.0) for c in "
        "range(ch)], 1)"
        ".astype(np.float32).astype(np.float64).reshape(-1)\n"
        "want = np.trunc(127.0 * ref + 127.0) if bits == 8 else np.trunc(32768.0 * ref)\n"
        "print(w.getframerate(), ch, bits, w.getnframes(), int(np.max(np.abs(a - want))))\n";
    // The last number is the largest difference between a stored and an expected integer over all
    // samples, so 0 means that each one agrees. 16-bit stereo, for example, prints "48000 2 16
    // 1000 0".
    EXPECT_EQ(RunPython(program, ShellQuote(path)), "48000 " + std::to_string(format.channels) +
                                                        " " + std::to_string(format.bits) +
                                                        " 1000 0\n");
  }
}

// A bit depth added here needs its own case in the switch above, or its samples are compared as
// floats by the default branch.
INSTANTIATE_TEST_SUITE_P(Formats, WrittenWaveFile,
                         ::testing::Values(T_WrittenFormat{8, 1, "Unsigned Integer PCM"},
                                           T_WrittenFormat{16, 1, "Signed Integer PCM"},
                                           T_WrittenFormat{16, 2, "Signed Integer PCM"},
                                           T_WrittenFormat{24, 2, "Signed Integer PCM"},
                                           T_WrittenFormat{32, 1, "Floating Point PCM"},
                                           T_WrittenFormat{32, 2, "Floating Point PCM"}));

// One kind of file for sox to make. The options must ask for two channels, since the test splits
// the samples into left and right; `bits` is what the reader has to report.
struct T_SoxFormat {
  const char* options;  // sox output options
  int bits;
};

class SoxMadeWaveFile : public ::testing::TestWithParam<T_SoxFormat> {};

// The reference is sox's decoding of the finished file, not a computed sine, so any rounding or
// dither sox applied while writing it is in both sides of the comparison.
TEST_P(SoxMadeWaveFile, IsReadExactlyAsSoxReadsIt) {
  const T_SoxFormat format = GetParam();
  TempFolder folder;
  const std::string path = folder.file("sox.wav");
  const std::string raw = folder.file("sox.f32");
  int code = 0;
  // 0.1 s at 44100 Hz gives 4410 frames. The two sines go to one channel each, 1000 Hz left and
  // 1500 Hz right, so swapped channels would show up.
  RunTool(std::string("sox -n -r 44100 ") + format.options + " " + ShellQuote(path) +
              " synth 0.1 sine 1000 sine 1500 gain -1",
          &code);
  ASSERT_EQ(code, 0);
  RunTool("sox " + ShellQuote(path) + " -t f32 " + ShellQuote(raw), &code);
  ASSERT_EQ(code, 0);
  const std::vector<float> reference = ReadFloatFile(raw);
  const int frames = static_cast<int>(reference.size() / 2);
  ASSERT_EQ(frames, 4410);

  C_WaveIO reader;
  char info[64];
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, info, sizeof info), 1) << reader.GetLastErrorText();
  EXPECT_EQ(reader.GetSampleRate(), 44100.0);
  EXPECT_EQ(reader.GetNrChannels(), 2);
  EXPECT_EQ(reader.GetBitsPerSample(), format.bits);
  // Parameter 5 is the number of sample points in the file, whatever the number of channels.
  EXPECT_EQ(reader.GetParameterByID(5), frames);
  std::vector<float> right;
  const std::vector<float> left = ReadAll(reader, frames, &right);
  for (int i = 0; i < frames; ++i) {
    // A stored byte of 191 is read as (191 - 127) / 127 = 0.5039 here and as (191 - 128) / 128 =
    // 0.4922 by sox; both expressions lead back to 191.
    if (format.bits == 8) {
      // 8-bit data counts from 127 here and from 128 in sox: the stored bytes must agree.
      ASSERT_EQ(std::lround(left[i] * 127.0 + 127.0), std::lround(reference[2 * i] * 128.0 + 128.0))
          << i;
      ASSERT_EQ(std::lround(right[i] * 127.0 + 127.0),
                std::lround(reference[2 * i + 1] * 128.0 + 128.0))
          << i;
    } else {
      // Exact equality is possible because 16- and 24-bit integers divided by a power of two fit a
      // float without rounding.
      ASSERT_EQ(left[i], reference[2 * i]) << i;
      ASSERT_EQ(right[i], reference[2 * i + 1]) << i;
    }
  }
  // Reading at the end of the data returns 0, not the -1 of an error. The temporary vector lives
  // until the end of the full expression, so its pointer is valid during the call.
  EXPECT_EQ(reader.ReadSampleBlocks(0, 100, std::vector<float>(100).data(), nullptr, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoxMadeWaveFile,
                         ::testing::Values(T_SoxFormat{"-c 2 -b 8", 8},
                                           T_SoxFormat{"-c 2 -b 16", 16},
                                           T_SoxFormat{"-c 2 -b 24", 24},
                                           T_SoxFormat{"-c 2 -b 32 -e floating-point", 32}));

TEST(WaveIO, InfoChunkCarriesRateTimeFrequencyAndPosition) {
  TempFolder folder;
  const std::string path = folder.file("info.wav");
  C_WaveIO writer;
  // The rate field of a wave header is a whole number, so the .123 Hz can come back only through
  // the "inf1" chunk.
  T_ChunkInfo info = MakeBlockInfo(480, 1, 48000.123);
  info.UnixDateAndTime = 1700000000.25L;
  info.ValidityFlags = 0x1E;
  info.RadioFrequency = 10100000.0;
  info.GpsLatDeg = 52.5;
  info.GpsLonDeg = 13.25;
  ASSERT_EQ(writer.OutOpen(path.c_str(), 2, 0, WAVE_OUT_OPTION_INFO_CHUNK, 16, 1, &info), 1);
  const std::vector<float> samples = MakeSines(480, 1, 48000.0, 1000.0, 0.5);
  ASSERT_EQ(writer.WriteSamples(samples.data(), &info), 480);
  writer.CloseFile();

  char text[200];
  // The text is made from the same record again, so the checks below compare the chunk byte for
  // byte with what the record gives.
  ChunkInfo_ToText(text, sizeof text, &info);
  const std::string bytes = ReadWholeFile(path);
  const size_t at = bytes.find("inf1");
  ASSERT_NE(at, std::string::npos);
  // A chunk is a 4-byte id, a 4-byte little-endian size and then its data; from `at` the size is
  // therefore at +4 and the text at +8.
  const uint32_t size = LoadUint32(bytes.data() + at + 4);
  // The size in the chunk includes the zeros behind the text, so it is larger than strlen.
  EXPECT_EQ(size, static_cast<uint32_t>(WaveInfoChunkSize(static_cast<int>(std::strlen(text)))));
  EXPECT_EQ(bytes.substr(at + 8, std::strlen(text)), text);

  C_WaveIO reader;
  char read[1024];
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, read, sizeof read), 1);
  EXPECT_STREQ(read, text);
  EXPECT_DOUBLE_EQ(reader.GetSampleRate(), 48000.123);
  EXPECT_DOUBLE_EQ(reader.GetRecordingStartTime(), 1700000000.25);
  EXPECT_DOUBLE_EQ(reader.GetFrequencyOffset(), 10100000.0);
  T_ChunkInfo block;
  // The record is initialised before the reader fills it, so a field the reader leaves alone holds
  // a defined value.
  ChunkInfo_Init(&block);
  std::vector<float> out(480);
  ASSERT_EQ(reader.ReadSampleBlocks(0, 480, out.data(), nullptr, &block), 480);
  // Only the two bits of the mask are checked, not the whole flag word.
  EXPECT_EQ(block.ValidityFlags & 0x18u, 0x18u);
  // This is the first block of the file, so its time equals the recording's start. The fraction
  // .25 is exact in binary, which allows a comparison without tolerance.
  EXPECT_EQ(static_cast<long double>(block.UnixDateAndTime), 1700000000.25L);
  EXPECT_DOUBLE_EQ(block.GpsLatDeg, 52.5);
  EXPECT_DOUBLE_EQ(block.GpsLonDeg, 13.25);
  int code = 0;
  EXPECT_EQ(RunTool("soxi -s " + ShellQuote(path), &code), "480\n");  // sox skips the chunk
}

// The size is the next multiple of four above the text length, 4 * (n / 4 + 1): 37 gives 40, 39
// gives 40, and 40 gives 44. A text that already fills whole words still gets four zeros, so it is
// always terminated.
TEST(WaveIO, InfoChunkSizeIsTheTextAndOneToFourZeros) {
  EXPECT_EQ(WaveInfoChunkSize(37), 40);
  EXPECT_EQ(WaveInfoChunkSize(40), 44);
  EXPECT_EQ(WaveInfoChunkSize(39), 40);
}

// Header bytes of a wave file: 16-bit PCM, `channels`, 44100 Hz and `dataBytes` of data.
std::string PcmHeader(int channels, int blockAlign, uint32_t dataBytes, int bits = 16) {
  // `blockAlign` goes into the header as given, even when it does not fit the channels and bits,
  // so that tests can build inconsistent headers. The sample bytes are not included; the caller
  // appends `dataBytes` of them.
  T_WaveFormat format{};
  format.formatTag = WAVE_FORMAT_PCM;
  format.channels = static_cast<uint16_t>(channels);
  format.samplesPerSec = 44100;
  format.blockAlign = static_cast<uint16_t>(blockAlign);
  format.avgBytesPerSec = 44100u * blockAlign;
  format.bitsPerSample = static_cast<uint16_t>(bits);
  std::string bytes = "RIFF";
  // The RIFF size counts everything behind its own field: 4 for "WAVE", 8 + 16 for the "fmt "
  // chunk and 8 for the head of the "data" chunk, together 36.
  const uint32_t riffSize = 36 + dataBytes;
  bytes.append(reinterpret_cast<const char*>(&riffSize), 4);
  bytes += "WAVEfmt ";
  const uint32_t formatSize = 16;
  bytes.append(reinterpret_cast<const char*>(&formatSize), 4);
  // Only the first 16 bytes of the structure are written, which is the plain PCM form; the
  // extension fields stay out.
  bytes.append(reinterpret_cast<const char*>(&format), 16);
  bytes += "data";
  bytes.append(reinterpret_cast<const char*>(&dataBytes), 4);
  return bytes;
}

TEST(WaveIO, SixteenBitHeaderWithBlockAlignOneReadsWholePoints) {
  TempFolder folder;
  const std::string path = folder.file("align.wav");
  // Two channels of 16 bits need 4 bytes per point, but this header says 1. Its 8 data bytes must
  // still be read as two stereo points.
  std::string bytes = PcmHeader(2, 1, 8);
  const int16_t values[4] = {1000, -2000, 3000, -4000};
  bytes.append(reinterpret_cast<const char*>(values), sizeof values);
  WriteWholeFile(path, bytes);
  C_WaveIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 1) << reader.GetLastErrorText();
  // Parameter 6 is the number of bytes per point: 2 channels * 2 bytes = 4, in place of the
  // header's 1.
  EXPECT_EQ(reader.GetParameterByID(6), 4);
  std::vector<float> right;
  const std::vector<float> left = ReadAll(reader, 2, &right);
  EXPECT_EQ(left, (std::vector<float>{1000 / 32768.0f, 3000 / 32768.0f}));
  EXPECT_EQ(right, (std::vector<float>{-2000 / 32768.0f, -4000 / 32768.0f}));
}

TEST(WaveIO, RateOfHeaderIsSnappedOnlyWithoutInfoChunk) {
  TempFolder folder;
  const std::string path = folder.file("rate.wav");
  std::string bytes = PcmHeader(1, 2, 2);
  bytes.append(2, '\0');
  WriteWholeFile(path, bytes);
  C_WaveIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 1);
  // The first check ties the rate to the snapping function, the second shows that a standard rate
  // passes through it unchanged. The 48000.123 Hz of the info chunk test is the opposite case,
  // where the rate is kept as it is.
  EXPECT_EQ(reader.GetSampleRate(), RoundToDecimatedStandardRate(44100.0));
  EXPECT_EQ(reader.GetSampleRate(), 44100.0);
}

TEST(WaveIO, WaveNameWithoutRiffIsRefusedWhileARawNameIsReadAsRaw) {
  TempFolder folder;
  const int16_t values[3] = {100, -200, 300};
  const std::string bytes(reinterpret_cast<const char*>(values), sizeof values);
  // Both files hold the same six bytes, so only the name decides between refusal and raw reading.
  WriteWholeFile(folder.file("x.wav"), bytes);
  WriteWholeFile(folder.file("x.raw"), bytes);
  C_WaveIO reader;
  EXPECT_EQ(reader.InOpen(folder.file("x.wav").c_str(), 0, nullptr, 0), 0);
  EXPECT_STREQ(reader.GetLastErrorText(), "no RIFF id");
  // A headerless file says nothing about its format, so sample size, channels and rate are set
  // before the opening. The same object is used again after the refusal, so a failed InOpen must
  // leave it usable.
  reader.SetSampleFormat(2, 0);
  reader.SetNrChannels(1);
  reader.SetSampleRate(8000.0);
  ASSERT_EQ(reader.InOpen(folder.file("x.raw").c_str(), 0, nullptr, 0), 1);
  // Nobody set the type here: InOpen chose type 1 from the name. The six bytes then make three
  // 16-bit points.
  EXPECT_EQ(reader.GetParameterByID(1), 1);
  EXPECT_EQ(reader.GetParameterByID(5), 3);
  EXPECT_EQ(ReadAll(reader, 3),
            (std::vector<float>{100 / 32768.0f, -200 / 32768.0f, 300 / 32768.0f}));
}

TEST(WaveIO, RawFormatsFollowTheDataTypeFlags) {
  TempFolder folder;
  const std::string path = folder.file("x.raw");
  const uint8_t bytes[] = {0x12, 0x34, 0xFF, 0xFE};
  WriteWholeFile(path, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  struct T_Case {
    int flags;
    float first;
    float second;
  };
  // Flag 1 makes the values unsigned, flag 4 makes them big-endian, and 5 is both. The bytes 12 34
  // are 0x3412 = 13330 in little-endian order and 0x1234 = 4660 in big-endian order; FF FE is -257
  // as signed little-endian and 65534 as unsigned big-endian.
  const T_Case cases[] = {
      {0, static_cast<int16_t>(0x3412) / 32768.0f, static_cast<int16_t>(0xFEFF) / 32768.0f},
      {1, WaveConv_Uns16LE(bytes), WaveConv_Uns16LE(bytes + 2)},
      {4, WaveConv_Int16BE(bytes), WaveConv_Int16BE(bytes + 2)},
      {5, WaveConv_Uns16BE(bytes), WaveConv_Uns16BE(bytes + 2)},
  };
  EXPECT_FLOAT_EQ(WaveConv_Uns16LE(bytes), static_cast<float>((0x3412 - 32767) / 32678.0));
  EXPECT_FLOAT_EQ(WaveConv_Int16BE(bytes), static_cast<float>(0x1234 / 32678.0));
  EXPECT_FLOAT_EQ(WaveConv_Uns16BE(bytes + 2), static_cast<float>((0xFFFE - 32767) / 32678.0));
  for (const T_Case& c : cases) {
    // A new reader for each case, so that no format or position carries over from the one before.
    // The four bytes are read as two points of one channel.
    C_WaveIO reader;
    reader.SetParameterByID(1, 1);
    reader.SetSampleFormat(2, c.flags);
    ASSERT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 1);
    EXPECT_EQ(ReadAll(reader, 2), (std::vector<float>{c.first, c.second})) << c.flags;
  }
}

TEST(WaveIO, SetiFilesAreSignedEightBitPairs) {
  TempFolder folder;
  const std::string path = folder.file("seti.dat");
  const int8_t bytes[] = {127, -127, 0, 64};
  WriteWholeFile(path, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  C_WaveIO reader;
  // The type is given explicitly. Rate and channel count need no setting, because type 6 fixes
  // both.
  ASSERT_EQ(reader.OpenForReading(path.c_str(), 6, nullptr, 0), 1);
  EXPECT_EQ(reader.GetSampleRate(), SETI_SAMPLE_RATE);
  EXPECT_EQ(reader.GetNrChannels(), 2);
  std::vector<float> pairs(4);
  // In pair mode the count is in values, not pairs: 4 values are the two I/Q points of this file.
  // Full scale is 127, so 64 becomes 64 / 127.
  EXPECT_EQ(reader.ReadSampleBlocks(WAVE_READ_PAIRS, 4, pairs.data(), nullptr, nullptr), 4);
  EXPECT_EQ(pairs, (std::vector<float>{1.0f, -1.0f, 0.0f, 64 / 127.0f}));
}

TEST(WaveIO, FirstChannelAndPairModeChooseTheChannels) {
  TempFolder folder;
  const std::string path = folder.file("quad.wav");
  // Four channels of 2 bytes make 8 bytes per point, so the 16 data bytes are two points: 1 2 3 4
  // and 5 6 7 8.
  std::string bytes = PcmHeader(4, 8, 16);
  const int16_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  bytes.append(reinterpret_cast<const char*>(values), sizeof values);
  WriteWholeFile(path, bytes);
  C_WaveIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 1);
  std::vector<float> a(4), b(4);
  // The channel index in the options counts from 0: index 2 puts the third channel into `a` and
  // the fourth into `b`. The second point therefore gives 7 in `a`.
  ASSERT_EQ(reader.ReadSampleBlocks(2, 2, a.data(), b.data(), nullptr), 2);  // from channel 3
  EXPECT_EQ(a[0] * 32768, 3);
  EXPECT_EQ(b[0] * 32768, 4);
  EXPECT_EQ(a[1] * 32768, 7);
  // Both points have been read, so the position has to go back to point 0 before the next block
  // can be read.
  ASSERT_EQ(reader.SetParameterByID(4, 0), 1);
  // Each array takes two neighbouring channels: channels 1 and 2 go to `a`, 3 and 4 to `b`. A
  // count of 4 values per array again covers two points.
  ASSERT_EQ(reader.ReadSampleBlocks(WAVE_READ_PAIRS, 4, a.data(), b.data(), nullptr), 4);
  EXPECT_EQ(a, (std::vector<float>{1 / 32768.0f, 2 / 32768.0f, 5 / 32768.0f, 6 / 32768.0f}));
  EXPECT_EQ(b, (std::vector<float>{3 / 32768.0f, 4 / 32768.0f, 7 / 32768.0f, 8 / 32768.0f}));
}

TEST(WaveIO, ThirtyTwoBitIntegerFilesAreAcceptedButNotRead) {
  TempFolder folder;
  const std::string path = folder.file("int32.wav");
  int code = 0;
  RunTool(
      "sox -n -r 8000 -c 1 -b 32 -e signed-integer " + ShellQuote(path) + " synth 0.01 sine 100",
      &code);
  ASSERT_EQ(code, 0);
  C_WaveIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 1) << reader.GetLastErrorText();
  std::vector<float> out(80);
  // The file opens, but its samples are not converted. The result is 0 and not -1, the same value
  // as at the end of the data.
  EXPECT_EQ(reader.ReadSampleBlocks(0, 80, out.data(), nullptr, nullptr), 0);
  EXPECT_EQ(reader.GetParameterByID(21), 8);
}

TEST(WaveIO, ExtensibleFormsForWideSamplesAndAFactChunkForFloats) {
  TempFolder folder;
  const std::vector<float> samples = MakeSines(10, 2, 8000.0, 100.0, 0.5);
  WriteWave(folder.file("a.wav"), 24, 2, 8000.0, samples);
  WriteWave(folder.file("b.wav"), 32, 2, 8000.0, samples);
  const std::string a = ReadWholeFile(folder.file("a.wav"));
  const std::string b = ReadWholeFile(folder.file("b.wav"));
  // The format record starts at byte 20, behind the 12-byte RIFF header and the 8-byte chunk head,
  // and its size is at 16. The 40 bytes are 16 of plain format, 2 for the extension size and 22 of
  // extension.
  const auto formatA = LoadRecord<T_WaveFormat>(a.data() + 20);
  const auto formatB = LoadRecord<T_WaveFormat>(b.data() + 20);
  EXPECT_EQ(LoadUint32(a.data() + 16), 40u);
  EXPECT_EQ(formatA.formatTag, WAVE_FORMAT_EXTENSIBLE);
  EXPECT_EQ(formatA.extensionSize, 22);
  // In the extensible form the real format code is the first byte of the sub-format GUID: 1 for
  // PCM, 3 for floating point.
  EXPECT_EQ(formatA.subFormat[0], 1);
  EXPECT_EQ(formatB.formatTag, WAVE_FORMAT_EXTENSIBLE);
  EXPECT_EQ(formatB.subFormat[0], 3);
  // The next chunk begins at 20 + 40 = 60. For floats this is "fact", with its size at 64 and its
  // count at 68; the count is in points, so 10 and not the 20 values. The 24-bit file goes
  // straight on to "data".
  EXPECT_EQ(b.substr(60, 4), "fact");
  EXPECT_EQ(LoadUint32(b.data() + 68), 10u);
  EXPECT_EQ(a.substr(60, 4), "data");
  EXPECT_EQ(LoadUint32(a.data() + 4), a.size() - 8);
}

TEST(WaveIO, ChannelsOfTheBlockBeyondTheFileAreDroppedAndMissingOnesAreZero) {
  TempFolder folder;
  const std::string path = folder.file("ch.wav");
  C_WaveIO writer;
  T_ChunkInfo three = MakeBlockInfo(2, 3, 8000.0);
  // The file has the two channels given here, although the first block's record has three.
  ASSERT_EQ(writer.OutOpen(path.c_str(), 2, 0, 0, 16, 2, &three), 1);
  // Two points of three channels: the third value of each, 0.25 and 1.0, has no place in the file.
  const float wide[6] = {0.5f, -0.5f, 0.25f, 0.125f, 0.0625f, 1.0f};
  ASSERT_EQ(writer.WriteSamples(wide, &three), 2);
  // The channel count of each block comes from its own record, so it may change between blocks of
  // one file.
  T_ChunkInfo mono = MakeBlockInfo(2, 1, 8000.0);
  const float narrow[2] = {-0.25f, 0.75f};
  ASSERT_EQ(writer.WriteSamples(narrow, &mono), 2);
  writer.CloseFile();
  const std::string program =
      "import sys, wave, numpy as np\n"
      "w = wave.open(sys.argv[1])\n"
      "print(list(np.frombuffer(w.readframes(4), np.int16)))\n";
  // Times 32768, the first block gives 16384, -16384 and 4096, 2048. The mono block gives -8192
  // and 24576, each followed by a 0 for the second channel.
  EXPECT_EQ(RunPython(program, ShellQuote(path)),
            "[16384, -16384, 4096, 2048, -8192, 0, 24576, 0]\n");
}

TEST(WaveIO, AppendingContinuesBehindTheData) {
  TempFolder folder;
  const std::string path = folder.file("append.wav");
  WriteWave(path, 16, 1, 8000.0, MakeSines(100, 1, 8000.0, 100.0, 0.5));
  C_WaveIO writer;
  T_ChunkInfo info = MakeBlockInfo(50, 1, 8000.0);
  // Open mode 1 keeps the 100 points already in the file and puts the writing position behind
  // them.
  ASSERT_EQ(writer.OutOpen(path.c_str(), 2, 1, 0, 16, 1, &info), 1) << writer.GetLastErrorText();
  const std::vector<float> more(50, 0.5f);
  ASSERT_EQ(writer.WriteSamples(more.data(), &info), 50);
  writer.CloseFile();
  int code = 0;
  // 150 appears only when closing has written the sizes for old and new data together.
  EXPECT_EQ(RunTool("soxi -s " + ShellQuote(path), &code), "150\n");
}

// The sample count soxi reads from a wave file's header (the last line: warnings come first).
int SoxiSamples(const std::string& path) {
  int code = 0;
  const std::string text = RunTool("soxi -s " + ShellQuote(path), &code);
  // The search starts in front of the final newline. For "warn\n16000\n" (11 characters) it starts
  // at 9, finds the newline at 4, and the number begins at 5. Without an earlier newline the whole
  // text is the number.
  const size_t last = text.find_last_of('\n', text.size() >= 2 ? text.size() - 2 : 0);
  return code == 0 ? std::atoi(text.c_str() + (last == std::string::npos ? 0 : last + 1)) : -1;
}

// While a recording runs its header follows the data about once a second: a file whose writer
// never closed it (a crash, a power failure) is read by soxi up to that second. The float format
// also keeps its "fact" count.
TEST(WaveIO, AnOpenRecordingsHeaderHoldsTheSecondsWrittenSoFar) {
  TempFolder folder;
  for (const int bits : {16, 32}) {
    const std::string path = folder.file("open" + std::to_string(bits) + ".wav");
    C_WaveIO writer;
    // A block of 800 points lasts 0.1 s at 8000 Hz, so the 25 blocks below make 2.5 s or 20000
    // points.
    T_ChunkInfo info = MakeBlockInfo(800, 1, 8000.0);
    ASSERT_EQ(writer.OutOpen(path.c_str(), 2, 0, 0, bits, 1, &info), 1);
    const std::vector<float> block = MakeSines(800, 1, 8000.0, 100.0, 0.5);
    // The writer stays open after this loop, so the file on disk is in the state an interrupted
    // recording would leave.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(writer.WriteSamples(block.data(), &info), 800);
    // 2.5 s written: the header holds the 2 s of its last refresh at least.
    const int shown = SoxiSamples(path);
    EXPECT_GE(shown, 16000) << bits;
    // The header may lag behind the data but must not claim more points than were written.
    EXPECT_LE(shown, 20000) << bits;
    if (bits == 32) {
      const std::string bytes = ReadWholeFile(path);
      // Both sizes have to be refreshed together: the "fact" count must equal the count that soxi
      // reports.
      EXPECT_EQ(LoadUint32(bytes.data() + 68), static_cast<uint32_t>(shown)) << "the fact count";
    }
    writer.CloseFile();
    EXPECT_EQ(SoxiSamples(path), 20000) << bits;
  }
}

// One way to damage a good file, with the exact error text that InOpen must leave.
struct T_Damage {
  const char* name;
  size_t offset;  // where the bytes are replaced; npos: the file is cut to `cut` bytes
  std::string bytes;
  size_t cut;
  const char* error;
};

TEST(WaveIO, DamagedHeadersFailWithTheirTexts) {
  TempFolder folder;
  const std::string good = folder.file("good.wav");
  WriteWave(good, 16, 1, 8000.0, MakeSines(100, 1, 8000.0, 100.0, 0.5));
  const std::string original = ReadWholeFile(good);
  const uint16_t tag2 = 2, channels9 = 9, bits12 = 12, align0 = 0;
  const uint32_t rate0 = 0;
  auto le16 = [](const uint16_t& v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  // The offsets belong to the 44-byte header of a plain PCM file: format tag at 20, channels at
  // 22, rate at 24, block align at 32, bits at 34, id of the data chunk at 36. A cut at 30 ends
  // inside the format chunk. Renaming "data" leaves no data chunk to find, and both cases give the
  // same text.
  const T_Damage damages[] = {
      {"short", std::string::npos, "", 6, "no RIFF id"},
      {"wave id", 8, "WAVX", 0, "no WAVE id"},
      {"cut header", std::string::npos, "", 30, "bad header size"},
      {"no data chunk", 36, "junk", 0, "bad header size"},
      {"format tag", 20, le16(tag2), 0, "bad FormatTag:2"},
      {"channels", 22, le16(channels9), 0, "bad NrChannels:9"},
      {"rate", 24, std::string(reinterpret_cast<const char*>(&rate0), 4), 0, "bad SamplesRate:0"},
      {"block align", 32, le16(align0), 0, "bad BlockAlign:0"},
      {"bits", 34, le16(bits12), 0, "bad BitsPerSample:12"},
  };
  for (const T_Damage& damage : damages) {
    // Each case starts from the undamaged bytes, so exactly one fault is present and the text can
    // be traced to one check.
    std::string bytes = original;
    if (damage.offset == std::string::npos) {
      bytes.resize(damage.cut);
    } else {
      bytes.replace(damage.offset, damage.bytes.size(), damage.bytes);
    }
    const std::string path = folder.file(std::string(damage.name) + ".wav");
    WriteWholeFile(path, bytes);
    C_WaveIO reader;
    EXPECT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 0) << damage.name;
    EXPECT_STREQ(reader.GetLastErrorText(), damage.error) << damage.name;
    // A refused file must not stay open in the reader.
    EXPECT_FALSE(reader.IsInputOpen());
  }
}

TEST(WaveIO, ExtensibleHeadersAreChecked) {
  TempFolder folder;
  const std::string good = folder.file("good.wav");
  WriteWave(good, 24, 2, 8000.0, MakeSines(10, 2, 8000.0, 100.0, 0.5));
  const std::string original = ReadWholeFile(good);
  std::string badSize = original;
  // Byte 36 is 20 + 16, the low byte of the extension size, which is 22 in a good file.
  badSize[36] = 21;
  WriteWholeFile(folder.file("size.wav"), badSize);
  std::string badGuid = original;
  // Byte 44 is 20 + 24, the first byte of the sub-format GUID. The value 2 is neither PCM (1) nor
  // floating point (3).
  badGuid[44] = 2;
  WriteWholeFile(folder.file("guid.wav"), badGuid);
  C_WaveIO reader;
  EXPECT_EQ(reader.InOpen(folder.file("size.wav").c_str(), 0, nullptr, 0), 0);
  EXPECT_STREQ(reader.GetLastErrorText(), "wrong 'cbSize' (21) for 'WAVEFORMATEXTENSIBLE'");
  EXPECT_EQ(reader.InOpen(folder.file("guid.wav").c_str(), 0, nullptr, 0), 0);
  EXPECT_STREQ(reader.GetLastErrorText(), "unsupported GUID, need 'FLOAT' or 'PCM' !");
}

TEST(WaveIO, TruncatedDataIsReadAsFarAsItReaches) {
  TempFolder folder;
  const std::string path = folder.file("cut.wav");
  WriteWave(path, 16, 1, 8000.0, MakeSines(100, 1, 8000.0, 100.0, 0.5));
  std::string bytes = ReadWholeFile(path);
  // The header still promises 200 bytes of data, but only 121 are left.
  bytes.resize(44 + 2 * 60 + 1);  // 60 points and half of one more
  WriteWholeFile(path, bytes);
  C_WaveIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 1);
  // The count follows from the bytes present, not from the header: 121 / 2 gives 60 whole points,
  // and the odd byte is dropped.
  EXPECT_EQ(reader.GetParameterByID(5), 60);
  std::vector<float> out(100);
  EXPECT_EQ(reader.ReadSampleBlocks(0, 100, out.data(), nullptr, nullptr), 60);
  EXPECT_EQ(reader.ReadSampleBlocks(0, 100, out.data(), nullptr, nullptr), 0);
}

// Chunks around the data, as other writers put them: an odd-sized LIST chunk with its pad byte in
// front of "data", and a LIST chunk behind 4 points of it. Python's wave module reads the same.
TEST(WaveIO, ChunksBeforeAndBehindTheDataAreSkipped) {
  TempFolder folder;
  const std::string path = folder.file("chunks.wav");
  std::string header = PcmHeader(1, 2, 8);
  // The last 8 bytes are the head of the "data" chunk; they are taken off here and put back behind
  // the LIST chunk.
  const std::string data = header.substr(header.size() - 8);
  header.resize(header.size() - 8);
  // The chunk size says 5, and the pad byte is not counted in it. A reader that does not skip the
  // pad would look for the next id one byte too early and miss "data". The explicit length 8 keeps
  // the zeros of the size field, which would otherwise end the C string.
  header += std::string("LIST\x05\0\0\0", 8) + "abcde" + std::string(1, '\0');  // + pad byte
  header += data;
  const int16_t values[4] = {1000, -2000, 3000, -4000};
  header.append(reinterpret_cast<const char*>(values), sizeof values);
  // This chunk is 16 bytes long; taken for samples it would add 8 points to the 4 of the file.
  header += std::string("LIST\x08\0\0\0", 8) + "INFOIART";
  // PcmHeader counted only itself and the data, so the RIFF size is written again to include both
  // LIST chunks.
  const uint32_t riffSize = static_cast<uint32_t>(header.size() - 8);
  header.replace(4, 4, reinterpret_cast<const char*>(&riffSize), 4);
  WriteWholeFile(path, header);
  C_WaveIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, nullptr, 0), 1) << reader.GetLastErrorText();
  EXPECT_EQ(reader.GetParameterByID(5), 4);
  const std::vector<float> read = ReadAll(reader, 4);
  EXPECT_EQ(read, (std::vector<float>{1000 / 32768.0f, -2000 / 32768.0f, 3000 / 32768.0f,
                                      -4000 / 32768.0f}));
  EXPECT_EQ(RunPython("import sys, wave\nw = wave.open(sys.argv[1])\nprint(w.getnframes())\n",
                      ShellQuote(path)),
            "4\n");
}

TEST(WaveIO, WriterRefusesWhatItCannotWrite) {
  TempFolder folder;
  C_WaveIO writer;
  T_ChunkInfo info = MakeBlockInfo(10, 1, 8000.0);
  // The refusals in turn: no block record, three channels, 40 bits, an unknown file type and a
  // folder that does not exist. Each returns 0, and the same object must still be able to open a
  // file afterwards.
  EXPECT_EQ(writer.OutOpen(folder.file("a.wav").c_str(), 2, 0, 0, 16, 1, nullptr), 0);
  EXPECT_EQ(writer.OutOpen(folder.file("a.wav").c_str(), 2, 0, 0, 16, 3, &info), 0);
  EXPECT_EQ(writer.OutOpen(folder.file("a.wav").c_str(), 2, 0, 0, 40, 1, &info), 0);
  EXPECT_EQ(writer.OutOpen(folder.file("a.wav").c_str(), 4, 0, 0, 16, 1, &info), 0);
  EXPECT_EQ(writer.OutOpen(folder.file("none/a.wav").c_str(), 2, 0, 0, 16, 1, &info), 0);
  ASSERT_EQ(writer.OutOpen(folder.file("a.wav").c_str(), 2, 0, 0, 16, 1, &info), 1);
  T_ChunkInfo silent = info;
  // Samples are scaled relative to the full-scale value, so a block with 0 there is refused with
  // -1, as is a block without a record.
  silent.FullScaleValue = 0.0;
  const float samples[10] = {};
  EXPECT_EQ(writer.WriteSamples(samples, &silent), -1);
  EXPECT_EQ(writer.WriteSamples(samples, nullptr), -1);
}

// Samples without a value (NaN) become silence in the integer formats, infinities full scale.
TEST(WaveIO, IntegerFormatsWriteANaNAsSilence) {
  TempFolder folder;
  const std::vector<float> samples = {NAN, INFINITY, -INFINITY};
  const struct {
    int bits;
    const char* expected;
  } cases[] = {{8, "[127, 255, 0]"}, {16, "[0, 32767, -32768]"}, {24, "[0, 8388607, -8388607]"}};
  // Converting a NaN or an infinity to an integer is undefined in C++, so the writer has to
  // replace them first. Silence is 127 in 8 bits, the result of 127 * 0 + 127. The 24-bit limits
  // are symmetric because that format scales by 8388607.
  for (const auto& c : cases) {
    const std::string path = folder.file("nan" + std::to_string(c.bits) + ".wav");
    WriteWave(path, c.bits, 1, 8000.0, samples);
    // The samples of the "data" chunk, whatever form the header has.
    const std::string program =
        "import sys\n"
        "d = open(sys.argv[1], 'rb').read(); n = int(sys.argv[2]) // 8; i = d.index(b'data') + 8\n"
        "print([int.from_bytes(d[k:k + n], 'little', signed=n > 1) for k in range(i, i + 3 * n, "
        "n)])\n";
    // The program takes n = bits / 8 bytes per sample and reads them as signed from two bytes up,
    // since 8-bit wave data is unsigned.
    EXPECT_EQ(RunPython(program, ShellQuote(path) + " " + std::to_string(c.bits)),
              std::string(c.expected) + "\n")
        << c.bits;
  }
}

TEST(WaveIO, FullScaleValueScalesIntegerOutput) {
  TempFolder folder;
  const std::string path = folder.file("fs.wav");
  C_WaveIO writer;
  T_ChunkInfo info = MakeBlockInfo(3, 1, 8000.0);
  // The samples are now in units where 32767 is full scale, instead of 1.0.
  info.FullScaleValue = 32767.0;
  ASSERT_EQ(writer.OutOpen(path.c_str(), 2, 0, 0, 16, 1, &info), 1);
  // 1000 / 32767 * 32768 is 1000.03 and is cut to 1000. -40000 lies below the range and is limited
  // to -32768. 32767 scales to 32768, one above the largest 16-bit value, and is limited to 32767.
  const float samples[3] = {1000.0f, -40000.0f, 32767.0f};
  ASSERT_EQ(writer.WriteSamples(samples, &info), 3);
  writer.CloseFile();
  const std::string program =
      "import sys, wave, numpy as np\n"
      "print(list(np.frombuffer(wave.open(sys.argv[1]).readframes(3), np.int16)))\n";
  EXPECT_EQ(RunPython(program, ShellQuote(path)), "[1000, -32768, 32767]\n");
}

}  // namespace
