#include "platform/files/shared_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/files/lock_holder.h"
#include "platform/files/small_disk.h"
#include "platform/files/temp_folder.h"

namespace platform::files {
namespace {

constexpr LockRetry kQuickRetry{5, std::chrono::milliseconds(2)};

void write_plain(const std::string& path, const std::string& bytes) {
  write_file_atomically(path, bytes);
}

TEST(PlatformFilesLock, PeerLockMakesReadersAndWritersWait) {
  TempFolder folder;
  std::string path = folder.file("Hourly.dat");
  EXPECT_FALSE(file_locked(path)) << "a missing file is not locked";
  write_plain(path, "Date\tHour\tMeteors\r\n");
  EXPECT_FALSE(file_locked(path));
  {
    LockHolder writer(path, /*exclusive=*/true);
    EXPECT_TRUE(file_locked(path));
    EXPECT_EQ(read_shared(path, kQuickRetry), std::nullopt);
    EXPECT_FALSE(append_locked(path, "x\r\n", false, kQuickRetry));
    writer.release();
    EXPECT_FALSE(file_locked(path));
    EXPECT_EQ(read_shared(path, kQuickRetry), "Date\tHour\tMeteors\r\n");
  }
  {
    LockHolder reader(path, /*exclusive=*/false);
    EXPECT_TRUE(file_locked(path)) << "a reading peer also has the file in use";
    EXPECT_EQ(read_shared(path, kQuickRetry), "Date\tHour\tMeteors\r\n") << "readers share";
    EXPECT_FALSE(append_locked(path, "x\r\n", false, kQuickRetry)) << "a writer waits for readers";
  }
  EXPECT_TRUE(append_locked(path, "2031-03-09\t07\t  7\r\n", false));
  EXPECT_EQ(read_whole_file(path), "Date\tHour\tMeteors\r\n2031-03-09\t07\t  7\r\n");
}

TEST(PlatformFilesLock, AppendToMissingFileOnlyWhenAsked) {
  TempFolder folder;
  std::string path = folder.file("new.dat");
  EXPECT_THROW(append_locked(path, "a\n", false), std::system_error);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(append_locked(path, "a\n", true));
  EXPECT_EQ(read_whole_file(path), "a\n");
}

// Whatever an earlier writer left at the end of the file, an append starts a line of its own;
// a file that is empty gets the header first.
TEST(PlatformFilesLock, AppendStartsALineOfItsOwnAndHeadsAnEmptyFile) {
  struct Case {
    const char* before;  // nullptr: no file yet
    const char* text;
    const char* after;
  };
  const Case cases[] = {
      {nullptr, "x\r\n", "H\r\nx\r\n"},  // created with its header, in one write
      {"", "x\r\n", "H\r\nx\r\n"},       // left empty by a start that failed
      {"", "", "H\r\n"},                 // only the header
      {"a\r\n", "x\r\n", "a\r\nx\r\n"},  // a whole last line
      {"2026-12-27 10", "x\r\n", "2026-12-27 10\r\nx\r\n"},  // cut in the middle of a line
      {"a\r", "x\r\n", "a\r\nx\r\n"},                        // cut between CR and LF
      {"a\n", "x\r\n", "a\nx\r\n"},                          // LF alone ends a line too
      {"a\r\n", "", "a\r\n"},                                // nothing to write, nothing written
      {"a", "", "a"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::string path = folder.file("Hourly.dat");
    if (c.before) write_plain(path, c.before);
    EXPECT_TRUE(append_locked(path, c.text, true, {}, "H\r\n"));
    EXPECT_EQ(read_whole_file(path), c.after)
        << (c.before ? c.before : "(no file)") << " + " << c.text;
  }
}

// A disk that fills in the middle of a line: the write stops short, the part that went out is
// taken back, and once there is room again the retry writes the line once.
TEST(PlatformFilesLock, AFailedAppendLeavesNothingAndItsRetryWritesOnce) {
  std::string why;
  auto disk = SmallDisk::mount(64 * 1024, why);
  if (!disk) GTEST_SKIP() << why;
  const std::string path = disk->file("Hourly.dat");
  // The file ends 10 bytes before the end of its page, so the next line fits only in part.
  const std::string before = "Date\tHour\tMeteors\r\n" + std::string(4096 - 10 - 21, 'x') + "\r\n";
  write_plain(path, before);
  const std::string line = "2026-12-27\t10\t 49\r\n";
  const auto added = [&] {  // what follows the file's first contents
    const std::string now = read_whole_file(path);
    EXPECT_EQ(now.compare(0, before.size(), before), 0) << "the lines before are kept";
    return now.substr(std::min(now.size(), before.size()));
  };
  const std::string fresh = disk->file("2026.dat");
  disk->fill();
  try {
    append_locked(path, line, false);
    FAIL() << "the full disk took the line";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOSPC) << error.what();
  }
  EXPECT_EQ(added(), "") << "no fragment stays behind";
  EXPECT_THROW(append_locked(fresh, "record\r\n", true, {}, "header\r\n"), std::system_error);
  EXPECT_EQ(read_whole_file(fresh), "") << "a new file without its header stays empty";

  disk->make_room();
  EXPECT_TRUE(append_locked(path, line, false));
  EXPECT_EQ(added(), line);
  EXPECT_TRUE(append_locked(fresh, "record\r\n", true, {}, "header\r\n"));
  EXPECT_EQ(read_whole_file(fresh), "header\r\nrecord\r\n");
}

TEST(PlatformFilesWhole, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  TempFolder folder;
  std::string path = folder.file("COLOR.INI");
  write_file_atomically(path, "old\r\n");
  write_file_atomically(path, "new\r\n", 0600);
  EXPECT_EQ(read_whole_file(path), "new\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  int entries = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(PlatformFilesWhole, ErrorsNameThePathAndTheCause) {
  TempFolder folder;
  std::string missing = folder.file("no/such/folder/OBSERVER.INI");
  try {
    read_whole_file(missing);
    FAIL() << "no exception";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), ENOENT);
    EXPECT_NE(std::string(error.what()).find(missing), std::string::npos) << error.what();
  }
  EXPECT_THROW(write_file_atomically(missing, "x"), std::system_error);
  EXPECT_THROW(read_shared(missing), std::system_error);
}

}  // namespace
}  // namespace platform::files
