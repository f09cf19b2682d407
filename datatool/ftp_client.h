// Sends files to an FTP server with libcurl: one connection, passive mode, binary stores that
// replace the remote file, into the account's initial folder.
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

// Puts `files` in order; stops at the first that fails. `files_done` is called after each
// file that was stored. The transfer ends early, as failed, once `cancel` is set.
UploadOutcome ftp_put_files(const FtpAccount& account, const std::vector<UploadFile>& files,
                            const std::function<void(int)>& files_done,
                            const std::atomic<bool>& cancel, const FtpTimeouts& timeouts = {});

}  // namespace varigon
