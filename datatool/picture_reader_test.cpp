/*
 * Compares the picture decoders with other programs: convert or djpeg writes the same picture as
 * PPM, from_ppm turns that into a Picture24, and largest_difference must then be 0. The fixture
 * draws a source.png in its own temporary folder, and the tests derive their variants from it
 * through from_source, convert and edited. The refusal tests pass shortened or altered bytes to
 * the decoders instead and look at the exception and its text.
 */
#include "datatool/picture_reader.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The pixels of a PPM (P6, 8 or 16 bits) that another program wrote, as blue, green, red; 16-bit
// samples rounded to the nearest 8-bit value.
Picture24 from_ppm(const std::string& ppm) {
  int width = 0, height = 0, maximum = 0, consumed = 0;
  // %n stores how many characters the header took and is not counted as a conversion, hence 3 and
  // not 4.
  EXPECT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &consumed), 3);
  EXPECT_TRUE(maximum == 255 || maximum == 65535) << maximum;
  const size_t bytes = maximum == 255 ? 1 : 2;
  Picture24 picture(width, height);
  // A single whitespace byte ends a P6 header, so the samples begin at consumed + 1.
  const auto* data = reinterpret_cast<const uint8_t*>(ppm.data() + consumed + 1);
  // A PPM has three samples to a pixel: 67 x 41 pixels make 8241 samples, which are 16482 bytes at
  // 16 bits.
  EXPECT_EQ(ppm.size() - consumed - 1, picture.bgr.size() * bytes);
  auto sample = [&](size_t i) {
    if (bytes == 1) return data[i];
    // PPM stores the high byte first. 65535 / 257 is 255, so the division maps the 16-bit range
    // onto 8 bits: the bytes 0x80 0x80 are 32896 and give 128, while 32767 gives 127.498 and
    // becomes 127.
    return static_cast<uint8_t>(std::lround((data[2 * i] << 8 | data[2 * i + 1]) / 257.0));
  };
  // PPM holds red, green, blue, so the outer two samples change places. The bound is written as i
  // + 2 because size() - 2 would wrap round to a huge number for an empty picture.
  for (size_t i = 0; i + 2 < picture.bgr.size(); i += 3) {
    picture.bgr[i] = sample(i + 2);
    picture.bgr[i + 1] = sample(i + 1);
    picture.bgr[i + 2] = sample(i);
  }
  return picture;
}

int largest_difference(const Picture24& a, const Picture24& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  // 256 is more than two bytes can differ by, so pictures of unlike size cannot pass as equal, and
  // the loop below does not index past the shorter one.
  if (a.bgr.size() != b.bgr.size()) return 256;
  int largest = 0;
  for (size_t i = 0; i < a.bgr.size(); ++i)
    largest = std::max(largest, std::abs(a.bgr[i] - b.bgr[i]));
  return largest;
}

class VarigonPictureReader : public ::testing::Test {
 protected:
  VarigonPictureReader() {
    // A picture with colours of every kind and a sharp line, so row filters and palettes matter.
    convert(
        "-size 67x41 gradient:red-blue -fill yellow -draw 'line 5,3 30,35' -fill '#10F0F0' "
        "-draw 'rectangle 40,5 50,20'",
        "source.png");
  }
  // A copy of `source` changed by testdata/png_edit.py, as bytes.
  std::string edited(const std::string& source, const std::string& operation) {
    // Repeated calls write the same edited.png, so the bytes are returned: a later edit cannot
    // change an earlier result. The check is an EXPECT because ASSERT does not compile in a
    // function that returns a value.
    std::string target = folder.file("edited.png");
    std::string command = "/usr/bin/python3 '" + std::string(STATION_SOURCE_DIR) +
                          "/datatool/testdata/png_edit.py' '" + folder.file(source) + "' '" +
                          target + "' " + operation;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return platform::files::read_whole_file(target);
  }
  // Converts source.png with ImageMagick's `options`, which may end in a format prefix ("PNG8:").
  void from_source(const std::string& options, const std::string& name) {
    // convert wants the format prefix in front of the output name, so it is cut off the end of the
    // options. "-interlace PNG PNG24:" gives the prefix "PNG24:" and the flags "-interlace PNG ";
    // in "PNG8:" rfind finds no space, npos + 1 wraps to 0 and the whole text is the prefix.
    std::string prefix = options.ends_with(':') ? options.substr(options.rfind(' ') + 1) : "";
    std::string flags = options.substr(0, options.size() - prefix.size());
    std::string command = "/usr/bin/convert '" + folder.file("source.png") + "' " + flags + " '" +
                          prefix + folder.file(name) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void convert(const std::string& arguments, const std::string& name) {
    std::string command = "/usr/bin/convert " + arguments + " '" + folder.file(name) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  TempFolder folder;
};

// Every colour type, bit depth and interlace of PNG decodes to the colours ImageMagick reads,
// 16-bit samples rounded to the nearest 8-bit value.
TEST_F(VarigonPictureReader, PngOfEveryColourTypeReadsAsImageMagickReadsIt) {
  struct Case {
    const char* name;
    const char* options;
    const char* kind;  // as file(1) names it, so each decoder path is really taken
  };
  // Depths below 8 bits pack several pixels into a byte, and the width of 67 leaves the last byte
  // of a full row partly unused: 4-bit pixels take 33.5 bytes, stored as 34, and 1-bit pixels take
  // 9 bytes with 5 bits spare.
  const Case cases[] = {
      {"rgb8.png", "PNG24:", "8-bit/color RGB, non-interlaced"},
      {"rgba8.png", "PNG32:", "8-bit/color RGBA"},
      {"interlaced.png", "-interlace PNG PNG24:", "8-bit/color RGB, interlaced"},
      {"palette8.png", "PNG8:", "8-bit colormap"},
      {"palette4.png", "-colors 9 -define png:bit-depth=4 -define png:color-type=3 ",
       "4-bit colormap"},
      {"palette2.png", "-colors 3 -define png:bit-depth=2 -define png:color-type=3 ",
       "2-bit colormap"},
      {"grey1.png", "-colorspace Gray -depth 1 -define png:bit-depth=1 -define png:color-type=0 ",
       "1-bit grayscale"},
      {"grey2.png", "-colorspace Gray -depth 2 -define png:bit-depth=2 -define png:color-type=0 ",
       "2-bit grayscale"},
      {"grey4.png", "-colorspace Gray -depth 4 -define png:bit-depth=4 -define png:color-type=0 ",
       "4-bit grayscale"},
      {"grey8.png", "-colorspace Gray -depth 8 -define png:color-type=0 ", "8-bit grayscale"},
      {"grey16.png", "-colorspace Gray -depth 16 -define png:color-type=0 ", "16-bit grayscale"},
      {"greyalpha8.png", "-colorspace Gray -depth 8 -define png:color-type=4 ", "8-bit gray+alpha"},
      {"rgb16.png", "-depth 16 PNG48:", "16-bit/color RGB"},
      {"grey_interlaced.png", "-colorspace Gray -depth 8 -interlace PNG -define png:color-type=0 ",
       "8-bit grayscale, interlaced"},
  };
  for (const Case& c : cases) {
    from_source(c.options, c.name);
    EXPECT_NE(command_output("file -b '" + folder.file(c.name) + "'").find(c.kind),
              std::string::npos)
        << c.name;
    // Asking for 16 bits leaves the rounding of 16-bit files to from_ppm. 8-bit samples survive
    // the detour: 200 is widened to 51400, and 51400 / 257 is 200 again.
    Picture24 reference =
        from_ppm(command_output("/usr/bin/convert '" + folder.file(c.name) + "' -depth 16 ppm:-"));
    Picture24 decoded = read_picture(folder.file(c.name));
    EXPECT_EQ(largest_difference(decoded, reference), 0) << c.name;
  }
}

// JPEG in colour and in grey decodes to what djpeg gives in colour.
TEST_F(VarigonPictureReader, JpegInColourAndGreyReadsAsDjpegReadsIt) {
  convert("'" + folder.file("source.png") + "' -quality 90", "colour.jpg");
  convert("'" + folder.file("source.png") + "' -colorspace Gray -type Grayscale -quality 90",
          "grey.jpg");
  // A grey picture stored as three-component colour would make the second pass below repeat the
  // first, so the file must not be sRGB.
  EXPECT_NE(
      command_output("/usr/bin/identify -format %[colorspace] '" + folder.file("grey.jpg") + "'"),
      "sRGB");
  for (const char* name : {"colour.jpg", "grey.jpg"}) {
    // -rgb makes djpeg write three samples a pixel for the grey file too; from_ppm reads no P5
    // file.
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
  EXPECT_THROW(decode_jpeg(jpeg.substr(0, jpeg.size() / 2)), PictureError)
      << "a picture still being written";
  EXPECT_THROW(decode_jpeg("not a picture"), PictureError);
  // The closing IEND chunk takes 12 bytes (length, type, CRC), so cutting 20 removes it and 8
  // bytes of what stands before it.
  EXPECT_THROW(decode_png(png.substr(0, png.size() - 20)), PictureError);
  std::string damaged = png;
  // XOR flips one bit, so the byte is sure to change whatever its value was; assigning a fixed
  // value might leave it as it is.
  damaged[damaged.size() / 2] ^= 0x40;
  EXPECT_THROW(decode_png(damaged), PictureError) << "a chunk whose CRC does not match";
  platform::files::write_file_atomically(folder.file("picture.bmp"), png);
  EXPECT_THROW(read_picture(folder.file("picture.bmp")), PictureError) << "only .jpg and .png";
  EXPECT_THROW(read_picture(folder.file("missing.png")), std::system_error);
  // Needs no failure for the case that nothing is thrown, as the same call is already required to
  // throw above.
  try {
    decode_jpeg(jpeg.substr(0, jpeg.size() / 2));
  } catch (const PictureError& error) {
    EXPECT_NE(std::string(error.what()).find("JPEG"), std::string::npos) << error.what();
  }
}

// Transparency is not read: the colours come as they are stored, also where Qt on its own would
// blacken the grey or colour a tRNS chunk names, or mis-decode 16-bit colour that has one.
TEST_F(VarigonPictureReader, PngColoursAreReadAsStoredWhateverTheirAlpha) {
  struct Case {
    const char* name;
    const char* options;
    const char* fact;  // what pngcheck -v says of the file
  };
  // Where -transparent is used, a rectangle of that very colour is drawn first, so the colour made
  // transparent really occurs in the picture and a decoder that blanked it would differ from the
  // reference.
  const Case cases[] = {
      {"grey_trns.png",
       "-colorspace Gray -depth 8 -fill '#808080' -draw 'rectangle 0,0 10,10' -transparent "
       "'#808080' "
       "-define png:color-type=0 -define png:bit-depth=8 ",
       "chunk tRNS"},
      {"rgb16_trns.png",
       "-depth 16 -fill yellow -draw 'rectangle 0,0 10,10' -transparent yellow "
       "-define png:color-type=2 -define png:bit-depth=16 ",
       "chunk tRNS"},
      {"rgb8_trns.png",
       "-depth 8 -fill yellow -draw 'rectangle 0,0 10,10' -transparent yellow -define "
       "png:color-type=2 ",
       "chunk tRNS"},
      {"palette_trns.png", "-alpha set -channel A -fx 'i>30?1:0' +channel PNG8:", "chunk tRNS"},
      {"rgba8_fading.png", "-alpha set -channel A -fx 'i/w' +channel PNG32:", "32-bit RGB+alpha"},
      {"rgba16_fading.png",
       "-alpha set -channel A -fx 'i/w' +channel -depth 16 -interlace PNG PNG64:",
       "64-bit RGB+alpha, interlaced"},
      {"greyalpha16.png",
       "-colorspace Gray -alpha set -channel A -fx 'j/h' +channel -depth 16 -define "
       "png:color-type=4 ",
       "32-bit grayscale+alpha"},
  };
  for (const Case& c : cases) {
    from_source(c.options, c.name);
    EXPECT_NE(command_output("pngcheck -v '" + folder.file(c.name) + "'").find(c.fact),
              std::string::npos)
        << c.name;
    // -alpha off drops the alpha channel without blending, which leaves the stored colours to
    // compare with.
    Picture24 stored = from_ppm(command_output("/usr/bin/convert '" + folder.file(c.name) +
                                               "' -alpha off -depth 16 ppm:-"));
    EXPECT_EQ(largest_difference(read_picture(folder.file(c.name)), stored), 0) << c.name;
  }
}

// Each refusal names its cause. A size is refused from the header alone: the files given another
// size still hold the rows of 67 x 41 pixels, so a decoder would fail on them with another cause.
TEST_F(VarigonPictureReader, PngRefusalsNameTheirCause) {
  from_source("PNG8:", "palette.png");
  std::string png = platform::files::read_whole_file(folder.file("source.png"));
  struct Case {
    std::string bytes;
    const char* cause;
    const char* what;
  };
  // 16384 x 2442 makes 40009728 pixels with a side one shorter than the refused 16385, so this
  // case is about the product and not the side. Cutting 4 bytes takes only the CRC of IEND;
  // cutting 13 takes all 12 bytes of IEND and one byte of the chunk before it. "GIF89a" replaces
  // six of the eight signature bytes, so the length stays the same.
  const Case cases[] = {
      {edited("source.png", "size 100000 100000"),
       "size 100000x100000 is not one the tool can read", "an absurd size"},
      {edited("source.png", "size 16385 1"), "size 16385x1 is not one the tool can read",
       "a side too long"},
      {edited("source.png", "size 16384 2442"), "size 16384x2442 is not one the tool can read",
       "too many pixels"},
      {edited("source.png", "size 67 42"), "incomplete or damaged picture data", "a row missing"},
      {edited("source.png", "damage tEXt"), "damaged chunk tEXt",
       "a text whose CRC does not match"},
      {edited("palette.png", "palette 4"), "palette index beyond the palette",
       "a palette cut short"},
      {png.substr(0, png.size() - 4), "the file ends before its last chunk",
       "the last CRC missing"},
      {png.substr(0, png.size() - 13), "the file ends inside a chunk", "cut inside a chunk"},
      {"GIF89a" + png.substr(6), "not a PNG file", "another signature"},
  };
  for (const Case& c : cases) {
    try {
      // If this call returns, the next line reports it; without that line a file wrongly accepted
      // would pass unnoticed.
      decode_png(c.bytes);
      ADD_FAILURE() << c.what << " is read";
    } catch (const PictureError& error) {
      EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
  // The counter-check: writing the size the picture already has must change no pixel, which shows
  // that the refusals above come from the altered values and not from the rewriting by the script.
  EXPECT_EQ(largest_difference(decode_png(edited("palette.png", "size 67 41")),
                               read_picture(folder.file("palette.png"))),
            0)
      << "the edit itself leaves a whole file";
}

}  // namespace
}  // namespace varigon
