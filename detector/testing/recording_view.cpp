/*
 * Turns each chart or picture request into one line of text in Calls, so that a test can compare
 * what was asked, and in which order, as plain strings. Dates are cut or kept whole, and paths
 * shortened, to keep the entries independent of the temporary folder.
 */
#include "recording_view.h"

#include <cstdio>
#include <stdexcept>

namespace qvt::testing {

std::string PictureName(EPicture Picture) {
  switch (Picture) {
    case EPicture::FreqChart:
      return "FreqChart";
    case EPicture::BarChart:
      return "BarChart";
    case EPicture::MonthChart:
      return "MonthChart";
    case EPicture::Spectrogram:
      return "Spectrogram";
    case EPicture::SpectrogramCapture:
      return "SpectrogramCapture";
    case EPicture::ZoomedBurst:
      return "ZoomedBurst";
    case EPicture::Ping:
      return "Ping";
  }
  return "?";
}

std::vector<std::string> TRecordingView::CallsStartingWith(const std::string& Prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : Calls) {
    // With a start position of 0, rfind matches at the very beginning or not at all, so a prefix
    // found later in an entry does not count.
    if (call.rfind(Prefix, 0) == 0) found.push_back(call);
  }
  return found;
}

void TRecordingView::DrawZAVLColoredChart(const std::string& MonthlyFileName) {
  // The entry is written before the throw, so a failed request still shows in Calls.
  Calls.push_back("DrawZAVLColoredChart " + Relative(MonthlyFileName));
  if (FailMonthChart) throw std::runtime_error("cannot read Hourly.dat");
}

void TRecordingView::AddDetectionPoint(TDateTime Start, double PeakFrequency) {
  char frequency[32];
  // One decimal is kept, so 700.04 is recorded as 700.0 and tests need not match the last digits
  // of a double.
  std::snprintf(frequency, sizeof frequency, "%.1f", PeakFrequency);
  Calls.push_back("AddDetectionPoint " + FormatDateTime(Start) + " " + frequency);
}

void TRecordingView::AddHourlyRateBar(TDateTime X, int32_t Count) {
  Calls.push_back("AddHourlyRateBar " + FormatDateTime(X) + " " + std::to_string(Count));
}

void TRecordingView::ShowDayHourlyRates(TDateTime Day, const std::array<int32_t, 24>& Counts) {
  // The first ten characters are the date: "2031-03-09 07:05:33" becomes "2031-03-09".
  std::string call = "ShowDayHourlyRates " + FormatDateTime(Day).substr(0, 10);
  for (int32_t count : Counts) call += " " + std::to_string(count);
  Calls.push_back(call);
}

void TRecordingView::ClearDayCharts(TDateTime Day) {
  Calls.push_back("ClearDayCharts " + FormatDateTime(Day).substr(0, 10));
}

void TRecordingView::MakePingPicture(TDateTime Start) {
  Calls.push_back("MakePingPicture " + FormatDateTime(Start));
}

void TRecordingView::ShowZoomedBurst(const QImage& Picture) {
  Calls.push_back("ShowZoomedBurst " + std::to_string(Picture.width()) + "x" +
                  std::to_string(Picture.height()));
}

void TRecordingView::SavePicture(EPicture Picture, const std::string& Path) {
  // As with the month chart, the attempt is recorded first and may then fail.
  Calls.push_back("SavePicture " + PictureName(Picture) + " " + Relative(Path));
  if (FailingPictures.count(Picture) != 0) throw std::runtime_error("disk full");
}

std::string TRecordingView::Relative(const std::string& Path) const {
  // Root ends in a slash, so the rest has no leading one; a path outside Root is kept in full.
  return Path.rfind(Root, 0) == 0 ? Path.substr(Root.size()) : Path;
}

}  // namespace qvt::testing
