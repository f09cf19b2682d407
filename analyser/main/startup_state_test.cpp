// The folder that file dialogs start in.
#include "analyser/main/startup_state.h"

#include <cstring>

#include <gtest/gtest.h>

#include "analyser/settings/shell_values.h"

namespace {

TEST(StartupState, TheFolderOfAFileOrTheDataFilesFolder) {
  std::strcpy(DataFilesFolder, "/srv/station/Audalyx");
  EXPECT_EQ(GetPathOfFileOrDataDir("/home/me/rec.wav"), "/home/me/");
  EXPECT_EQ(GetPathOfFileOrDataDir("C:\\old\\rec.wav"), "C:\\old\\");
  EXPECT_EQ(GetPathOfFileOrDataDir("rec.wav"), "/srv/station/Audalyx/")
      << "a name without a folder: the data-files folder itself";
  EXPECT_EQ(GetPathOfFileOrDataDir(nullptr), "/srv/station/Audalyx/");
}

}  // namespace
