// The bulletin's FTP account, kept in FTP.INI in the tool folder. The file holds the password,
// so it is written readable by its owner only.
#pragma once

#include <string>

namespace varigon {

struct FtpAccount {
  std::string host = "ftp.zavl-bulletin.example";  // the bulletin's server
  int port = 21;
  std::string user = "zavl";
  std::string password = "quartz";

  bool operator==(const FtpAccount&) const = default;
};

std::string ftp_ini_path(const std::string& folder);

// Rewrites FTP.INI in `folder` with mode 0600. Throws std::system_error.
void save_ftp_ini(const std::string& folder, const FtpAccount& account);

// Creates FTP.INI with the default account when it is missing, then reads it. A port that is not
// a number 1..65535 keeps 21. Throws std::system_error when the file cannot be read.
FtpAccount load_ftp_ini(const std::string& folder);

}  // namespace varigon
