/*
 * Writes a temporary asound.conf and points ALSA_CONFIG_PATH at it, so that ALSA takes its PCM
 * definitions from there. The constructors differ in the input file they hand to WriteConfig:
 * none, one filled with the given bytes, or a path of the caller's. The folder and what is in it
 * last as long as the object.
 */
#include "alsa_file_pcm.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "sox_signal.h"

namespace platform::testing {

// Dir is declared before FolderPath and so is constructed by the time its path is taken.
TAlsaFilePcm::TAlsaFilePcm() : FolderPath(Dir.path().toStdString()) { WriteConfig(""); }

TAlsaFilePcm::TAlsaFilePcm(const std::vector<uint8_t>& Signal)
    : FolderPath(Dir.path().toStdString()) {
  const std::string inFile = FolderPath + "/in.raw";
  WriteFile(inFile, Signal);
  WriteConfig(inFile);
}

TAlsaFilePcm::TAlsaFilePcm(const std::string& InFile) : FolderPath(Dir.path().toStdString()) {
  WriteConfig(InFile);
}

void TAlsaFilePcm::WriteConfig(const std::string& InFile) {
  if (!Dir.isValid()) throw std::runtime_error("no temporary folder for the ALSA configuration");
  const std::string config = FolderPath + "/asound.conf";
  std::ofstream out(config);
  out << "pcm.nullsink { type null }\n";
  // An empty name leaves out "default" for both directions, playback included.
  if (!InFile.empty()) {
    out << "pcm.!default {\n"
           "  type asym\n"
           "  capture.pcm { type plug slave.pcm \"testfile\" }\n"
           "  playback.pcm { type plug slave.pcm \"playbackfile\" }\n"
           "}\n"
           "pcm.testfile {\n"
           "  type file\n"
           "  slave.pcm \"nullsink\"\n"
           "  file \"/dev/null\"\n"
           "  infile \""
        << InFile
        << "\"\n"
           "  format \"raw\"\n"
           "}\n"
           "pcm.playbackfile {\n"
           "  type file\n"
           "  slave.pcm \"nullsink\"\n"
           "  file \""
        << PlaybackFile()
        << "\"\n"
           "  format \"raw\"\n"
           "}\n";
  }
  if (!out) throw std::runtime_error("cannot write " + config);
  // The variable is process-wide: of two objects alive together, the later one decides.
  setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
}

TAlsaFilePcm::~TAlsaFilePcm() { unsetenv("ALSA_CONFIG_PATH"); }

}  // namespace platform::testing
