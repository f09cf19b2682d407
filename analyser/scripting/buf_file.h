// T_BufFile: a file read through a small buffer, line by line, for the readers of the
// analyser's text tables (spectrum text files, plot text tables). The record belongs to its
// user, who opens the file for reading, stores its descriptor and closes it.
#pragma once

#include <cstdint>

inline constexpr int BUF_FILE_BUFFER_SIZE = 512;

struct T_BufFile {
  int handle;    // file descriptor; -1 when no file is open
  uint32_t eof;  // 1 once a refill read nothing; only BufFile_Init clears it
  uint8_t buffer[BUF_FILE_BUFFER_SIZE];
  int32_t pos;    // next unread byte in buffer
  int32_t count;  // valid bytes in buffer
};

// handle -1, pos, count and eof 0.
void BufFile_Init(T_BufFile* file);

// Copies up to n bytes, refilling the buffer with up to 512 bytes of the file whenever it is
// used up; a refill that gives nothing (the end, or a read the system refuses) sets eof and
// ends the copy. Gives the number of bytes copied.
int BufFile_ReadBytes(T_BufFile* file, int n, uint8_t* destination);

// -1 without a file. Otherwise reads one line into destination (n + 1 bytes): CR, LF or CR LF
// ends it (not stored), every other byte is stored; after n bytes the line is cut and its rest
// is the next line. Gives the number of bytes stored (0 for an empty line and at the end of the
// file, where eof is set), with a NUL behind them.
int BufFile_ReadLine(T_BufFile* file, int n, char* destination);

// Writes the text without its NUL; gives the bytes written, 0 for the handle -1 or a failed
// write.
int BufFile_WriteString(int handle, const char* text);
