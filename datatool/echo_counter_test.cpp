// The echo counter on pictures drawn by ImageMagick, with the counts worked out by hand from the
// counting rules: a grey background of 40, echoes drawn as one-pixel vertical lines.
#include "datatool/echo_counter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "datatool/hrofft_count.h"
#include "datatool/month_table.h"
#include "datatool/picture_reader.h"
#include "datatool/test_support.h"
#include "platform/files/temp_folder.h"

namespace varigon {
namespace {

using platform::files::TempFolder;

const QRgb kYellow = qRgb(255, 255, 0);

class VarigonEchoCounter : public ::testing::Test {
 protected:
  VarigonEchoCounter() { testing::ensure_application(); }  // the count's text needs the fonts

  // Draws a picture of `size` ("640x480") on `background` with the ImageMagick draw primitives
  // `draws` (each "colour|primitive"), no antialiasing, and gives its path.
  std::string draw(const std::string& name, const std::string& size,
                   const std::vector<std::string>& draws,
                   const std::string& background = "#282828") {
    std::string command = "/usr/bin/convert -size " + size + " xc:'" + background + "' +antialias";
    for (const std::string& d : draws) {
      size_t bar = d.find('|');
      command += " -fill '" + d.substr(0, bar) + "' -stroke '" + d.substr(0, bar) + "' -draw '" +
                 d.substr(bar + 1) + "'";
    }
    command += " -quality 100 '" + folder.file(name) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder.file(name);
  }

  EchoCount count(const std::string& path, const std::string& tag, int echo_height) {
    picture = read_picture(path);
    view = view_image(picture);
    return counter.count(picture, view, {picture_extension(path), tag}, echo_height);
  }

  TempFolder folder;
  EchoCounter counter;
  Picture24 picture;
  QImage view;
};

TEST(VarigonEchoBoxes, BoxesByPictureKind) {
  EXPECT_EQ(analysis_box({".jpg", "AB"}, 640, 480), (AnalysisBox{20, 609, 50, 445}));
  EXPECT_EQ(analysis_box({".jpg", "QVT"}, 646, 361), (AnalysisBox{8, 593, 34, 289}));
  EXPECT_EQ(analysis_box({".png", "HR"}, 640, 400), (AnalysisBox{20, 625, 96, 365}));
  EXPECT_EQ(analysis_box({".png", "QVT"}, 640, 400), (AnalysisBox{20, 625, 96, 365}))
      << "the PNG rule comes last";
  EXPECT_FALSE(analysis_box({".bmp", "QVT"}, 640, 400));
}

TEST(VarigonEchoBoxes, NeighbouringEchoColumnsMerge) {
  struct Case {
    std::vector<int> columns;
    int right;
    int count;
    std::vector<int> ends;
  };
  const Case cases[] = {
      {{100, 102, 106}, 625, 2, {102, 106}},  // 100 joins 102; 106 stands alone
      {{100, 102, 106}, 1069, 1, {106}},      // beyond column 1000 a gap of 4 joins too
      {{100, 100}, 625, 2, {100, 100}},       // two runs in one column are two echoes
      {{100, 107}, 1069, 2, {100, 107}},
      {{100, 101, 102, 103}, 625, 1, {103}},
      {{}, 625, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> ends;
    EXPECT_EQ(merge_echo_columns(c.columns, c.right, &ends), c.count)
        << c.columns.size() << " right " << c.right;
    EXPECT_EQ(ends, c.ends);
  }
}

TEST(VarigonEchoBoxes, CountsAddToTheirHourAndMakeItObserved) {
  MonthTable table = MonthTable::no_data();
  add_to_cell(table, 9, 14, 0);
  EXPECT_EQ(table.at(9, 14), 0) << "-1 and a picture without echoes: the hour is observed";
  add_to_cell(table, 9, 14, 3);
  EXPECT_EQ(add_to_cell(table, 9, 14, 4), std::nullopt);
  EXPECT_EQ(table.at(9, 14), 7);
  EXPECT_EQ(table.at(9, 15), -1);

  // A sum too large for the month file's cell is refused; the hour keeps its count.
  table.set(9, 15, 9990);
  EXPECT_EQ(add_to_cell(table, 9, 15, 9), std::nullopt);
  EXPECT_EQ(add_to_cell(table, 9, 15, 1),
            "The count 10000 of day 9, 15h does not fit a cell of the month count file (at most "
            "9999); the hour "
            "keeps its count.");
  EXPECT_TRUE(add_to_cell(table, 9, 15, std::numeric_limits<int32_t>::max()))
      << "no overflow on the way";
  EXPECT_EQ(table.at(9, 15), 9999);
}

// An analyser screenshot 640 wide: the box is columns 20..609, the block analysed is the
// picture's columns 0..589, and box column x stands for picture column x - 20.
TEST_F(VarigonEchoCounter, ScreenshotBlockStartsAtPictureColumnZero) {
  std::string path =
      draw("202103091405AB.jpg", "640x480",
           {"white|line 280,100 280,139", "white|line 5,200 5,239", "white|line 600,100 600,139"});
  EchoCount echoes = count(path, "AB", 12);
  EXPECT_EQ(echoes.echo_columns, (std::vector<int>{25, 300}))
      << "picture column 600 lies beyond the block";
  EXPECT_EQ(echoes.count, 2);
  // The marker of box column 300 stands at picture column 280, from row H - 41 down.
  EXPECT_EQ(view.pixel(280, 439), kYellow);
  EXPECT_EQ(view.pixel(280, 479), kYellow);
  EXPECT_EQ(view.pixel(5, 460), kYellow);
  // The pixels that raised the run are marked two columns to the left of the block's column.
  EXPECT_EQ(view.pixel(278, 100), kYellow);
  EXPECT_EQ(view.pixel(278, 111), kYellow) << "the twelfth pixel of the run";
  EXPECT_NE(view.pixel(278, 112), kYellow) << "only the pixels up to the echo height";
  EXPECT_NE(view.pixel(280, 100), kYellow) << "the picture's own line is not painted over";
  EXPECT_EQ(picture.row(100)[3 * 280], 255) << "the analysed pixels are never drawn on";
}

TEST_F(VarigonEchoCounter, AllZeroColumnsHaveNoEcho) {
  std::string path = draw("202103091405AB.jpg", "640x480", {}, "black");
  EXPECT_EQ(count(path, "AB", 4).count, 0);
}

// With echo height 10: 10 bright pixels make an echo, so do 9, one dark, 2 bright (9 - 1 + 2);
// 9, two dark, 2 bright do not (9 - 2 + 2 = 9).
TEST_F(VarigonEchoCounter, RunCounterFallsByOneForEachDarkPixel) {
  std::string path = draw(
      "HR2103091400.png", "640x400",
      {"white|line 500,150 500,159", "white|line 100,150 100,158", "white|line 100,160 100,161",
       "white|line 300,150 300,158", "white|line 300,161 300,162"});
  EchoCount echoes = count(path, "HR", 10);
  EXPECT_EQ(echoes.echo_columns, (std::vector<int>{120, 520}));
  EXPECT_EQ(echoes.count, 2);
}

TEST_F(VarigonEchoCounter, EchoColumnsMergeByTheBoxsRightEdge) {
  std::vector<std::string> lines = {"white|line 80,150 80,179", "white|line 82,150 82,179",
                                    "white|line 86,150 86,179"};
  EchoCount hrofft = count(draw("HR2103091400.png", "640x400", lines), "HR", 12);
  EXPECT_EQ(hrofft.echo_columns, (std::vector<int>{100, 102, 106}));
  EXPECT_EQ(hrofft.count, 2) << "box ends at 625: 100 joins 102, 106 alone";
  EXPECT_EQ(view.pixel(82, 400 - 15), kYellow);
  EXPECT_EQ(view.pixel(86, 400 - 15), kYellow);
  EXPECT_EQ(view.pixel(80, 400 - 15), qRgb(0, 0, 0))
      << "a column that joins the next has no marker";

  EchoCount wide = count(draw("202103091400AB.jpg", "1100x480", lines), "AB", 12);
  EXPECT_EQ(wide.echo_columns, (std::vector<int>{100, 102, 106}));
  EXPECT_EQ(wide.count, 1) << "box ends at 1069: a gap of 4 joins as well";
}

TEST_F(VarigonEchoCounter, TwoRunsInOneColumnAreTwoEchoes) {
  std::string path = draw("HR2103091400.png", "640x400",
                          {"white|line 200,120 200,139", "white|line 200,200 200,219"});
  EchoCount echoes = count(path, "HR", 12);
  EXPECT_EQ(echoes.echo_columns, (std::vector<int>{220, 220}));
  EXPECT_EQ(echoes.count, 2);
}

TEST_F(VarigonEchoCounter, HrofftEchoLeftOfColumn20HasNoMarker) {
  std::string path = draw("HR2103091400.png", "640x400", {"white|line 10,150 10,179"});
  EXPECT_EQ(count(path, "HR", 12).count, 1);
  for (int row = 371; row < 400; ++row)
    ASSERT_NE(view.pixel(10, row), kYellow) << "no marker left of column 20";
  EXPECT_EQ(view.pixel(30, 400 - 15), qRgb(0, 0, 0)) << "the marker strip from column 20 is black";
}

// In HROFFT pictures red is an echo colour (255), green a mid grey (128).
TEST_F(VarigonEchoCounter, HrofftRedCountsGreenDoesNot) {
  std::string path = draw("HR2103091400.png", "640x400",
                          {"#C80000|line 100,150 100,179", "#00C800|line 300,150 300,179"});
  EchoCount echoes = count(path, "HR", 12);
  EXPECT_EQ(echoes.echo_columns, (std::vector<int>{120}));
}

// A detector capture: grey above 80 saturates to 255; a column bright over the whole box sums
// to 256 x 255 = 65280, its mean is 65280 / 255 = 256 and its threshold 768, so it has no echo.
TEST_F(VarigonEchoCounter, SaturatedDetectorColumnHasNoEcho) {
  std::string path = draw("203103091405QVT.jpg", "646x361",
                          {"#C8C8C8|line 100,0 100,360", "#C8C8C8|line 300,100 300,129"});
  EchoCount echoes = count(path, "QVT", 12);
  EXPECT_EQ(echoes.echo_columns, (std::vector<int>{308}));
  EXPECT_EQ(echoes.count, 1);
  // The detector's marker stands from the box's bottom down 40 rows.
  EXPECT_EQ(view.pixel(300, 289), kYellow);
  EXPECT_EQ(view.pixel(300, 329), kYellow);
}

// The latch is kept from one picture to the next: a run that ends at the last row of the last
// column leaves it set, and the next picture's first column, bright from its top, is no echo.
TEST_F(VarigonEchoCounter, LatchCarriesIntoTheNextPicture) {
  std::string first = draw("HR2103091400.png", "640x400", {"white|line 605,330 605,365"});
  std::string second = draw("HR2103091410.png", "640x400", {"white|line 0,96 0,130"});
  EXPECT_EQ(count(first, "HR", 12).count, 1);
  EXPECT_TRUE(counter.latched());
  EXPECT_EQ(count(second, "HR", 12).count, 0) << "the latch from the first picture";
  EXPECT_EQ(count(second, "HR", 12).count, 1) << "cleared by the dark rows after the run";
}

TEST_F(VarigonEchoCounter, PicturesThatDoNotFitTheirBoxAreRefused) {
  std::string narrow = draw("HR2103091400.png", "600x400", {});
  std::string low = draw("HR2103091410.png", "640x300", {});
  std::string flat = draw("202103091405AB.jpg", "640x85", {});
  std::string huge = draw("202103091406AB.jpg", "12000x100", {});
  for (const std::string& path : {narrow, low, flat, huge}) {
    EXPECT_THROW(count(path, path.ends_with("png") ? "HR" : "AB", 12), PictureError) << path;
  }
  std::string fits = draw("202103091407AB.jpg", "640x86", {});
  EXPECT_EQ(count(fits, "AB", 12).count, 0) << "two rows are enough for a mean";
}

TEST_F(VarigonEchoCounter, HrofftOriginalCountCountsYellowRunsOfItsRow) {
  // Row H - 10: two yellow runs split by black, one by white (which changes nothing), one left
  // of column 20 and one right of W - 10, which are not read.
  std::string path = draw(
      "HR2103091400.png", "640x400",
      {"yellow|line 100,390 120,390", "yellow|line 130,390 140,390", "white|line 141,390 150,390",
       "yellow|line 151,390 160,390", "yellow|line 5,390 15,390", "yellow|line 635,390 639,390"},
      "black");
  EXPECT_EQ(hrofft_original_count(read_picture(path)), 2);
}

}  // namespace
}  // namespace varigon
