// Test support: an ALSA configuration of the test's own in which the "default" capture device
// records from ports of a JACK server through ALSA's "jack" PCM (libasound2-plugins), so that a
// capture runs at the server's sample clock (TJackDummyServer keeps it in real time); "default"
// playback goes to "null". The server is the one JACK_DEFAULT_SERVER names.
#pragma once

#include <QTemporaryDir>
#include <string>
#include <vector>

namespace platform::testing {

class TAlsaJackPcm {
 public:
  // Capture channel n records from the JACK port Sources[n] ("client:port").
  explicit TAlsaJackPcm(const std::vector<std::string>& Sources);
  ~TAlsaJackPcm();  // takes ALSA_CONFIG_PATH back
  TAlsaJackPcm(const TAlsaJackPcm&) = delete;
  TAlsaJackPcm& operator=(const TAlsaJackPcm&) = delete;

 private:
  QTemporaryDir Dir;
};

}  // namespace platform::testing
