/*
 * Stores the account as four label and value pairs. Loading goes by position and not by label, so
 * its reads must keep the order in which save_ftp_ini writes: host, port, user, password.
 */
#include "datatool/ftp_settings.h"

#include <filesystem>

#include "datatool/folders.h"
#include "datatool/settings_file.h"
#include "datatool/text.h"

namespace varigon {

std::string ftp_ini_path(const std::string& folder) { return in_folder(folder, "FTP.INI"); }

void save_ftp_ini(const std::string& folder, const FtpAccount& account) {
  SettingsWriter file;
  file.pair("[FTP SERVER]", account.host);
  file.pair("[FTP PORT]", std::to_string(account.port));
  file.pair("[FTP USER]", account.user);
  file.pair("[FTP PASSWORD]", account.password);
  file.write(ftp_ini_path(folder), 0600);
}

FtpAccount load_ftp_ini(const std::string& folder) {
  if (!std::filesystem::exists(ftp_ini_path(folder))) save_ftp_ini(folder, FtpAccount{});
  PositionReader file(ftp_ini_path(folder));
  FtpAccount account;
  account.host = trim(file.value());
  auto port = whole_integer(trim(file.value()));
  if (port && *port >= 1 && *port <= 65535) account.port = *port;
  // User and password are not trimmed here, unlike host and port, so blanks the reader returns
  // stay part of them.
  account.user = file.value();
  account.password = file.value();
  return account;
}

}  // namespace varigon
