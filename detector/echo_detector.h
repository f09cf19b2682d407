// The echo detector: once per buffer it measures the noise level of the watched band, builds the
// table of its ten strongest distinct peaks with their widths above the noise, and runs the
// three-state machine idle → pre-alert → alert → idle that turns peaks into echoes.
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "date_time.h"
#include "detection_record.h"
#include "detector_host.h"
#include "period_fields.h"

namespace qvt {

class TEchoDetector {
 public:
  // Host gets the records and requests, Period the counts; the alert marks go on Image2.
  TEchoDetector(TDetectorHost& Host, TPeriodFields& Period, QImage& Image2);

  // One buffer's detection. Spectrum is the band in dB, entry i at FMin + i × FStep Hz; FMax is
  // the band's upper edge. AveragePower gets the band's noise level, PeaksDataArray the peak
  // table sorted by width. Throws out_of_range for a band of fewer than 5 entries.
  void CalculatePowerMetrics2(std::span<const double> Spectrum, double FMin, double FMax,
                              double FStep, double& AveragePower, PeaksArrayType& PeaksDataArray);

  // The previous band becomes all zero: the next buffer raises no candidate.
  void ClearPreviousBand();

  // Thresholds, fixed at start-up.
  double PASNThresHold = 8.0;  // dB: S/N a peak must exceed to raise a pre-alert
  double PADeltaPP = 3.0;      // dB: rise over the previous band a peak must exceed for it
  double ASNThresHold = 7.0;   // dB: S/N a peak must exceed to confirm or continue an alert
  double ADeltaPFMin = -2.0;   // Hz: lowest offset from the candidate that confirms it
  double ADeltaPFMax = 2.0;    // Hz: highest such offset

  // The sensitivity slider, read afresh in every buffer: position 0..SensitivityMax (percent).
  static constexpr int32_t SensitivityMax = 100;
  int32_t SensitivityPosition = 50;
  double InterPeaksMin = 20;  // Hz: twice the least distance between two peaks of the table

  int32_t SamplesPerBuffer = 4096;  // of the capture, for the durations
  int32_t SampleRate = 4000;        // samples per second of the capture

  // The state machine, carried from buffer to buffer.
  bool PreAlert2 = false;  // a candidate awaits confirmation
  bool Alert2 = false;     // an echo is in progress
  double PAFreq2 = 0;      // Hz, dB, Hz: the peak being followed
  double PAPeakSN2 = 0;
  double PAPeakW2 = 0;
  int32_t Meteorduration2 = 0;  // buffers of the current echo
  TDateTime MeteorStartDateTime2 = 0;
  TDateTime MeteorStopDateTime2 = 0;
  double MeteorPeakFrequency2 = 0;  // Hz, of the confirming peak
  double MeteorPeakSN2 = 0;         // dB, the highest peak level since the candidate
  double MeteorpeakWidthmax2 = 0;   // Hz, the largest peak width since the candidate

  // The previous buffer's band in its first entries, zeros after them.
  std::vector<double> Last_Selected_Spectrum = std::vector<double>(8192, 0.0);

  // The debug table: rows written since program start (a restart keeps the count), and its size.
  int32_t LineCounter = 0;
  int32_t DebugMaxLines = 587;

  // The last long echo, for the burst picture; set only when its timer is started.
  double Last_Burst_FPeak2 = 0;
  std::string Last_Burst_StartDateTimestr2;
  std::string Last_Burst_StoNStr2;
  std::string Last_Burst_DurationStr2;

  bool ViewProcessing = false;  // a request to show the processing view

 private:
  void ContinueAlert(const PeaksArrayType& Peaks, double AveragePower, double WC);
  void ConfirmPreAlert(const PeaksArrayType& Peaks, double AveragePower, double WA);
  void TestForCandidate(std::span<const double> Spectrum, const PeaksArrayType& Peaks,
                        double AveragePower, double WA);
  void Follow(const std::array<double, 4>& Row);
  void MarkAlert();
  void EndOfEcho(double AveragePower);
  void WriteDebugRow(const PeaksArrayType& Peaks);

  TDetectorHost& Host;
  TPeriodFields& Period;
  QImage& Image2;
};

}  // namespace qvt
