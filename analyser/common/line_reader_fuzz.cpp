// libFuzzer target for QFile_ReadLine, which reads text files that came from elsewhere. The
// input is written to a file, for every other input behind a filler line that brings it near
// the end of the first 64 KiB block; the lines read must equal those of a plain reading of the
// whole file in memory, and a cut line must never be written beyond its maximum. Built with clang
// by scripts/fuzz.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/qfile.h"
#include "analyser/common/utf8_to_cp1252.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The lines of the bytes as the reader's rules give them, without any buffer.
std::vector<std::string> ReferenceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t i = 0;
  bool utf8 = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (utf8) i = 3;
  T_Utf8ByteDecoder decoder{};
  uint8_t previous = 0;
  std::string line;
  bool any = false;
  for (; i < bytes.size(); ++i) {
    auto byte = static_cast<uint8_t>(bytes[i]);
    uint8_t before = previous;
    previous = byte;
    if (decoder.expected == 0 && byte < 14 && byte != '\t') {
      if (byte == '\n' && before == '\r') continue;
      lines.push_back(line);
      line.clear();
      any = false;
      if (i + 1 < bytes.size()) {
        auto next = static_cast<uint8_t>(bytes[i + 1]);
        if (next < 13 && next != '\t' && next != byte) {
          ++i;
          previous = next;
        }
      }
      continue;
    }
    if (utf8 && (byte >= 0x80 || decoder.expected != 0)) {
      byte = Utf8ByteDecoder_Feed(&decoder, byte);
      if (byte == 0) continue;
    }
    line += static_cast<char>(byte);
    any = true;
  }
  if (any) lines.push_back(line);
  return lines;
}

// The lines of the file from `start` on, read with the maximum.
std::vector<std::string> FileLines(const std::string& path, int64_t start, int maximum) {
  static T_QFile record;  // one for all runs: a fresh 64 KiB per run slows the fuzzer down
  T_QFile* file = &record;
  Require(QFile_Open(file, path.c_str(), QFILE_MODE_READ) == 1);
  Require(QFile_Seek(file, start, 0) == start);
  std::vector<std::string> lines;
  std::vector<char> buffer(static_cast<size_t>(maximum) + 8, '\x55');
  for (;;) {
    int length = QFile_ReadLine(file, buffer.data(), maximum);
    if (length < 0) break;
    Require(length <= maximum);
    for (size_t i = static_cast<size_t>(maximum) + 1; i < buffer.size(); ++i) {
      Require(buffer[i] == '\x55');
    }
    if (length < maximum) Require(buffer[static_cast<size_t>(length)] == '\0');
    lines.emplace_back(buffer.data(), static_cast<size_t>(length));
  }
  QFile_Close(file);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // For every other input a filler line puts the input's start near the end of a block, so
  // that its line ends and UTF-8 sequences meet the buffer's end.
  int shift = size > 0 ? data[0] >> 1 : 0;
  bool nearBlockEnd = size > 0 && (data[0] & 1);
  std::string body(reinterpret_cast<const char*>(data), size);
  std::string prefix;
  if (nearBlockEnd)
    prefix = std::string(static_cast<size_t>(QFILE_BUFFER_SIZE - 129 + shift), 'p') + '\n';
  int handle = memfd_create("lines", 0);
  Require(handle >= 0);
  // Every other input also begins the file with the UTF-8 byte-order mark.
  bool byteOrderMark = size > 2 && (data[2] & 1);
  std::string bytes = (byteOrderMark ? "\xEF\xBB\xBF" : "") + prefix + body;
  Require(write(handle, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  std::string path = "/proc/self/fd/" + std::to_string(handle);

  std::vector<std::string> expected = ReferenceLines(bytes);
  std::vector<std::string> whole = FileLines(path, 0, static_cast<int>(bytes.size()) + 1);
  Require(whole == expected);
  // With a small maximum every line comes in pieces of at most that size (the filler skipped).
  FileLines(path, static_cast<int64_t>(bytes.size() - body.size()),
            1 + (size > 1 ? data[1] % 16 : 0));
  close(handle);
  return 0;
}
