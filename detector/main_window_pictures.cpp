// The main window's pictures: the month chart, the frames and start pictures, the ping and burst
// views, and every picture the detector saves, composed off-screen from the window's layout.
#include <QPainter>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "chart_control.h"
#include "detector_fonts.h"
#include "huegrid_chart.h"
#include "image_control.h"
#include "jpeg_picture.h"
#include "main_window.h"
#include "platform/files/shared_file.h"

namespace qvt {
namespace {

const QRgb ButtonFace = qRgb(240, 240, 240);

// The client rectangles of the spectrogram pictures: with its frame, and as the data tool reads
// it (its analysis box, columns 8..593 and rows 34..289, lies on the spectrogram).
const QRect SpectrogramRect(350, 16, 638, 361);
const QRect CaptureRect(358, 16, 646, 361);
// The time signal as the ping picture takes it: from Chart1's place in the panel, as wide as its
// right edge less 10 and as high as its bottom less 22.
const QRect PingRect(13, 26, 13 + 327 - 10, 26 + 92 - 22);
// The echo's start is written on the picture this far from its left edge, at the top of the
// time chart's plot: lower down it would cover the axis labels and the axis title.
constexpr int PingTextLeft = 110;
constexpr int PingTextBelowPlotTop = 2;
constexpr int BurstViewTop = 406;
const QRect BurstFrame(350, 383, 345, 289);  // Image6, over which the burst view is centred

int Round(double X) { return static_cast<int>(std::nearbyint(X)); }

QImage Frame(QSize Size) {
  QImage frame(Size, QImage::Format_RGB32);
  frame.fill(ButtonFace);
  QPainter painter(&frame);
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
  return frame;
}

// Hourly.dat read as the data tool's sharing protocol allows; the text of a failure is that of
// the file's access probe.
std::string ReadHourlyFile(const std::string& Path) {
  const std::string cannot = "Impossible to open Hourly.dat.";
  if (!std::filesystem::exists(Path)) throw std::runtime_error(cannot + " It does not exist.");
  try {
    const std::optional<std::string> text = platform::files::read_shared(Path);
    if (!text) throw std::runtime_error(cannot + " Another program holds it.");
    return *text;
  } catch (const std::system_error& e) {
    throw std::runtime_error(cannot + " " + e.what());
  }
}

void CentreBurstView(TImageControl* Image8) {
  const QSize size = Image8->Picture.size();
  const int left = BurstFrame.x() + Round(BurstFrame.width() / 2.0) - Round(size.width() / 2.0);
  Image8->setGeometry(left, BurstViewTop, size.width(), size.height());
  Image8->update();
}

}  // namespace

QImage TForm1::CaptureFormPart(const QRect& Rectangle) const {
  QImage picture(Rectangle.size(), QImage::Format_RGB32);
  picture.fill(ButtonFace);
  Panel1->render(&picture, QPoint(0, 0), QRegion(Rectangle));
  return picture;
}

void TForm1::DrawEmptyZAVLColoredChart() {
  const TDateTimeParts now = DecodeDateTime(Controller_->GetUTCTime());
  qvt::DrawEmptyZAVLColoredChart(Image1->Picture, now.Year, now.Month);
  Image1->resize(Image1->Picture.size());
  Image1->update();
}

void TForm1::DrawZAVLColoredChart(const std::string& MonthlyFileName) {
  int year = 0;
  int month = 0;
  if (!MonthOfFileName(MonthlyFileName, year, month)) {
    throw std::runtime_error("No month to draw in the name " + MonthlyFileName);
  }
  const THourlyCounts counts = ReadHourlyCounts(ReadHourlyFile(Controller_->Files.HourlyFileName));
  MaxColor = qvt::DrawZAVLColoredChart(Image1->Picture, year, month, counts);
  Image1->update();
}

void TForm1::InitImages() {
  Controller_->Pipeline.Image2.fill(ButtonFace);  // the spectrogram starts empty
  Image2->update();
  for (TImageControl* frame : Frames) {
    frame->Picture = Frame(frame->size());
    frame->update();
  }
  const std::string& root = Controller_->Folders.rootdir;
  const QImage zoom = LoadJpeg(root + "Last_Zoomed_Spectrogram.jpg");
  if (!zoom.isNull()) {
    Image8->Picture = zoom;
    CentreBurstView(Image8);
  }
  const QImage ping = LoadJpeg(root + "Last_Ping.jpg");
  if (!ping.isNull()) {
    Image12->Picture = ping;
    Image12->update();
  }
}

// The time signal as Chart1 shows the present analysis window, with the echo's start written
// on it.
void TForm1::MakePingPicture(TDateTime Start) {
  BufferProcessed();
  QImage picture = CaptureFormPart(PingRect);
  QPainter painter(&picture);
  const QFont font = DetectorFont("Tahoma", 8);
  const QFontMetrics metrics(font);
  const QString text = QString::fromStdString(FormatDateTime(Start) + " UTC ");
  const int chartTop = Chart1->mapTo(Panel1, QPoint(0, 0)).y() - PingRect.top();
  const QPoint at(
      PingTextLeft,
      chartTop + Charts.Chart1.PlotArea(TDetectorCharts::Chart1Size).top() + PingTextBelowPlotTop);
  painter.setFont(font);
  painter.fillRect(QRect(at, QSize(metrics.horizontalAdvance(text), metrics.height())), Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(at.x(), at.y() + metrics.ascent(), text);
  painter.end();
  Image12->Picture = picture;
  Image12->update();
}

void TForm1::ShowZoomedBurst(const QImage& Picture) {
  Image8->Picture = Picture;
  CentreBurstView(Image8);
}

void TForm1::SavePicture(EPicture Picture, const std::string& Path) {
  switch (Picture) {
    case EPicture::FreqChart:
      return Bmp2Jpeg(Charts.Chart2.Picture(TDetectorCharts::Chart2Size), Path);
    case EPicture::BarChart:
      return Bmp2Jpeg(Charts.Chart5.Picture(TDetectorCharts::Chart5Size), Path);
    case EPicture::MonthChart:
      return Bmp2Jpeg(Image1->Picture, Path);
    case EPicture::Spectrogram:
      return Bmp2Jpeg(CaptureFormPart(SpectrogramRect), Path);
    case EPicture::SpectrogramCapture:
      return Bmp2Jpeg(CaptureFormPart(CaptureRect), Path);
    case EPicture::ZoomedBurst:
      return Bmp2Jpeg(Image8->Picture, Path);
    case EPicture::Ping:
      return Bmp2Jpeg(Image12->Picture, Path);
  }
}

}  // namespace qvt
