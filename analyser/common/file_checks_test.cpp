/*
 * Runs the path tests against real files in a temporary folder, and the name stripping on plain
 * texts.
 */
#include "analyser/common/file_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/files/temp_folder.h"

namespace {

TEST(FileChecks, FilesFoldersAndPatterns) {
  platform::files::TempFolder folder;
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // tested.
  std::ofstream(folder.file("x.wav")) << "data";
  EXPECT_EQ(UTL_FileOrDirExists(folder.file("x.wav").c_str()), 2);
  EXPECT_EQ(UTL_FileOrDirExists(folder.path().c_str()), 1);
  EXPECT_EQ(UTL_FileOrDirExists(folder.file("y.wav").c_str()), 0);
  EXPECT_EQ(UTL_FileOrDirExists(folder.file("*.wav").c_str()), 2);
  EXPECT_EQ(UTL_FileOrDirExists(folder.file("*.ogg").c_str()), 0);
  EXPECT_EQ(UTL_FileOrDirExists(nullptr), 0);

  EXPECT_EQ(UTL_FileOrParentDirExists(folder.file("new.wav").c_str()), 1);
  EXPECT_EQ(UTL_FileOrParentDirExists(folder.file("x.wav").c_str()), 2);
  EXPECT_EQ(UTL_FileOrParentDirExists(folder.file("missing/new.wav").c_str()), 0);
  EXPECT_EQ(UTL_FileOrParentDirExists((folder.path() + "\\new.wav").c_str()), 1);
  // The root must keep its slash: cut at the separator, the parent would be an empty path.
  EXPECT_EQ(UTL_FileOrParentDirExists("/new.wav"), 1);
  EXPECT_EQ(UTL_FileOrParentDirExists("new-file-without-folder.wav"), 0);
}

TEST(FileChecks, StripPath) {
  // Where the result is 0, the text afterwards equals the path, since a refused path must stay
  // unchanged.
  struct Case {
    const char* path;
    int result;
    const char* after;
  } cases[] = {{"C:\\audio\\x.wav", 1, "x.wav"},
               {"/home/me/audio/x.wav", 1, "x.wav"},
               {"x.wav", 0, "x.wav"},
               {"C:\\audio\\", 0, "C:\\audio\\"},
               {"/audio/ x.wav", 0, "/audio/ x.wav"},
               {"a/b\\c.wav", 1, "c.wav"}};
  for (const Case& c : cases) {
    // A writable copy, because UTL_StripPath works in place.
    char path[64];
    std::strcpy(path, c.path);
    EXPECT_EQ(UTL_StripPath(path), c.result) << c.path;
    EXPECT_STREQ(path, c.after);
  }
  EXPECT_EQ(UTL_StripPath(nullptr), 0);
}

}  // namespace
