// Appends whole lines to the detector's text files under the station's sharing protocol (an
// exclusive flock() for the append, then the file is closed), so that the data tool, which reads
// them under a shared lock, never sees half a line.
//
// Lines are never dropped nor written twice: lines that cannot be written now (the file held by a
// reader, a full disk, a missing folder) wait, in order, and go out before anything else for that
// file at the next append or retry; what a failed append wrote of them is taken back first. A
// file that is missing or empty at an append (deleted while the detector runs, left empty by a
// full disk) gets its header line in the same write. Each failure is logged once, and so is its
// end.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/files/shared_file.h"

namespace qvt {

class TDataFileWriter {
 public:
  using TLog = std::function<void(const std::string&)>;

  explicit TDataFileWriter(TLog Log);

  // Appends Lines (each ended by CR LF) to Path, made with Header when missing. False when they
  // could not be written now; they then wait for the next Append or RetryPending.
  bool Append(const std::string& Path, const std::string& Header, const std::string& Lines);

  // Writes what waits, file by file.
  void RetryPending();

  // Whether lines wait for Path.
  bool HasPending(const std::string& Path) const { return Pending.count(Path) != 0; }

  // How long an append waits for a reader to let go of the file: a short moment, since it runs
  // in the processing of an audio buffer; what did not go out waits for the next buffer.
  platform::files::LockRetry Retry{5, std::chrono::milliseconds(10)};

 private:
  struct TWaiting {
    std::string Header;
    std::string Lines;
    bool Reported = false;  // its failure was logged
  };

  bool Flush(const std::string& Path, TWaiting& Waiting);

  TLog Log;
  std::map<std::string, TWaiting> Pending;
};

// Makes Path with its Header line when it does not exist, and gives an empty one its header; a
// file with lines is left as it is. Throws std::system_error when it cannot be made or written.
void EnsureFileWithHeader(const std::string& Path, const std::string& Header);

}  // namespace qvt
