/*
 * Drives a Python child by a line protocol over its standard input and output: Play() and
 * WaitUntilPlayed() each send one line through Ask() and parse the line that comes back.
 */
#include "jack_file_player.h"

#include <stdexcept>

namespace platform::testing {

namespace {

const char* Script() { return STATION_PLATFORM_AUDIO_TESTING_DIR "/jack_file_player.py"; }

}  // namespace

TJackFilePlayer::TJackFilePlayer(const std::string& Name, const std::string& WavFile) : Name(Name) {
  Player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Player.start("/usr/bin/python3",
               {Script(), QString::fromStdString(Name), QString::fromStdString(WavFile)});
  // The empty command sends nothing and only awaits the line the script prints unasked.
  if (Ask("", 10000) != "ready") throw std::runtime_error("the JACK player does not come up");
}

TJackFilePlayer::~TJackFilePlayer() {
  Player.write("quit\n");
  // Qt closes the pipe only after the pending "quit" line is written.
  Player.closeWriteChannel();
  if (!Player.waitForFinished(5000)) {
    Player.kill();
    Player.waitForFinished(5000);
  }
}

std::string TJackFilePlayer::Ask(const std::string& Command, int TimeoutMs) {
  if (!Command.empty()) {
    Player.write((Command + "\n").c_str());
    Player.waitForBytesWritten(1000);
  }
  while (!Player.canReadLine()) {
    // The limit applies to each wait for more output. The empty string returned on failure matches
    // no answer the callers accept.
    if (!Player.waitForReadyRead(TimeoutMs)) return "";
  }
  return Player.readLine().trimmed().toStdString();
}

double TJackFilePlayer::Play() {
  const std::string answer = Ask("play", 5000);
  if (answer.rfind("started ", 0) != 0) throw std::runtime_error("the JACK player does not play");
  // 8 is the length of "started ", so "started 12.5" gives 12.5.
  return std::stod(answer.substr(8));
}

int TJackFilePlayer::WaitUntilPlayed(int TimeoutMs) {
  const std::string answer = Ask("wait", TimeoutMs);
  if (answer.rfind("played ", 0) != 0) return -1;
  return std::stoi(answer.substr(7));
}

}  // namespace platform::testing
