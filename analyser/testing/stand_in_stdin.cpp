/*
 * Swaps a pipe's read end in as descriptor 0 and remembers its device and inode, which InPlace()
 * compares later.
 */
#include "analyser/testing/stand_in_stdin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StandInStdin::StandInStdin() {
  saved_ = fcntl(0, F_DUPFD_CLOEXEC, 3);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  writeEnd_ = ends[1];
  // With descriptor 0 closed beforehand, pipe2 can hand out 0 itself; closing it here would undo
  // the swap.
  if (ends[0] != 0) {
    dup2(ends[0], 0);
    close(ends[0]);
  }
  struct stat status {};
  if (fstat(0, &status) == 0) {
    device_ = status.st_dev;
    inode_ = status.st_ino;
  }
}

StandInStdin::~StandInStdin() {
  if (saved_ >= 0) {
    dup2(saved_, 0);
    close(saved_);
  } else {
    close(0);
  }
  if (writeEnd_ >= 0) close(writeEnd_);
}

bool StandInStdin::InPlace() const {
  struct stat status {};
  return inode_ != 0 && fstat(0, &status) == 0 && status.st_dev == device_ &&
         status.st_ino == inode_;
}
