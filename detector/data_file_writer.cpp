/*
 * Keeps a backlog of text for each path and tries to write all of it at every append or retry.
 * Append adds its lines to the entry in Pending before Flush tries the write, so new lines cannot
 * overtake older ones. Flush erases the entry on success, so between calls an entry stands for
 * text not yet written.
 */
#include "data_file_writer.h"

#include <system_error>
#include <utility>

namespace qvt {

TDataFileWriter::TDataFileWriter(TLog Log) : Log(std::move(Log)) {}

bool TDataFileWriter::Append(const std::string& Path, const std::string& Header,
                             const std::string& Lines) {
  TWaiting& waiting = Pending[Path];
  waiting.Header = Header;
  waiting.Lines += Lines;
  return Flush(Path, waiting);
}

void TDataFileWriter::RetryPending() {
  for (auto it = Pending.begin(); it != Pending.end();) {
    const std::string path = (it++)->first;  // Flush erases what it wrote
    Flush(path, Pending[path]);
  }
}

bool TDataFileWriter::Flush(const std::string& Path, TWaiting& Waiting) {
  std::string reason = "a reader keeps the file locked";
  try {
    if (platform::files::append_locked(Path, Waiting.Lines, /*create=*/true, Retry,
                                       Waiting.Header)) {
      if (Waiting.Reported) Log("The lines that waited are now written to " + Path);
      // Destroys the object Waiting refers to, so Reported has to be read before this.
      Pending.erase(Path);
      return true;
    }
  } catch (const std::system_error& e) {
    reason = e.what();
  }
  if (!Waiting.Reported) Log("Cannot append to " + Path + " (" + reason + "); kept for later");
  Waiting.Reported = true;
  return false;
}

void EnsureFileWithHeader(const std::string& Path, const std::string& Header) {
  platform::files::append_locked(Path, "", /*create=*/true, {}, Header);
}

}  // namespace qvt
