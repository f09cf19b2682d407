#include "jack_dummy_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "jack_client.h"

namespace platform::testing {

TJackDummyServer::TJackDummyServer(int Rate, int Period, int Inputs, int Outputs)
    : LockFd(open("/tmp/station_test_jackd.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  if (LockFd < 0 || flock(LockFd, LOCK_EX) != 0) throw std::runtime_error("no JACK test lock");
  static std::atomic<int> serial{0};
  ServerName = "station_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  Server.setProcessChannelMode(QProcess::MergedChannels);
  // A temporary server ends when its last client leaves, so a test that crashes takes its server
  // with it: Keeper stays connected while the server lives.
  Server.start("jackd", {"--no-realtime", "--temporary", "-n", QString::fromStdString(ServerName),
                         "-d", "dummy", "-r", QString::number(Rate), "-p", QString::number(Period),
                         "-C", QString::number(Inputs), "-P", QString::number(Outputs)});
  if (!Server.waitForStarted(10000)) {
    close(LockFd);
    throw std::runtime_error("jackd does not start");
  }
  QElapsedTimer clock;
  clock.start();
  std::string error;
  while (!(Keeper = TJackClient::Open(ServerName, "keeper", error))) {
    if (Server.state() != QProcess::Running || clock.elapsed() > 10000) {
      Server.kill();
      Server.waitForFinished(5000);
      close(LockFd);
      throw std::runtime_error("jackd " + ServerName +
                               " does not answer: " + Server.readAll().toStdString());
    }
    QThread::msleep(20);
  }
  setenv("JACK_DEFAULT_SERVER", ServerName.c_str(), 1);
}

TJackDummyServer::~TJackDummyServer() {
  unsetenv("JACK_DEFAULT_SERVER");
  Keeper.reset();  // the server ends with its last client
  Server.terminate();
  if (!Server.waitForFinished(5000)) {
    Server.kill();
    Server.waitForFinished(5000);
  }
  close(LockFd);  // the next test's server may start
}

}  // namespace platform::testing
