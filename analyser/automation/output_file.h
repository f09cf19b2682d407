// The files the exports write: a disk file opened at its end, or a channel (a serial port, a pipe)
// that must never hold up the GUI thread and is therefore written without waiting. Lines go out
// in one write under an exclusive lock, so a reader never sees part of a line.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct T_OutputFile {
  int fd;         // -1 when the open failed
  bool diskFile;  // a regular file (else a channel)
  int64_t size;   // bytes in a disk file at the open; 0 for a channel
};

// Opens the file for appending, creating it when missing.
T_OutputFile OutputFile_Open(const char* name);

// Writes all bytes under flock(LOCK_EX); the bytes written, or -1 with errno when nothing was
// written (EAGAIN: a channel's reader is behind).
ssize_t OutputFile_WriteWhole(int fd, const std::string& bytes);
