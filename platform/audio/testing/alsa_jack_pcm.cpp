/*
 * Generates a temporary ALSA configuration whose capture side is built from a list of JACK ports,
 * and keeps it in force through ALSA_CONFIG_PATH until the object is destroyed.
 */
#include "alsa_jack_pcm.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace platform::testing {

TAlsaJackPcm::TAlsaJackPcm(const std::vector<std::string>& Sources) {
  if (!Dir.isValid()) throw std::runtime_error("no temporary folder for the ALSA configuration");
  const std::string config = Dir.path().toStdString() + "/asound.conf";
  std::ofstream out(config);
  out << "pcm.nullsink { type null }\n"
         "pcm.jackcapture {\n"
         "  type jack\n"
         "  capture_ports {\n";
  // The position in Sources becomes the channel number, so order matters: the first port is
  // written with 0, the second with 1.
  for (size_t i = 0; i < Sources.size(); ++i) out << "    " << i << " \"" << Sources[i] << "\"\n";
  out << "  }\n"
         "}\n"
         "pcm.!default {\n"
         "  type asym\n"
         "  capture.pcm { type plug slave.pcm \"jackcapture\" }\n"
         "  playback.pcm \"nullsink\"\n"
         "}\n";
  if (!out) throw std::runtime_error("cannot write " + config);
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
}

TAlsaJackPcm::~TAlsaJackPcm() { unsetenv("ALSA_CONFIG_PATH"); }

}  // namespace platform::testing
