/*
 * Checks the JPEG pair Bmp2Jpeg and LoadJpeg by a round trip through a temporary folder and by
 * their failures. One computed picture feeds both tests; the written file is judged first by an
 * independent inspection, then by LoadJpeg. Pixels are compared by mean difference, since JPEG is
 * lossy and exact equality cannot be expected.
 */
#include "jpeg_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/temp_folder.h"
#include "platform/jpeg/testing/jpeg_facts.h"

namespace qvt {
namespace {

// A smooth picture with a sharp edge, of an odd size.
QImage TestPicture() {
  QImage picture(117, 98, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      // The ramp stays within a byte: at x = 59 red is 118, and the next column jumps to 250, the
      // sharp edge.
      picture.setPixel(x, y, x < 60 ? qRgb(2 * x, y, 200) : qRgb(250, 250, 250));
    }
  }
  return picture;
}

// Mean absolute difference per colour channel, in steps of 0-255. B is read at A's coordinates, so
// callers first assert equal sizes.
double MeanDifference(const QImage& A, const QImage& B) {
  double sum = 0;
  for (int y = 0; y < A.height(); ++y) {
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y);
      const QRgb b = B.pixel(x, y);
      sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
             std::abs(qBlue(a) - qBlue(b));
    }
  }
  return sum / (3.0 * A.width() * A.height());
}

TEST(QvtJpeg, BaselineColourAtQualityNinetyReadByOtherTools) {
  platform::files::TempFolder folder;
  const std::string path = folder.file("picture.jpg");
  const QImage picture = TestPicture();
  Bmp2Jpeg(picture, path);
  const platform::jpeg::testing::JpegFacts facts = platform::jpeg::testing::inspect_jpeg(path);
  EXPECT_TRUE(facts.decoded) << facts.messages;
  // 0xc0 is the marker of a baseline frame; a progressive file would have 0xc2.
  EXPECT_EQ(facts.frame, "0xc0") << facts.messages;
  EXPECT_EQ(facts.components, 3);
  EXPECT_EQ(facts.quality, 90) << facts.messages;
  EXPECT_EQ(facts.width, 117);
  EXPECT_EQ(facts.height, 98);
  ASSERT_EQ(facts.picture.size(), picture.size());
  EXPECT_LT(MeanDifference(facts.picture, picture), 2.0);
  // Read back by the detector itself, as it reads its last pictures at a start.
  const QImage again = LoadJpeg(path);
  ASSERT_EQ(again.size(), picture.size());
  // Far tighter than the 2.0 above: both pictures are decoded from the same file, so the loss of
  // encoding cancels out.
  EXPECT_LT(MeanDifference(again, facts.picture), 0.01);
  // Only the picture is left in the folder: it was written under another name and renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(QvtJpeg, FailuresAreReportedAndWriteNothing) {
  platform::files::TempFolder folder;
  EXPECT_THROW(Bmp2Jpeg(TestPicture(), folder.file("missing/picture.jpg")), std::system_error);
  EXPECT_THROW(Bmp2Jpeg(QImage(), folder.file("picture.jpg")), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(folder.file("picture.jpg")));
  EXPECT_TRUE(LoadJpeg(folder.file("picture.jpg")).isNull());
  const std::string damaged = folder.file("damaged.jpg");
  Bmp2Jpeg(TestPicture(), damaged);
  // 100 bytes cannot hold the whole picture, so LoadJpeg has to give a null image and not a partly
  // decoded one.
  std::filesystem::resize_file(damaged, 100);
  EXPECT_TRUE(LoadJpeg(damaged).isNull());
}

}  // namespace
}  // namespace qvt
