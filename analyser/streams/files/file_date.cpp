// File modification times.
#include "analyser/streams/files/file_date.h"

#include <sys/stat.h>

double FileModificationTime(int fileDescriptor) {
  struct stat status {};
  if (fileDescriptor < 0 || fstat(fileDescriptor, &status) != 0) return 0.0;
  // The nanoseconds are dropped: a change at 10.9 seconds is reported as 10.0.
  return static_cast<double>(status.st_mtim.tv_sec);
}
