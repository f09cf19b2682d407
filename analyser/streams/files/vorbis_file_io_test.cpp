// C_VorbisFileIO: Ogg/Vorbis files checked by ogginfo and oggdec, files of oggenc read back, the
// time-stamp stream, the non-compressed and VT_BLOCK streams, byte sources and damaged input.
#include "analyser/streams/files/vorbis_file_io.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/testing/test_tools.h"
#include "analyser/streams/net/byte_order.h"
#include "analyser/streams/files/stream_formats.h"
#include "analyser/streams/files/streams_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

// Writes streams with one C_VorbisFileIO and reads them back with another, comparing samples,
// times, log lines and error texts. WriteStream feeds sines in blocks that TimedBlock stamps from
// kStart on, and ReadStream collects the frames and block infos until nothing more comes.
// Independent checks come from ogginfo, oggdec, oggenc, sox and libogg, so writer and reader
// cannot agree on the same mistake unnoticed. Other tests feed bytes from memory in small pieces,
// or cut, alter and interleave them first. The quarter second in kStart is exact in binary and
// keeps the fraction of a second from being zero.
constexpr long double kStart = 1700000000.25L;

// Lines are searched for a part of their text, because log lines begin with a clock time that
// differs from run to run.
struct T_Log {
  std::vector<std::string> lines;
  bool Has(const std::string& part) const {
    for (const std::string& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  // Counts lines, not occurrences: each line adds 0 or 1, however often the part stands in it.
  int Count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
  }
};

// The text is copied into a std::string, since the caller may pass a buffer that is gone after the
// call.
int CollectLine(void* userData, int /*kind*/, const char* text, int /*value*/) {
  static_cast<T_Log*>(userData)->lines.emplace_back(text);
  return 0;
}

// A block of `frames` frames at `rate` whose first frame is at kStart + first / rate.
T_ChunkInfo TimedBlock(int frames, int channels, double rate, int64_t first) {
  T_ChunkInfo info = MakeBlockInfo(frames, channels, rate);
  // MakeBlockInfo alone gives an untimed block, which an Ogg output with time stamps refuses;
  // these flags together with the time below make it a timed one.
  info.ValidityFlags = 0x1E;
  // Calculated in long double: near 1.7e9 seconds a double has steps of about 0.24 microseconds,
  // too coarse for the checks to within nanoseconds.
  info.UnixDateAndTime = kStart + static_cast<long double>(first) / rate;
  info.GpsLatDeg = 52.5;
  info.GpsLonDeg = 13.25;
  info.GpsMASL = 40.0;
  return info;
}

// Writes `seconds` of sines in blocks of `block` frames; gives the samples written.
std::vector<float> WriteStream(C_VorbisFileIO& writer, const std::string& path, int type,
                               int channels, int rate, double seconds, int block, int options,
                               double measuredRate = 0.0) {
  const int frames = static_cast<int>(seconds * rate);
  const std::vector<float> samples = MakeSines(frames, channels, rate, 441.0, 0.5);
  // The type has to be set before OutOpen, which picks the format by it.
  EXPECT_EQ(writer.SetParameterByID(1, type), 1);
  EXPECT_EQ(writer.OutOpen(path.c_str(), options, channels, rate, 0.5f, 0.0), 1)
      << writer.GetLastErrorText();
  // The open gets the nominal rate, while the block times may follow a slightly different measured
  // one. With 48000.5 the block at frame 48000 starts 0.99998958 s after the first instead of 1 s.
  const double blockRate = measuredRate > 0.0 ? measuredRate : rate;
  for (int first = 0; first < frames; first += block) {
    // The last block may be shorter than the others, and the writer must take all of its frames.
    const int n = std::min(block, frames - first);
    T_ChunkInfo info = TimedBlock(n, channels, blockRate, first);
    EXPECT_EQ(writer.WriteSamples(samples.data() + static_cast<size_t>(first) * channels, &info),
              n);
  }
  // Closing completes the file, so this has to happen before a caller reads it back.
  EXPECT_EQ(writer.CloseFile(nullptr), 1);
  return samples;
}

// Reads a whole stream in blocks; gives the first channel (and the second when wanted).
std::vector<float> ReadStream(C_VorbisFileIO& reader, int block, std::vector<float>* second,
                              std::vector<T_ChunkInfo>* infos) {
  std::vector<float> first;
  std::vector<float> a(block), b(block);
  for (;;) {
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    // With no second vector the reader gets a null pointer and delivers the first channel alone.
    const int n =
        reader.ReadSampleBlocks(block, a.data(), second != nullptr ? b.data() : nullptr, &info);
    // Any result of 0 or less ends the loop. That suits files; a byte source may give 0 while more
    // data is still to come, so tests with small packets use loops of their own.
    if (n <= 0) break;
    first.insert(first.end(), a.begin(), a.begin() + n);
    if (second != nullptr) second->insert(second->end(), b.begin(), b.begin() + n);
    if (infos != nullptr) infos->push_back(info);
  }
  return first;
}

// The packets of one serial number in an Ogg file, read with libogg itself.
std::vector<std::string> PacketsOfSerial(const std::string& bytes, int serial) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // The whole file goes into libogg in one piece, so the loop below needs no refill and stops at
  // the first result that is not a complete page.
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  std::vector<std::string> packets;
  ogg_page page;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    // Pages of other logical streams are passed over; a libogg stream state takes pages of its own
    // serial number.
    if (ogg_page_serialno(&page) != serial) continue;
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (ogg_stream_packetout(&stream, &packet) == 1) {
      // Copied at once, because the packet's memory belongs to libogg and is reused. A packet
      // without bytes becomes an empty string, which is how the end of the time-stamp stream shows
      // up.
      packets.emplace_back(reinterpret_cast<const char*>(packet.packet), packet.bytes);
    }
  }
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return packets;
}

// Compares the range from `from` up to but not including `to`; it must not be empty and must lie
// within both vectors.
double Rms(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(VorbisFileIO, WrittenOggIsAcceptedByOgginfoAndDecodedByOggdec) {
  TempFolder folder;
  const std::string path = folder.file("out.ogg");
  C_VorbisFileIO writer;
  const std::vector<float> samples =
      WriteStream(writer, path, 3, 2, 48000, 2.0, 4800, VORBIS_OPT_TIMESTAMPS);
  int code = 0;
  const std::string info = RunTool("ogginfo " + ShellQuote(path), &code);
  EXPECT_EQ(code, 0) << info;
  // The Vorbis stream is the second one in the file because the time-stamp stream begins before
  // it.
  EXPECT_NE(info.find("Vorbis headers parsed for stream 2"), std::string::npos) << info;
  EXPECT_NE(info.find("Channels: 2"), std::string::npos) << info;
  EXPECT_NE(info.find("Rate: 48000"), std::string::npos) << info;
  EXPECT_NE(info.find("ENCODER=VorbisFileIO"), std::string::npos) << info;
  EXPECT_EQ(info.find("ERROR"), std::string::npos) << info;

  const std::string wav = folder.file("oggdec.wav");
  RunTool("oggdec -Q -o " + ShellQuote(wav) + " " + ShellQuote(path), &code);
  ASSERT_EQ(code, 0);
  // Channel c carries a sine of 441 * (c + 1) Hz with amplitude 0.5, which the script calculates
  // again and compares by RMS error. It leaves out the first 1000 frames and those from 90000 on,
  // so the edges of the signal do not count.
  const std::string program =
      "import sys, wave, numpy as np\n"
      "w = wave.open(sys.argv[1])\n"
      "a = np.frombuffer(w.readframes(w.getnframes()), np.int16).reshape(-1, 2) / 32768.0\n"
      "t = np.arange(len(a))\n"
      "err = [np.sqrt(np.mean((a[1000:90000, c] - 0.5 * np.sin(2 * np.pi * 441.0 * (c + 1) * "
      "t[1000:90000] / 48000.0)) ** 2)) for c in range(2)]\n"
      "print(w.getframerate(), w.getnchannels(), len(a) >= 96000, max(err) < 0.01)\n";
  // The third value checks that at least the 96000 frames written (2 s at 48000 Hz) came out of
  // the decoder.
  EXPECT_EQ(RunPython(program, ShellQuote(wav)), "48000 2 True True\n");
}

TEST(VorbisFileIO, TimeStampStreamRoundTrips) {
  TempFolder folder;
  const std::string path = folder.file("stamps.ogg");
  C_VorbisFileIO writer;
  const std::vector<float> samples =
      WriteStream(writer, path, 3, 1, 48000, 3.0, 4800, VORBIS_OPT_TIMESTAMPS, 48000.5);

  // The stamps as they stand in the file: position 0 first, then every 48000 frames or more.
  std::vector<std::string> packets = PacketsOfSerial(ReadWholeFile(path), 1);
  // Three seconds in blocks of 4800 give a header, stamps at frames 0, 48000 and 96000 and the
  // empty end packet.
  ASSERT_GE(packets.size(), 4u);
  ASSERT_EQ(packets[0].size(), 16u);
  const auto header = LoadRecord<T_VtOggHeader>(packets[0].data());
  EXPECT_EQ(header.magic, VT_OGG_HDR_MAGIC);
  EXPECT_EQ(header.channels, 1);
  EXPECT_EQ(header.sampleRate, 48000);
  EXPECT_TRUE(packets.back().empty());  // the stream's end
  // Removed so that the loop below meets nothing but 64-byte stamp records.
  packets.pop_back();
  uint64_t previous = 0;
  for (size_t i = 1; i < packets.size(); ++i) {
    ASSERT_EQ(packets[i].size(), 64u);
    const auto stamp = LoadRecord<T_VtOggBlock>(packets[i].data());
    EXPECT_EQ(stamp.magic, VT_OGG_BLK_MAGIC);
    if (i == 1) {
      EXPECT_EQ(stamp.samplePosition, 0u);
    }
    if (i > 1) {
      // At least, not exactly, 48000: a stamp belongs to the start of a block, so the distance can
      // grow when blocks do not divide it evenly.
      EXPECT_GE(stamp.samplePosition, previous + 48000);
    }
    // The time follows the measured rate: position 48000 lies 48000 / 48000.5 = 0.99998958 s after
    // kStart.
    const long double t = kStart + static_cast<long double>(stamp.samplePosition) / 48000.5L;
    EXPECT_EQ(stamp.seconds, static_cast<int32_t>(t));
    // One nanosecond of tolerance allows for rounding the fraction to a whole number.
    EXPECT_NEAR(stamp.nanoseconds, static_cast<double>((t - std::trunc(t)) * 1e9L), 1.0);
    EXPECT_DOUBLE_EQ(stamp.rateFactor, 48000.5 / 48000.0);
    EXPECT_EQ(stamp.latitude, 52.5);
    previous = stamp.samplePosition;
  }

  C_VorbisFileIO reader;
  T_Log log;
  // Set before InOpen, so that the lines logged while the headers are read are caught too.
  reader.SetInfoCallback(CollectLine, &log);
  reader.SetParameterByID(1, 3);
  ASSERT_EQ(reader.InOpen(path.c_str(), VORBIS_OPT_TIMESTAMPS), 1) << reader.GetLastErrorText();
  // The reader's rate is the nominal one from the header; the measured rate shows up in each
  // block's PrecSamplingRate instead.
  EXPECT_EQ(reader.GetSampleRate(), 48000.0);
  EXPECT_EQ(reader.GetNrChannels(), 1);
  std::vector<T_ChunkInfo> infos;
  const std::vector<float> decoded = ReadStream(reader, 4800, nullptr, &infos);
  EXPECT_TRUE(log.Has("Received VT_OGG_HDR, serial 1, 1 chans, 48000 S/s")) << log.lines[0];
  EXPECT_TRUE(log.Has("Found vorbis stream, serial 0"));
  EXPECT_TRUE(log.Has("Received 1st VT_OGG_BLK, serial 1"));
  EXPECT_FALSE(log.Has("not plausible"));
  EXPECT_EQ(reader.GetParameterByID(20), 3);  // at frames 0, 48000 and 96000
  // Up to one block may be missing at the end.
  ASSERT_GE(decoded.size(), samples.size() - 4800);
  ASSERT_GE(infos.size(), 20u);
  // Twenty blocks of 4800 frames cover the first 96000 frames, so each of them starts before the
  // last stamp.
  for (size_t k = 0; k < 20; ++k) {
    const T_ChunkInfo& info = infos[k];
    EXPECT_EQ(info.SampleIndex, static_cast<int64_t>(k * 4800));
    EXPECT_EQ(info.ValidityFlags & 0x0E, 0x0Eu);
    // The difference is taken in long double and narrowed afterwards; narrowing the two times
    // first would lose the digits being checked.
    EXPECT_NEAR(static_cast<double>(info.UnixDateAndTime - (kStart + k * 4800 / 48000.5L)), 0.0,
                2e-6)
        << k;
    EXPECT_NEAR(info.PrecSamplingRate, 48000.5, 1e-6);
    EXPECT_EQ(info.GpsLatDeg, 52.5);
    EXPECT_EQ(info.GpsLonDeg, 13.25);
    EXPECT_EQ(info.GpsMASL, 40.0);
  }
  // The decoded frames stand where the encoded ones stood: no lag, and within the codec's error.
  int bestLag = 0;
  double best = 1e9;
  // A 441 Hz sine repeats after 48000 / 441 = 108.8 frames, so within 64 frames either way just
  // one shift can match. Starting at frame 2000 keeps i + lag inside the decoded data.
  for (int lag = -64; lag <= 64; ++lag) {
    double sum = 0.0;
    for (size_t i = 2000; i < 40000; ++i) sum += std::fabs(decoded[i + lag] - samples[i]);
    if (sum < best) best = sum, bestLag = lag;
  }
  EXPECT_EQ(bestLag, 0);
  // The last 5000 frames are left out because the decoded signal may be up to 4800 frames shorter
  // than the original.
  EXPECT_LT(Rms(decoded, samples, 2000, samples.size() - 5000), 0.01);
}

TEST(VorbisFileIO, OggencFilesAreReadWithinTheCodecsError) {
  TempFolder folder;
  const std::string wav = folder.file("sox.wav");
  const std::string ogg = folder.file("oggenc.ogg");
  int code = 0;
  // The two channels get different tones, 500 and 700 Hz, so swapped channels would fail the
  // comparison.
  RunTool("sox -n -r 44100 -c 2 -b 16 " + ShellQuote(wav) + " synth 1 sine 500 sine 700 gain -6",
          &code);
  ASSERT_EQ(code, 0);
  RunTool("oggenc -Q -q 6 -o " + ShellQuote(ogg) + " " + ShellQuote(wav), &code);
  ASSERT_EQ(code, 0);
  const std::string raw = folder.file("sox.f32");
  // The reference is the same wave file turned into raw floats, so the difference measured below
  // is that of the codec and the reader.
  RunTool("sox " + ShellQuote(wav) + " -t f32 " + ShellQuote(raw), &code);
  const std::vector<float> reference = ReadFloatFile(raw);

  C_VorbisFileIO reader;
  ASSERT_EQ(reader.InOpen(ogg.c_str(), 0), 1) << reader.GetLastErrorText();
  EXPECT_EQ(reader.GetStreamType(), 3);
  EXPECT_EQ(reader.GetSampleRate(), 44100.0);
  EXPECT_EQ(reader.GetNrChannels(), 2);
  std::vector<float> right;
  std::vector<T_ChunkInfo> infos;
  const std::vector<float> left = ReadStream(reader, 1024, &right, &infos);
  ASSERT_GE(left.size(), 44100u);
  std::vector<float> refLeft, refRight;
  // The raw file is interleaved: even places belong to the left channel, odd ones to the right.
  for (size_t i = 0; i + 1 < reference.size(); i += 2) {
    refLeft.push_back(reference[i]);
    refRight.push_back(reference[i + 1]);
  }
  EXPECT_LT(Rms(left, refLeft, 1000, 43000), 0.005);
  EXPECT_LT(Rms(right, refRight, 1000, 43000), 0.005);
  // Without time stamps a block's time counts from the start by its index.
  EXPECT_EQ(infos[0].ValidityFlags & 0x08u, 0u);
  // Block 3 starts at frame 3072, that is 3072 / 44100 = 0.06966 s after the first.
  EXPECT_NEAR(static_cast<double>(infos[3].UnixDateAndTime - infos[0].UnixDateAndTime),
              3 * 1024 / 44100.0, 1e-9);
}

TEST(VorbisFileIO, StereoStreamReadWithOneArrayGivesTheFirstChannel) {
  TempFolder folder;
  const std::string path = folder.file("stereo.dat");
  C_VorbisFileIO writer;
  // Float32 stores the samples unchanged, which allows the exact comparison at the end.
  writer.SetParameterByID(21, VT_FORMAT_FLOAT32);
  const std::vector<float> samples = WriteStream(writer, path, 7, 2, 8000, 0.5, 400, 0);
  C_VorbisFileIO reader;
  reader.SetParameterByID(1, 7);
  ASSERT_EQ(reader.InOpen(path.c_str(), 0), 1) << reader.GetLastErrorText();
  // Blocks of 256 do not line up with the 400 frames of a written record, so reads also cross
  // record borders.
  const std::vector<float> first = ReadStream(reader, 256, nullptr, nullptr);
  ASSERT_EQ(first.size(), 4000u);
  // The written samples are interleaved, so frame i of the first channel stands at 2 * i.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], samples[2 * i]) << i;
}

TEST(VorbisFileIO, NonCompressedStreamRoundTripsSamplesAndTimes) {
  TempFolder folder;
  struct T_Case {
    int format;
    double step;  // quantisation of the format
  } const cases[] = {{VT_FORMAT_INT16, 2.0 / 32767},
                     {VT_FORMAT_INT8, 2.0 / 127},
                     {VT_FORMAT_INT32, 1e-9},
                     {VT_FORMAT_FLOAT32, 0.0},
                     {VT_FORMAT_FLOAT64, 0.0}};
  // (integers are written with full scale 2^n - 1 and read with 2^n: a step at most)
  for (const T_Case& c : cases) {
    const std::string path = folder.file("nc" + std::to_string(c.format) + ".dat");
    C_VorbisFileIO writer;
    writer.SetParameterByID(21, c.format);
    const std::vector<float> samples = WriteStream(writer, path, 7, 2, 8000, 1.0, 800, 0, 8000.25);
    // One second in blocks of 800 gives 10 records, each a 64-byte header and its frames. With
    // int16 stereo that is 10 * (64 + 3200) = 32640 bytes.
    EXPECT_EQ(ReadWholeFile(path).size(), 10 * (64 + 800u * VorbisIO_BytesPerFrame(c.format, 2)));

    C_VorbisFileIO reader;
    T_Log log;
    reader.SetInfoCallback(CollectLine, &log);
    reader.SetParameterByID(1, 7);
    ASSERT_EQ(reader.InOpen(path.c_str(), 0), 1) << reader.GetLastErrorText();
    EXPECT_EQ(reader.GetStreamType(), 7);
    EXPECT_TRUE(log.Has("Format=NonCompr.")) << log.lines[0];
    std::vector<float> right;
    std::vector<T_ChunkInfo> infos;
    const std::vector<float> left = ReadStream(reader, 800, &right, &infos);
    ASSERT_EQ(left.size(), 8000u);
    for (size_t i = 0; i < left.size(); ++i) {
      ASSERT_NEAR(left[i], samples[2 * i], c.step) << i;
      ASSERT_NEAR(right[i], samples[2 * i + 1], c.step) << i;
    }
    ASSERT_EQ(infos.size(), 10u);
    for (size_t k = 0; k < infos.size(); ++k) {
      // The written times follow the rate 8000.25, and 2 ns is left for the nanosecond steps of
      // the record and for rounding.
      EXPECT_NEAR(static_cast<double>(infos[k].UnixDateAndTime - (kStart + k * 800 / 8000.25L)),
                  0.0, 2e-9)
          << k;
      EXPECT_EQ(infos[k].ValidityFlags & 0x08u, 0x08u);
    }
    // Every one of the 10 records brought a time stamp.
    EXPECT_EQ(reader.GetParameterByID(20), 10);
  }
}

// Samples without a value (NaN) are written as silence by the integer formats, infinities as
// full scale.
TEST(VorbisFileIO, NonCompressedIntegerStreamsWriteANaNAsSilence) {
  TempFolder folder;
  for (int format : {VT_FORMAT_INT8, VT_FORMAT_INT16, VT_FORMAT_INT32}) {
    const std::string path = folder.file("nan" + std::to_string(format) + ".dat");
    C_VorbisFileIO writer;
    writer.SetParameterByID(21, format);
    ASSERT_EQ(writer.SetParameterByID(1, 7), 1);
    ASSERT_EQ(writer.OutOpen(path.c_str(), 0, 1, 8000, 0.5f, 0.0), 1) << writer.GetLastErrorText();
    // One sample of each kind; the last is an ordinary value, which shows that the samples after
    // the special ones are not disturbed.
    const float samples[4] = {NAN, INFINITY, -INFINITY, 0.5f};
    T_ChunkInfo info = TimedBlock(4, 1, 8000, 0);
    ASSERT_EQ(writer.WriteSamples(samples, &info), 4);
    ASSERT_EQ(writer.CloseFile(nullptr), 1);
    C_VorbisFileIO reader;
    reader.SetParameterByID(1, 7);
    ASSERT_EQ(reader.InOpen(path.c_str(), 0), 1) << reader.GetLastErrorText();
    const std::vector<float> back = ReadStream(reader, 4, nullptr, nullptr);
    ASSERT_EQ(back.size(), 4u) << format;
    EXPECT_EQ(back[0], 0.0f) << format;
    // For int8, full scale is written as 127 and read as 127 / 128 = 0.992, still within the
    // tolerance of 0.01.
    EXPECT_NEAR(back[1], 1.0f, 0.01f) << format;
    EXPECT_NEAR(back[2], -1.0f, 0.01f) << format;
    EXPECT_NEAR(back[3], 0.5f, 0.01f) << format;
  }
}

TEST(VorbisFileIO, FileOfHundredFramesReadInBlocksOfSixtyFour) {
  TempFolder folder;
  const std::string path = folder.file("hundred.dat");
  C_VorbisFileIO writer;
  WriteStream(writer, path, 7, 1, 1000, 0.1, 100, 0);
  C_VorbisFileIO reader;
  reader.SetParameterByID(1, 7);
  ASSERT_EQ(reader.InOpen(path.c_str(), 0), 1);
  std::vector<float> block(64);
  EXPECT_EQ(reader.ReadSampleBlocks(64, block.data(), nullptr, nullptr), 64);
  // The second call gets the 36 frames that are left, a short count that is no error; the end
  // shows as 0 in the next call.
  EXPECT_EQ(reader.ReadSampleBlocks(64, block.data(), nullptr, nullptr), 36);
  EXPECT_EQ(reader.ReadSampleBlocks(64, block.data(), nullptr, nullptr), 0);
  // Parameter 4 counts the frames delivered: 64 + 36.
  EXPECT_EQ(reader.GetParameterByID(4), 100);
  EXPECT_EQ(reader.SetParameterByID(4, 0), 1);  // rewind
  // The count of transferred KiB starts again with the rewind.
  EXPECT_EQ(reader.GetParameterByID(2), 0);
}

// A VT_BLOCK stream of `blocks` headers, each followed by `frames` int16 frames of one channel;
// the first header says 0 frames (meaning the block size).
std::string MakeVtBlockStream(int blocks, int frames, int rate, double factor) {
  std::string bytes;
  for (int k = 0; k < blocks; ++k) {
    // Value-initialised, so the fields not set below are zero.
    T_VtBlock block{};
    block.magic = VT_BLOCK_MAGIC;
    block.flags = VT_FORMAT_INT16;
    block.blockSize = static_cast<uint32_t>(frames);
    block.channels = 1;
    block.sampleRate = rate;
    // The blocks follow each other at the true rate: with 16000 Hz and a factor of 1.00001, block
    // 1 starts 200 / 16000.16 = 0.012499875 s after block 0.
    const long double t = kStart + static_cast<long double>(k) * frames / (rate * factor);
    SplitUnixTime(t, &block.seconds, &block.nanoseconds);
    block.valid = 1;
    block.frames = k == 0 ? 0 : static_cast<uint32_t>(frames);
    block.rateFactor = factor;
    bytes.append(reinterpret_cast<const char*>(&block), sizeof block);
    for (int i = 0; i < frames; ++i) {
      // The value tells block and place apart. The largest used here, 19 * 1000 + 499 = 19499,
      // still fits an int16.
      const int16_t v = static_cast<int16_t>(k * 1000 + i);
      bytes.append(reinterpret_cast<const char*>(&v), 2);
    }
  }
  return bytes;
}

TEST(VorbisFileIO, VtBlockStreamsFromAFileAndFromMemory) {
  TempFolder folder;
  const std::string bytes = MakeVtBlockStream(5, 200, 16000, 1.00001);
  const std::string path = folder.file("blocks.vlfrx");
  WriteWholeFile(path, bytes);
  // Chunk 0 reads the file; 7 and 100 come from memory in pieces of that many bytes. A block
  // header is longer than 7 bytes, so it has to be put together from several reads.
  for (int chunk : {0, 7, 100}) {
    C_VorbisFileIO reader;
    T_Log log;
    reader.SetInfoCallback(CollectLine, &log);
    reader.SetParameterByID(1, 8);
    T_StreamByteSource source;
    T_MemoryByteSource memory;
    StreamSource_InitMemory(&source, &memory, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<int64_t>(bytes.size()), chunk);
    const int opened = chunk == 0 ? reader.InOpen(path.c_str(), 0)
                                  : reader.InOpenSource(&source, "memory", VORBIS_OPT_NO_WAIT);
    ASSERT_EQ(opened, 1) << reader.GetLastErrorText();
    EXPECT_EQ(reader.GetStreamType(), 8);
    EXPECT_EQ(reader.GetSampleRate(), 16000.0);
    EXPECT_EQ(reader.IsStream(), chunk != 0 ? 1 : 0);
    std::vector<float> values;
    std::vector<T_ChunkInfo> infos;
    // The number of tries is limited, so a reader that stops delivering fails the size check below
    // instead of running forever.
    for (int tries = 0; tries < 200 && values.size() < 1000; ++tries) {
      std::vector<float> a(200);
      T_ChunkInfo info;
      ChunkInfo_Init(&info);
      const int n = reader.ReadSampleBlocks(200, a.data(), nullptr, &info);
      if (n < 0) break;
      values.insert(values.end(), a.begin(), a.begin() + n);
      if (n > 0) infos.push_back(info);
      // From the file, 0 means the end; from memory it may just mean that too few bytes have
      // arrived, so the loop goes on.
      if (n == 0 && chunk == 0) break;
    }
    ASSERT_EQ(values.size(), 1000u) << chunk;
    for (int k = 0; k < 5; ++k) {
      for (int i = 0; i < 200; ++i)
        ASSERT_EQ(values[k * 200 + i], (k * 1000 + i) / 32768.0f) << k << " " << i;
    }
    EXPECT_FALSE(log.Has("Missing VT_BLOCK"));
    EXPECT_FALSE(log.Has("not plausible"));
    // The rate factor of the header applied to the nominal rate: 16000 * 1.00001.
    EXPECT_NEAR(infos[0].PrecSamplingRate, 16000.16, 1e-6);
    EXPECT_NEAR(static_cast<double>(infos[0].UnixDateAndTime - kStart), 0.0, 1e-9);
    EXPECT_EQ(infos[0].GpsLatDeg, CHUNK_INFO_NO_LATITUDE);  // these headers carry no position
  }
}

TEST(VorbisFileIO, StreamJoinedInTheMiddleOfABlockFindsTheNextRecord) {
  TempFolder folder;
  const std::string path = folder.file("whole.dat");
  C_VorbisFileIO writer;
  const std::vector<float> samples = WriteStream(writer, path, 7, 1, 8000, 0.3, 800, 0);
  const std::string bytes = ReadWholeFile(path);
  // Skips the 64-byte header and 500 int16 frames, so the stream begins with samples that have no
  // header in front of them.
  const size_t skip = 64 + 2 * 500;  // 300 frames of the first block remain
  C_VorbisFileIO reader;
  reader.SetParameterByID(1, 7);
  T_StreamByteSource source;
  T_MemoryByteSource memory;
  StreamSource_InitMemory(&source, &memory, reinterpret_cast<const uint8_t*>(bytes.data()) + skip,
                          static_cast<int64_t>(bytes.size() - skip), 0);
  ASSERT_EQ(reader.InOpenSource(&source, "joined", VORBIS_OPT_NO_WAIT), 1)
      << reader.GetLastErrorText();
  std::vector<float> values;
  for (int tries = 0; tries < 20; ++tries) {
    std::vector<float> a(256);
    const int n = reader.ReadSampleBlocks(256, a.data(), nullptr, nullptr);
    // A negative result is an error code, not a count, so it adds nothing.
    values.insert(values.end(), a.begin(), a.begin() + std::max(n, 0));
  }
  // The 300 frames left of the first block are delivered too, followed by the two complete blocks:
  // 300 + 1600 = 1900.
  ASSERT_EQ(values.size(), 2400u - 500u);
  for (size_t i = 0; i < values.size(); ++i)
    ASSERT_NEAR(values[i], samples[500 + i], 2.0 / 32767) << i;
}

TEST(VorbisFileIO, StreamInfoRecordOfOddSizeIsNotTakenAsAHeader) {
  TempFolder folder;
  const std::string path = folder.file("odd.dat");
  C_VorbisFileIO writer;
  WriteStream(writer, path, 7, 1, 8000, 0.2, 800, 0);
  std::string bytes = ReadWholeFile(path);
  const uint32_t odd = 66;
  // Overwrites the size field of the first record, leaving its start and its samples as they were.
  bytes.replace(4, 4, reinterpret_cast<const char*>(&odd), 4);
  WriteWholeFile(path, bytes);
  C_VorbisFileIO reader;
  reader.SetParameterByID(1, 7);
  ASSERT_EQ(reader.InOpen(path.c_str(), 0), 1);
  const std::vector<float> values = ReadStream(reader, 256, nullptr, nullptr);
  EXPECT_EQ(reader.GetParameterByID(20), 1);    // the second record only
  // The 64 bytes of the refused header pass as 32 int16 frames, followed by the 1600 real ones.
  EXPECT_EQ(values.size(), 64u / 2 + 2 * 800);  // the refused record's bytes came as frames
}

TEST(VorbisFileIO, OggThroughAByteSourceInSmallPackets) {
  TempFolder folder;
  const std::string path = folder.file("packets.ogg");
  C_VorbisFileIO writer;
  WriteStream(writer, path, 3, 1, 8000, 1.0, 800, VORBIS_OPT_TIMESTAMPS);
  const std::string bytes = ReadWholeFile(path);
  C_VorbisFileIO fromFile;
  ASSERT_EQ(fromFile.InOpen(path.c_str(), 0), 1);
  // The same file read directly serves as the reference, so the codec's error plays no part in the
  // comparison.
  const std::vector<float> expected = ReadStream(fromFile, 512, nullptr, nullptr);

  C_VorbisFileIO reader;
  const std::string logName = folder.file("received.log");
  reader.SetStreamLogFile(logName.c_str());
  T_StreamByteSource source;
  T_MemoryByteSource memory;
  // Pieces of 333 bytes cut through Ogg pages and packets, which the reader has to join again.
  StreamSource_InitMemory(&source, &memory, reinterpret_cast<const uint8_t*>(bytes.data()),
                          static_cast<int64_t>(bytes.size()), 333);
  ASSERT_EQ(reader.InOpenSource(&source, "http://memory/x.ogg", VORBIS_OPT_NO_WAIT), 1)
      << reader.GetLastErrorText();
  EXPECT_EQ(reader.GetConnectionState(), 1);
  T_StreamLogInfo logInfo;
  ASSERT_EQ(reader.GetStreamLogInfo(&logInfo), 1);
  EXPECT_EQ(logInfo.logOpen, 1);
  EXPECT_STREQ(logInfo.streamName, "http://memory/x.ogg");
  std::vector<float> values;
  // Stops as soon as the expected frames are there, so the source may not have been read to its
  // end.
  for (int tries = 0; tries < 400 && values.size() < expected.size(); ++tries) {
    std::vector<float> a(512);
    const int n = reader.ReadSampleBlocks(512, a.data(), nullptr, nullptr);
    values.insert(values.end(), a.begin(), a.begin() + std::max(n, 0));
  }
  // Compared exactly: the same bytes through the same decoder must give the same floats, however
  // they were cut.
  EXPECT_EQ(values, expected);
  uint8_t first[4];
  EXPECT_EQ(reader.GetFirstReceivedBytes(first, 4), 4);
  EXPECT_EQ(std::memcmp(first, "OggS", 4), 0);
  // Setting parameter 10 imitates a lost connection; the state turns to 4 although the input is
  // still open.
  reader.SetParameterByID(10, 1);
  EXPECT_EQ(reader.GetConnectionState(), 4);
  EXPECT_EQ(reader.SetParameterByID(4, 0), 0);  // a network stream cannot be rewound
  EXPECT_EQ(reader.CloseFile("test over"), 1);
  // CloseFile called the source's close function, once.
  EXPECT_EQ(memory.closed, 1);
  // the stream log holds the bytes as they came
  EXPECT_EQ(ReadWholeFile(logName), bytes.substr(0, static_cast<size_t>(memory.position)));
}

// Pages of an Ogg file with pages of other logical streams put between them.
std::string InterleaveForeignStreams(const std::string& bytes, int foreignStreams) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  std::vector<ogg_stream_state> foreign(static_cast<size_t>(foreignStreams));
  // Serial numbers from 100 on keep clear of 0 and 1, which the writer uses for audio and time
  // stamps.
  for (int s = 0; s < foreignStreams; ++s) ogg_stream_init(&foreign[s], 100 + s);
  std::string out;
  ogg_page page;
  int next = 0;
  // The packet's content resembles no header the reader knows, so these streams are ignored.
  unsigned char junk[40] = {'j', 'u', 'n', 'k'};
  while (ogg_sync_pageout(&sync, &page) == 1) {
    out.append(reinterpret_cast<const char*>(page.header), page.header_len);
    out.append(reinterpret_cast<const char*>(page.body), page.body_len);
    if (ogg_page_bos(&page)) continue;  // the streams' first pages stay together
    // The foreign streams take turns, one page after each page of the original that does not begin
    // a stream.
    ogg_stream_state& s = foreign[next++ % foreignStreams];
    ogg_packet packet{};
    packet.packet = junk;
    packet.bytes = sizeof junk;
    ogg_stream_packetin(&s, &packet);
    ogg_page foreignPage;
    // Flushing forces a page out for each small packet, which libogg would otherwise hold back to
    // fill a larger one.
    while (ogg_stream_flush(&s, &foreignPage)) {
      out.append(reinterpret_cast<const char*>(foreignPage.header), foreignPage.header_len);
      out.append(reinterpret_cast<const char*>(foreignPage.body), foreignPage.body_len);
    }
  }
  for (ogg_stream_state& s : foreign) ogg_stream_clear(&s);
  ogg_sync_clear(&sync);
  return out;
}

TEST(VorbisFileIO, ElevenLogicalStreamsReuseTheLeastRecentlyFedEntry) {
  TempFolder folder;
  const std::string path = folder.file("plain.ogg");
  C_VorbisFileIO writer;
  WriteStream(writer, path, 3, 2, 48000, 5.0, 4800, VORBIS_OPT_TIMESTAMPS);
  C_VorbisFileIO plain;
  ASSERT_EQ(plain.InOpen(path.c_str(), 0), 1);
  // The frames of the untouched file are the reference: the foreign pages must not change a single
  // sample.
  const std::vector<float> expected = ReadStream(plain, 512, nullptr, nullptr);

  const std::string mixed = folder.file("mixed.ogg");
  WriteWholeFile(mixed, InterleaveForeignStreams(ReadWholeFile(path), 10));
  C_VorbisFileIO reader;
  T_Log log;
  reader.SetInfoCallback(CollectLine, &log);
  ASSERT_EQ(reader.InOpen(mixed.c_str(), 0), 1) << reader.GetLastErrorText();
  EXPECT_EQ(ReadStream(reader, 512, nullptr, nullptr), expected);
  // Vorbis and ten others fed in turn need 11 of the 10 entries: each foreign stream finds its
  // entry given up to the next one and is met as a new stream again, while the Vorbis stream,
  // fed every other page, keeps its entry.
  EXPECT_GT(log.Count("Ignoring unrecognised stream"), 10);
  EXPECT_EQ(log.Count("Found vorbis stream"), 1);
}

TEST(VorbisFileIO, ImplausibleTimeStampsAndGapsAreLogged) {
  TempFolder folder;
  const std::string path = folder.file("gap.ogg");
  C_VorbisFileIO writer;
  T_Log writerLog;
  writer.SetInfoCallback(CollectLine, &writerLog);
  writer.SetParameterByID(1, 3);
  ASSERT_EQ(writer.OutOpen(path.c_str(), VORBIS_OPT_TIMESTAMPS, 1, 48000, 0.5f, 0.0), 1);
  const std::vector<float> samples = MakeSines(48000, 1, 48000.0, 441.0, 0.5);
  for (int k = 0; k < 3; ++k) {
    T_ChunkInfo info = TimedBlock(48000, 1, 48000.0, 48000 * k);
    // Moves the third block 0.1 ms late, which gives the stamps at frames 0, 48000 and 96000 the
    // times 0, 1 and 2.0001 s.
    if (k == 2) info.UnixDateAndTime = static_cast<long double>(info.UnixDateAndTime) + 0.0001L;
    EXPECT_EQ(writer.WriteSamples(samples.data(), &info), 48000);
  }
  writer.CloseFile(nullptr);
  // The gap of 0.0001 s is printed with three decimals and so reads 0.000.
  EXPECT_TRUE(writerLog.Has("WriteSamples: TS gap, dt=0.000 sec"));
  EXPECT_EQ(writerLog.Count("TS gap"), 1);

  C_VorbisFileIO reader;
  T_Log log;
  reader.SetInfoCallback(CollectLine, &log);
  ASSERT_EQ(reader.InOpen(path.c_str(), VORBIS_OPT_TIMESTAMPS), 1);
  std::vector<T_ChunkInfo> infos;
  ReadStream(reader, 4800, nullptr, &infos);
  // d1 is the distance of the last two stamps by their times, d2 the one by their frame positions:
  // 48000 / 48000 = 1 s.
  EXPECT_TRUE(log.Has("tq_add: timestamps not plausible: d1=1.000100, d2=1.000000 [sec]"));
  // Frames beyond the last stamp are timed from the oldest one (which knows no jump).
  ASSERT_GT(infos.size(), 21u);
  // Block 21 starts at 21 * 4800 = 100800, beyond the last stamp at 96000. Counted from the first
  // stamp that is 100800 / 48000 = 2.1 s, without the added 0.0001.
  EXPECT_EQ(infos[21].SampleIndex, 100800);
  EXPECT_NEAR(static_cast<double>(infos[21].UnixDateAndTime - kStart), 2.1, 1e-6);
}

TEST(VorbisFileIO, OggOutputWaitsForAValidTime) {
  TempFolder folder;
  const std::string path = folder.file("wait.ogg");
  C_VorbisFileIO writer;
  writer.SetParameterByID(1, 3);
  ASSERT_EQ(writer.OutOpen(path.c_str(), VORBIS_OPT_TIMESTAMPS, 1, 8000, 0.5f, 0.0), 1);
  // The output is open, but its time-stamp stream cannot start before a block with a valid time
  // arrives.
  EXPECT_EQ(writer.GetConnectionState(), 5);
  T_ChunkInfo untimed = MakeBlockInfo(800, 1, 8000.0);
  const std::vector<float> samples(800, 0.25f);
  // The block is turned away as a whole, so no frame counts as written and the output stays open
  // for the next one.
  EXPECT_EQ(writer.WriteSamples(samples.data(), &untimed), 0);
  EXPECT_STREQ(writer.GetLastErrorText(), "Cannot send/write, invalid timestamp");
  EXPECT_EQ(writer.GetNrSamplesWritten(), 0);
  T_ChunkInfo timed = TimedBlock(800, 1, 8000.0, 0);
  EXPECT_EQ(writer.WriteSamples(samples.data(), &timed), 800);
  // The first timed block starts the time-stamp stream, which moves the state from 5 to 2.
  EXPECT_EQ(writer.GetConnectionState(), 2);
  EXPECT_EQ(writer.WriteSamples(samples.data(), nullptr), -1);
  T_ChunkInfo noScale = timed;
  // A full scale of 0 is an invalid parameter, because samples cannot be scaled by it; nothing
  // else in the block differs from the accepted one.
  noScale.FullScaleValue = 0.0;
  EXPECT_EQ(writer.WriteSamples(samples.data(), &noScale), -3);
  writer.CloseFile(nullptr);
  // at 8000 Hz the stamps come every 16384 frames
  C_VorbisFileIO second;
  WriteStream(second, path, 3, 1, 8000, 5.0, 800, VORBIS_OPT_TIMESTAMPS);
  const std::vector<std::string> packets = PacketsOfSerial(ReadWholeFile(path), 1);
  ASSERT_GE(packets.size(), 3u);
  // Packet 0 is the header and packet 1 the stamp at 0. Blocks of 800 start at 16000 and 16800,
  // and the latter is the first start at or beyond 16384.
  EXPECT_EQ(LoadRecord<T_VtOggBlock>(packets[2].data()).samplePosition, 16800u);
}

TEST(VorbisFileIO, DamagedAndForeignInputFailsCleanly) {
  TempFolder folder;
  const std::string path = folder.file("good.ogg");
  C_VorbisFileIO writer;
  WriteStream(writer, path, 3, 1, 8000, 1.0, 800, 0);
  const std::string bytes = ReadWholeFile(path);
  struct T_Case {
    const char* name;
    std::string bytes;
    const char* error;
  } const cases[] = {
      {"empty.ogg", "", "OV error: missing headers"},
      {"cut.ogg", bytes.substr(0, 200), "OV error: missing headers"},
      {"text.ogg", std::string(5000, 'x'), "OV error: missing headers"},
  };
  for (const T_Case& c : cases) {
    WriteWholeFile(folder.file(c.name), c.bytes);
    C_VorbisFileIO reader;
    EXPECT_EQ(reader.InOpen(folder.file(c.name).c_str(), 0), 0) << c.name;
    EXPECT_STREQ(reader.GetLastErrorText(), c.error) << c.name;
    // A failed open leaves nothing open, since reporting the error closes the file.
    EXPECT_EQ(reader.IsInputOpen(), 0);
  }
  C_VorbisFileIO reader;
  EXPECT_EQ(reader.InOpen(folder.file("missing.ogg").c_str(), 0), 0);
  EXPECT_EQ(std::string(reader.GetLastErrorText()),
            "Couldn't open '" + folder.file("missing.ogg") + "' for reading");
  // The expected text speaks of an unavailable socket function, so this case needs no server.
  EXPECT_EQ(reader.InOpen("http://127.0.0.1:1/x.ogg", 0), 0);
  EXPECT_STREQ(reader.GetLastErrorText(), "Couldn't open URL: Socket function n/a");

  // A non-compressed stream opened as Ogg: refused, but the header search found its kind.
  const std::string nc = folder.file("nc.dat");
  C_VorbisFileIO ncWriter;
  WriteStream(ncWriter, nc, 7, 1, 8000, 0.5, 800, 0);
  C_VorbisFileIO probe;
  probe.SetParameterByID(1, 3);
  EXPECT_EQ(probe.InOpen(nc.c_str(), 0), 0);
  EXPECT_STREQ(probe.GetLastErrorText(), "OV error: missing headers");
  // The kind found in the header search is kept in the context although the open failed and closed
  // the file.
  EXPECT_EQ(probe.GetStreamType(), 7);
  // The second try therefore succeeds without setting the type again.
  EXPECT_EQ(probe.InOpen(nc.c_str(), 0), 1);
  // A cut non-compressed stream delivers the frames that are there.
  const std::string cut = folder.file("cut.dat");
  // Keeps the header, 300 int16 frames and one odd byte, which is half a sample and must not
  // produce a frame.
  WriteWholeFile(cut, ReadWholeFile(nc).substr(0, 64 + 2 * 300 + 1));
  C_VorbisFileIO cutReader;
  cutReader.SetParameterByID(1, 7);
  ASSERT_EQ(cutReader.InOpen(cut.c_str(), 0), 1);
  EXPECT_EQ(ReadStream(cutReader, 256, nullptr, nullptr).size(), 300u);
}

TEST(VorbisFileIO, CorruptedStreamsAreReadToTheirEndWithoutHarm) {
  TempFolder folder;
  const std::string ogg = folder.file("good.ogg");
  const std::string dat = folder.file("good.dat");
  C_VorbisFileIO oggWriter, datWriter;
  WriteStream(oggWriter, ogg, 3, 2, 8000, 4.0, 800, VORBIS_OPT_TIMESTAMPS);
  WriteStream(datWriter, dat, 7, 2, 8000, 4.0, 800, 0);
  struct T_Case {
    std::string original;
    int type;
    const char* name;
  } const cases[] = {{ReadWholeFile(ogg), 3, "bad.ogg"},
                     {ReadWholeFile(dat), 7, "bad.dat"},
                     {MakeVtBlockStream(20, 500, 8000, 1.0), 8, "bad.vlfrx"}};
  // A fixed seed makes the damage the same in every run, so a failure can be repeated.
  uint32_t random = 12345;
  for (const T_Case& c : cases) {
    for (int round = 0; round < 20; ++round) {
      std::string bytes = c.original;
      for (int flips = 0; flips < 40; ++flips) {
        random = random * 1103515245u + 12345u;
        // The first 200 bytes stay untouched, so each stream keeps its beginning; the damage hits
        // any place after it.
        const size_t at = 200 + (random >> 8) % (bytes.size() - 200);
        // Flips a single bit of the byte. Up to 40 such changes fall on one copy of the original.
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random % 8)));
      }
      WriteWholeFile(folder.file(c.name), bytes);
      C_VorbisFileIO reader;
      reader.SetParameterByID(1, c.type);
      // Refusing a damaged stream is a valid outcome, so the round ends there without a failure.
      if (!reader.InOpen(folder.file(c.name).c_str(), 0)) continue;
      std::vector<float> a(800), b(800);
      int64_t frames = 0;
      int calls = 0;
      for (int n;
           (n = reader.ReadSampleBlocks(800, a.data(), b.data(), nullptr)) > 0 && calls < 1000;
           ++calls) {
        frames += n;
        if (c.type == 3) {  // decoded Vorbis audio, whatever the damage
          for (int i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(a[i]));
        }
      }
      EXPECT_LT(calls, 1000) << c.name;  // the end is reached
      // Header bytes taken for samples may add frames, so the bound is twice the 32000 frames
      // written, 64000.
      EXPECT_LE(frames, 4 * 8000 * 2) << c.name;
    }
  }
}

TEST(VorbisFileIO, Parameters) {
  C_VorbisFileIO io;
  // Reading a parameter does not create the context, whereas the SetParameterByID call below does.
  EXPECT_EQ(io.GetParameterByID(1), -1);  // no context yet
  EXPECT_EQ(io.GetConnectionState(), 0);
  EXPECT_EQ(io.SetParameterByID(1, 7), 1);
  EXPECT_EQ(io.GetStreamType(), 7);
  EXPECT_EQ(io.SetParameterByID(1, 9), 0);
  // The refused type 9 leaves the former one in force.
  EXPECT_EQ(io.GetStreamType(), 7);
  EXPECT_EQ(io.SetParameterByID(21, VT_FORMAT_INT16), 1);
  EXPECT_EQ(io.GetParameterByID(21), 6);
  EXPECT_EQ(io.SetParameterByID(21, VT_FORMAT_FLOAT32), 1);
  // Four bytes per sample would fit int32 as well; the float flag stored along with the size makes
  // it float32.
  EXPECT_EQ(io.GetParameterByID(21), 2);
  int bytes = 0, flags = 0;
  io.GetSampleFormat(&bytes, &flags);
  EXPECT_EQ(bytes, 4);
  EXPECT_EQ(flags, 2);
  io.SetNrChannels(2);
  // Nine channels are out of range, so the 2 set before remain.
  io.SetNrChannels(9);
  EXPECT_EQ(io.GetNrChannels(), 2);
  // Without any stamp the latency has its starting value, the same number that unknown ids give.
  EXPECT_EQ(io.GetDoubleParameterByID(25), -1e20);
  EXPECT_EQ(io.GetDoubleParameterByID(99), -1e20);
  EXPECT_STREQ(VorbisIO_ErrorText(-132), "not a Vorbis file/stream/packet");
  EXPECT_STREQ(VorbisIO_ErrorText(-140), "timeout");
  EXPECT_STREQ(VorbisIO_ErrorText(-7), "unknown error code (-7)");
  EXPECT_STREQ(VorbisIO_ErrorText(3), "Code 3 is not an error !");
  EXPECT_STREQ(VorbisIO_SampleFormatName(6), "int16");
  EXPECT_STREQ(VorbisIO_SampleFormatName(12), "unknown");
  // Negative values ask the parser to fill in its defaults.
  int type = -1, format = -1;
  const char* spec = " uncompressed, int16";
  VorbisIO_ParseFormatSpec(&spec, &type, &format);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(format, 6);
  // The comma is consumed but the blank after it is not, so the next parser has to skip blanks
  // itself.
  EXPECT_STREQ(spec, " int16");
}

}  // namespace
