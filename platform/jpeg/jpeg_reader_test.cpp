/*
 * Checks the JPEG reader against djpeg as an independent decoder, and against data made unfit on
 * purpose. The tool comparison has cjpeg write the files; most other tests take the bytes of
 * encode and cut, patch or pad them in memory. Refusals go through fault_of, which turns the
 * thrown JpegError into a fault that can be compared.
 */
#include "platform/jpeg/jpeg_reader.h"

#include <gtest/gtest.h>

#include <system_error>

#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"
#include "platform/jpeg/jpeg_error.h"
#include "platform/jpeg/jpeg_writer.h"
#include "platform/jpeg/testing/jpeg_facts.h"
#include "platform/jpeg/testing/test_picture.h"

namespace platform::jpeg {
namespace {

using testing::run_tool;
using testing::same_pixels;
using testing::test_picture;

// 16,777,216 pixels: ample for 800 x 600 (480,000). The side limit keeps its default of 65500, so
// a 65000 x 65000 frame is refused for its pixel count alone.
constexpr JpegLimits kRoomy{.max_pixels = 1LL << 24};

// What the decoder refuses, and why.
JpegFault fault_of(std::string_view bytes, const JpegLimits& limits = kRoomy) {
  try {
    decode(bytes, limits);
  } catch (const JpegError& error) {
    EXPECT_EQ(std::string(error.what()), "JPEG: " + error.message());
    return error.fault();
  }
  // Reached only when decode did not throw; the test has failed by then, and the value returned
  // merely completes the function.
  ADD_FAILURE() << "decoded";
  return JpegFault::library;
}

// Baseline, progressive, grey-scale and unsubsampled files of cjpeg decode to djpeg's pixels, in
// either byte order.
TEST(JpegReader, CjpegFilesDecodeAsDjpegDecodesThem) {
  files::TempFolder folder;
  const QString ppm = QString::fromStdString(folder.file("source.ppm"));
  ASSERT_TRUE(test_picture(800, 600).save(ppm, "PPM"));
  const QStringList options[] = {
      {"-baseline"}, {"-progressive"}, {"-grayscale"}, {"-quality", "30", "-sample", "1x1"}};
  for (const QStringList& option : options) {
    const std::string path = folder.file("cjpeg.jpg");
    int code = 0;
    run_tool("cjpeg", option + QStringList{"-outfile", QString::fromStdString(path), ppm}, code);
    // Each turn writes to the same path, so a failed cjpeg has to end the test: the previous
    // option's file could otherwise be taken for this one's.
    ASSERT_EQ(code, 0) << option.join(' ').toStdString();
    const JpegPicture decoded = read_file(path, kRoomy);
    EXPECT_EQ(decoded.width, 800);
    EXPECT_EQ(decoded.height, 600);
    // Holds for the grey-scale file too: its single component is spread over three bytes a pixel.
    EXPECT_EQ(decoded.pixels.size(), 800u * 600 * 3);
    EXPECT_EQ(decoded.warning, "");
    const testing::JpegFacts facts = testing::inspect_jpeg(path);
    ASSERT_TRUE(facts.decoded) << facts.messages;
    EXPECT_TRUE(same_pixels(rgb32_image(decoded), facts.picture)) << option.join(' ').toStdString();
    // The expected picture is the same as for red first, so red and blue swapped in either decode
    // or rgb32_image would show here.
    const JpegPicture bgr = decode(files::read_whole_file(path), kRoomy, ByteOrder::bgr);
    EXPECT_EQ(bgr.order, ByteOrder::bgr);
    EXPECT_TRUE(same_pixels(rgb32_image(bgr), facts.picture)) << option.join(' ').toStdString();
  }
}

// Cut, empty, foreign and absurd data is refused, never half read.
TEST(JpegReader, TruncatedForeignAndOversizedDataIsRefused) {
  const std::string whole = encode(test_picture(200, 150), {.quality = 90});
  EXPECT_EQ(fault_of(whole.substr(0, whole.size() / 2)), JpegFault::truncated)
      << "still being written";
  // Only the two bytes FF D9 are gone; all the picture data is there, and the file still counts as
  // truncated.
  EXPECT_EQ(fault_of(whole.substr(0, whole.size() - 2)), JpegFault::truncated) << "no end marker";
  EXPECT_EQ(fault_of(whole.substr(0, 100)), JpegFault::truncated) << "only a part of the header";
  // Data that does not start like a JPEG file is a library fault; empty input belongs here, not
  // with the truncated files.
  EXPECT_EQ(fault_of(""), JpegFault::library);
  EXPECT_EQ(fault_of("this is not a picture"), JpegFault::library);
  // The frame header claims 65000 x 65000 pixels.
  std::string huge = whole;
  // FF C0 starts the baseline frame header. Two bytes of length and one of precision follow, then
  // the height at +5 and the width at +7, high byte first: 0xFDE8 is 253 x 256 + 232 = 65000.
  const size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  huge[sof + 5] = huge[sof + 7] = static_cast<char>(0xFD);
  huge[sof + 6] = huge[sof + 8] = static_cast<char>(0xE8);
  try {
    decode(huge, kRoomy);
    ADD_FAILURE() << "decoded";
  } catch (const JpegError& error) {
    EXPECT_EQ(error.fault(), JpegFault::too_large);
    EXPECT_EQ(error.width(), 65000);
    EXPECT_EQ(error.height(), 65000);
  }
}

// Both limits are inclusive: 200 x 150 is 30,000 pixels and passes at exactly 200 and 30,000,
// while one less in either is refused.
TEST(JpegReader, LimitsHoldTheirOwnValues) {
  const std::string jpeg = encode(test_picture(200, 150));
  EXPECT_EQ(decode(jpeg, {200, 200 * 150}).pixels.size(), 200u * 150 * 3);
  EXPECT_EQ(fault_of(jpeg, {199, 200 * 150}), JpegFault::too_large);
  EXPECT_EQ(fault_of(jpeg, {200, 200 * 150 - 1}), JpegFault::too_large);
}

// Damage that libjpeg gets over decodes, and tells the caller so.
TEST(JpegReader, DamagedDataDecodesWithItsWarning) {
  std::string jpeg = encode(test_picture(64, 48));
  // The insertion below relies on the file ending in its end marker, so that the extra bytes land
  // just before it.
  ASSERT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
  jpeg.insert(jpeg.size() - 2, std::string(16, 'x'));  // libjpeg's bit reader takes a few ahead
  const JpegPicture decoded = decode(jpeg, kRoomy);
  EXPECT_EQ(rgb32_image(decoded).size(), QSize(64, 48));
  // The number of bytes is left out of the comparison, as it depends on how far libjpeg had read
  // ahead.
  EXPECT_NE(decoded.warning.find("extraneous bytes before marker 0xd9"), std::string::npos)
      << decoded.warning;
}

TEST(JpegReader, AMissingFileIsASystemError) {
  files::TempFolder folder;
  EXPECT_THROW(read_file(folder.file("missing.jpg"), kRoomy), std::system_error);
}

}  // namespace
}  // namespace platform::jpeg
