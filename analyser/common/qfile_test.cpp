/*
 * Runs the buffered file against real files and compares results, positions, error codes and the
 * bytes left on disk. Line reading is checked through one helper that collects every line of a
 * given byte string, including cases placed exactly on the 64 KiB buffer end. The other tests
 * cover block reads and writes, seeking, mixed access and failing opens and writes. Written bytes
 * may stay in the record's buffer, so the tests close the file before they look at its content on
 * disk.
 */
#include "analyser/common/qfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analyser/common/error_codes.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

// A record of 64 KiB is better kept off the stack.
std::unique_ptr<T_QFile> NewRecord() { return std::make_unique<T_QFile>(); }

// Lets an expected list tell a line that filled the maximum, and so has no NUL, from one that
// ended before it.
constexpr const char* kUnterminated = "<no NUL>";

// Every result of QFile_ReadLine on a file of `bytes` until the end: the line, or the marker
// behind a line that was cut at `maximum` (whose NUL must not have been written).
std::vector<std::string> ReadLines(const std::string& bytes, int maximum) {
  platform::files::TempFolder folder;
  std::string path = folder.file("lines.txt");
  WriteWholeFile(path, bytes);
  auto file = NewRecord();
  EXPECT_EQ(QFile_Open(file.get(), path.c_str(), QFILE_MODE_READ), 1);
  std::vector<std::string> lines;
  // One byte more than the maximum: room for a NUL there, which QFile_ReadLine must not write when
  // it cuts a line.
  std::vector<char> line(static_cast<size_t>(maximum) + 1);
  // The bound ends the loop even if the reader kept giving empty lines and never reported the end
  // of the file.
  for (int guard = 0; guard < 1000; ++guard) {
    // Refilled before each call, so that a '#' behind the text proves that the byte was not
    // touched in this call.
    line.assign(line.size(), '#');
    int length = QFile_ReadLine(file.get(), line.data(), maximum);
    if (length < 0) break;
    if (length == maximum && line[static_cast<size_t>(maximum)] == '#') {
      lines.push_back(std::string(line.data(), static_cast<size_t>(length)) + kUnterminated);
    } else {
      EXPECT_EQ(line[static_cast<size_t>(length)], '\0');
      lines.push_back(std::string(line.data(), static_cast<size_t>(length)));
    }
  }
  QFile_Close(file.get());
  return lines;
}

using Lines = std::vector<std::string>;

// The line-end cases follow from two rules: a different control byte below 13 right behind a line
// end belongs to it, and an equal byte or a CR does not. In "a\r\r\nb" the second CR therefore
// ends an empty line and takes the LF with it. With a maximum of 4, "abcd\n" gives the cut line
// and then an empty one, because the LF is still unread. In the UTF-8 case with "\xC3" before "A",
// the broken sequence swallows the "A" and gives a single 0xBF.
TEST(QFile, LineEndsBomAndCutLines) {
  struct Case {
    std::string bytes;
    int maximum;
    Lines lines;
  } cases[] = {
      {"a\r\nb", 80, {"a", "b"}},
      {"a\nb\n", 80, {"a", "b"}},
      {"a\rb\r", 80, {"a", "b"}},
      {"a\n\rb", 80, {"a", "", "b"}},
      {"a\r\r\nb", 80, {"a", "", "b"}},
      {"\r\n\n", 80, {"", ""}},
      {"", 80, {}},
      {"x\ty\x01z", 80, {"x\ty", "z"}},
      {std::string("a\0b", 3), 80, {"a", "b"}},
      {"abcdef\r\n", 4, {std::string("abcd") + kUnterminated, "ef"}},
      {"abcd\n", 4, {std::string("abcd") + kUnterminated, ""}},
      {"\xEF\xBB\xBF\xC3\xA9", 80, {"\xE9"}},
      {"\xC3\xA9", 80, {"\xC3\xA9"}},
      {"\xEF\xBB\xBFx\xE2\x82\xAC\xF0\x9F\x98\x80y\xC3"
       "Az",
       80,
       {"x\x80\xBFy\xBFz"}},
      {"\xEF\xBB\xBF\xBF\xC1\xFF", 80, {"\xBF\xC1\xFF"}},  // they begin no sequence
      {"\xEF\xBB\xBFx\xE0\x80\x8Dz\r\n", 80, {"x\xBFz"}},  // an over-long CR ends no line
      {"\xEF\xBB\xBF"
       "a\xE9",
       80,
       {"a"}},  // a sequence cut by the end
      {"\xEF\xBB", 80, {"\xEF\xBB"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLines(c.bytes, c.maximum), c.lines) << c.bytes;
}

TEST(QFile, CrLfSplitByTheBufferEndIsOneLineEnd) {
  std::string first(QFILE_BUFFER_SIZE - 1, 'a');
  // 65535 letters put the CR in the last byte of the first block and its partner at the start of
  // the next. An LF would also be passed by the next call, which remembers the CR, but the 0x01 of
  // the second case is joined only because the reader looks into the next block.
  EXPECT_EQ(ReadLines(first + "\r\nb\r\n", QFILE_BUFFER_SIZE), (Lines{first, "b"}));
  EXPECT_EQ(ReadLines(first + "\r\x01"
                              "b",
                      QFILE_BUFFER_SIZE),
            (Lines{first, "b"}));
  EXPECT_EQ(ReadLines(first + "\n\n", QFILE_BUFFER_SIZE), (Lines{first, ""}));
  // A line that runs across the buffer end, then LF CR: a line end and an empty line.
  std::string across(QFILE_BUFFER_SIZE + 10, 'c');
  // The first line and its LF take 65532 bytes, so the long line starts 4 bytes before the buffer
  // end. It ends at offset 131078 and thus also crosses the second block end at 131072.
  std::string bytes = std::string(QFILE_BUFFER_SIZE - 5, 'd') + "\n" + across + "\n\rz";
  EXPECT_EQ(ReadLines(bytes, 2 * QFILE_BUFFER_SIZE),
            (Lines{std::string(QFILE_BUFFER_SIZE - 5, 'd'), across, "", "z"}));
  // A UTF-8 sequence split by the buffer end.
  std::string utf8 = "\xEF\xBB\xBF" + std::string(QFILE_BUFFER_SIZE - 4, 'e') + "\xC3\xA9!";
  // The 3 bytes of the mark and 65532 letters put 0xC3 at offset 65535 and 0xA9 at 65536. The
  // half-read sequence has to survive the refill in the record's decoder.
  EXPECT_EQ(ReadLines(utf8, 2 * QFILE_BUFFER_SIZE),
            (Lines{std::string(QFILE_BUFFER_SIZE - 4, 'e') + "\xE9!"}));
}

// The same seed gives the same bytes in each run, so a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

TEST(QFile, RandomWritesAndReadsOfAMebibyteKeepEveryByte) {
  platform::files::TempFolder folder;
  std::string path = folder.file("random.bin");
  std::string source = RandomBytes(1 << 20, 7);
  std::mt19937 random(11);
  auto file = NewRecord();
  ASSERT_EQ(QFile_Create(file.get(), path.c_str(), -1), 1);
  for (size_t at = 0; at < source.size();) {
    // Pieces of 1 to 100000 bytes include some larger than the 65536-byte buffer, so one call may
    // have to write it out more than once. The last piece is cut to what is left.
    int chunk = static_cast<int>(std::min<size_t>(random() % 100000 + 1, source.size() - at));
    ASSERT_EQ(QFile_Write(file.get(), source.data() + at, chunk), 1);
    at += static_cast<size_t>(chunk);
  }
  ASSERT_EQ(QFile_Close(file.get()), 1);
  EXPECT_EQ(ReadWholeFile(path), source);

  ASSERT_EQ(QFile_Open(file.get(), path.c_str(), QFILE_MODE_READ), 1);
  std::string back;
  std::vector<char> buffer(200000);
  // Only 0 ends the loop: a read that crosses buffer ends goes on until the count is met or the
  // file ends, so a short result is the last data.
  for (int got; (got = QFile_Read(file.get(), buffer.data(),
                                  static_cast<int>(random() % 200000 + 1))) > 0;) {
    back.append(buffer.data(), static_cast<size_t>(got));
  }
  QFile_Close(file.get());
  EXPECT_EQ(back, source);
}

TEST(QFile, SparseFileBeyondTwoGibibytesSeeksAndReads) {
  platform::files::TempFolder folder;
  std::string path = folder.file("sparse.bin");
  const int64_t far = (int64_t{3} << 30) + 12345;  // beyond every 32-bit position
  auto file = NewRecord();
  ASSERT_EQ(QFile_Create(file.get(), path.c_str(), -1), 1);
  ASSERT_EQ(QFile_Write(file.get(), "head", 4), 1);
  // Leaving the window writes out "head" first; the seek alone does not make the file longer.
  ASSERT_EQ(QFile_Seek(file.get(), far, 0), far);
  ASSERT_EQ(QFile_WriteText(file.get(), "marker\r\ntail"), 1);
  // The position counts the 12 bytes of "marker\r\ntail" although they are still only in the
  // buffer.
  EXPECT_EQ(QFile_Seek(file.get(), 0, 1), far + 12);
  ASSERT_EQ(QFile_Close(file.get()), 1);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, far + 12);

  ASSERT_EQ(QFile_Open(file.get(), path.c_str(), QFILE_MODE_READ), 1);
  EXPECT_EQ(QFile_Seek(file.get(), -12, 2), far);
  char line[16];
  EXPECT_EQ(QFile_ReadLine(file.get(), line, 15), 6);
  EXPECT_STREQ(line, "marker");
  EXPECT_EQ(QFile_ReadLine(file.get(), line, 15), 4);
  EXPECT_STREQ(line, "tail");
  EXPECT_EQ(QFile_Seek(file.get(), int64_t{5} << 29, 0), int64_t{5} << 29);  // in the hole
  // Filled with ones, so that the zeros read from the hole cannot be mistaken for untouched
  // memory.
  char zeros[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(QFile_Read(file.get(), zeros, 8), 8);
  EXPECT_EQ(std::string(zeros, 8), std::string(8, '\0'));
  EXPECT_EQ(QFile_Seek(file.get(), 0, 0), 0);
  EXPECT_EQ(QFile_Read(file.get(), line, 4), 4);
  EXPECT_EQ(std::string(line, 4), "head");
  QFile_Close(file.get());
}

TEST(QFile, SeekInsideTheBufferDoesNotTouchTheFile) {
  platform::files::TempFolder folder;
  std::string path = folder.file("seek.txt");
  WriteWholeFile(path, "first\nsecond\n");
  auto file = NewRecord();
  ASSERT_EQ(QFile_Open(file.get(), path.c_str(), QFILE_MODE_READ), 1);
  char line[32];
  ASSERT_EQ(QFile_ReadLine(file.get(), line, 31), 5);
  // The 5 letters and the LF have been taken, although the buffer already holds all 13 bytes of
  // the file.
  EXPECT_EQ(QFile_Seek(file.get(), 0, 1), 6);
  WriteWholeFile(path, "FIRST\nSECOND\n");  // the buffer still holds the old bytes
  EXPECT_EQ(QFile_Seek(file.get(), 0, 0), 0);
  ASSERT_EQ(QFile_ReadLine(file.get(), line, 31), 5);
  EXPECT_STREQ(line, "first");
  // From position 6 one byte on, still inside the window, so the next line is the old "second"
  // without its first letter.
  EXPECT_EQ(QFile_Seek(file.get(), 1, 1), 7);
  ASSERT_EQ(QFile_ReadLine(file.get(), line, 31), 5);
  EXPECT_STREQ(line, "econd");
  EXPECT_EQ(QFile_Seek(file.get(), -1, 0), -1);
  // The refused seek before this has moved the position to the start instead of leaving it where
  // it was.
  EXPECT_EQ(QFile_Seek(file.get(), 0, 1), 0);
  EXPECT_EQ(QFile_Seek(file.get(), -100, 2), -1);
  EXPECT_EQ(QFile_Seek(file.get(), 0, 3), -1);
  EXPECT_EQ(QFile_Seek(file.get(), 2, 2), 15);  // behind the end is allowed
  QFile_Close(file.get());
}

TEST(QFile, ReadWriteModeWritesWhereItRead) {
  platform::files::TempFolder folder;
  std::string path = folder.file("rw.txt");
  WriteWholeFile(path, "0123456789");
  auto file = NewRecord();
  ASSERT_EQ(QFile_Open(file.get(), path.c_str(), QFILE_MODE_READ_WRITE), 1);
  char three[3];
  ASSERT_EQ(QFile_Read(file.get(), three, 3), 3);
  // The read has loaded all 10 bytes and left the position at 3, so "ab" replaces "34" in the
  // buffer, and the next read goes on at '5' without a seek.
  ASSERT_EQ(QFile_Write(file.get(), "ab", 2), 1);
  ASSERT_EQ(QFile_Read(file.get(), three, 1), 1);
  EXPECT_EQ(three[0], '5');
  // Seeking from the end writes the changed buffer out before it asks the system for the end of
  // the file.
  ASSERT_EQ(QFile_Seek(file.get(), 0, 2), 10);
  ASSERT_EQ(QFile_WriteText(file.get(), "X"), 1);
  ASSERT_EQ(QFile_Close(file.get()), 1);
  EXPECT_EQ(ReadWholeFile(path), "012ab56789X");
  EXPECT_EQ(QFile_Close(file.get()), 1);  // closing twice is harmless
  EXPECT_EQ(QFile_Write(file.get(), "y", 1), 0);
  EXPECT_EQ(QFile_Write(file.get(), nullptr, 1), 0);
}

TEST(QFile, OpenAndCreateFailuresAreReportedWithTheirReason) {
  platform::files::TempFolder folder;
  auto file = NewRecord();
  std::string missing = folder.file("missing.txt");
  EXPECT_EQ(QFile_Open(file.get(), missing.c_str(), QFILE_MODE_READ), 0);
  EXPECT_EQ(file->lastError, ErrorCodeFromErrno(ENOENT));
  EXPECT_EQ(QFile_IsOpen(file.get()), 0);
  EXPECT_EQ(QFile_ReadLine(file.get(), nullptr, 10), -1);
  // The system lets a folder be opened for reading, so the refusal comes from the check of the
  // file type after the open.
  EXPECT_EQ(QFile_Open(file.get(), folder.path().c_str(), QFILE_MODE_READ), 0);
  EXPECT_EQ(file->lastError, ErrorCodeFromErrno(EISDIR));

  ASSERT_EQ(QFile_Open(file.get(), missing.c_str(), QFILE_MODE_WRITE | QFILE_CREATE_MISSING), 1);
  EXPECT_STREQ(file->fileName, missing.c_str());
  ASSERT_EQ(QFile_WriteText(file.get(), "made"), 1);
  ASSERT_EQ(QFile_Close(file.get()), 1);
  EXPECT_EQ(ReadWholeFile(missing), "made");

  std::string readOnly = folder.file("read-only.txt");
  // The mode counts for later opens; the descriptor from the creation itself may still write.
  ASSERT_EQ(QFile_Create(file.get(), readOnly.c_str(), 1), 1);
  ASSERT_EQ(QFile_Close(file.get()), 1);
  struct stat status;
  ASSERT_EQ(stat(readOnly.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0222, 0u);
}

TEST(QFile, FailedWritesAreReportedNotSilent) {
  auto file = NewRecord();
  // On Linux each write to this device fails with ENOSPC, which gives a full disk without filling
  // one.
  ASSERT_EQ(QFile_Open(file.get(), "/dev/full", QFILE_MODE_WRITE), 1);
  EXPECT_EQ(QFile_WriteText(file.get(), "short"), 1);  // still in the buffer
  EXPECT_EQ(QFile_Close(file.get()), 0);
  EXPECT_EQ(file->lastError, ErrorCodeFromErrno(ENOSPC));

  ASSERT_EQ(QFile_Open(file.get(), "/dev/full", QFILE_MODE_WRITE), 1);
  std::string block(QFILE_BUFFER_SIZE + 100, 'z');
  // The first 65536 bytes fill the buffer, and the remaining 100 force it out, so this call
  // already sees the failure that the short text met only at the close.
  EXPECT_EQ(QFile_Write(file.get(), block.data(), static_cast<int>(block.size())), 0);
  EXPECT_EQ(file->lastError, ErrorCodeFromErrno(ENOSPC));
  QFile_Close(file.get());
}

TEST(QFile, ShortWriteIsFinishedOrReported) {
  platform::files::TempFolder folder;
  std::string path = folder.file("limited.bin");
  // The size limit holds for a whole process, so it is set in a child; the parent learns the
  // outcome from the exit code: 0 as expected, 10 no file created, 11 wrong results.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file size limit makes the kernel write part of a block and refuse the rest.
    std::signal(SIGXFSZ, SIG_IGN);
    // The first block of 65536 bytes fits. Of the second only 34464 do, and the attempt to write
    // the rest at offset 100000 fails with EFBIG.
    rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto child = NewRecord();
    if (!QFile_Create(child.get(), path.c_str(), -1)) _exit(10);
    std::string block(150000, 'q');
    int wrote = QFile_Write(child.get(), block.data(), static_cast<int>(block.size()));
    int closed = QFile_Close(child.get());
    // _exit runs no destructors, so the child's copy of `folder` does not clean up what the parent
    // still has to read.
    _exit(wrote == 0 && closed == 0 && child->lastError == ErrorCodeFromErrno(EFBIG) ? 0 : 11);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadWholeFile(path), std::string(100000, 'q'));  // all that was allowed, in order
}

}  // namespace
