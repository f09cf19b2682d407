// Test support: what independent tools read in a JPEG file: djpeg decodes it and tells its frame
// (0xc0 is a baseline frame) and components, ImageMagick's identify its interlace and estimated
// quality.
#pragma once

#include <QImage>
#include <QStringList>
#include <string>

namespace platform::jpeg::testing {

struct JpegFacts {
  bool decoded = false;  // djpeg read the whole file
  std::string frame;     // "0xc0" for baseline
  int width = 0;
  int height = 0;
  int components = 0;
  std::string interlace;  // identify's "None" for a sequential file
  int quality = 0;        // identify's estimate
  QImage picture;         // what djpeg decoded, 32-bit
  std::string messages;   // the tools' output, for failure messages
};

JpegFacts inspect_jpeg(const std::string& path);

// Runs `program` with `arguments` (no shell); its standard output. `exit_code` is -1 when it did
// not exit normally.
QByteArray run_tool(const QString& program, const QStringList& arguments, int& exit_code);

}  // namespace platform::jpeg::testing
