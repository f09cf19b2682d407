// Test support: a real FTP server (Debian's pyftpdlib) on a free loopback port, with a user of
// its own whose home is a fresh folder; stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

#include "datatool/ftp_settings.h"
#include "platform/files/temp_folder.h"

namespace varigon::testing {

class TestFtpServer {
 public:
  TestFtpServer();  // throws std::runtime_error when the server does not start
  ~TestFtpServer();
  TestFtpServer(const TestFtpServer&) = delete;
  TestFtpServer& operator=(const TestFtpServer&) = delete;

  // The account the tool logs in with.
  FtpAccount account() const;
  // The folder the login lands in, where stored files appear.
  std::string home() const { return home_.path(); }
  // What the server logged so far (every command and reply).
  std::string log() const;
  // Stops the server; its port refuses connections afterwards.
  void stop();

 private:
  platform::files::TempFolder home_;
  platform::files::TempFolder scratch_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace varigon::testing
