#include "analyser/common/image_file.h"

#include <gtest/gtest.h>

#include <string>

#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"
#include "platform/jpeg/testing/test_picture.h"

namespace {

using platform::jpeg::testing::same_pixels;
using platform::jpeg::testing::test_picture;

// Binary PPM of a 32-bit picture, the form cjpeg reads and djpeg writes.
std::string Ppm(const T_Bitmap& picture) {
  std::string bytes =
      "P6\n" + std::to_string(picture.width()) + " " + std::to_string(picture.height()) + "\n255\n";
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      QRgb pixel = picture.pixel(x, y);
      bytes += static_cast<char>(qRed(pixel));
      bytes += static_cast<char>(qGreen(pixel));
      bytes += static_cast<char>(qBlue(pixel));
    }
  }
  return bytes;
}

// The pixels of a PPM (P6) or PGM (P5) file as a 32-bit picture.
T_Bitmap FromNetpbm(const std::string& bytes) {
  int width = 0, height = 0, maximum = 0, used = 0;
  char kind = bytes.size() > 1 ? bytes[1] : '?';
  if (std::sscanf(bytes.c_str() + 2, " %d %d %d%n", &width, &height, &maximum, &used) != 3) {
    return T_Bitmap();
  }
  size_t at = 2 + static_cast<size_t>(used) + 1;
  int channels = kind == '6' ? 3 : 1;
  T_Bitmap picture(width, height, BITMAP_FORMAT);
  if (bytes.size() < at + static_cast<size_t>(width * height * channels)) return T_Bitmap();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, at += static_cast<size_t>(channels)) {
      auto byte = [&](int i) {
        return static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
      };
      picture.setPixel(
          x, y, channels == 3 ? qRgb(byte(0), byte(1), byte(2)) : qRgb(byte(0), byte(0), byte(0)));
    }
  }
  return picture;
}

T_Bitmap Djpeg(const std::string& path) {
  CommandResult djpeg = RunCommand("djpeg " + ShellQuote(path));
  EXPECT_EQ(djpeg.exitCode, 0);
  return FromNetpbm(djpeg.output);
}

class ImageFile : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return folder.file(name); }
  platform::files::TempFolder folder;
};

TEST_F(ImageFile, ExtensionChoosesTheFormat) {
  T_Bitmap picture = test_picture();
  EXPECT_EQ(IMG_SaveBitmapToFile("capture", 90, &picture), 0);
  EXPECT_STREQ(IMG_StatusText, "Error: No extension in \"capture\"");
  std::string gif = File("a.gif");
  EXPECT_EQ(IMG_SaveBitmapToFile(gif.c_str(), 90, &picture), 0);
  EXPECT_STREQ(IMG_StatusText, "Error encoding image: Extension \".gif\" unknown !");
  std::string jpeg = File("a.JPEG");
  EXPECT_EQ(IMG_SaveBitmapToFile(jpeg.c_str(), 90, &picture), 1);
  EXPECT_STREQ(IMG_StatusText, "saved as JPEG file");
  EXPECT_EQ(IMG_SaveBitmapToFile(File("a.Png").c_str(), 90, &picture), 1);
  EXPECT_STREQ(IMG_StatusText, "saved as PNG file");

  T_Bitmap loaded;
  EXPECT_EQ(IMG_LoadBitmapFromFile(File("a.Png").c_str(), &loaded), 0);  // PNG is not read
  EXPECT_STREQ(IMG_StatusText, "Error encoding image: Extension \".Png\" unknown !");
  std::string missing = File("missing.bmp");
  EXPECT_EQ(IMG_LoadBitmapFromFile(missing.c_str(), &loaded), 0);
  EXPECT_EQ(std::string(IMG_StatusText), "File \"" + missing + "\" not found");
  EXPECT_EQ(IMG_LoadBitmapFromFile("nothing", &loaded), 0);
  EXPECT_STREQ(IMG_StatusText, "Error: No extension in \"nothing\"");
  EXPECT_EQ(IMG_LoadBitmapFromFile(jpeg.c_str(), &loaded), 1);
  EXPECT_STREQ(IMG_StatusText, "loaded JPEG file");
  EXPECT_EQ(Bitmap_BitsPerPixel(loaded), 32);  // a bitmap without a format of its own
  EXPECT_TRUE(same_pixels(loaded, Djpeg(jpeg)));
  EXPECT_EQ(IMG_SaveBitmapToFile(File("no/such/folder.jpg").c_str(), 90, &picture), 0);
  EXPECT_STREQ(IMG_StatusText, "Error saving JPEG file");
}

// The analyser writes with optimised Huffman tables and baseline tables at the quality: the same
// bytes as cjpeg's with these settings.
TEST_F(ImageFile, JpegAtQuality90IsBaselineOptimised) {
  T_Bitmap picture = test_picture();
  std::string path = File("picture.jpg");
  ASSERT_EQ(IMG_SaveJpegFile(path.c_str(), 90, &picture), 1);
  std::string ppm = File("picture.ppm");
  WriteWholeFile(ppm, Ppm(picture));
  CommandResult optimised = RunCommand("cjpeg -quality 90 -baseline -optimize " + ShellQuote(ppm));
  ASSERT_EQ(optimised.exitCode, 0) << optimised.output;
  EXPECT_EQ(ReadWholeFile(path), optimised.output);
}

TEST_F(ImageFile, JpegIntoA16BitBitmapKeepsItsFormat) {
  T_Bitmap picture = test_picture();
  std::string path = File("sixteen.jpg");
  ASSERT_EQ(IMG_SaveJpegFile(path.c_str(), 95, &picture), 1);
  T_Bitmap full = Djpeg(path);
  for (QImage::Format format : {QImage::Format_RGB16, QImage::Format_RGB555}) {
    T_Bitmap bitmap(4, 4, format);
    ASSERT_EQ(IMG_LoadJpegFile(path.c_str(), &bitmap), 1);
    ASSERT_EQ(bitmap.format(), format);
    ASSERT_EQ(bitmap.size(), full.size());
    int greenBits = format == QImage::Format_RGB16 ? 6 : 5;
    for (int y = 0; y < full.height(); y += 7) {
      for (int x = 0; x < full.width(); x += 5) {
        auto word = reinterpret_cast<const uint16_t*>(bitmap.constScanLine(y))[x];
        QRgb pixel = full.pixel(x, y);
        uint16_t expected =
            static_cast<uint16_t>((qRed(pixel) >> 3) << (5 + greenBits) |
                                  (qGreen(pixel) >> (8 - greenBits)) << 5 | qBlue(pixel) >> 3);
        EXPECT_EQ(word, expected) << x << "," << y;
      }
    }
  }
}

TEST_F(ImageFile, DamagedJpegsFailCleanly) {
  T_Bitmap picture = test_picture(200, 150);
  std::string path = File("whole.jpg");
  ASSERT_EQ(IMG_SaveJpegFile(path.c_str(), 90, &picture), 1);
  std::string bytes = ReadWholeFile(path);
  std::string truncated = File("truncated.jpg");
  std::string header = File("header.jpg");
  std::string garbage = File("garbage.jpg");
  std::string huge = File("huge.jpg");
  WriteWholeFile(truncated, bytes.substr(0, bytes.size() / 2));
  WriteWholeFile(header, bytes.substr(0, 100));
  WriteWholeFile(garbage, "this is not a picture");
  // The frame header claims 65000 x 65000 pixels.
  std::string big = bytes;
  size_t sof = big.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  big[sof + 5] = big[sof + 7] = static_cast<char>(0xFD);
  big[sof + 6] = big[sof + 8] = static_cast<char>(0xE8);
  WriteWholeFile(huge, big);
  for (const std::string& damaged : {truncated, header, garbage, huge, File("absent.jpg")}) {
    T_Bitmap bitmap(3, 3, BITMAP_FORMAT);
    bitmap.fill(Qt::green);
    EXPECT_EQ(IMG_LoadBitmapFromFile(damaged.c_str(), &bitmap), 0) << damaged;
    EXPECT_STREQ(IMG_StatusText, "Error reading JPEG file");
    EXPECT_EQ(bitmap.size(), QSize(3, 3));
    EXPECT_EQ(bitmap.pixel(1, 1), QColor(Qt::green).rgb());
  }
}

TEST_F(ImageFile, PngPassesPngcheckAndDecodesPixelExact) {
  T_Bitmap picture = test_picture();
  std::string path = File("picture.png");
  ASSERT_EQ(IMG_SavePngFile(path.c_str(), 0, &picture), 1);
  EXPECT_STREQ(IMG_StatusText, "saved as PNG file");
  CommandResult check = RunCommand("pngcheck -v " + ShellQuote(path));
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(check.output.find("97 x 61 image, 24-bit RGB"), std::string::npos) << check.output;
  CommandResult decoded = RunCommand("convert " + ShellQuote(path) + " ppm:-");
  ASSERT_EQ(decoded.exitCode, 0);
  EXPECT_TRUE(same_pixels(FromNetpbm(decoded.output), picture));

  // A 16- or 15-bit bitmap is widened to 8 bits per colour; of a 32-bit bitmap with alpha the
  // colour bytes are written as they are held, without alpha.
  T_Bitmap sixteen = picture.convertToFormat(QImage::Format_RGB16);
  T_Bitmap fifteen = picture.convertToFormat(QImage::Format_RGB555);
  T_Bitmap translucent = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < translucent.height(); ++y) {
    for (int x = 0; x < translucent.width(); ++x)
      translucent.scanLine(y)[4 * x + 3] = static_cast<uchar>(3 * x);
  }
  T_Bitmap held = translucent.copy();
  held.reinterpretAsFormat(BITMAP_FORMAT);  // the colour bytes alone
  const std::pair<const T_Bitmap*, T_Bitmap> cases[] = {
      {&sixteen, sixteen.convertToFormat(BITMAP_FORMAT)},
      {&fifteen, fifteen.convertToFormat(BITMAP_FORMAT)},
      {&translucent, held},
  };
  for (const auto& [bitmap, expected] : cases) {
    ASSERT_EQ(IMG_SavePngFile(path.c_str(), 0, bitmap), 1);
    check = RunCommand("pngcheck -v " + ShellQuote(path));
    EXPECT_NE(check.output.find("97 x 61 image, 24-bit RGB"), std::string::npos) << check.output;
    decoded = RunCommand("convert " + ShellQuote(path) + " ppm:-");
    EXPECT_TRUE(same_pixels(FromNetpbm(decoded.output), expected)) << bitmap->format();
  }
}

TEST_F(ImageFile, PngOfUnsuitableBitmaps) {
  std::string path = File("bad.png");
  T_Bitmap empty;
  EXPECT_EQ(IMG_SavePngFile(path.c_str(), 0, &empty), 0);
  EXPECT_STREQ(IMG_StatusText, "Error saving PNG file : bad size");
  T_Bitmap zero(0, 0, BITMAP_FORMAT);
  EXPECT_EQ(IMG_SaveBitmapToFile(path.c_str(), 0, &zero), 0);
  EXPECT_STREQ(IMG_StatusText, "Error saving PNG file : bad size");
  T_Bitmap indexed(4, 4, QImage::Format_Indexed8);
  EXPECT_EQ(IMG_SavePngFile(path.c_str(), 0, &indexed), 0);
  EXPECT_STREQ(IMG_StatusText, "Error saving PNG file : pixel format not supported");
  T_Bitmap picture = test_picture();
  EXPECT_EQ(IMG_SavePngFile(File("no/folder.png").c_str(), 0, &picture), 0);
  EXPECT_STREQ(IMG_StatusText, "Error saving PNG file : cannot write the file");
}

TEST_F(ImageFile, WindowsBitmapRoundTripAndNames) {
  T_Bitmap picture = test_picture();
  std::string path = File("caf\xE9.bmp");  // the analyser's name in Windows-1252
  ASSERT_EQ(IMG_SaveBitmapToFile(path.c_str(), 0, &picture), 1);
  EXPECT_STREQ(IMG_StatusText, "saved as Windoze bitmap");
  std::string utf8 = File("caf\xC3\xA9.bmp");
  CommandResult identify = RunCommand("identify " + ShellQuote(utf8));
  EXPECT_EQ(identify.exitCode, 0) << identify.output;
  EXPECT_NE(identify.output.find("BMP"), std::string::npos);
  T_Bitmap loaded(2, 2, QImage::Format_RGB16);
  ASSERT_EQ(IMG_LoadBitmapFromFile(path.c_str(), &loaded), 1);
  EXPECT_STREQ(IMG_StatusText, "loaded Windoze bitmap");
  EXPECT_EQ(Bitmap_BitsPerPixel(loaded), 32);
  EXPECT_TRUE(same_pixels(loaded, picture));

  // A bitmap from another program, as ImageMagick writes one.
  std::string foreign = File("foreign.bmp");
  std::string ppm = File("foreign.ppm");
  WriteWholeFile(ppm, Ppm(picture));
  ASSERT_EQ(RunCommand("convert " + ShellQuote(ppm) + " BMP3:" + ShellQuote(foreign)).exitCode, 0);
  ASSERT_EQ(IMG_LoadBitmapFromFile(foreign.c_str(), &loaded), 1);
  EXPECT_TRUE(same_pixels(loaded, picture));

  WriteWholeFile(foreign, "BM not really");
  EXPECT_EQ(IMG_LoadBitmapFromFile(foreign.c_str(), &loaded), 0);
  EXPECT_STREQ(IMG_StatusText, "Error loading Windoze bitmap file");
  T_Bitmap empty;
  EXPECT_EQ(IMG_SaveBitmapToFile(path.c_str(), 0, &empty), 0);
  EXPECT_STREQ(IMG_StatusText, "Error saving Windoze bitmap file");
}

}  // namespace
