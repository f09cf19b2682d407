// libFuzzer target of the audio file readers as the analyser opens a file by its name
// (C_AnyAudioFileIO): the input is read as a wave file, as headerless raw samples (16-bit mono
// and 32-bit float stereo), as audio text, as SETI I/Q, as uncompressed stream records, as VT
// blocks and as Ogg/Vorbis, each with the input as its ".aux" side file too, and as a raw sample
// file of an outside program (CAudioFileReader) in each of its formats. Every block is read to
// the end of the file, into one or both arrays and as pairs; no reader gives more values than
// asked for.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analyser/streams/files/any_audio_file_io.h"
#include "analyser/streams/files/raw_sample_file.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

struct T_Kind {
  const char* name;    // the file's name; its extension chooses the reader
  int hint;            // the type hint the caller gives with it
  int bytesPerSample;  // for headerless raw files: the format the caller sets, else 0
  int dataType;
  int channels;
};

constexpr T_Kind kKinds[] = {{"a.wav", 0, 0, 0, 0}, {"a.raw", 0, 2, 0, 1}, {"a.raw", 0, 4, 2, 2},
                             {"a.txt", 0, 0, 0, 0}, {"a.dat", 6, 0, 0, 0}, {"a.dat", 7, 0, 0, 0},
                             {"a.dat", 8, 0, 0, 0}, {"a.ogg", 0, 0, 0, 0}};

constexpr int kBlock = 480;      // sample points asked for at a time
constexpr int kMostBlocks = 64;  // a fuzzer's file holds no more

void ReadFacade(const T_Kind& kind, const uint8_t* data, size_t size) {
  const std::string path = platform::files::write_fuzz_input(kind.name, data, size);
  C_AnyAudioFileIO io;
  if (kind.bytesPerSample != 0) {
    io.SetSampleFormat(kind.bytesPerSample, kind.dataType);
    io.SetNrChannels(kind.channels);
    io.SetSampleRate(48000.0);
  }
  char info[300];
  if (io.InOpen(path.c_str(), kind.hint, 0, info, sizeof info) != 1) return;
  std::vector<float> first(kBlock), second(kBlock);
  for (int block = 0; block < kMostBlocks; ++block) {
    T_ChunkInfo chunk;
    ChunkInfo_Init(&chunk);
    char text[100];
    const int options = (block & 1) ? WAVE_READ_PAIRS : block % 3;
    float* other = block % 4 ? second.data() : nullptr;
    const int n =
        io.ReadSampleBlocks(options, kBlock, first.data(), other, &chunk, text, sizeof text);
    Require(n <= kBlock);
    if (n <= 0) break;
  }
  io.CloseFile(nullptr);
}

void ReadRawSampleFile(int format, const std::string& path) {
  CAudioFileReader reader;
  if (reader.Open(path.c_str(), format, 0) != 1) return;
  std::vector<float> samples(kBlock);
  for (int block = 0; block < kMostBlocks; ++block) {
    const int n = reader.ReadSamples(samples.data(), kBlock);
    Require(n <= kBlock);
    if (n <= 0) break;
  }
  reader.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace files = platform::files;
  files::write_fuzz_input("a.aux", data, size);
  for (const T_Kind& kind : kKinds) ReadFacade(kind, data, size);
  const std::string path = files::write_fuzz_input("samples.bin", data, size);
  for (int format :
       {RAW_SAMPLE_UNSIGNED8, RAW_SAMPLE_INT16, RAW_SAMPLE_FLOAT32, RAW_SAMPLE_FLOAT64})
    ReadRawSampleFile(format, path);
  return 0;
}
