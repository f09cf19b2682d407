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

// Writes a jackd in `folder` that prints `text` and ends for its first `failures` starts, each
// noted as a line of folder/refused, and then runs the real one (which may find the registry
// full of other servers all the same, and is then started again).
void WriteJackd(const files::TempFolder& folder, int failures, const std::string& text) {
  const std::string path = folder.file("jackd");
  const std::string refused = "'" + folder.file("refused") + "'";
  std::ofstream(path) << "#!/bin/sh\n"
                      << "if [ $(cat " + refused + " 2>/dev/null | wc -l) -lt " << failures
                      << " ]; then echo refused >> " + refused + "; echo '" << text
                      << "'; exit 1; fi\n"
                      << "exec /usr/bin/jackd \"$@\"\n";
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

int Refusals(const files::TempFolder& folder) {
  std::ifstream lines(folder.file("refused"));
  int count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  return count;
}

TEST(JackDummyServer, AFullRegistryIsWaitedForAndOtherFailuresAreReported) {
  struct Case {
    int failures;
    const char* text;
    bool runs;
    int refusals;  // the starts that ended
  };
  const Case cases[] = {{2, "Too many servers already active", true, 2},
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
    EXPECT_EQ(Refusals(folder), c.refusals);
  }
}

}  // namespace
}  // namespace platform::testing
