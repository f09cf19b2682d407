// The facade: every writable kind written and read back by name, the side file written while
// recording and merged into the blocks read, and the facade's own refusals.
#include "analyser/streams/files/any_audio_file_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"
#include "analyser/streams/files/aux_file.h"
#include "analyser/streams/files/streams_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

// The half second is exact in binary, so the start time can be compared as a plain double without
// a tolerance.
constexpr long double kStart = 1700000000.5L;

// The buffer of 100 bytes is larger than the facade's own error text of 84, so this helper does
// not shorten what the tests compare.
std::string ErrorOf(C_AnyAudioFileIO& io) {
  char text[100];
  io.GetLastErrorText(text, sizeof text);
  return text;
}

// Writes 10 blocks of 480 frames at 48000 Hz; block k has GPS update count k / 4 (a new
// position every fourth block) at latitude 50 + k / 4.
std::vector<float> Record(C_AnyAudioFileIO& io, const std::string& path, int hint, int bits,
                          int channels, int options, double interval, int separator,
                          const char* comment = nullptr) {
  // The 4800 frames are interleaved, channels values to each, and WriteSamples counts frames and
  // not values. That is why the source pointer moves by 480 * channels per block while the result
  // expected from each call is 480.
  const std::vector<float> samples = MakeSines(4800, channels, 48000.0, 750.0, 0.5);
  T_ChunkInfo first = MakeBlockInfo(480, channels, 48000.0);
  first.ValidityFlags = 0x1E;
  first.UnixDateAndTime = kStart;
  EXPECT_EQ(io.OutOpen(path.c_str(), hint, 0, options, bits, channels, &first, interval, separator),
            1)
      << ErrorOf(io);
  for (int k = 0; k < 10; ++k) {
    T_ChunkInfo info = first;
    // A block of 480 frames at 48000 Hz lasts 0.01 s, so the block times follow each other without
    // a gap.
    info.UnixDateAndTime = kStart + k * 0.01L;
    info.GpsUpdateCount = k / 4;
    // k / 4 is an integer division done before the addition: k = 7 gives latitude 51.0, not 51.75.
    // Latitude, fix time and update count therefore change together, at blocks 4 and 8.
    info.GpsLatDeg = 50.0 + k / 4;
    info.GpsLonDeg = 8.5;
    info.GpsMASL = 120.0;
    info.GpsVelKmh = 3.5;
    info.GpsFixTime = 1700000000.0 + k / 4;
    EXPECT_EQ(io.WriteSamples(samples.data() + k * 480 * channels, &info, comment), 480);
  }
  EXPECT_EQ(io.GetNrSamplesWritten(), 4800);
  // The tests open the same path with a second object while this writer still exists, so the file
  // has to be closed here and not left to the destructor.
  io.CloseFile(nullptr);
  return samples;
}

// One file kind of the round trip. The name's extension or the hint selects the reader and writer;
// tolerance is the largest error allowed for a sample, relative to a full scale of 1.0.
struct T_Kind {
  const char* name;
  int hint;
  int bits;
  double tolerance;
};

class FacadeRoundTrip : public ::testing::TestWithParam<T_Kind> {};

// Writes two channels, reads them back into separate arrays with a fresh object, and compares each
// with its half of the interleaved source. Nothing is carried over from the writer except the name
// and the hint, and for raw files the format.
TEST_P(FacadeRoundTrip, WrittenFileIsReadBackByItsName) {
  const T_Kind kind = GetParam();
  TempFolder folder;
  const std::string path = folder.file(kind.name);
  C_AnyAudioFileIO writer;
  const std::vector<float> samples = Record(writer, path, kind.hint, kind.bits, 2, 0, 0.0, 9);
  C_AnyAudioFileIO reader;
  if (std::string(kind.name).ends_with(".raw")) {  // a headerless file's format is told first
    reader.SetSampleFormat(kind.bits / 8, kind.bits == 32 ? 2 : 0);
    reader.SetNrChannels(2);
    reader.SetSampleRate(48000.0);
  }
  char info[200];
  ASSERT_EQ(reader.InOpen(path.c_str(), kind.hint, 0, info, sizeof info), 1) << ErrorOf(reader);
  EXPECT_EQ(reader.IsInputOpen(), 1);
  std::vector<float> left, right;
  std::vector<float> a(480), b(480);
  // Ten blocks were written, but up to twenty reads are made, so a reader that returns short
  // blocks can still reach the end. A result of 0 or less ends the loop earlier.
  for (int k = 0; k < 20; ++k) {
    T_ChunkInfo block;
    ChunkInfo_Init(&block);
    const int n = reader.ReadSampleBlocks(0, 480, a.data(), b.data(), &block, nullptr, 0);
    if (n <= 0) break;
    left.insert(left.end(), a.begin(), a.begin() + n);
    right.insert(right.end(), b.begin(), b.begin() + n);
  }
  ASSERT_GE(left.size(), 4800u - (kind.hint == 3 ? 0u : 0u));
  // C_AudioTextIO writes sample * 32767 cut to an integer and reads that integer back unscaled. A
  // sample of 0.5 becomes 16383 and, divided here, 0.499985; cutting costs less than 1/32767,
  // which is inside the 1/16000 allowed.
  const double scale = reader.GetFileType() == 4 ? 32767.0 : 1.0;  // text holds the integers
  double worst = 0.0;
  // The 500 points at either end are left out of the comparison. Point i of the left array belongs
  // to value 2 * i of the source and the right one to 2 * i + 1, so i = 500 is checked against
  // values 1000 and 1001. The size assertion above keeps the index inside both arrays.
  for (size_t i = 500; i < 4300; ++i) {
    worst = std::max(worst, std::fabs(left[i] / scale - samples[2 * i]));
    worst = std::max(worst, std::fabs(right[i] / scale - samples[2 * i + 1]));
  }
  EXPECT_LT(worst, kind.tolerance) << kind.name;
  // Despite its name the counter also counts points read, since InOpen, when the object is
  // reading.
  EXPECT_EQ(reader.GetNrSamplesWritten(), static_cast<int64_t>(left.size()));
}

// The tolerances follow the sample format: 1/16000 is about two steps of 16 bits (2/32767), 1e-6
// about eight steps of 24 bits, and 1e-7 is for 32-bit floats. Vorbis is lossy and is allowed
// 0.05. The name a.dat says nothing about its content, so that row needs the hint 7.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FacadeRoundTrip,
    ::testing::Values(T_Kind{"a.wav", 0, 16, 1.0 / 16000}, T_Kind{"a.wav", 0, 24, 1e-6},
                      T_Kind{"a.wav", 0, 32, 1e-7}, T_Kind{"a.raw", 0, 16, 1.0 / 16000},
                      T_Kind{"b.raw", 0, 32, 1e-7}, T_Kind{"a.txt", 0, 16, 1.0 / 16000},
                      T_Kind{"a.dat", 7, 16, 1.0 / 16000}, T_Kind{"a.ogg", 0, 16, 0.05}));

// A recording opened while the card's nominal rate is set (11025) takes 48 kS/s blocks: the Ogg
// file announces the rate of what it holds, and sox finds the tone where it was.
TEST(AnyAudioFileIO, OggRecordingAnnouncesTheRateOfItsBlocks) {
  TempFolder folder;
  const std::string path = folder.file("rec.ogg");
  C_AnyAudioFileIO writer;
  // This record carries the nominal 11025 Hz and is only used to open the file; the blocks written
  // below carry 48000 Hz.
  T_ChunkInfo first = MakeBlockInfo(4800, 1, 11025.0);
  first.ValidityFlags = 0x1E;
  first.UnixDateAndTime = kStart;
  ASSERT_EQ(writer.OutOpen(path.c_str(), 0, 0, 0, 16, 1, &first, 0.0, 0), 1) << ErrorOf(writer);
  const std::vector<float> tone = MakeSines(96000, 1, 48000.0, 1500.0, 0.5);
  for (int k = 0; k < 20; ++k) {
    T_ChunkInfo info = MakeBlockInfo(4800, 1, 48000.0);
    info.ValidityFlags = 0x1E;
    info.UnixDateAndTime = kStart + k * 0.1L;
    EXPECT_EQ(writer.WriteSamples(tone.data() + k * 4800, &info, nullptr), 4800);
  }
  writer.CloseFile(nullptr);
  const T_SoxTone sox = SoxRateAndTone(path);
  // With 11025 Hz in the header the same samples would play too slowly, and the tone would be
  // found near 1500 * 11025 / 48000 = 344.5 Hz.
  EXPECT_EQ(sox.rate, 48000);
  EXPECT_NEAR(sox.frequency, 1500.0, 1.0);
}

// Covers both directions of the side file. Ten blocks are written but the position changes only at
// blocks 0, 4 and 8, so three lines are expected, at samples 0, 1920 and 3840. On reading, each
// position has to hold until the next line's sample number is reached.
TEST(AnyAudioFileIO, SideFileIsWrittenWhileRecordingAndMergedWhenRead) {
  TempFolder folder;
  const std::string path = folder.file("gps.wav");
  C_AnyAudioFileIO writer;
  writer.SetComment("station A");
  Record(writer, path, 0, 16, 1, AUDIO_OUT_INFO_HEADER | AUDIO_OUT_AUX_FILE, 1.0, 59,
         "note, with commas");
  // Separator code 59 is the semicolon. The comma in the comment comes out as a semicolon too, and
  // the reader below returns the text in that changed form.
  const std::string aux = ReadWholeFile(folder.file("gps.aux"));
  EXPECT_EQ(aux,
            "; Audalyx auxiliary data file for \"gps.wav\"\r\n"
            ";sample_nr;unix_date_sec;latitude_d;longitude_d;h_m_asl;sp_kmhstation A\r\n"
            "0000000000;1700000000.00;+50.000000;+008.500000;+0120.0;+003.5;note; with commas\r\n"
            "0000001920;1700000001.00;+51.000000;+008.500000;+0120.0;+003.5;note; with commas\r\n"
            "0000003840;1700000002.00;+52.000000;+008.500000;+0120.0;+003.5;note; with commas\r\n");

  C_AnyAudioFileIO reader;
  char info[300];
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, 0, info, sizeof info), 1) << ErrorOf(reader);
  EXPECT_NE(std::string(info).find(" auxfile=1"), std::string::npos) << info;
  EXPECT_EQ(ErrorOf(reader), "");
  std::vector<float> a(480);
  for (int k = 0; k < 10; ++k) {
    T_ChunkInfo block;
    ChunkInfo_Init(&block);
    char text[100];
    ASSERT_EQ(reader.ReadSampleBlocks(0, 480, a.data(), nullptr, &block, text, sizeof text), 480);
    EXPECT_DOUBLE_EQ(block.GpsLatDeg, 50.0 + k / 4) << k;
    EXPECT_DOUBLE_EQ(block.GpsFixTime, 1700000000.0 + k / 4) << k;
    EXPECT_DOUBLE_EQ(block.GpsVelKmh, 3.5);
    EXPECT_STREQ(text, "note; with commas");
    // The subtraction is made in long double and only the small difference is cast. Casting the
    // times first would lose the result, as a double near 1.7e9 has steps of about 2.4e-7, far
    // coarser than the 1e-9 asked for.
    EXPECT_NEAR(static_cast<double>(block.UnixDateAndTime - (kStart + k * 0.01L)), 0.0, 1e-9) << k;
    EXPECT_EQ(block.PrecSamplingRate, 48000.0);
  }
}

TEST(AnyAudioFileIO, MissingSideFileIsReportedButTheRecordingOpens) {
  TempFolder folder;
  const std::string path = folder.file("gps.wav");
  C_AnyAudioFileIO writer;
  Record(writer, path, 0, 16, 1, AUDIO_OUT_INFO_HEADER | AUDIO_OUT_AUX_FILE, 1.0, 44);
  std::remove(folder.file("gps.aux").c_str());
  C_AnyAudioFileIO reader;
  // A missing side file leaves an error text although InOpen returns 1, so success has to be
  // judged by the result and not by an empty text.
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, 0, nullptr, 0), 1);
  EXPECT_EQ(ErrorOf(reader), "missing aux file: " + folder.file("gps.aux"));
  std::vector<float> a(480);
  T_ChunkInfo block;
  ChunkInfo_Init(&block);
  ASSERT_EQ(reader.ReadSampleBlocks(0, 480, a.data(), nullptr, &block, nullptr, 0), 480);
  EXPECT_DOUBLE_EQ(block.GpsLatDeg, 50.0);  // the position of the file's header
}

// Replaces the recorded side file with hand-written lines and checks which of them apply to each
// block. Blocks start at samples 0, 480, 960 and so on, so the lines at 1440 and 2400 take effect
// at the fourth and the sixth block.
TEST(AnyAudioFileIO, SideFileLinesAndRatesFromThem) {
  TempFolder folder;
  const std::string path = folder.file("rates.wav");
  C_AnyAudioFileIO writer;
  Record(writer, path, 0, 16, 1, AUDIO_OUT_INFO_HEADER | AUDIO_OUT_AUX_FILE, 1.0, 9);
  WriteWholeFile(folder.file("rates.aux"),
                 "; header\r\n;columns\r\n"
                 "0\t1.0\t10\t20\t30\t40\tsr=52800\r\n"
                 "960\t2.0\t11\t21\t31\r\n"  // four separators: skipped
                 "1440\t3.0\t12\t22\t32\t42\tsr=53760\trf=7000000\r\n"
                 "2400\t4.0\t13\t23\t33\t43\tsome text\r\n");
  C_AnyAudioFileIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, 0, nullptr, 0), 1);
  struct T_Expect {
    double latitude;
    double rate;
    double radioFrequency;
    const char* text;
  } const expected[] = {
      {10, 52800, 0, ""},
      {10, 52800, 0, ""},
      {10, 52800, 0, ""},
      {12, 48000, 7000000, ""},
      {12, 48000, 7000000, ""},  // 12 % off: the file's rate
      {13, 48000, 7000000, "some text"},
      {13, 48000, 7000000, "some text"},
  };
  std::vector<float> a(480);
  for (const T_Expect& e : expected) {
    T_ChunkInfo block;
    ChunkInfo_Init(&block);
    char text[100];
    ASSERT_EQ(reader.ReadSampleBlocks(0, 480, a.data(), nullptr, &block, text, sizeof text), 480);
    EXPECT_DOUBLE_EQ(block.GpsLatDeg, e.latitude);
    EXPECT_DOUBLE_EQ(block.PrecSamplingRate, e.rate);
    EXPECT_DOUBLE_EQ(block.RadioFrequency, e.radioFrequency);
    EXPECT_STREQ(text, e.text);
  }
}

// One object is used throughout, so the test also shows that each refusal replaces the text of the
// one before and leaves the object usable for the next open.
TEST(AnyAudioFileIO, RefusalsWithTheirTexts) {
  TempFolder folder;
  C_AnyAudioFileIO io;
  T_ChunkInfo info = MakeBlockInfo(10, 1, 8000.0);
  EXPECT_EQ(io.OutOpen(folder.file("a.wav").c_str(), 0, 0, 0, 16, 9, &info, 0.0, 9), 0);
  EXPECT_EQ(ErrorOf(io), "output-options not supported");
  EXPECT_EQ(io.OutOpen(folder.file("a.wav").c_str(), 0, 0, 0, 12, 1, &info, 0.0, 9), 0);
  EXPECT_EQ(ErrorOf(io), "output-options not supported");
  EXPECT_EQ(io.OutOpen(folder.file("a.wav").c_str(), 0, 0, 0, 16, 1, nullptr, 0.0, 9), 0);
  EXPECT_EQ(ErrorOf(io), "missing chunk info");
  // The list file really exists, so its refusal comes from its type. The next two names are never
  // created, and their texts still tell of the type and not of a missing file.
  WriteWholeFile(folder.file("list.m3u"), "a.wav\n");
  EXPECT_EQ(io.InOpen(folder.file("list.m3u").c_str(), 0, 0, nullptr, 0), 0);
  EXPECT_EQ(ErrorOf(io), "unsupported audio file format");
  EXPECT_EQ(io.InOpen(folder.file("song.mp3").c_str(), 0, 0, nullptr, 0), 0);
  EXPECT_EQ(ErrorOf(io), "Winamp-plugin host failed to open MP3");
  EXPECT_EQ(io.InOpen(folder.file("noextension").c_str(), 0, 0, nullptr, 0), 0);
  EXPECT_EQ(ErrorOf(io), "unknown file format");
  EXPECT_EQ(io.InOpen("http://127.0.0.1:1/stream", 0, 0, nullptr, 0), 0);  // no stream client here
  EXPECT_EQ(ErrorOf(io), "unsupported audio file format");
  // The type found from the address remains set after the failed open.
  EXPECT_EQ(io.IsStream(), 1);
  EXPECT_EQ(io.InOpen(folder.file("missing.wav").c_str(), 0, 0, nullptr, 0), 0);
  EXPECT_EQ(ErrorOf(io), "_open failed");
  float samples[4];
  EXPECT_EQ(io.ReadSampleBlocks(0, 4, samples, nullptr, nullptr, nullptr, 0), -1);
}

TEST(AnyAudioFileIO, ParametersFollowTheFileType) {
  TempFolder folder;
  const std::string path = folder.file("p.wav");
  C_AnyAudioFileIO writer;
  Record(writer, path, 0, 32, 2, AUDIO_OUT_INFO_HEADER, 0.0, 9);
  C_AnyAudioFileIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str(), 0, 0, nullptr, 0), 1);
  // Parameter 1 of the facade is the file type, here 2 for a wave file; parameter 5 is the number
  // of sample points and 6 the bytes per point, 2 channels of 4 bytes.
  EXPECT_EQ(reader.GetParameterByID(1), 2);
  EXPECT_EQ(reader.GetParameterByID(5), 4800);
  EXPECT_EQ(reader.GetParameterByID(6), 8);
  EXPECT_EQ(reader.GetParameterByID(21), 2);
  EXPECT_EQ(reader.GetParameterByID(22), -1);
  EXPECT_EQ(reader.GetParameterDoubleByID(25), -1e20);
  EXPECT_EQ(reader.IsSampleFormatFixed(), 0);
  EXPECT_EQ(reader.IsStream(), 0);
  EXPECT_DOUBLE_EQ(reader.GetRecordingStartTime(), static_cast<double>(kStart));
  // Parameter 4 is the read position in sample points. From 4000 only 800 of the 4800 are left, so
  // the request for 1000 below returns 800.
  EXPECT_EQ(reader.SetParameterByID(4, 4000), 1);
  std::vector<float> a(1000);
  EXPECT_EQ(reader.ReadSampleBlocks(0, 1000, a.data(), nullptr, nullptr, nullptr, 0), 800);
  reader.SetParameterByID(1, 3);  // switching the type closes the file
  EXPECT_EQ(reader.IsInputOpen(), 0);
  EXPECT_EQ(reader.IsSampleFormatFixed(), 1);
}

// Only a dot inside the last path component, and not at its start, begins an extension to be
// replaced. In other cases ".aux" is appended, as it is for a recording already named .aux, whose
// side file would otherwise overwrite it.
TEST(AuxFile, NamesNeverReplaceTheRecording) {
  char name[64];
  struct T_Case {
    const char* path;
    const char* aux;
  } const cases[] = {
      {"rec.wav", "rec.aux"},
      {"dir.v1/rec", "dir.v1/rec.aux"},
      {"rec", "rec.aux"},
      {"rec.aux", "rec.aux.aux"},
      {"c:\\data.x\\rec", "c:\\data.x\\rec.aux"},
      {".hidden", ".hidden.aux"},
  };
  for (const T_Case& c : cases) {
    ASSERT_EQ(AuxFileNameOf(c.path, name, sizeof name), 1);
    EXPECT_STREQ(name, c.aux) << c.path;
  }
  // "rec.aux" needs 8 bytes with its NUL, so a buffer of 7 is refused.
  EXPECT_EQ(AuxFileNameOf("rec.wav", name, 7), 0);
  EXPECT_EQ(AuxFile_SeparatorOf(59), ';');
  EXPECT_EQ(AuxFile_SeparatorOf(7), ' ');
}

}  // namespace
