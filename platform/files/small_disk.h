// Test support: a small file system of the test's own, a tmpfs mounted on a fresh folder, that a
// test fills to the last block or makes read-only, so that writes really fail as on a full or
// unwritable disk, also for root, whom file permissions do not stop.
//
// Mounting needs root (CAP_SYS_ADMIN), as the tests run on CI; mount() says why when it cannot,
// and the test skips with that reason.
#pragma once

#include <memory>
#include <string>

#include "platform/files/temp_folder.h"

namespace platform::files {

class SmallDisk {
 public:
  // A tmpfs of `bytes` (whole pages) on a fresh folder; nothing, with the reason in `why`, when
  // this process may not mount one.
  static std::unique_ptr<SmallDisk> mount(size_t bytes, std::string& why);
  ~SmallDisk();  // unmounted (lazily, so files still open do not hold it) and removed
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& path() const { return folder_.path(); }
  std::string file(const std::string& name) const { return folder_.file(name); }

  // Takes every free block with a filler file: afterwards a write fails with ENOSPC as soon as
  // it needs a new block (a file may still grow into the unused end of its last block).
  void fill();
  // Removes the filler: the disk has its room again.
  void make_room();
  // Remounts the disk read-only (writes fail with EROFS) or writable again.
  void set_read_only(bool read_only);

 private:
  SmallDisk() = default;
  TempFolder folder_;
};

}  // namespace platform::files
