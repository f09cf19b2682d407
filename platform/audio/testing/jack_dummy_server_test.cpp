// The test server's start: a jackd that finds JACK's registry of servers full (the servers of
// other users fill it) is started again until it runs; any other failure is reported at once.
#include "jack_dummy_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/files/scoped_env.h"
#include "platform/files/temp_folder.h"

namespace platform::testing {
namespace {

// Writes a jackd in `folder` that prints `text` and ends for its first `failures` starts and then
// runs the real one; each start adds a line to folder/starts.
void WriteJackd(const files::TempFolder& folder, int failures, const std::string& text) {
  const std::string path = folder.file("jackd");
  std::ofstream(path) << "#!/bin/sh\n"
                         "echo start >> '"
                      << folder.file("starts")
                      << "'\n"
                         "if [ $(wc -l < '"
                      << folder.file("starts") << "') -le " << failures << " ]; then echo '" << text
                      << "'; exit 1; fi\n"
                         "exec /usr/bin/jackd \"$@\"\n";
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

int Starts(const files::TempFolder& folder) {
  std::ifstream lines(folder.file("starts"));
  int count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  return count;
}

TEST(JackDummyServer, AFullRegistryIsWaitedForAndOtherFailuresAreReported) {
  struct Case {
    int failures;
    const char* text;
    bool runs;
    int starts;
  };
  const Case cases[] = {{2, "Too many servers already active", true, 3},
                        {5, "Failed to open server", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    files::TempFolder folder;
    WriteJackd(folder, c.failures, c.text);
    const files::ScopedEnv path("PATH", (folder.path() + ":/usr/bin:/bin").c_str());
    try {
      TJackDummyServer server(48000, 256, 1, 1);
      EXPECT_TRUE(c.runs);
    } catch (const std::runtime_error& e) {
      EXPECT_FALSE(c.runs) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    EXPECT_EQ(Starts(folder), c.starts);
  }
}

}  // namespace
}  // namespace platform::testing
