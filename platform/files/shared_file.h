// Files that several programs of the station read and write at the same time.
//
// Windows share modes do not exist on Linux; the station's programs agree on advisory locks
// instead: a writer appends whole lines under an exclusive flock() and closes the file, a reader
// reads under a shared flock() taken without blocking and retried, and whole files are written to
// a temporary name in the same folder and renamed, so no reader ever sees half a file.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

// How long a reader keeps trying for its shared lock before it gives up.
struct LockRetry {
  int attempts = 20;                    // tries, the first one included
  std::chrono::milliseconds pause{10};  // wait between two tries
};

// True when the file exists and another open file holds a lock on it (a writer in the middle
// of an append, or a reader), so that an exclusive lock cannot be taken at once. False when
// the file does not exist or cannot be opened at all: the caller's real open then reports why.
bool file_locked(const std::string& path);

// Reads the whole file under a shared lock. Returns nullopt when a writer held the file through
// every try. Throws std::system_error when the file cannot be opened or read.
std::optional<std::string> read_shared(const std::string& path, LockRetry retry = {});

// Appends `text` (whole lines) under an exclusive lock and closes the file. Returns false,
// having written nothing, when other holders kept the lock through every try. With `create`
// false a missing file is an error, else it is created (0644). Throws std::system_error when the
// file cannot be opened or written.
//
// Every append is whole lines, also after a fault. A file that is empty (new, or left empty by
// a start that failed) gets `header` first, in the same write as the text. A file whose last
// line has no line end (a writer was cut off in the middle of it) gets CR LF first, so the
// fragment stays a line of its own that readers pass over instead of one glued to the new text.
// A write that fails or stops short (a full disk) is cut back to the file's length before it,
// and only then reported: what failed leaves nothing behind, and a retry writes it once.
bool append_locked(const std::string& path, std::string_view text, bool create,
                   LockRetry retry = {}, std::string_view header = {});

// Reads a whole file without locking (for files that are only ever replaced whole).
// Throws std::system_error when the file cannot be opened or read.
std::string read_whole_file(const std::string& path);

// Replaces the file by `bytes`: written to a temporary file in the same folder, flushed to disk,
// given `mode` and renamed over the old one. On failure the old file is left as it was and
// std::system_error is thrown.
void write_file_atomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);

}  // namespace platform::files
