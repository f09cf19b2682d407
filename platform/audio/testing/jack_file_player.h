// Test support: a JACK client in a process of its own (python3-jack-client, jack_file_player.py)
// that plays the first channel of a 16-bit WAV file into the server that JACK_DEFAULT_SERVER
// names, in real time, from its port "<name>:out_1": silence until Play(), then the file once,
// then silence until the next Play().
#pragma once

#include <QProcess>
#include <string>

namespace platform::testing {

class TJackFilePlayer {
 public:
  // Starts the player and waits until its port exists; throws when it does not come up.
  TJackFilePlayer(const std::string& Name, const std::string& WavFile);
  ~TJackFilePlayer();  // ends the player
  TJackFilePlayer(const TJackFilePlayer&) = delete;
  TJackFilePlayer& operator=(const TJackFilePlayer&) = delete;

  std::string Port() const { return Name + ":out_1"; }
  // Starts the file from its beginning (again after a play that ended); the system clock's UTC
  // (Unix seconds) when the cycle that carries its first frame began. Throws when the player does
  // not answer.
  double Play();
  // Waits until the whole file went out; the late cycles (xruns) the server reported to the
  // player since that play began, -1 when it did not finish within the time.
  int WaitUntilPlayed(int TimeoutMs);

 private:
  std::string Ask(const std::string& Command, int TimeoutMs);
  std::string Name;
  QProcess Player;
};

}  // namespace platform::testing
