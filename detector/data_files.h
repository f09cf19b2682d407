// The detector's data files and their names: the hourly count file "Hourly.dat" that the data
// tool reads, the yearly, monthly and daily detection files (YYYY.dat, YYYYMM.dat, YYYYMMDD.dat)
// in the data folder, and the debug table "debug.csv" in the program folder. All are text with
// CR LF line ends and one TAB between fields.
#pragma once

#include <string>

#include "data_file_writer.h"
#include "period_fields.h"
#include "program_folders.h"

namespace qvt {

// "Date", "Hour", "Meteors".
std::string HourlyHeader();
// The five column names of the detection record.
std::string DetectionHeader();
// "UTC", then "FMax" k, "SNMax" k, "PW" k for k = 1..10, then "Prealert2", "Alert2".
std::string DebugHeader();
// The line of the hour the period fields name, with its count: "2031-03-09\t07\t  7\r\n".
std::string HourlyCountLine(const TPeriodFields& Period);

class TDataFiles {
 public:
  TDataFiles(const TProgramFolders& Folders, TDataFileWriter::TLog Log);

  // At program start: the debug table anew with its header, the yearly, monthly and daily files
  // of the period made with their header when missing or empty, and Hourly.dat likewise. Throws
  // std::system_error when the debug table or a detection file cannot be made; a failure with
  // Hourly.dat is logged (its lines wait for it).
  void SetupDataFiles(const TPeriodFields& Period);

  // The detection files of the period's year, month and day, made with their header when missing
  // or empty. Throw std::system_error when the file cannot be made; the name is bound anyway.
  void BindYearlyFile(const TPeriodFields& Period);
  void BindMonthlyFile(const TPeriodFields& Period);
  void BindDailyFile(const TPeriodFields& Period);

  // The line of the hour that ended; false when it waits for the next buffer.
  bool AppendHourLine(const TPeriodFields& Period);
  // One record line to each of the three detection files; each file on its own, so a failure
  // with one keeps the line waiting for that file and the others are still written.
  void WriteDetectionRecord(const std::string& Line);
  void AppendDebugRow(const std::string& Row);
  // Copies the debug table to "Debug_" + Stamp + ".csv" in the program folder, replacing such a
  // file. Throws std::system_error when it cannot.
  void CopyDebugTable(const std::string& Stamp);

  // Writes every line that waits; run at every audio buffer.
  void RetryPending() { Writer.RetryPending(); }

  const TProgramFolders Folders;
  const std::string DebugFilename;   // rootdir + "debug.csv"
  const std::string HourlyFileName;  // DataDir + "Hourly.dat"
  std::string YearlyFileName;        // DataDir + YYYY + ".dat"
  std::string MonthlyFileName;       // DataDir + YYYY + MM + ".dat"
  std::string DailyFileName;         // DataDir + YYYY + MM + DD + ".dat"
  TDataFileWriter Writer;

 private:
  TDataFileWriter::TLog Log;
};

// DataDir + YYYY + MM + ".dat" of the period: the month file, whose name also tells the month
// chart which month to draw.
std::string MonthlyFileNameOf(const TProgramFolders& Folders, const TPeriodFields& Period);

}  // namespace qvt
