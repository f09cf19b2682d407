/*
 * Builds the names, headers and lines of the data files and hands the text to Writer or to the
 * file functions. The header goes along with every append, which lets a file that vanished start
 * with it again. The Bind methods must run before the first WriteDetectionRecord, since the three
 * detection names are empty until then, and again when their period changes.
 */
#include "data_files.h"

#include <cstdio>
#include <system_error>

#include "platform/files/shared_file.h"

namespace qvt {

std::string HourlyHeader() { return "Date\tHour\tMeteors\r\n"; }

std::string DetectionHeader() {
  return "Detection Start\tDetection Duration [s]\tPeak Frequency [Hz]\tPeak S/N [dB]\t"
         "Peak Width [Hz]\r\n";
}

std::string DebugHeader() {
  std::string header = "UTC";
  // Ten groups of three, the time and two flags make 33 columns, as many as DebugTableRow fills.
  for (int k = 1; k <= 10; ++k) {
    const std::string n = std::to_string(k);
    header += "\tFMax" + n + "\tSNMax" + n + "\tPW" + n;
  }
  return header + "\tPrealert2\tAlert2\r\n";
}

std::string HourlyCountLine(const TPeriodFields& Period) {
  char count[16];
  // The width is a minimum: 7 gives two blanks and the digit, 1234 all four digits.
  std::snprintf(count, sizeof count, "%3d", Period.CurrentMeteorCounter);
  return Period.CurrentYearStr() + "-" + Period.CurrentMonthStr() + "-" + Period.CurrentDayStr() +
         "\t" + Period.CurrentHourStr() + "\t" + count + "\r\n";
}

std::string MonthlyFileNameOf(const TProgramFolders& Folders, const TPeriodFields& Period) {
  return Folders.DataDir + Period.CurrentYearStr() + Period.CurrentMonthStr() + ".dat";
}

TDataFiles::TDataFiles(const TProgramFolders& Folders, TDataFileWriter::TLog Log)
    : Folders(Folders),
      DebugFilename(Folders.rootdir + "debug.csv"),
      HourlyFileName(Folders.DataDir + "Hourly.dat"),
      Writer(Log),
      Log(Log) {}

void TDataFiles::SetupDataFiles(const TPeriodFields& Period) {
  platform::files::write_file_atomically(DebugFilename, DebugHeader());
  BindYearlyFile(Period);
  BindMonthlyFile(Period);
  BindDailyFile(Period);
  try {
    // A failure here can be passed over because AppendHourLine sends the header with its line; a
    // throw from a Bind call above ends the set-up before this step.
    EnsureFileWithHeader(HourlyFileName, HourlyHeader());
  } catch (const std::system_error& e) {
    Log(std::string("Cannot make Hourly.dat: ") + e.what());
  }
}

void TDataFiles::BindYearlyFile(const TPeriodFields& Period) {
  // Set before the file is made, so that after a throw the records go to the new year's name and
  // not to the old one.
  YearlyFileName = Folders.DataDir + Period.CurrentYearStr() + ".dat";
  EnsureFileWithHeader(YearlyFileName, DetectionHeader());
}

void TDataFiles::BindMonthlyFile(const TPeriodFields& Period) {
  MonthlyFileName = MonthlyFileNameOf(Folders, Period);
  EnsureFileWithHeader(MonthlyFileName, DetectionHeader());
}

void TDataFiles::BindDailyFile(const TPeriodFields& Period) {
  DailyFileName = Folders.DataDir + Period.CurrentYearStr() + Period.CurrentMonthStr() +
                  Period.CurrentDayStr() + ".dat";
  EnsureFileWithHeader(DailyFileName, DetectionHeader());
}

bool TDataFiles::AppendHourLine(const TPeriodFields& Period) {
  return Writer.Append(HourlyFileName, HourlyHeader(), HourlyCountLine(Period));
}

void TDataFiles::WriteDetectionRecord(const std::string& Line) {
  for (const std::string* name : {&YearlyFileName, &MonthlyFileName, &DailyFileName}) {
    Writer.Append(*name, DetectionHeader(), Line);
  }
}

void TDataFiles::AppendDebugRow(const std::string& Row) {
  Writer.Append(DebugFilename, DebugHeader(), Row);
}

void TDataFiles::CopyDebugTable(const std::string& Stamp) {
  // Takes what has reached the file; rows still waiting in Writer are not in the copy.
  const std::string table = platform::files::read_whole_file(DebugFilename);
  platform::files::write_file_atomically(Folders.rootdir + "Debug_" + Stamp + ".csv", table);
}

}  // namespace qvt
