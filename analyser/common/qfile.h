// T_QFile: the analyser's buffered file, for its own text formats (read line by line) and for
// files written in large blocks. One record owns a file descriptor and a 64 KiB buffer; it
// belongs to the thread that opened it and takes no lock. Positions are 64-bit. Paths are
// analyser texts (Windows-1252); the file is opened by their UTF-8 name.
//
// The buffer is a window onto the file: buffer[0 .. valid) mirrors the file from bufferStart on,
// with the caller's read or write position at `position`. Reads refill the window, writes fill
// it and write it out whole when it is full, flushed or left.
#pragma once

#include <cstdint>

#include "analyser/common/utf8_to_cp1252.h"

inline constexpr int QFILE_BUFFER_SIZE = 65536;
inline constexpr int QFILE_NAME_SIZE = 512;

// Modes of QFile_Open: the access in bits 0-1, and a flag.
inline constexpr int QFILE_MODE_READ = 0;  // 3 reads as well
inline constexpr int QFILE_MODE_WRITE = 1;
inline constexpr int QFILE_MODE_READ_WRITE = 2;
inline constexpr int QFILE_CREATE_MISSING = 0x4000;  // create the file when it does not exist

inline constexpr int QFILE_UTF8_MODE = 8;  // value of utf8Mode for files with the byte-order mark

struct T_QFile {
  int handle;                      // file descriptor; negative when closed
  char fileName[QFILE_NAME_SIZE];  // the name opened or created (cut to 511), set on success
  uint8_t buffer[QFILE_BUFFER_SIZE];
  uint8_t previousByte;       // last byte QFile_ReadLine took: pairs CR and LF across calls
  int dirty;                  // the buffer holds bytes not yet written
  int64_t bufferStart;        // file position of buffer[0]
  int64_t bufferEnd;          // file position behind the window (bufferStart + valid)
  int position;               // read or write index in the buffer
  int valid;                  // meaningful bytes in the buffer
  int lastError;              // program code (ErrorCodeToText) of the last failed open,
                              // create or write; 0 = none
  int isOpen;                 // 1 while open
  int utf8Mode;               // QFILE_UTF8_MODE when the file began with EF BB BF, else 0
  T_Utf8ByteDecoder decoder;  // UTF-8 sequence pending between bytes
};

// Clears the record and opens an existing file (mode: see above); with QFILE_CREATE_MISSING a
// missing file is created (0666 less the umask). Gives the open flag; on failure the record stays
// closed with the reason in lastError. A folder is refused.
int QFile_Open(T_QFile* file, const char* path, int mode);

// Clears the record; creates the file, or empties an existing one, for reading and writing. A
// negative `attributes` gives a file writable for all that the umask allows; otherwise bit 0
// (read-only) gives a file that nobody may write to once it is closed. Gives the open flag.
int QFile_Create(T_QFile* file, const char* path, int attributes);

// 1 when the record exists and is open.
int QFile_IsOpen(const T_QFile* file);

// Copies up to `count` bytes from the current position; gives the number delivered (fewer at
// the end of the file or after a read error).
int QFile_Read(T_QFile* file, void* destination, int count);

// Reads the next line into `destination` without its line end and gives its length, or -1 at the
// end of the file when no character was read (also for a closed record, a null destination or a
// maximum below 1). A line ends at any byte 0..13 but TAB; CR LF is one line end, also across
// buffers and calls, LF CR a line end and an empty line. A line of more than `maximum`
// characters gives exactly `maximum` of them without a NUL, the next call the rest. Files that
// begin with the UTF-8 byte-order mark are read as UTF-8 and given as Windows-1252 (characters
// it lacks and broken sequences as 0xBF); other files pass their bytes unchanged.
int QFile_ReadLine(T_QFile* file, char* destination, int maximum);

// Moves the position: origin 0 from the start, 1 from the current position (offset 0 only
// reports it), 2 from the end. Gives the new position, or -1 for another origin, a closed record
// or a position before the start of the file (the position is then 0). A position inside the
// buffer's window does not touch the file.
int64_t QFile_Seek(T_QFile* file, int64_t offset, int origin);

// Stores the bytes at the current position, writing the buffer out each time it is full. Gives
// 1 when the record is open and every write made succeeded, else 0 (the reason in lastError).
// A null pointer or a length below 1 writes nothing and gives the open flag.
int QFile_Write(T_QFile* file, const void* data, int length);

// QFile_Write of a NUL-terminated text without its NUL.
int QFile_WriteText(T_QFile* file, const char* text);

// Writes the buffer's bytes when they are not written yet. Gives 1 when nothing had to be written
// or every byte was written, else 0 with the reason in lastError (the bytes are not kept).
int QFile_Flush(T_QFile* file);

// Flushes and closes; harmless on a closed record. Gives 1 when everything written reached the
// file and it closed cleanly, else 0 (the reason in lastError).
int QFile_Close(T_QFile* file);
