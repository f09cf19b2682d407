// Sends files to an FTP server with libcurl: one connection, passive mode, binary stores that
// replace the remote file, into the account's initial folder. Each file is stored under its name
// and kTemporarySuffix and then renamed, so a transfer cut off never leaves part of a file under
// its own name; a server that refuses the rename gets the file under its own name (a part left
// there by a transfer cut off is then replaced by the next one that succeeds).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "datatool/ftp_settings.h"

namespace varigon {

struct UploadFile {
  std::string local_path;
  std::string remote_name;  // a plain file name, stored in the folder the login lands in
};

// What a file is stored as until it is whole on the server.
inline constexpr const char* kTemporarySuffix = ".part";

struct UploadOutcome {
  bool success = false;
  std::string error;  // why it failed; never holds the password
};

// Time limits of one transfer, so a dead server or a stalled line ends it.
struct FtpTimeouts {
  long connect_seconds = 20;   // to connect and log in
  long response_seconds = 30;  // for each reply of the server
  long stall_seconds = 60;     // ends a transfer that moves no data for this long
};

// Puts `files` in order over one new connection (nothing is kept between two calls); stops at
// the first that fails. `files_done` is called after each file that was stored. The transfer
// ends early, as failed, once `cancel` is set.
UploadOutcome ftp_put_files(const FtpAccount& account, const std::vector<UploadFile>& files,
                            const std::function<void(int)>& files_done,
                            const std::atomic<bool>& cancel, const FtpTimeouts& timeouts = {});

}  // namespace varigon
