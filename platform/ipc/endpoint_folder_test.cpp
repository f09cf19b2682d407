// The folder of the endpoints: made private when missing, refused when anyone else could reach
// into it.
#include "platform/ipc/endpoint_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/files/scoped_env.h"
#include "platform/files/temp_folder.h"

namespace platform::ipc {
namespace {

using files::ScopedEnv;

// Gives 0 when the path cannot be read, which no expected mode here equals, so a missing folder
// fails the comparison.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(EndpointFolder, IsMadePrivateBelowTheRuntimeFolder) {
  files::TempFolder runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
  // Starts non-empty so that the test can tell that success clears the text.
  std::string error = "x";
  EXPECT_EQ(EndpointFolder(&error), runtime.file("audalyx"));
  EXPECT_EQ(error, "");
  EXPECT_EQ(ModeOf(runtime.file("audalyx")), 0700u);
  EXPECT_EQ(EndpointFolder(), runtime.file("audalyx")) << "an existing private folder is taken";
}

TEST(EndpointFolder, FallsBackToTheTemporaryFolder) {
  files::TempFolder temp;
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv tmpdir("TMPDIR", temp.path().c_str());
  EXPECT_EQ(EndpointFolder(), temp.file("audalyx-" + std::to_string(getuid())));
  // A value without a leading "/" must count as no runtime folder and lead to the same fallback.
  ScopedEnv relative("XDG_RUNTIME_DIR", "relative/path");
  EXPECT_EQ(EndpointFolder(), temp.file("audalyx-" + std::to_string(getuid())));
}

TEST(EndpointFolder, RefusesFoldersOthersCouldReach) {
  files::TempFolder temp;
  const std::string open = temp.file("open");
  mkdir(open.c_str(), 0700);
  // The mode given to mkdir is reduced by the umask; chmod sets the exact bits the case needs.
  chmod(open.c_str(), 0755);
  const std::string group = temp.file("group");
  mkdir(group.c_str(), 0700);
  chmod(group.c_str(), 0770);
  const std::string target = temp.file("target");
  mkdir(target.c_str(), 0700);
  // The link points to a folder that passes by itself, as the check of target further down shows,
  // so only the link can be the cause of the refusal.
  const std::string link = temp.file("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string file = temp.file("file");
  close(creat(file.c_str(), 0600));
  struct Case {
    std::string path;
    const char* reason;
  };
  // Each path fails a different way or with a different mode. For "missing/below" the parent does
  // not exist, and mkdir makes a single level, so its ENOENT text becomes the reason.
  const Case cases[] = {
      {open, "mode is not 0700"},
      {group, "mode is not 0700"},
      {link, "not a directory"},
      {file, "not a directory"},
      {temp.file("missing/below"), "No such file"},
  };
  for (const Case& c : cases) {
    const std::string reason = CheckFolder(c.path);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
  }
  EXPECT_EQ(CheckFolder(target), "");

  // The same refusal seen through EndpointFolder: the path comes back empty and the reason goes to
  // the caller.
  ScopedEnv env("XDG_RUNTIME_DIR", temp.path().c_str());
  const std::string mine = temp.file("audalyx");
  mkdir(mine.c_str(), 0700);
  // Search permission for others is enough to be refused, even though they could not list the
  // folder.
  chmod(mine.c_str(), 0711);
  std::string error;
  EXPECT_EQ(EndpointFolder(&error), "");
  EXPECT_NE(error.find("refused"), std::string::npos);
}

TEST(EndpointFolder, RefusesAFolderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  files::TempFolder temp;
  const std::string foreign = temp.file("foreign");
  mkdir(foreign.c_str(), 0700);
  // The folder keeps its mode of 0700, and the owner is checked before the mode, so the owner is
  // what gets reported.
  ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  EXPECT_NE(CheckFolder(foreign).find("owned by another user"), std::string::npos);
}

TEST(EndpointFolder, PathsOnlyForPlainNamesThatFitASocketAddress) {
  EXPECT_EQ(EndpointPath("/run/x", "Audalyx1"), "/run/x/Audalyx1");
  // Fails as a name, by its leading "." and its "/", before any path is put together.
  EXPECT_EQ(EndpointPath("/run/x", "../y"), "");
  EXPECT_EQ(EndpointPath("", "Audalyx1"), "");
  // One "/" and 100 letters, another "/" and the 8 characters of the name make 110, too long for
  // the 108 bytes of a Linux socket address.
  EXPECT_EQ(EndpointPath("/" + std::string(100, 'f'), "Audalyx1"), "");
}

}  // namespace
}  // namespace platform::ipc
