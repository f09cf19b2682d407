// A pipe in place of descriptor 0 for the stand-in's lifetime, so that a test sees code close a
// descriptor it never opened (a zero-filled handle taken for an open one closes descriptor 0).
// The old descriptor 0 comes back when the stand-in ends.
#pragma once

#include <sys/types.h>

class StandInStdin {
 public:
  StandInStdin();
  ~StandInStdin();
  StandInStdin(const StandInStdin&) = delete;
  StandInStdin& operator=(const StandInStdin&) = delete;

  // Descriptor 0 is still the stand-in's pipe: nobody closed or replaced it.
  bool InPlace() const;

 private:
  int saved_ = -1;     // the old descriptor 0, or -1 when there was none
  int writeEnd_ = -1;  // keeps the pipe alive
  dev_t device_ = 0;   // identity of the pipe's read end
  ino_t inode_ = 0;
};
