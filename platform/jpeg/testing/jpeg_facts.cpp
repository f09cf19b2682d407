/*
 * Runs command-line tools and gathers what they say of a JPEG file into JpegFacts. inspect_jpeg
 * takes the decoded picture and the frame from djpeg, then interlace and quality from identify, by
 * searching their reports. A fact whose line is not found keeps its default, so the test that
 * compares it fails and prints the messages.
 */
#include "platform/jpeg/testing/jpeg_facts.h"

#include <QProcess>
#include <QTemporaryDir>
#include <regex>

namespace platform::jpeg::testing {
namespace {

// Standard error and output together, for the tools' verbose reports.
std::string report_of(const QString& program, const QStringList& arguments, int& exit_code) {
  QProcess process;
  // djpeg reports on standard error and identify on standard output; merged, one reader serves
  // both.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  process.waitForFinished(20000);
  exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return process.readAll().toStdString();
}

}  // namespace

// Standard error stays out of the result, because callers take it as data: the bytes of a JPEG
// file, or a number.
QByteArray run_tool(const QString& program, const QStringList& arguments, int& exit_code) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(20000);
  exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return process.readAllStandardOutput();
}

JpegFacts inspect_jpeg(const std::string& path) {
  JpegFacts facts;
  QTemporaryDir folder;
  const QString decoded = folder.filePath("decoded.pnm");
  int code = 0;
  const std::string djpeg = report_of(
      "djpeg", {"-verbose", "-verbose", "-outfile", decoded, QString::fromStdString(path)}, code);
  facts.messages = djpeg;
  // The matches point into the searched text, so both reports are kept in named strings while m is
  // read.
  std::smatch m;
  const std::regex frame(
      R"(Start Of Frame (0x[0-9a-f]+): width=(\d+), height=(\d+), components=(\d+))");
  if (std::regex_search(djpeg, m, frame)) {
    facts.frame = m[1];
    facts.width = std::stoi(m[2]);
    facts.height = std::stoi(m[3]);
    facts.components = std::stoi(m[4]);
  }
  // djpeg writes a grey or a colour file depending on the JPEG; the conversion gives both one
  // format. The picture is loaded before the temporary folder goes.
  facts.picture = QImage(decoded).convertToFormat(QImage::Format_RGB32);
  // Uses djpeg's exit code, so it has to stand before the identify call, which overwrites code.
  facts.decoded = code == 0 && !facts.picture.isNull();
  const std::string identify =
      report_of("identify", {"-verbose", QString::fromStdString(path)}, code);
  facts.messages += identify;
  if (std::regex_search(identify, m, std::regex(R"(\n\s*Interlace: (\w+))")))
    facts.interlace = m[1];
  if (std::regex_search(identify, m, std::regex(R"(\n\s*Quality: (\d+))")))
    facts.quality = std::stoi(m[1]);
  return facts;
}

}  // namespace platform::jpeg::testing
