/*
 * Compares encode byte for byte with cjpeg, has independent tools judge a written file, and checks
 * that failed writes leave the folder as it was. Pictures reach the tools as PPM files, which lose
 * nothing, so both encoders start from the same red, green and blue. Besides cjpeg, djpeg and
 * identify, the tests run python3 with numpy.
 */
#include "platform/jpeg/jpeg_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"
#include "platform/jpeg/jpeg_error.h"
#include "platform/jpeg/testing/jpeg_facts.h"
#include "platform/jpeg/testing/test_picture.h"

namespace platform::jpeg {
namespace {

using testing::run_tool;
using testing::test_picture;

// Counts the entries directly in the folder, so that a temporary file left behind by a write shows
// up as one too many.
size_t files_in(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                           std::filesystem::directory_iterator()));
}

// cjpeg given the same settings writes the same bytes: quality, baseline tables and the Huffman
// tables are exactly libjpeg's, from the same red, green and blue.
TEST(JpegWriter, BytesAreWhatCjpegWritesWithTheSameSettings) {
  files::TempFolder folder;
  const QImage picture = test_picture();
  const QString ppm = QString::fromStdString(folder.file("picture.ppm"));
  ASSERT_TRUE(picture.save(ppm, "PPM"));
  struct Case {
    JpegOptions options;
    QStringList cjpeg;
  };
  const Case cases[] = {
      {{}, {}},  // libjpeg's defaults, quality 75
      {{.quality = 90}, {"-quality", "90"}},
      {{.quality = 90, .optimise_coding = true}, {"-quality", "90", "-optimize"}},
      // Below the range the lowest quality, whose tables are still forced to baseline's 8 bits.
      {{.quality = 0}, {"-quality", "1", "-baseline"}},
  };
  std::string plain;
  for (const Case& c : cases) {
    int code = 0;
    // Without -outfile cjpeg writes the JPEG file to standard output, which is what run_tool
    // returns.
    const QByteArray expected = run_tool("cjpeg", c.cjpeg + QStringList{ppm}, code);
    ASSERT_EQ(code, 0) << c.cjpeg.join(' ').toStdString();
    const std::string ours = encode(picture, c.options);
    // Compared as a plain condition, so that a failure prints the two sizes and not kilobytes of
    // binary data.
    EXPECT_TRUE(ours == expected.toStdString())
        << c.cjpeg.join(' ').toStdString() << ": " << ours.size() << " bytes, cjpeg "
        << expected.size();
    // Kept for the optimised case, which therefore has to come later in the table: against an
    // empty string its size check could not hold.
    if (c.options.quality == 90 && !c.options.optimise_coding) plain = ours;
    if (c.options.optimise_coding) {
      EXPECT_LT(ours.size(), plain.size()) << "optimised tables are smaller";
    }
  }
}

// A file written at quality 90 with optimised tables is a sequential baseline file that djpeg and
// identify read, close to the original by numpy's peak signal-to-noise ratio.
TEST(JpegWriter, BaselineFileReadByOtherToolsAndCloseToTheOriginal) {
  files::TempFolder folder;
  const QImage picture = test_picture();
  const std::string path = folder.file("picture.jpg");
  write_file(path, picture, {.quality = 90, .optimise_coding = true});
  // Counted before the PPM files and the script are put into the same folder.
  EXPECT_EQ(files_in(folder.path()), 1u) << "written under another name and renamed";

  const testing::JpegFacts facts = testing::inspect_jpeg(path);
  EXPECT_TRUE(facts.decoded) << facts.messages;
  EXPECT_EQ(facts.frame, "0xc0") << facts.messages;
  EXPECT_EQ(facts.components, 3);
  // The default size of test_picture; neither side is a multiple of a block, so padding must not
  // leak into the stated size.
  EXPECT_EQ(facts.width, 97);
  EXPECT_EQ(facts.height, 61);
  EXPECT_EQ(facts.interlace, "None") << facts.messages;
  // identify works the quality out from the quantisation tables in the file, so this checks the
  // tables and not a stored number.
  EXPECT_EQ(facts.quality, 90) << facts.messages;

  const std::string original = folder.file("original.ppm");
  const std::string decoded = folder.file("decoded.ppm");
  ASSERT_TRUE(picture.save(QString::fromStdString(original), "PPM"));
  ASSERT_TRUE(facts.picture.save(QString::fromStdString(decoded), "PPM"));
  const std::string script = folder.file("psnr.py");
  // Prints the peak signal-to-noise ratio of two PPM files. The split yields the format, width,
  // height and maximum value; the pixels are taken from the end of the file, 97 x 61 x 3 = 17,751
  // bytes, so the length of the header does not matter.
  files::write_file_atomically(
      script,
      "import sys, numpy as np\n"
      "def load(name):\n"
      "    data = open(name, 'rb').read()\n"
      "    parts = data.split(maxsplit=4)\n"
      "    w, h = int(parts[1]), int(parts[2])\n"
      "    return np.frombuffer(data[-w * h * 3:], np.uint8).astype(float)\n"
      "a, b = load(sys.argv[1]), load(sys.argv[2])\n"
      "mse = np.mean((a - b) ** 2)\n"
      "print('%.2f' % (10 * np.log10(255.0 ** 2 / mse)))\n");
  int code = 0;
  const QByteArray psnr =
      run_tool("/usr/bin/python3",
               {QString::fromStdString(script), QString::fromStdString(original),
                QString::fromStdString(decoded)},
               code);
  ASSERT_EQ(code, 0);
  // 35 dB is a mean squared error of about 20.6, that is about 4.5 of 255 levels. Output that is
  // not a number converts to 0 and fails as well.
  EXPECT_GT(psnr.trimmed().toDouble(), 35.0) << psnr.toStdString();
  RecordProperty("psnr_db", psnr.trimmed().toStdString());
}

TEST(JpegWriter, FailuresWriteNothingAndKeepTheOldFile) {
  files::TempFolder folder;
  const std::string path = folder.file("picture.jpg");
  files::write_file_atomically(path, "the old picture");
  try {
    // A default QImage is null, 0 x 0 pixels; the error comes from encoding, before any file is
    // opened.
    write_file(path, QImage());
    ADD_FAILURE() << "an empty picture was written";
  } catch (const JpegError& error) {
    EXPECT_EQ(error.fault(), JpegFault::library);
    EXPECT_FALSE(error.message().empty());
    EXPECT_EQ(std::string(error.what()), "JPEG: " + error.message());
  }
  EXPECT_EQ(files::read_whole_file(path), "the old picture");
  // The picture is good here, but its folder does not exist, so the failure is one of the file
  // system and has the other exception type.
  EXPECT_THROW(write_file(folder.file("missing/picture.jpg"), test_picture()), std::system_error);
  // Only the old picture: neither failure left a temporary file.
  EXPECT_EQ(files_in(folder.path()), 1u);
}

}  // namespace
}  // namespace platform::jpeg
