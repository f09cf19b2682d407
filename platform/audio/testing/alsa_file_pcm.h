// Test support: an ALSA configuration of the test's own in which the "default" capture device
// plays given bytes (raw samples in the format the recorder asks for) and the "default" playback
// device writes what it is given to a file, through ALSA's "plug" and "file" PCMs over "null".
// The file PCMs deliver and take samples as fast as they are read and written.
#pragma once

#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

class TAlsaFilePcm {
 public:
  // A configuration that defines no "default" device at all.
  TAlsaFilePcm();
  // A "default" capture device that delivers Signal from its start at every open, and a "default"
  // playback device that writes into PlaybackFile().
  explicit TAlsaFilePcm(const std::vector<uint8_t>& Signal);
  // The same with a capture device that reads InFile as it is at each read (a FIFO: a feed the
  // test controls, fifo_feed.h).
  explicit TAlsaFilePcm(const std::string& InFile);
  ~TAlsaFilePcm();  // takes ALSA_CONFIG_PATH back
  TAlsaFilePcm(const TAlsaFilePcm&) = delete;
  TAlsaFilePcm& operator=(const TAlsaFilePcm&) = delete;

  const std::string& Folder() const { return FolderPath; }  // a fresh folder for the test
  // The raw samples the playback device was given, in the format it was opened with.
  std::string PlaybackFile() const { return FolderPath + "/playback.raw"; }

 private:
  void WriteConfig(const std::string& InFile);
  QTemporaryDir Dir;
  std::string FolderPath;
};

}  // namespace platform::testing
