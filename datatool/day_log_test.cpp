// The day log under the faults of an unattended station: a disk that fills in the middle of a
// line, and a line cut off by a writer that was killed. Every line of the log stays whole.
#include "datatool/day_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "platform/files/shared_file.h"
#include "platform/files/small_disk.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

const ClockReading kDay{2031, 3, 9, 7, 5, 0, 0};

// The line of a full disk is not left in part, and once there is room it is written once.
TEST(VarigonDayLog, AFullDiskLeavesNoPartOfALine) {
  std::string why;
  auto disk = platform::files::SmallDisk::mount(64 * 1024, why);
  if (!disk) GTEST_SKIP() << why;
  std::filesystem::create_directory(disk->file("log"));
  const std::string path = day_log_path(disk->path(), kDay);
  // Earlier lines up to 2 bytes before the end of the file's block: the next line fits only in
  // part.
  const std::string line = "203103090705QVT.jpg,7\r\n";
  std::string earlier;
  while (earlier.size() + line.size() <= 4096) earlier += "203103090600QVT.jpg,3\r\n";
  ASSERT_EQ(earlier.size(), 4094u);
  platform::files::write_file_atomically(path, earlier);
  disk->fill();
  EXPECT_THROW(append_day_log(disk->path(), kDay, "/images/203103090705QVT.jpg", 7),
               std::system_error);
  EXPECT_EQ(platform::files::read_whole_file(path).size(), earlier.size())
      << "nothing of the line is left";
  disk->make_room();
  append_day_log(disk->path(), kDay, "/images/203103090705QVT.jpg", 7);
  EXPECT_EQ(platform::files::read_whole_file(path), earlier + line);
}

// A line cut off before (a writer killed in the middle of it) stays a line of its own.
TEST(VarigonDayLog, ALineCutOffStaysALineOfItsOwn) {
  platform::files::TempFolder tool;
  std::filesystem::create_directory(tool.file("log"));
  const std::string path = day_log_path(tool.path(), kDay);
  platform::files::write_file_atomically(path, "203103090700QVT.jpg,3\r\n203103090701QV");
  append_day_log(tool.path(), kDay, "/images/203103090705QVT.jpg", 7);
  EXPECT_EQ(platform::files::read_whole_file(path),
            "203103090700QVT.jpg,3\r\n203103090701QV\r\n203103090705QVT.jpg,7\r\n");
}

}  // namespace
}  // namespace varigon
