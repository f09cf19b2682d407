/*
 * Gives the transfer tests two peers on the loopback interface: a Python FTP server run as a child
 * process, and a socket that only listens. The TestFtpServer constructor spawns the script, learns
 * the port from the first line of its standard output through a pipe, and sends its standard error
 * to a log file that log() reads back. account() then hands out that port with the credentials the
 * script was given. Both destructors go through stop(), which may be called earlier and more than
 * once.
 */
#include "datatool/test_ftp_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "platform/files/shared_file.h"

extern char** environ;

namespace varigon::testing {
namespace {

constexpr const char* kUser = "tester";
constexpr const char* kPassword = "s3cret-Pass";

}  // namespace

TestFtpServer::TestFtpServer(const std::vector<std::string>& faults) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  std::string script = std::string(STATION_SOURCE_DIR) + "/datatool/testdata/ftp_server.py";
  std::string log = scratch_.file("server.log");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child in the order they are added: its standard output becomes the
  // write end of the pipe, then it drops the read end.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = {"/usr/bin/python3", script, home_.path(), kUser, kPassword};
  args.insert(args.end(), faults.begin(), faults.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, so that list must be complete before this loop
  // and stay unchanged until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int result = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is closed by now. If it stayed open, the read loop below would wait
  // forever for a child that ended without printing a line.
  if (result != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start the FTP server");
  }
  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  port_ = std::atoi(line.c_str());
  // No output gives an empty line and so port 0. The destructor does not run when a constructor
  // throws, so the child is ended here.
  if (port_ <= 0) {
    stop();
    throw std::runtime_error("the FTP server did not start: " + this->log());
  }
}

TestFtpServer::~TestFtpServer() { stop(); }

void TestFtpServer::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // The -1 turns a later call, such as the destructor's, into a no-op, so a process id that was
  // already reaped is not signalled again.
  pid_ = -1;
}

FtpAccount TestFtpServer::account() const {
  FtpAccount account;
  account.host = "127.0.0.1";
  account.port = port_;
  account.user = kUser;
  account.password = kPassword;
  return account;
}

std::string TestFtpServer::log() const {
  return platform::files::read_whole_file(scratch_.file("server.log"));
}

// The kernel completes the connections of its backlog without an accept: each client is
// connected and then hears nothing.
SilentServer::SilentServer() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The address still has port 0, which lets the kernel pick a free one; getsockname reads the
  // choice back. If a step fails, `port_` stays 0.
  if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      ::listen(listener_, 4) == 0 &&
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() { stop(); }

void SilentServer::stop() {
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

}  // namespace varigon::testing
