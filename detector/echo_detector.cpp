/*
 * Follows echoes from band to band, with one call of CalculatePowerMetrics2 for each spectrum. A
 * strong, wide peak that rose out of the previous band sets PreAlert2; the next band either
 * confirms it, which sets Alert2, or drops it. The alert lasts until a band has no peak strong and
 * wide enough, and the echo is then reported to the host. Bands must come in order, as each is
 * compared with the one before.
 */
#include "echo_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "noise_calculation.h"
#include "number_text.h"
#include "peak_table.h"

namespace qvt {
namespace {

enum { Frequency = 0, Level = 1, Width = 2, Index = 3 };

// Rows 0-8 confirm and continue an echo; the tenth, narrowest row takes no part in that.
constexpr size_t FollowRows = 9;
// The rise of a peak is measured against the previous band within this many entries of it.
constexpr long RiseReach = 6;

}  // namespace

TEchoDetector::TEchoDetector(TDetectorHost& Host, TPeriodFields& Period, QImage& Image2)
    : Host(Host), Period(Period), Image2(Image2) {}

// A first entry of zero means that no previous band is stored: the next band is not tested for a
// candidate, only kept for comparison.
void TEchoDetector::ClearPreviousBand() {
  std::fill(Last_Selected_Spectrum.begin(), Last_Selected_Spectrum.end(), 0.0);
}

void TEchoDetector::CalculatePowerMetrics2(std::span<const double> Spectrum, double FMin,
                                           double FMax, double FStep, double& AveragePower,
                                           PeaksArrayType& PeaksDataArray) {
  const int32_t d = SensitivityMax - SensitivityPosition;
  // With d = 50, wa is 20 Hz and wc 15 Hz, so a confirmed echo may narrow somewhat and still go
  // on.
  const double wa = std::nearbyint(d) / 100 * 40;  // Hz: least width of a candidate
  const double wc = d * 30.0 / 100;                // Hz: least width of a continuation
  // Also clears what a pass cut short by a throwing hook left behind, as such a pass misses the
  // reset further down.
  if (!PreAlert2 && !Alert2) {
    PAFreq2 = PAPeakSN2 = PAPeakW2 = 0;
    Meteorduration2 = 0;
  }
  AveragePower = 0;
  CalculateNoiseLevel(Spectrum, AveragePower);
  PeaksDataArray = BuildPeakTable(Spectrum, FMin, FMax, FStep, InterPeaksMin, AveragePower);

  if (Alert2 && !PreAlert2) {
    ContinueAlert(PeaksDataArray, AveragePower, wc);
  } else if (PreAlert2 && !Alert2) {
    ConfirmPreAlert(PeaksDataArray, AveragePower, wa);
  }
  // Follows both branches, so a band that ends an echo or drops a candidate can itself set a new
  // one, which then waits for the next band.
  if (!PreAlert2 && !Alert2 && Last_Selected_Spectrum[0] != 0) {
    TestForCandidate(Spectrum, PeaksDataArray, AveragePower, wa);
  }
  if (!PreAlert2 && !Alert2) {
    Meteorduration2 = 0;
    PAFreq2 = PAPeakSN2 = PAPeakW2 = 0;
    MeteorpeakWidthmax2 = MeteorPeakSN2 = 0;
  }
  WriteDebugRow(PeaksDataArray);
  // Stored only after the candidate test, which needs the band before this one.
  std::copy(Spectrum.begin(), Spectrum.end(), Last_Selected_Spectrum.begin());
  if (ViewProcessing) {
    Host.ShowProcessingView();
    ViewProcessing = false;
  }
}

// The peak now followed, and the echo's largest width and level so far.
void TEchoDetector::Follow(const std::array<double, 4>& Row) {
  PAFreq2 = Row[Frequency];
  PAPeakSN2 = Row[Level];
  PAPeakW2 = Row[Width];
  MeteorpeakWidthmax2 = std::max(MeteorpeakWidthmax2, Row[Width]);
  MeteorPeakSN2 = std::max(MeteorPeakSN2, Row[Level]);
}

// The first row that passes is followed, whatever its frequency; only the confirmation compares
// frequencies.
void TEchoDetector::ContinueAlert(const PeaksArrayType& Peaks, double AveragePower, double WC) {
  Alert2 = false;
  for (size_t r = 0; r < FollowRows && !Alert2; ++r) {
    if (Peaks[r][Level] - AveragePower > ASNThresHold && Peaks[r][Width] > WC) {
      Alert2 = true;
      Follow(Peaks[r]);
    }
  }
  if (Alert2) {
    MarkAlert();
    Meteorduration2 += 1;
  } else {
    EndOfEcho(AveragePower);
    // Cleared after EndOfEcho, which needs the count, and not left to the reset at the end of the
    // pass, which is skipped if this same band sets a new candidate.
    Meteorduration2 = 0;
  }
}

void TEchoDetector::ConfirmPreAlert(const PeaksArrayType& Peaks, double AveragePower, double WA) {
  PreAlert2 = false;
  for (size_t r = 0; r < FollowRows && !Alert2; ++r) {
    const double offset = Peaks[r][Frequency] - PAFreq2;
    if (offset >= ADeltaPFMin && offset <= ADeltaPFMax &&
        Peaks[r][Level] - AveragePower > ASNThresHold && Peaks[r][Width] > WA) {
      Alert2 = true;
      Follow(Peaks[r]);
    }
  }
  if (!Alert2) return;  // the candidate is dropped
  MarkAlert();
  Meteorduration2 += 1;
  // The count stood at zero while the candidate waited, so the confirming band makes it 1 and
  // gives the echo its start time and frequency.
  if (Meteorduration2 == 1) {
    MeteorStartDateTime2 = Host.GetUTCTime();
    MeteorPeakFrequency2 = PAFreq2;
  }
  if (Meteorduration2 < 5) Host.PingPicture(MeteorStartDateTime2);
}

// A candidate is a strong, wide peak that rose out of the previous band. Only the band's own
// entries count as the previous level: the store beyond it holds zeros, not a spectrum.
void TEchoDetector::TestForCandidate(std::span<const double> Spectrum, const PeaksArrayType& Peaks,
                                     double AveragePower, double WA) {
  const auto strong = [&](const std::array<double, 4>& Row) {
    return Row[Level] - AveragePower > PASNThresHold && Row[Width] > WA;
  };
  const long bandEnd = static_cast<long>(Spectrum.size());
  for (const auto& row : Peaks) {
    if (!strong(row)) continue;
    const auto p = static_cast<long>(row[Index]);
    double rise = -std::numeric_limits<double>::infinity();
    // The largest rise is the one over the lowest neighbour in the previous band. For p = 3 the
    // entries 0 to 9 are compared, as the reach is cut off at the band's edges.
    for (long q = std::max(0L, p - RiseReach); q <= p + RiseReach && q < bandEnd; ++q) {
      rise = std::max(
          rise, Spectrum[static_cast<size_t>(p)] - Last_Selected_Spectrum[static_cast<size_t>(q)]);
    }
    if (rise > PADeltaPP) PreAlert2 = true;
  }
  if (!PreAlert2) return;
  PAFreq2 = PAPeakSN2 = PAPeakW2 = 0;
  for (const auto& row : Peaks) {
    if (!strong(row)) continue;
    PAFreq2 = row[Frequency];
    PAPeakSN2 = row[Level];
    PAPeakW2 = row[Width];
    // Assigned rather than compared, so that the maxima of an echo that ended in this same band do
    // not carry over.
    MeteorpeakWidthmax2 = row[Width];
    MeteorPeakSN2 = row[Level];
    return;
  }
}

// Lime green at the top of the column just painted.
void TEchoDetector::MarkAlert() {
  const int x = Image2.width() - 1;
  for (int y = 0; y <= 5 && y < Image2.height(); ++y) Image2.setPixel(x, y, qRgb(0, 255, 0));
}

void TEchoDetector::EndOfEcho(double AveragePower) {
  Period.CurrentMeteorCounter += 1;
  MeteorStopDateTime2 = Host.GetUTCTime();
  const double seconds =
      static_cast<double>(Meteorduration2) * SamplesPerBuffer / static_cast<double>(SampleRate);
  const TDetectionRecord record{
      MeteorStartDateTime2, MeteorStopDateTime2,          Meteorduration2,    seconds,
      MeteorPeakFrequency2, MeteorPeakSN2 - AveragePower, MeteorpeakWidthmax2};
  Host.WriteDetectionRecord(record, DetectionRecordLine(record));
  Period.DailyMeteorCountArray.at(Period.CurrentHour) += 1;
  Host.ShowDetection(record);
  // Six bands of 1.024 s, about 6.1 s, are the least that count as long. While the timer runs, a
  // further long echo leaves the stored burst as it is.
  if (!Host.BurstTimerOn() && Meteorduration2 > 5) {
    Last_Burst_FPeak2 = MeteorPeakFrequency2;
    Last_Burst_StartDateTimestr2 = FormatDateTime(MeteorStartDateTime2);
    Last_Burst_StoNStr2 = FormatFixed(MeteorPeakSN2, 4, 1);
    Last_Burst_DurationStr2 = FormatFixed(seconds, 4, 1);
    Host.StartBurstTimer();
  }
}

void TEchoDetector::WriteDebugRow(const PeaksArrayType& Peaks) {
  if (LineCounter >= DebugMaxLines - 1) return;  // full until the program starts again
  Host.AppendDebugRow(DebugTableRow(Host.GetUTCTime(), Peaks, PreAlert2, Alert2));
  LineCounter += 1;
  // The counter has already reached the limit here, so an archive that throws is not tried again.
  if (LineCounter == DebugMaxLines - 1) {
    Host.ArchiveDebugTable();
    LineCounter += 1;
  }
}

}  // namespace qvt
