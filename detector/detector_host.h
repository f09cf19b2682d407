// What the buffer pipeline and the echo detector ask of the program around them: its clock,
// its watchdog, the period rollovers, the data files, the pictures and the window. Every hook
// does nothing by default, so the signal path runs on its own in tests and benchmarks.
//
// The hooks run inside a buffer's pass; one that throws ends that pass (the next buffer is
// processed in full).
#pragma once

#include <string>

#include "date_time.h"

namespace qvt {

struct TDetectionRecord;

class TDetectorHost {
 public:
  virtual ~TDetectorHost() = default;

  // The detector's only clock: UTC, to the millisecond.
  virtual TDateTime GetUTCTime() { return SystemUTCTime(); }
  // Restarts the watchdog's count; called at the start of every buffer.
  virtual void RearmWatchdog() {}

  // The rollovers, called when the UTC time of a buffer is in another period than the one being
  // counted; each moves the period fields of the pipeline on from its DataDateTime.
  virtual void ANewYearHasBegun() {}
  virtual void ANewMonthHasBegun() {}
  virtual void ANewDayHasBegun() {}
  virtual void ANewHourHasBegun() {}

  // Called after every row the spectrogram column painter draws: the minute mark.
  virtual void DrawVerticalLineAndTime() {}

  // The end of an echo: Line (with its CR LF) goes to the yearly, monthly and daily detection
  // files. A failure here should be dealt with here: the counts and the display still follow.
  virtual void WriteDetectionRecord(const TDetectionRecord& Record, const std::string& Line) {
    (void)Record;
    (void)Line;
  }
  // The end of an echo, after the counts: the frequency chart's point and the status line.
  virtual void ShowDetection(const TDetectionRecord& Record) { (void)Record; }
  // The burst picture's one-shot timer: whether it runs, and starting it (the last-burst fields
  // of the detector are set by then).
  virtual bool BurstTimerOn() { return false; }
  virtual void StartBurstTimer() {}
  // The confirmation of an echo that began at Start: the ping picture.
  virtual void PingPicture(TDateTime Start) { (void)Start; }

  // One row (with its CR LF) for the debug table, and, once it is full, its archive.
  virtual void AppendDebugRow(const std::string& Row) { (void)Row; }
  virtual void ArchiveDebugTable() {}
  // The request to show the processing view was seen.
  virtual void ShowProcessingView() {}

  // A pass ended early for Reason; the next buffer is processed in full.
  virtual void PassFailed(const std::string& Reason) { (void)Reason; }
};

}  // namespace qvt
