#include "datatool/picture_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "datatool/jpeg_reader.h"
#include "datatool/png_reader.h"
#include "datatool/test_support.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;
using testing::command_output;

// The pixels of a PPM (P6, 8 bits) that another program wrote, as blue, green, red.
Picture24 from_ppm(const std::string& ppm) {
  int width = 0, height = 0, maximum = 0, consumed = 0;
  EXPECT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &consumed), 3);
  EXPECT_EQ(maximum, 255);
  Picture24 picture(width, height);
  const char* data = ppm.data() + consumed + 1;
  EXPECT_EQ(ppm.size() - consumed - 1, picture.bgr.size());
  for (size_t i = 0; i + 2 < picture.bgr.size(); i += 3) {
    picture.bgr[i] = static_cast<uint8_t>(data[i + 2]);
    picture.bgr[i + 1] = static_cast<uint8_t>(data[i + 1]);
    picture.bgr[i + 2] = static_cast<uint8_t>(data[i]);
  }
  return picture;
}

int largest_difference(const Picture24& a, const Picture24& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  if (a.bgr.size() != b.bgr.size()) return 256;
  int largest = 0;
  for (size_t i = 0; i < a.bgr.size(); ++i) largest = std::max(largest, std::abs(a.bgr[i] - b.bgr[i]));
  return largest;
}

class VarigonPictureReader : public ::testing::Test {
 protected:
  VarigonPictureReader() {
    // A picture with colours of every kind and a sharp line, so row filters and palettes matter.
    convert("-size 67x41 gradient:red-blue -fill yellow -draw 'line 5,3 30,35' -fill '#10F0F0' "
            "-draw 'rectangle 40,5 50,20'",
            "source.png");
  }
  void convert(const std::string& arguments, const std::string& name) {
    std::string command = "/usr/bin/convert " + arguments + " '" + folder.file(name) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  TempFolder folder;
};

// Every colour type, bit depth and interlace of PNG decodes to the colours ImageMagick reads.
TEST_F(VarigonPictureReader, PngOfEveryColourTypeReadsAsImageMagickReadsIt) {
  struct Case {
    const char* name;
    const char* options;
    const char* kind;  // as file(1) names it, so each decoder path is really taken
    int tolerance;     // 16-bit samples are scaled to 8 bits
  };
  const Case cases[] = {
      {"rgb8.png", "PNG24:", "8-bit/color RGB, non-interlaced", 0},
      {"rgba8.png", "PNG32:", "8-bit/color RGBA", 0},
      {"interlaced.png", "-interlace PNG PNG24:", "8-bit/color RGB, interlaced", 0},
      {"palette8.png", "PNG8:", "8-bit colormap", 0},
      {"palette4.png", "-colors 9 -define png:bit-depth=4 -define png:color-type=3 ", "4-bit colormap", 0},
      {"palette2.png", "-colors 3 -define png:bit-depth=2 -define png:color-type=3 ", "2-bit colormap", 0},
      {"grey1.png", "-colorspace Gray -depth 1 -define png:bit-depth=1 -define png:color-type=0 ", "1-bit grayscale", 0},
      {"grey2.png", "-colorspace Gray -depth 2 -define png:bit-depth=2 -define png:color-type=0 ", "2-bit grayscale", 0},
      {"grey4.png", "-colorspace Gray -depth 4 -define png:bit-depth=4 -define png:color-type=0 ", "4-bit grayscale", 0},
      {"grey8.png", "-colorspace Gray -depth 8 -define png:color-type=0 ", "8-bit grayscale", 0},
      {"grey16.png", "-colorspace Gray -depth 16 -define png:color-type=0 ", "16-bit grayscale", 1},
      {"greyalpha8.png", "-colorspace Gray -depth 8 -define png:color-type=4 ", "8-bit gray+alpha", 0},
      {"rgb16.png", "-depth 16 PNG48:", "16-bit/color RGB", 1},
      {"grey_interlaced.png", "-colorspace Gray -depth 8 -interlace PNG -define png:color-type=0 ",
       "8-bit grayscale, interlaced", 0},
  };
  for (const Case& c : cases) {
    std::string options = c.options;
    std::string prefix = options.ends_with(':') ? options.substr(options.rfind(' ') + 1) : "";
    std::string flags = prefix.empty() ? options : options.substr(0, options.size() - prefix.size());
    std::string target = prefix + folder.file(c.name);
    ASSERT_EQ(std::system(("/usr/bin/convert '" + folder.file("source.png") + "' " + flags + " '" + target + "'").c_str()), 0)
        << c.name;
    EXPECT_NE(command_output("file -b '" + folder.file(c.name) + "'").find(c.kind), std::string::npos) << c.name;
    Picture24 reference = from_ppm(command_output("/usr/bin/convert '" + folder.file(c.name) + "' -depth 8 ppm:-"));
    Picture24 decoded = read_picture(folder.file(c.name));
    EXPECT_LE(largest_difference(decoded, reference), c.tolerance) << c.name;
  }
}

// JPEG in colour and in grey decodes to what djpeg gives in colour.
TEST_F(VarigonPictureReader, JpegInColourAndGreyReadsAsDjpegReadsIt) {
  convert("'" + folder.file("source.png") + "' -quality 90", "colour.jpg");
  convert("'" + folder.file("source.png") + "' -colorspace Gray -type Grayscale -quality 90", "grey.jpg");
  EXPECT_NE(command_output("/usr/bin/identify -format %[colorspace] '" + folder.file("grey.jpg") + "'"), "sRGB");
  for (const char* name : {"colour.jpg", "grey.jpg"}) {
    Picture24 reference = from_ppm(command_output("djpeg -rgb -pnm '" + folder.file(name) + "'"));
    EXPECT_EQ(largest_difference(read_picture(folder.file(name)), reference), 0) << name;
  }
  Picture24 grey = read_picture(folder.file("grey.jpg"));
  for (size_t i = 0; i < grey.bgr.size(); i += 3) {
    ASSERT_EQ(grey.bgr[i], grey.bgr[i + 1]);
    ASSERT_EQ(grey.bgr[i], grey.bgr[i + 2]);
  }
}

// Damaged, cut and absurd files are refused with a reason, never half read.
TEST_F(VarigonPictureReader, DamagedCutAndAbsurdFilesAreRefused) {
  convert("'" + folder.file("source.png") + "' -quality 90", "whole.jpg");
  std::string jpeg = platform::files::read_whole_file(folder.file("whole.jpg"));
  std::string png = platform::files::read_whole_file(folder.file("source.png"));
  EXPECT_THROW(decode_jpeg(jpeg.substr(0, jpeg.size() / 2)), PictureError) << "a picture still being written";
  EXPECT_THROW(decode_jpeg("not a picture"), PictureError);
  EXPECT_THROW(decode_png(png.substr(0, png.size() - 20)), PictureError);
  std::string damaged = png;
  damaged[damaged.size() / 2] ^= 0x40;
  EXPECT_THROW(decode_png(damaged), PictureError) << "a chunk whose CRC does not match";
  // A header that claims 100000 x 100000 pixels is refused before anything is allocated.
  std::string absurd = png;
  absurd.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8));
  EXPECT_THROW(decode_png(absurd), PictureError);
  platform::files::write_file_atomically(folder.file("picture.bmp"), png);
  EXPECT_THROW(read_picture(folder.file("picture.bmp")), PictureError) << "only .jpg and .png";
  EXPECT_THROW(read_picture(folder.file("missing.png")), std::system_error);
  try {
    decode_jpeg(jpeg.substr(0, jpeg.size() / 2));
  } catch (const PictureError& error) {
    EXPECT_NE(std::string(error.what()).find("JPEG"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace varigon
