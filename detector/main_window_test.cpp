// The main window rendered off-screen: its layout, controls and pictures, driven through its own
// controls, and the captures the data tool reads.
#include "main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <regex>

#include "about_box.h"
#include "chart_control.h"
#include "datatool/echo_counter.h"
#include "datatool/jpeg_reader.h"
#include "detector_scenario.h"
#include "echo_recording.h"
#include "image_control.h"
#include "number_text.h"
#include "platform/files/shared_file.h"
#include "platform/jpeg/testing/jpeg_facts.h"
#include "processing_view.h"

namespace qvt {
namespace {

using testing::At;
using testing::TDetectorScenario;

// Where the spectrogram Image2 stands in the client area: inside the panel's 1-pixel border.
const QPoint Image2InClient(365, 49);

std::string Key(const TDetectorScenario& S, TSettingKey K) {
  return platform::ini::TIniFile(S.Root + "qvt.ini").ReadString(K.Section, K.Key, "(none)");
}

void Click(QWidget* Panel) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Panel, &press);
}

bool SameRegion(const QImage& Big, QPoint At, const QImage& Small, QRect Part) {
  for (int y = Part.top(); y <= Part.bottom(); ++y) {
    for (int x = Part.left(); x <= Part.right(); ++x) {
      if (Big.pixel(At.x() + x, At.y() + y) != Small.pixel(x, y)) return false;
    }
  }
  return true;
}

std::vector<std::string> Titles(const QList<QAction*>& Actions) {
  std::vector<std::string> titles;
  for (const QAction* a : Actions) titles.push_back(a->text().toStdString());
  return titles;
}

TEST(QvtWindow, WholeWindowRenderedOffScreen) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  TForm1& w = s.OpenWindow();
  EXPECT_EQ(w.windowTitle().toStdString(), "Kovantis (QVT)  v1.00");
  EXPECT_EQ(w.Panel1->size(), QSize(1008, 709));
  EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window cannot be resized";
  EXPECT_EQ(Titles(w.menuBar()->actions()),
            (std::vector<std::string>{"Detection", "Audio", "About"}));
  EXPECT_EQ(Titles(w.menuBar()->actions()[0]->menu()->actions()),
            (std::vector<std::string>{"Start", "Stop", "Exit"}));
  EXPECT_EQ(Titles(w.menuBar()->actions()[1]->menu()->actions()),
            (std::vector<std::string>{"Select Audio input", "View processing live"}));
  EXPECT_FALSE(w.Action_Start->isEnabled());
  EXPECT_TRUE(w.Action_Stop->isEnabled());
  EXPECT_TRUE(w.Action_Exit->isEnabled());
  for (QWidget* shown : {static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Label4),
                         static_cast<QWidget*>(w.Label5)}) {
    EXPECT_TRUE(shown->isVisibleTo(&w));
  }

  s.Feed(testing::EchoRecording(60, {{10, 3}, {25, 7}, {45, 4}}));
  EXPECT_EQ(s.Controller->Pipeline.Period.CurrentMeteorCounter, 3);
  EXPECT_EQ(w.Charts.Series3().Points.size(), 3u);
  EXPECT_EQ(w.StatusBar1->currentMessage().left(18).toStdString(), "Latest detection: ");

  const std::string png = s.Path("window.png");
  ASSERT_TRUE(w.grab().save(QString::fromStdString(png)));
  QImage shot(QString::fromStdString(png));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.width(), 1008);
  const QPoint panel = w.Panel1->mapTo(&w, QPoint(0, 0));
  EXPECT_EQ(shot.height(), panel.y() + 709);
  const QImage& spectrogram = s.Controller->Pipeline.Image2;
  EXPECT_TRUE(SameRegion(shot.convertToFormat(QImage::Format_RGB32), panel + Image2InClient,
                         spectrogram, spectrogram.rect()));
}

// The capture the data tool reads: the spectrogram at the offset the layout gives, so that the
// tool's analysis box (columns 8..593, rows 34..289) lies on it, the lime alert marks and white
// minute marks with it; the tool finds its echoes where the detector found them.
TEST(QvtWindow, CaptureHoldsTheSpectrogramWhereTheDataToolLooksForEchoes) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 30));
  s.Set(keys::SaveSpectrograms, "True");
  TForm1& w = s.OpenWindow();
  s.Feed(testing::EchoRecording(140, {{60, 3}, {85, 7}, {110, 4}}));
  const QImage& spectrogram = s.Controller->Pipeline.Image2;
  const QImage capture = w.CaptureFormPart(QRect(358, 16, 646, 361));
  const QPoint offset = Image2InClient - QPoint(358, 16);
  ASSERT_EQ(offset, QPoint(7, 33));
  EXPECT_TRUE(SameRegion(capture, offset, spectrogram, spectrogram.rect()));
  const QRect box(QPoint(8, 34), QPoint(593, 289));
  EXPECT_TRUE(QRect(offset, spectrogram.size()).contains(box));

  // Minute marks: at 07:06 and 07:07, none in the start's minute 07:05.
  std::vector<int> marks;
  for (int x = 0; x < spectrogram.width(); ++x) {
    bool mark = true;
    for (int y : {299, 298, 292, 291, 290, 100, 99, 98}) {
      mark = mark && spectrogram.pixel(x, y) == qRgb(255, 255, 255);
    }
    if (mark) marks.push_back(x);
  }
  EXPECT_EQ(marks.size(), 2u);
  // Lime alert marks over each echo's columns at the top of the picture, within the box's
  // columns.
  int limeColumns = 0;
  for (int x = box.left(); x <= box.right(); ++x) {
    if (capture.pixel(x, 33) == qRgb(0, 255, 0) && capture.pixel(x, 38) == qRgb(0, 255, 0)) {
      ++limeColumns;
    }
  }
  EXPECT_GE(limeColumns, 3 + 6 + 4);

  s.Now = At(2031, 3, 9, 7, 7, 59, 900);
  s.Controller->Timer1Timer();
  for (const auto& [name, size] : {std::pair{"images/203103090707QVT.jpg", QSize(646, 361)},
                                   std::pair{"Last_Spectrogram.jpg", QSize(638, 361)}}) {
    const platform::jpeg::testing::JpegFacts facts =
        platform::jpeg::testing::inspect_jpeg(s.Path(name));
    EXPECT_TRUE(facts.decoded) << name << facts.messages;
    EXPECT_EQ(facts.frame, "0xc0") << name;
    EXPECT_EQ(facts.components, 3) << name;
    EXPECT_EQ(facts.quality, 90) << name;
    EXPECT_EQ(facts.picture.size(), size) << name;
  }
  const varigon::Picture24 picture =
      varigon::decode_jpeg(platform::files::read_whole_file(s.Path("images/203103090707QVT.jpg")));
  QImage view = varigon::view_image(picture);
  varigon::EchoCounter counter;
  const varigon::EchoCount count = counter.count(picture, view, {".jpg", "QVT"}, 12);
  // The tool reads box column c from the capture's column c - 8 (its block starts at the
  // capture's column 0), which is the spectrogram's column c - 15: each echo it finds stands on
  // an echo the detector marked, within two columns of its alert marks.
  EXPECT_GE(count.count, 2);
  for (int c : count.echo_columns) {
    bool onEcho = false;
    for (int x = c - 15 - 2; x <= c - 15 + 2; ++x) {
      onEcho = onEcho || spectrogram.pixel(x, 0) == qRgb(0, 255, 0);
    }
    EXPECT_TRUE(onEcho) << "box column " << c;
  }
}

// A long echo gives the ping pictures at once and the zoomed burst picture a minute later, named
// by the echo's start on the detector's clock.
TEST(QvtWindow, BurstAndPingPicturesWithTheirNames) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  s.Set(keys::SaveBurstImages, "True");
  s.Set(keys::SavePingImages, "True");
  TForm1& w = s.OpenWindow();
  s.Feed(testing::EchoRecording(20, {{4, 7}}));
  const std::string start = s.Controller->Pipeline.Detector.Last_Burst_StartDateTimestr2;
  ASSERT_TRUE(std::regex_match(start, std::regex("2031-03-09 07:05:0\\d")));
  const std::string stamp = "20310309_0705" + start.substr(17, 2);
  for (const std::string& name : {std::string("Last_Ping.jpg"), "images/" + stamp + "_Ping.jpg"}) {
    const platform::jpeg::testing::JpegFacts facts =
        platform::jpeg::testing::inspect_jpeg(s.Path(name));
    EXPECT_TRUE(facts.decoded) << name << facts.messages;
    EXPECT_EQ(facts.picture.size(), QSize(330, 96)) << name;
  }
  EXPECT_EQ(w.Image12->Picture.size(), QSize(330, 96));

  ASSERT_TRUE(s.Controller->Timer2.isActive());
  s.Controller->Timer2Timer();
  EXPECT_EQ(w.Image8->geometry(), QRect(434, 406, 176, 147));
  for (const std::string& name :
       {std::string("Last_Zoomed_Spectrogram.jpg"), "images/" + stamp + "_Burst.jpg"}) {
    const platform::jpeg::testing::JpegFacts facts =
        platform::jpeg::testing::inspect_jpeg(s.Path(name));
    EXPECT_TRUE(facts.decoded) << name << facts.messages;
    EXPECT_EQ(facts.frame, "0xc0") << name;
    EXPECT_EQ(facts.quality, 90) << name;
    EXPECT_EQ(facts.picture.size(), QSize(176, 147)) << name;
  }

  // A restart shows the last pictures again.
  w.Image8->Picture = QImage();
  w.Image12->Picture = QImage();
  ASSERT_TRUE(s.Controller->HotRestart());
  EXPECT_EQ(w.Image8->geometry(), QRect(434, 406, 176, 147));
  EXPECT_EQ(w.Image12->Picture.size(), QSize(330, 96));
}

// The ping picture's time label stands clear of the time chart's axis title: the pixels the label
// changes (the picture against the same part of the window without it) lie outside the title.
TEST(QvtWindow, ThePingTimeLeavesTheAxisTitleFree) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  TForm1& w = s.OpenWindow();
  s.FeedNoise(4);
  w.MakePingPicture(At(2031, 3, 9, 7, 5, 33));
  const QRect pingRect(13, 26, 330, 96);
  const QImage plain = w.CaptureFormPart(pingRect);
  const QImage& ping = w.Image12->Picture;
  ASSERT_EQ(ping.size(), plain.size());
  QRect label;
  for (int y = 0; y < ping.height(); ++y) {
    for (int x = 0; x < ping.width(); ++x) {
      if (ping.pixel(x, y) != plain.pixel(x, y)) label |= QRect(x, y, 1, 1);
    }
  }
  const QPoint chart1 = w.Chart1->mapTo(w.Panel1, QPoint(0, 0)) - pingRect.topLeft();
  const QRect title =
      w.Charts.Chart1.BottomAxisTitleRect(TDetectorCharts::Chart1Size).translated(chart1);
  ASSERT_FALSE(label.isEmpty()) << "the time is written";
  ASSERT_TRUE(QRect(QPoint(0, 0), ping.size()).contains(title)) << "the title is in the picture";
  EXPECT_FALSE(label.intersects(title))
      << "label " << label.x() << "," << label.y() << " " << label.width() << "x" << label.height()
      << ", title " << title.x() << "," << title.y() << " " << title.width() << "x"
      << title.height();
}

// The month rollover's pictures: the latest charts of the hour, the day's charts and the month
// chart of the month that ended.
TEST(QvtWindow, ChartPicturesOfTheRollovers) {
  TDetectorScenario s(At(2031, 3, 31, 23, 59, 50));
  for (TSettingKey key : {keys::SaveDailyRatesCharts, keys::SaveFmaxCharts, keys::SaveHuegrids}) {
    s.Set(key, "True");
  }
  TForm1& w = s.OpenWindow();
  s.FeedNoise(12);
  ASSERT_EQ(s.Controller->Pipeline.Period.CurrentMonth, 4);
  struct Picture {
    const char* Name;
    QSize Size;
  };
  for (const Picture& p :
       {Picture{"Last_FreqChart.jpg", {320, 129}}, Picture{"Last_BarChart.jpg", {315, 130}},
        Picture{"Last_Hourly.jpg", {332, 249}}, Picture{"images/20310331_Rate.jpg", {315, 130}},
        Picture{"images/20310331_FMax.jpg", {320, 129}},
        Picture{"images/203103_col.jpg", {332, 249}}}) {
    const platform::jpeg::testing::JpegFacts facts =
        platform::jpeg::testing::inspect_jpeg(s.Path(p.Name));
    EXPECT_TRUE(facts.decoded) << p.Name << facts.messages;
    EXPECT_EQ(facts.picture.size(), p.Size) << p.Name;
    EXPECT_EQ(facts.quality, 90) << p.Name;
  }
  // March's chart holds its last hour (no echo: colour 0, near black); April's is empty.
  const QImage march =
      platform::jpeg::testing::inspect_jpeg(s.Path("images/203103_col.jpg")).picture;
  EXPECT_LT(qRed(march.pixel(26 + 8 * 30 + 4, 24 + 8 * 23 + 4)), 40);
  EXPECT_GT(qRed(march.pixel(26 + 8 * 30 + 4, 24 + 8 * 22 + 4)), 150);  // silver: no line
  EXPECT_EQ(w.MaxColor, 0);
  EXPECT_EQ(w.Image1->Picture.pixel(26 + 8 * 29 + 4, 100), qRgb(192, 192, 192));  // 30 April
  EXPECT_EQ(w.Image1->Picture.pixel(26 + 8 * 30 + 4, 100), qRgb(240, 240, 240));  // no 31st
}

// A picture that cannot be written is reported in the status line and the log, with no box; the
// capture timer goes on, the burst timer is not tried again, and a burst cut with nothing in it
// is skipped.
TEST(QvtWindow, PictureFailuresAreReportedAndNotRetried) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  s.Set(keys::SaveSpectrograms, "True");
  s.Set(keys::SaveBurstImages, "True");
  TForm1& w = s.OpenWindow();
  s.Feed(testing::EchoRecording(20, {{4, 7}}));
  std::filesystem::remove_all(s.Path("images"));
  platform::files::write_file_atomically(s.Path("images"), "not a folder");
  s.Controller->Timer1Timer();
  EXPECT_TRUE(s.Exists("Last_Spectrogram.jpg"));
  const std::string status = w.StatusBar1->currentMessage().toStdString();
  EXPECT_NE(status.find("images/203103090705QVT.jpg"), std::string::npos) << status;
  ASSERT_FALSE(s.Log.empty());
  EXPECT_EQ(s.Log.back(), status);
  EXPECT_TRUE(s.Controller->Timer1.isActive());

  ASSERT_TRUE(s.Controller->Timer2.isActive());
  s.Controller->Timer2Timer();
  EXPECT_TRUE(s.Exists("Last_Zoomed_Spectrogram.jpg"));
  EXPECT_NE(s.Log.back().find("_Burst.jpg"), std::string::npos) << s.Log.back();
  EXPECT_FALSE(s.Controller->Timer2.isActive());

  std::filesystem::remove(s.Path("Last_Zoomed_Spectrogram.jpg"));
  s.Controller->Pipeline.Detector.Last_Burst_FPeak2 = 1200;  // far above the band shown
  s.Controller->Timer2Timer();
  EXPECT_FALSE(s.Exists("Last_Zoomed_Spectrogram.jpg"));
  EXPECT_EQ(s.Log.back(),
            "No burst picture: the peak of the last burst lies outside the band shown");

  // Hourly.dat gone: the month chart says so, the rest of the restart runs.
  std::filesystem::remove(s.Path("data/Hourly.dat"));
  EXPECT_TRUE(s.Controller->HotRestart());
  EXPECT_TRUE(std::any_of(s.Log.begin(), s.Log.end(), [](const std::string& Line) {
    return Line.find("Impossible to open Hourly.dat.") != std::string::npos;
  }));
  EXPECT_TRUE(s.Capture->Recording);
}

TEST(QvtWindow, ControlsWriteTheirSettings) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  TForm1& w = s.OpenWindow();
  s.FeedNoise(3);
  w.RadioButtons[0]->click();
  EXPECT_EQ(Key(s, keys::SpectrogramAmplitudeSpan), "15");
  EXPECT_TRUE(w.RadioButtons[0]->isChecked());
  w.TrackBar1->setValue(75);
  EXPECT_EQ(Key(s, keys::Sensitivity), "75");
  EXPECT_DOUBLE_EQ(s.Controller->Pipeline.Detector.InterPeaksMin, 10);
  w.CheckBoxes[0]->click();
  EXPECT_EQ(Key(s, keys::SaveSpectrograms), "True");
  w.CheckBoxes[5]->click();
  EXPECT_EQ(Key(s, keys::SavePingImages), "True");

  w.SpinEdit1->setValue(650);
  EXPECT_TRUE(w.Panel2->isVisibleTo(&w));
  EXPECT_FALSE(w.SpinEdit2->isEnabled());
  Click(w.Panel2);
  EXPECT_EQ(Key(s, keys::SpectrogramFMin), "650");
  EXPECT_FALSE(w.Panel2->isVisibleTo(&w));
  EXPECT_EQ(w.Charts.Chart3.RightAxis.Minimum, 650);
  EXPECT_EQ(w.Charts.Chart2.LeftAxis.Minimum, 650);
  s.Controller->Timer4Timer();
  EXPECT_TRUE(w.SpinEdit1->isEnabled());
  EXPECT_TRUE(w.SpinEdit2->isEnabled());

  w.Mixer1->trigger();
  ASSERT_TRUE(w.ComboBox1->isVisibleTo(&w));
  ASSERT_EQ(w.ComboBox1->count(), 2);
  EXPECT_EQ(w.ComboBox1->itemText(1).toStdString(), "Mixer 1:Test card: Test capture");
  emit w.ComboBox1->activated(1);
  EXPECT_EQ(Key(s, keys::WaveDevice), "1");
  EXPECT_FALSE(w.ComboBox1->isVisibleTo(&w));

  w.Action_Stop->trigger();
  EXPECT_TRUE(w.Action_Start->isEnabled());
  EXPECT_FALSE(w.Action_Stop->isEnabled());
  EXPECT_FALSE(s.Capture->Recording);
  w.Action_Start->trigger();
  EXPECT_TRUE(s.Capture->Recording);
  EXPECT_EQ(s.Capture->StartedDevices.back(), 1u);
}

TEST(QvtWindow, ProcessingViewAndAboutBox) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  TForm1& w = s.OpenWindow();
  EXPECT_FALSE(w.Form3->isVisible());
  w.Viewprocessinglive1->trigger();
  EXPECT_FALSE(w.Form3->isVisible()) << "shown by the next buffer";
  s.FeedNoise(1);
  ASSERT_TRUE(w.Form3->isVisible());
  EXPECT_EQ(w.Form3->windowTitle().toStdString(), "Audio processing debug window");
  const std::vector<std::string> values = {"Value", " 4000", "16384", "4.096",
                                           "4096",  "1.024", "8192",  "0.244"};
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(w.Form3->StringGrid1->item(r, 1)->text().toStdString(), values[r]) << r;
  }
  EXPECT_EQ(w.Form3->StringGrid1->item(8, 0)->text().toStdString(), "Average power");
  EXPECT_EQ(w.Form3->StringGrid1->item(8, 1)->text().toStdString(),
            FormatFixed(s.Controller->Pipeline.AveragePower, 0, 1));
  EXPECT_TRUE(w.Form3->Timer1.isActive());
  w.Form3->close();
  EXPECT_FALSE(w.Form3->Timer1.isActive());
  s.FeedNoise(1);
  EXPECT_FALSE(w.Form3->isVisible()) << "closed until asked for again";

  w.About1->trigger();
  w.About1->trigger();
  ASSERT_TRUE(w.AboutForm->isVisible());
  ASSERT_TRUE(s.Controller->HotRestart());
  w.About1->trigger();
  EXPECT_EQ(w.findChildren<TAboutForm*>().size(), 1);
  EXPECT_EQ(w.AboutForm->windowTitle().toStdString(), "About");
  EXPECT_TRUE(AboutText().startsWith("QVT is designed for automatic detection and analysis of \n"));
  ASSERT_TRUE(w.AboutForm->grab().save(QString::fromStdString(s.Path("about.png"))));
  ASSERT_TRUE(w.Form3->grab().save(QString::fromStdString(s.Path("processing.png"))));
}

}  // namespace
}  // namespace qvt
