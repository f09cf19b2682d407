// Writing and reading ten minutes of 48 kHz stereo in every format, in blocks of 100 ms as the
// recorder and the input file path handle them.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/files/raw_sample_file.h"
#include "analyser/streams/files/stream_formats.h"
#include "analyser/streams/files/vorbis_file_io.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBlock = 4800;
// 600 s x 48000 / 4800 = 6000 blocks.
constexpr int kBlocks = 10 * 60 * kRate / kBlock;  // ten minutes

struct T_Format {
  const char* name;  // file name: its extension picks the kind
  // 0 leaves the choice to the extension. The .dat rows need 7, as that extension alone does not
  // select the non-compressed stream.
  int hint;
  int bits;
  int sampleFormat;  // of the non-compressed stream
};

// WriteFormat and ReadFormat take their benchmark argument as an index into this table, so a new
// row also needs a wider DenseRange in both registrations.
constexpr T_Format kFormats[] = {
    {"wave16.wav", 0, 16, 0},
    {"wave24.wav", 0, 24, 0},
    {"wave32.wav", 0, 32, 0},
    {"raw16.raw", 0, 16, 0},
    {"text.txt", 0, 16, 0},
    {"vorbis.ogg", 0, 16, 0},
    {"stream16.dat", 7, 16, VT_FORMAT_INT16},
    {"stream32.dat", 7, 32, VT_FORMAT_FLOAT32},
};

// One folder for the whole run, made at first use and kept until the program ends, so that the
// read benchmarks find what the write benchmarks left.
platform::files::TempFolder& Folder() {
  static platform::files::TempFolder folder;
  return folder;
}

// Time counts from the start of the stream, not of the block. Since 100 ms hold 100 periods of the
// left tone and 150 of the right one, each block ends where a period ends, and blocks can follow
// one another in another order without a jump.
std::vector<float> Block(int k) {
  std::vector<float> samples(static_cast<size_t>(kBlock) * kChannels);
  for (int i = 0; i < kBlock; ++i) {
    const double t = (static_cast<double>(k) * kBlock + i) / kRate;
    samples[2 * i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * t));
    samples[2 * i + 1] = static_cast<float>(0.25 * std::sin(2 * M_PI * 1500.0 * t));
  }
  return samples;
}

T_ChunkInfo BlockInfo(int k) {
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  info.NrSamplePoints = kBlock;
  info.NrChannels = kChannels;
  info.PrecSamplingRate = kRate;
  info.ValidityFlags = 0x1E;
  // Block k starts k x 0.1 s after the first: block 5 is stamped 1700000000.5. The time advances
  // with the frames, as it would in a real recording without gaps.
  info.UnixDateAndTime = 1700000000.0L + static_cast<long double>(k) * kBlock / kRate;
  return info;
}

// A missing file gives 0 like an empty one; the read benchmarks use that to see whether their
// input is there.
int64_t FileSize(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_size : 0;
}

// Call it after the timing loop, when the iteration count is final and the file is complete. An
// iteration stands for 6000 x 4800 / 48000 = 600 s of audio, and kIsRate divides by the elapsed
// time: 2 s of work for one iteration show as 300.
void SetCounters(benchmark::State& state, const std::string& path) {
  const double audioSeconds = static_cast<double>(kBlocks) * kBlock / kRate;
  state.counters["audio_s_per_s"] =
      benchmark::Counter(audioSeconds * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = static_cast<double>(FileSize(path)) / 1e6;
}

void WriteFormat(benchmark::State& state) {
  const T_Format& format = kFormats[state.range(0)];
  const std::string path = Folder().file(format.name);
  // Made before the timing starts, so that computing sines is not measured; four blocks are enough
  // to cycle through.
  const std::vector<std::vector<float>> blocks = {Block(0), Block(1), Block(2), Block(3)};
  for (auto _ : state) {
    C_AnyAudioFileIO writer;
    T_ChunkInfo first = BlockInfo(0);
    writer.OutOpen(path.c_str(), format.hint, 0, AUDIO_OUT_INFO_HEADER, format.bits, kChannels,
                   &first, 0.0, 9);
    // The sample format of the non-compressed stream is set between opening and the first block.
    if (format.hint == 7) writer.SetParameterByID(21, format.sampleFormat);
    for (int k = 0; k < kBlocks; ++k) {
      const T_ChunkInfo info = BlockInfo(k);
      // The return value is the number of frames taken, so less than a full block counts as a
      // failure.
      if (writer.WriteSamples(blocks[k % 4].data(), &info, nullptr) != kBlock)
        state.SkipWithError("write failed");
    }
    // Closing lies inside the timed loop, so the work of finishing a file is part of the result.
    writer.CloseFile(nullptr);
  }
  state.SetLabel(format.name);
  SetCounters(state, path);
}

void ReadFormat(benchmark::State& state) {
  const T_Format& format = kFormats[state.range(0)];
  const std::string path = Folder().file(format.name);
  // The input is the file WriteFormat left in the shared folder. When the read benchmark is
  // selected alone there is none, and it is skipped with this message.
  if (FileSize(path) == 0) {
    state.SkipWithError("written by the write benchmark first");
    return;
  }
  std::vector<float> left(kBlock), right(kBlock);
  for (auto _ : state) {
    C_AnyAudioFileIO reader;
    // Raw samples carry no header, so the reader has to be told the layout before InOpen: 2-byte
    // signed integers, two channels and the rate.
    if (format.hint == 0 && std::string(format.name).find(".raw") != std::string::npos) {
      reader.SetParameterByID(1, 1);
      reader.SetSampleFormat(2, 0);
      reader.SetNrChannels(2);
      reader.SetSampleRate(kRate);
    }
    if (!reader.InOpen(path.c_str(), format.hint, 0, nullptr, 0))
      state.SkipWithError("open failed");
    int64_t frames = 0;
    for (;;) {
      T_ChunkInfo info;
      ChunkInfo_Init(&info);
      const int n =
          reader.ReadSampleBlocks(0, kBlock, left.data(), right.data(), &info, nullptr, 0);
      // The end of the file and an error both leave the loop here; the frame count below tells
      // whether enough was read.
      if (n <= 0) break;
      frames += n;
    }
    // Up to one block may be missing: 5999 x 4800 = 28795200 frames are enough.
    if (frames < static_cast<int64_t>(kBlocks - 1) * kBlock) state.SkipWithError("file read short");
    benchmark::DoNotOptimize(frames);
  }
  state.SetLabel(format.name);
  SetCounters(state, path);
}

// The raw sample files exchanged with outside programs, 16-bit and float.
void RawSampleFiles(benchmark::State& state) {
  // The argument is the sample format code itself. It also goes into the file name, so the two
  // formats do not share a file.
  const int code = static_cast<int>(state.range(0));
  const std::string path = Folder().file("exchange" + std::to_string(code) + ".raw");
  // The same 9600 values are written 6000 times, which makes 115.2 MB as int16 and 230.4 MB as
  // float.
  const std::vector<float> block = Block(0);
  std::vector<float> in(block.size());
  for (auto _ : state) {
    CAudioFileWriter writer;
    writer.Open(path.c_str(), code, 0);
    for (int k = 0; k < kBlocks; ++k)
      writer.WriteSamples(block.data(), static_cast<int>(block.size()));
    writer.Close();
    CAudioFileReader reader;
    reader.Open(path.c_str(), code, 0);
    // The empty body is intended: the reading is the work, and 0 at the end of the file stops it.
    // The audio counter thus covers one write and one read of the ten minutes together.
    while (reader.ReadSamples(in.data(), static_cast<int>(in.size())) > 0) {
    }
    reader.Close();
  }
  state.SetLabel(code == RAW_SAMPLE_INT16 ? "int16 write+read" : "float32 write+read");
  SetCounters(state, path);
}

// A VT_BLOCK stream (read only: no writer makes one) of ten minutes of int16 frames.
void ReadVtBlocks(benchmark::State& state) {
  const std::string path = Folder().file("blocks.vlfrx");
  // The file is built once, ahead of the timed loop, so that its writing does not count.
  if (FileSize(path) == 0) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::vector<int16_t> frames(static_cast<size_t>(kBlock) * kChannels, 1234);
    for (int k = 0; k < kBlocks; ++k) {
      // Zeroed first, so that the reserved word is 0. The struct is written as it lies in memory,
      // which matches the stream's little-endian layout on a little-endian machine.
      T_VtBlock block{};
      block.magic = VT_BLOCK_MAGIC;
      block.flags = VT_FORMAT_INT16;
      block.blockSize = kBlock;
      block.channels = kChannels;
      block.sampleRate = kRate;
      SplitUnixTime(1700000000.0L + static_cast<long double>(k) * kBlock / kRate, &block.seconds,
                    &block.nanoseconds);
      block.valid = 1;
      block.frames = kBlock;
      block.rateFactor = 1.0;
      std::fwrite(&block, sizeof block, 1, file);
      std::fwrite(frames.data(), sizeof(int16_t), frames.size(), file);
    }
    std::fclose(file);
  }
  std::vector<float> left(kBlock), right(kBlock);
  for (auto _ : state) {
    C_AnyAudioFileIO reader;
    // The hint is 0, so the type has to follow from the file itself.
    if (!reader.InOpen(path.c_str(), 0, 0, nullptr, 0)) state.SkipWithError("open failed");
    int64_t frames = 0;
    int n;
    while ((n = reader.ReadSampleBlocks(0, kBlock, left.data(), right.data(), nullptr, nullptr,
                                        0)) > 0)
      frames += n;
    // Stricter than ReadFormat: all 28800000 frames have to arrive.
    if (frames != static_cast<int64_t>(kBlocks) * kBlock) state.SkipWithError("file read short");
  }
  state.SetLabel("blocks.vlfrx");
  SetCounters(state, path);
}

}  // namespace

// The stream server feed: 48 kS/s stereo encoded into the server ring, ten listeners taking
// their pages after every 100 ms block. The counter is CPU milliseconds per second of audio
// (goal: below 100).
void ServerFeedWithTenListeners(benchmark::State& state) {
  constexpr int kSeconds = 60;
  std::vector<std::vector<float>> blocks;
  // 600 blocks, computed ahead so that the CPU time below holds no sine generation.
  for (int b = 0; b < kSeconds * kRate / kBlock; ++b) blocks.push_back(Block(b));
  double cpuSeconds = 0.0;
  for (auto _ : state) {
    C_VorbisFileIO feed;
    // Without a file name the encoded pages go into the server ring, from which GetPages takes
    // them.
    feed.OutOpen(nullptr, VORBIS_OPT_TIMESTAMPS, kChannels, kRate, 0.5f, 0.0);
    std::vector<uint8_t> pages(65536);
    int64_t cursors[10] = {};
    for (int64_t& cursor : cursors) cursor = 0;
    // clock() counts the CPU time of the process, not the time passed. It starts after OutOpen and
    // is read before CloseFile, so set-up and closing stay out of the figure.
    const std::clock_t start = std::clock();
    for (int b = 0; b < kSeconds * kRate / kBlock; ++b) {
      T_ChunkInfo info = BlockInfo(b);
      feed.WriteSamples(blocks[static_cast<size_t>(b)].data(), &info);
      for (int64_t& cursor : cursors) {
        // A cursor of 0 marks a listener that has not started; it takes the stream headers before
        // it asks for pages.
        if (cursor == 0) feed.GetStreamHeaders(pages.data(), 65536, &cursor);
        // Each listener is emptied after every block, because the ring keeps just its latest 64
        // pages.
        while (feed.GetPages(pages.data(), 65536, &cursor) > 0) {
        }
      }
    }
    cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    feed.CloseFile(nullptr);
  }
  // Averaged over the audio of all iterations: 1.2 s of CPU time for 60 s of audio give 20.
  state.counters["cpu_ms_per_audio_s"] = 1000.0 * cpuSeconds / (kSeconds * state.iterations());
}

BENCHMARK(ServerFeedWithTenListeners)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFormat)
    ->DenseRange(0, 7)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Registered after WriteFormat because benchmarks run in the order of registration by default, and
// this one needs the files written there.
BENCHMARK(ReadFormat)
    ->DenseRange(0, 7)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ReadVtBlocks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawSampleFiles)
    ->Arg(RAW_SAMPLE_INT16)
    ->Arg(RAW_SAMPLE_FLOAT32)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
