/*
 * Runs djpeg and identify on one file and picks the facts out of their printed text with regular
 * expressions. A fact whose line is not found keeps its default, and the joined output stays in
 * Messages.
 */
#include "jpeg_facts.h"

#include <QProcess>
#include <QTemporaryDir>
#include <regex>

namespace qvt::testing {
namespace {

// Runs Program with Arguments; its standard error and output together.
std::string Run(const QString& Program, const QStringList& Arguments, int& ExitCode) {
  QProcess process;
  // The caller searches one text, so it need not know which of the two streams a tool prints to.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(Program, Arguments);
  process.waitForFinished(20000);
  ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return process.readAll().toStdString();
}

}  // namespace

TJpegFacts InspectJpeg(const std::string& Path) {
  TJpegFacts facts;
  QTemporaryDir folder;
  const QString decoded = folder.filePath("decoded.ppm");
  int code = 0;
  const std::string djpeg = Run(
      "djpeg", {"-verbose", "-verbose", "-outfile", decoded, QString::fromStdString(Path)}, code);
  facts.Messages = djpeg;
  std::smatch m;
  const std::regex frame(
      R"(Start Of Frame (0x[0-9a-f]+): width=(\d+), height=(\d+), components=(\d+))");
  if (std::regex_search(djpeg, m, frame)) {
    facts.Frame = m[1];
    facts.Width = std::stoi(m[2]);
    facts.Height = std::stoi(m[3]);
    facts.Components = std::stoi(m[4]);
  }
  facts.Picture = QImage(decoded, "PPM").convertToFormat(QImage::Format_RGB32);
  // Both tests count: djpeg also exits nonzero after mere warnings, as for a truncated file,
  // though it still writes a picture. This must come before identify runs, which overwrites code.
  facts.Decoded = code == 0 && !facts.Picture.isNull();
  const std::string identify = Run("identify", {"-verbose", QString::fromStdString(Path)}, code);
  facts.Messages += identify;
  const std::regex quality(R"(\n\s*Quality: (\d+))");
  if (std::regex_search(identify, m, quality)) facts.Quality = std::stoi(m[1]);
  return facts;
}

}  // namespace qvt::testing
