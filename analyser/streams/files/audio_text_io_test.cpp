// Audio text files: the written heading and values, reading headings and odd lines.
#include "analyser/streams/files/audio_text_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"
#include "analyser/streams/files/streams_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

TEST(AudioTextIO, WrittenFileHasItsHeadingAndScaledValues) {
  TempFolder folder;
  const std::string path = folder.file("out.txt");
  C_AudioTextIO writer;
  // The fraction of the rate is dropped in the heading, so 8000.4 is written as 8000 and the
  // reader below reports 8000.0.
  ASSERT_EQ(writer.OutOpen(path.c_str(), 1, 16, 2, 8000.4f), 1);
  T_ChunkInfo info = MakeBlockInfo(2, 2, 8000.0);
  const float samples[4] = {1.0f, 1.5f, -0.99999f, 0.0f};
  EXPECT_EQ(writer.WriteSamples(samples, &info), 2);
  // A one-channel block in a two-channel file still fills both columns: the absent second value is
  // written as 0.
  T_ChunkInfo mono = MakeBlockInfo(1, 1, 8000.0);
  const float one = -1.0f;
  EXPECT_EQ(writer.WriteSamples(&one, &mono), 1);
  writer.CloseFile();
  EXPECT_EQ(ReadWholeFile(path),
            "BITSPERSAMPLE:\t16\r\nCHANNELS:\t2\r\nSAMPLERATE:\t8000\r\nNORMALIZED:\tFALSE\r\n"
            "32767\t49150\r\n-32766\t0\r\n-32767\t0\r\n");
  // numpy reads the same numbers
  EXPECT_EQ(RunPython("import sys, numpy as np\nprint(np.loadtxt(sys.argv[1], "
                      "skiprows=4).astype(int).tolist())\n",
                      ShellQuote(path)),
            "[[32767, 49150], [-32766, 0], [-32767, 0]]\n");

  C_AudioTextIO reader;
  ASSERT_EQ(reader.InOpen(path.c_str()), 1);
  EXPECT_EQ(reader.GetNrChannels(), 2);
  EXPECT_EQ(reader.GetSampleRate(), 8000.0);
  // The written heading has no "SAMPLES:" line, so the total stays at its unknown mark, -1.
  EXPECT_EQ(reader.GetParameterByID(5), -1);
  std::vector<float> a(5), b(5);
  // Asking for more points than the file has is no error; the call returns the three it found.
  EXPECT_EQ(reader.ReadSampleBlocks(0, 5, a.data(), b.data()), 3);
  EXPECT_EQ(a[0], 32767.0f);
  EXPECT_EQ(b[0], 49150.0f);
  EXPECT_EQ(a[2], -32767.0f);
}

TEST(AudioTextIO, BareNumbersAndOddLines) {
  TempFolder folder;
  const std::string path = folder.file("in.txt");
  WriteWholeFile(path,
                 "  SAMPLES:\t 4\n"
                 "some remark\n"
                 "12\n"
                 " 13\n"          // a leading blank: skipped
                 "123456789 5\n"  // nine digits: cut after eight, the rest is the next value
                 "7,8\n"          // a comma ends the line for the reader
                 "-5\t6\n");
  C_AudioTextIO reader;
  // The file names no rate, so the one set before opening must survive InOpen.
  reader.SetSampleRate(500.0);
  ASSERT_EQ(reader.InOpen(path.c_str()), 1);
  EXPECT_EQ(reader.GetParameterByID(5), 4);
  EXPECT_EQ(reader.GetNrChannels(), 1);
  EXPECT_EQ(reader.GetBitsPerSample(), 16);
  EXPECT_EQ(reader.GetSampleRate(), 500.0);
  std::vector<float> a(10), b(10);
  // Five lines follow the remark, but the one with a leading blank gives no point, which leaves
  // four.
  ASSERT_EQ(reader.ReadSampleBlocks(0, 10, a.data(), b.data()), 4);
  EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 4),
            (std::vector<float>{12, 12345678, 7, -5}));
  // A line without a second value gives 0. In the nine-digit line the ninth digit becomes the
  // second value, so the 5 after the blank is never delivered.
  EXPECT_EQ(std::vector<float>(b.begin(), b.begin() + 4), (std::vector<float>{0, 9, 0, 6}));
}

TEST(AudioTextIO, FailuresAndLimits) {
  TempFolder folder;
  C_AudioTextIO io;
  EXPECT_EQ(io.InOpen(folder.file("missing.txt").c_str()), 0);
  EXPECT_STREQ(io.GetLastErrorText(), "_open failed");
  float values[2];
  EXPECT_EQ(io.ReadSampleBlocks(0, 2, values, nullptr), -1);
  // Each of these three calls breaks one limit: three channels, 4 bits, then a rate of 2000000.
  EXPECT_EQ(io.OutOpen(folder.file("a.txt").c_str(), 1, 16, 3, 8000.0f), 0);
  EXPECT_EQ(io.OutOpen(folder.file("a.txt").c_str(), 1, 4, 1, 8000.0f), 0);
  EXPECT_EQ(io.OutOpen(folder.file("a.txt").c_str(), 1, 16, 1, 2e6f), 0);
  // Mode 0 writes no heading, so the file below holds the values alone.
  ASSERT_EQ(io.OutOpen(folder.file("a.txt").c_str(), 0, 16, 1, 8000.0f), 1);
  T_ChunkInfo info = MakeBlockInfo(2, 1, 8000.0);
  const float samples[2] = {0.5f, -0.5f};
  EXPECT_EQ(io.WriteSamples(samples, &info), 2);
  EXPECT_EQ(io.CloseFile(), 1);
  EXPECT_EQ(ReadWholeFile(folder.file("a.txt")), "16383\r\n-16383\r\n");
  // Samples without a value of their own (a float file's NaN, infinities) or beyond what the
  // number holds.
  ASSERT_EQ(io.OutOpen(folder.file("b.txt").c_str(), 0, 16, 1, 8000.0f), 1);
  // NaN of either sign becomes 0. Infinities and 1e6, which scales to about 3.3e10, are held at
  // 2147483647 with their sign.
  const float odd[5] = {NAN, -NAN, INFINITY, -INFINITY, 1e6f};
  T_ChunkInfo five = MakeBlockInfo(5, 1, 8000.0);
  EXPECT_EQ(io.WriteSamples(odd, &five), 5);
  EXPECT_EQ(io.CloseFile(), 1);
  EXPECT_EQ(ReadWholeFile(folder.file("b.txt")),
            "0\r\n0\r\n2147483647\r\n-2147483647\r\n2147483647\r\n");
  // On Linux this device opens normally but refuses written data, which imitates a full disk.
  ASSERT_EQ(io.OutOpen("/dev/full", 0, 16, 1, 8000.0f), 1);
  std::vector<float> many(30000, 0.5f);
  T_ChunkInfo big = MakeBlockInfo(30000, 1, 8000.0);
  EXPECT_EQ(io.WriteSamples(many.data(), &big),
            -1);  // the full disk shows when the buffer is written
  // A failed write also closes the output, so no CloseFile is needed here.
  EXPECT_FALSE(io.IsOutputOpen());
}

}  // namespace
