#include "platform/files/shared_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/files/lock_holder.h"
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
