#include "sox_signal.h"

#include <QProcess>
#include <QStringList>
#include <fstream>
#include <stdexcept>

namespace platform::testing {

std::vector<uint8_t> SoxRaw(const std::string& SoxEffects) {
  // The rate is given to the null input too, so that sox synthesises at 4000 Hz itself; -R makes
  // its noise the same at every run.
  QStringList args{"-q", "-R", "-r", "4000",           "-n", "-r", "4000", "-c", "1",
                   "-b", "16", "-e", "signed-integer", "-L", "-t", "raw",  "-"};
  args += QString::fromStdString(SoxEffects).split(' ', Qt::SkipEmptyParts);
  QProcess sox;
  sox.start("sox", args);
  if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit ||
      sox.exitCode() != 0) {
    throw std::runtime_error("sox failed: " + sox.readAllStandardError().toStdString());
  }
  const QByteArray out = sox.readAllStandardOutput();
  return std::vector<uint8_t>(out.begin(), out.end());
}

void WriteFile(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream out(Path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + Path);
}

}  // namespace platform::testing
