// Test support: a JACK server of the test's own on the dummy back-end (no hardware; it runs in
// real time on a timer and its capture ports deliver silence), under a name no other test uses.
// JACK_DEFAULT_SERVER names it while it lives. JACK keeps one registry of servers for the whole
// machine, and servers that start at the same moment or too many at once refuse to run; so the
// servers of one user's tests run one after the other, each holding that user's lock file for
// its lifetime, and a server that finds the registry full (other users' servers) is started
// again until there is room.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "jack_client.h"

namespace platform::testing {

class TJackDummyServer {
 public:
  // Starts jackd with Inputs capture and Outputs playback ports at Rate frames per second and
  // periods of Period frames, and waits until it answers; throws when it does not.
  TJackDummyServer(int Rate, int Period, int Inputs, int Outputs);
  ~TJackDummyServer();  // stops the server and takes JACK_DEFAULT_SERVER back
  TJackDummyServer(const TJackDummyServer&) = delete;
  TJackDummyServer& operator=(const TJackDummyServer&) = delete;

  const std::string& Name() const { return ServerName; }

 private:
  // Starts jackd and waits until Keeper is connected; false with the reason (and the server
  // stopped) when it does not start or does not answer within 10 s.
  bool StartServer(const std::vector<std::string>& Command, std::string& Failure);
  bool Running();
  void Stop();                 // asks jackd to end, kills it after 5 s, and reaps it
  std::string Output() const;  // what jackd printed so far

  int LockFd = -1;  // this user's lock file, held while the server lives
  std::string ServerName;
  int OutputFd = -1;  // jackd's standard output and error, a deleted temporary file
  pid_t Server = -1;
  std::unique_ptr<TJackClient> Keeper;  // a client of the test's process for the server's lifetime
};

}  // namespace platform::testing
