// What the detector's controller asks of its window: the charts, the pictures, the controls'
// state and the end of the program. Every hook does nothing by default, so the controller runs
// headless (tests, or a window that does not have a part yet).
//
// The controller decides when a chart changes and which picture goes to which file; the window
// paints and writes them. A hook that fails throws; the controller logs the failure and goes on
// with its next step.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <string>

#include "date_time.h"

namespace qvt {

struct TDetectionRecord;

// The pictures the detector saves, each a JPEG file of the given path.
enum class EPicture {
  FreqChart,           // Chart2: today's detection frequencies
  BarChart,            // Chart5: today's hourly rates
  MonthChart,          // Image1: the Huegrid month chart
  Spectrogram,         // the spectrogram with its frame: client rectangle (350, 16), 638 × 361
  SpectrogramCapture,  // the capture the data tool reads: client rectangle (358, 16), 646 × 361
  ZoomedBurst,         // the zoomed cut of the spectrogram around the last long detection
  Ping,                // the time signal at the confirmation of a detection
};

class TDetectorView {
 public:
  virtual ~TDetectorView() = default;

  // The controls' state (menu items, span buttons, slider, spin edits, "Save" panels, switches,
  // audio-input list, status text) has changed: the window shows it anew.
  virtual void ControlsChanged() {}
  // A buffer has been processed: the spectrogram and the time signal have changed.
  virtual void BufferProcessed() {}

  // The month chart: emptied, then drawn for the year and month of MonthlyFileName
  // (".../YYYYMM.dat") from Hourly.dat.
  virtual void DrawEmptyZAVLColoredChart() {}
  virtual void DrawZAVLColoredChart(const std::string& MonthlyFileName) { (void)MonthlyFileName; }
  // The day's charts and the other charts and pictures, made ready at every start and restart.
  virtual void InitDailyBarChart() {}
  virtual void InitSNandFPeakChart() {}
  virtual void InitTimeChart() {}
  virtual void InitSpectrogramVerticalScale() {}
  virtual void InitVerticalBarsChart() {}
  virtual void InitImages() {}
  // The first start makes the charts and their labels visible.
  virtual void ShowCharts() {}

  // A detection of today on the frequency chart (Series3), and a bar of the hourly-rate chart
  // (Series6) at X (the middle of its hour).
  virtual void AddDetectionPoint(TDateTime Start, double PeakFrequency) {
    (void)Start;
    (void)PeakFrequency;
  }
  virtual void AddHourlyRateBar(TDateTime X, int32_t Count) {
    (void)X;
    (void)Count;
  }
  // The hourly-rate chart of Day (midnight) anew: its axis from Day to Day + 0.9999, its title
  // the date, and a bar for every hour.
  virtual void ShowDayHourlyRates(TDateTime Day, const std::array<int32_t, 24>& Counts) {
    (void)Day;
    (void)Counts;
  }
  // Both day charts emptied for the new Day (midnight), with its axes and titles.
  virtual void ClearDayCharts(TDateTime Day) { (void)Day; }
  // A detection has ended: its point on the frequency chart (the status text is in the controls).
  virtual void ShowDetection(const TDetectionRecord& Record) { (void)Record; }

  // The confirmation of a detection that began at Start: the ping picture is made from the time
  // signal of the present analysis window and shown in the ping view.
  virtual void MakePingPicture(TDateTime Start) { (void)Start; }
  // The zoomed picture of the last long detection, shown in the burst view.
  virtual void ShowZoomedBurst(const QImage& Picture) { (void)Picture; }
  // Writes Picture (as the window shows it now) as a JPEG file Path.
  virtual void SavePicture(EPicture Picture, const std::string& Path) {
    (void)Picture;
    (void)Path;
  }
  // The request to show the processing view was seen.
  virtual void ShowProcessingView() {}
  // "Exit" or the closing of the window: the program is to end.
  virtual void Terminate() {}
};

}  // namespace qvt
