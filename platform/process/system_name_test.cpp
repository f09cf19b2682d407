#include "platform/process/system_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace platform::process {
namespace {

std::string command_output(const char* command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command, "r"), ::pclose);
  std::string text;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(PlatformProcessSystemName, IsTheKernelNameAndReleaseThatUnameReports) {
  EXPECT_EQ(system_name(), command_output("uname -s -r"));
}

}  // namespace
}  // namespace platform::process
