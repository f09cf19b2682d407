#include "platform/process/program_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/files/temp_folder.h"

namespace platform::process {
namespace {

std::string wait_for_file(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    if (text.str().find("end\n") != std::string::npos) return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

TEST(ProgramStart, ArgumentsArriveWholeAndNoShellRunsThem) {
  platform::files::TempFolder folder;
  const std::string script = folder.file("recorder");
  const std::string record = folder.file("record");
  // Writes each argument on a line of its own.
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > "
                        << record << ".tmp\necho end >> " << record << ".tmp\nmv " << record
                        << ".tmp " << record << "\n";
  ::chmod(script.c_str(), 0755);
  const std::string trap = folder.file("trap");
  const std::string tricky = "a b\"; touch " + trap + "; echo \"$(touch " + trap + ")`x`|y";
  ASSERT_TRUE(start_program({script, tricky, "", "second"}));
  EXPECT_EQ(wait_for_file(record), "[" + tricky + "]\n[]\n[second]\nend\n");
  EXPECT_FALSE(std::filesystem::exists(trap));
}

TEST(ProgramStart, FailsForNothingToRun) {
  EXPECT_FALSE(start_program({}));
  EXPECT_FALSE(start_program({""}));
  EXPECT_FALSE(start_program({"/nonexistent/program"}));
  EXPECT_FALSE(start_program({"no-such-program-anywhere-in-path"}));
}

}  // namespace
}  // namespace platform::process
