#include "platform/plugin/runtime_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::plugin::close_library;
using platform::plugin::find_symbol;
using platform::plugin::host_program;
using platform::plugin::open_library;

TEST(RuntimeLibrary, OpensALibraryAndCallsItsExport) {
  std::string error;
  void* library = open_library(PLATFORM_PLUGIN_TEST_LIBRARY, &error);
  ASSERT_NE(library, nullptr) << error;
  auto answer = reinterpret_cast<int (*)()>(find_symbol(library, "platform_plugin_test_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(find_symbol(library, "no_such_export"), nullptr);
  close_library(library);
}

TEST(RuntimeLibrary, RefusesMissingFilesAndBareNames) {
  std::string error;
  EXPECT_EQ(open_library("/nonexistent/folder/plugin.so", &error), nullptr);
  EXPECT_NE(error.find("plugin.so"), std::string::npos) << error;
  error.clear();
  // A bare name would be searched in the library folders: libc would be found there.
  EXPECT_EQ(open_library("libc.so.6", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(open_library(nullptr, nullptr), nullptr);
  EXPECT_EQ(find_symbol(nullptr, "malloc"), nullptr);
  close_library(nullptr);
}

TEST(RuntimeLibrary, HostProgramFindsTheProgramsLibraries) {
  void* host = host_program();
  ASSERT_NE(host, nullptr);
  EXPECT_NE(find_symbol(host, "malloc"), nullptr);
  close_library(host);
}

}  // namespace
