// Test support: the servers the transfers meet on a free loopback port, stopped when the object
// goes: a real FTP server (Debian's pyftpdlib) with a user of its own whose home is a fresh
// folder, and a server that takes the connection and never says a word.
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

#include "datatool/ftp_settings.h"
#include "platform/files/temp_folder.h"

namespace varigon::testing {

class TestFtpServer {
 public:
  // `faults` are served once each, in their order (testdata/ftp_server.py names them:
  // "drop-stor", "refuse-login", "disk-full"); "no-rename" makes it refuse every rename.
  // Throws std::runtime_error when the server does not start.
  explicit TestFtpServer(const std::vector<std::string>& faults = {});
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

// Takes the connection and never answers.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // The port it listens on; 0 when it could not listen.
  int port() const { return port_; }
  // Stops listening; its port refuses connections afterwards.
  void stop();

 private:
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace varigon::testing
