// Test support of the Perseus control: a folder with the fake library (complete or without
// StopAsyncInput) as perseususb.so and the bitstream files a test wants, and the fake's script
// and call log.
#pragma once

#include <string>
#include <vector>

#include "platform/files/temp_folder.h"

class FakePerseusFolder {
 public:
  // variantFolder: FAKE_PERSEUS_COMPLETE or FAKE_PERSEUS_NO_STOP.
  FakePerseusFolder(const char* variantFolder, const std::vector<std::string>& bitstreams);
  ~FakePerseusFolder();
  std::string Path() const { return folder_.path(); }
  void Script(const char* command);
  std::string Calls();
  void AddBitstream(const std::string& name);

 private:
  platform::files::TempFolder folder_;
  void* library_ = nullptr;
  void (*script_)(const char*) = nullptr;
  int (*calls_)(char*, int) = nullptr;
};
