// Test support: what independent tools read in a JPEG file: djpeg decodes it and tells its frame
// (0xc0 is a baseline frame) and components, ImageMagick's identify its estimated quality.
#pragma once

#include <QImage>
#include <string>

namespace qvt::testing {

struct TJpegFacts {
  bool Decoded = false;  // djpeg read the whole file
  std::string Frame;     // "0xc0" for baseline
  int Width = 0;
  int Height = 0;
  int Components = 0;
  int Quality = 0;       // identify's estimate
  QImage Picture;        // what djpeg decoded
  std::string Messages;  // the tools' output, for failure messages
};

TJpegFacts InspectJpeg(const std::string& Path);

}  // namespace qvt::testing
