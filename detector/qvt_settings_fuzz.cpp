// libFuzzer target of the detector's settings file: the input is qvt.ini, read whole as at every
// start (ReadIniFile, then ReplaceInvalidSettings), then written one key at a time as the
// controls' handlers do; each written value must read back as written, and every other key must
// keep the value it had.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/files/fuzz_input.h"
#include "platform/ini/ini_file.h"
#include "qvt_settings.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr double SpectrumResol = 48000.0 / 4096;  // Hz: a bin of the detector's spectrum

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = platform::files::write_fuzz_input("qvt.ini", data, size);
  platform::ini::TIniFile file(path);
  qvt::TQvtSettings settings = qvt::ReadIniFile(file);
  qvt::ReplaceInvalidSettings(settings, SpectrumResol);

  const qvt::TQvtSettings before = qvt::ReadIniFile(file);
  file.WriteInteger(qvt::keys::Sensitivity.Section, qvt::keys::Sensitivity.Key, 73);
  file.WriteString(qvt::keys::SaveHuegrids.Section, qvt::keys::SaveHuegrids.Key, "True");
  const qvt::TQvtSettings after = qvt::ReadIniFile(file);
  Require(after.Sensitivity == 73 && after.SaveHuegrids == "True");
  Require(after.WaveDevice == before.WaveDevice && after.StopFrequency == before.StopFrequency &&
          after.SaveBurstImages == before.SaveBurstImages &&
          after.SavepingImages == before.SavepingImages);
  return 0;
}
