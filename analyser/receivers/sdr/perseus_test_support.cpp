/*
 * Sets up a temporary folder with a link to a fake library and dummy bitstream files, and forwards
 * the tests' script commands and call-log queries to that library.
 */
#include "analyser/receivers/sdr/perseus_test_support.h"

#include <unistd.h>

#include <fstream>

#include "platform/plugin/runtime_library.h"

FakePerseusFolder::FakePerseusFolder(const char* variantFolder,
                                     const std::vector<std::string>& bitstreams) {
  const std::string link = folder_.file("perseususb.so");
  // If the link can't be made, all pointers stay null: Script then does nothing and Calls gives
  // its fixed text.
  if (symlink((std::string(variantFolder) + "/perseususb.so").c_str(), link.c_str()) != 0) return;
  library_ = platform::plugin::open_library(link.c_str(), nullptr);
  script_ = reinterpret_cast<void (*)(const char*)>(
      platform::plugin::find_symbol(library_, "FakePerseus_Script"));
  calls_ = reinterpret_cast<int (*)(char*, int)>(
      platform::plugin::find_symbol(library_, "FakePerseus_Calls"));
  Script("reset");
  for (const std::string& name : bitstreams) AddBitstream(name);
}

FakePerseusFolder::~FakePerseusFolder() { platform::plugin::close_library(library_); }

void FakePerseusFolder::AddBitstream(const std::string& name) {
  std::ofstream(folder_.file(name + ".sbs")) << "bitstream";
}

void FakePerseusFolder::Script(const char* command) {
  if (script_ != nullptr) script_(command);
}

std::string FakePerseusFolder::Calls() {
  if (calls_ == nullptr) return "(no fake library)";
  // The first call, without a buffer, gives the length. A log of 5 characters gets 6 bytes, the
  // extra one for the terminator, which the resize drops again.
  std::string text(static_cast<size_t>(calls_(nullptr, 0)) + 1, '\0');
  calls_(text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}
