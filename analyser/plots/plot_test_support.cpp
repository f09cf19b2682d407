/*
 * Gives the plot tests predictable records, runs python scripts and looks into their output, the
 * message log and bitmaps. NumberedRecord and HoldsNumberedValues share one formula and must
 * change together, along with the python script that makes the same records. The script runners
 * hand back output and exit code without judging either.
 */
#include "analyser/plots/plot_test_support.h"

#include <QDir>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/testing/test_tools.h"

T_PlotRecord NumberedRecord(int i, int channels) {
  T_PlotRecord record;
  std::memset(&record, 0, sizeof record);
  record.time = 1.7e9 + i;
  for (int c = 0; c < channels; ++c) {
    // Quarter steps are exact in binary, so HoldsNumberedValues can compare with == instead of a
    // tolerance.
    const double avg = i + c * 0.25;
    record.samples[c] = {PLOT_SAMPLE_VALID, 0, avg - 1.0, avg + 1.0, avg};
  }
  return record;
}

bool HoldsNumberedValues(const T_PlotRecord& record, int i, int channel) {
  const double avg = i + channel * 0.25;
  const T_PlotSample& s = record.samples[channel];
  return record.time == 1.7e9 + i && s.kind == PLOT_SAMPLE_VALID && s.avg == avg &&
         s.min == avg - 1.0 && s.max == avg + 1.0;
}

std::string PlotTestData(const std::string& name) {
  return std::string(STATION_SOURCE_DIR) + "/analyser/plots/testdata/" + name;
}

std::string RunLayoutScript(const std::string& arguments, int* exitCode) {
  // Only the script path is quoted; the arguments enter the command as given, so the caller quotes
  // what needs it.
  const CommandResult result = RunCommand(
      "/usr/bin/python3 " + ShellQuote(PlotTestData("plot_file_layout.py")) + " " + arguments);
  if (exitCode) *exitCode = result.exitCode;
  return result.output;
}

std::string ValueOfKey(const std::string& output, const std::string& key) {
  const std::string marker = key + "=";
  // The leading line break keeps key "a" from matching inside "ba=2". The search runs from the
  // end, so the last of several equal keys wins; the first line has no break before it and is
  // tested separately.
  size_t at = output.rfind("\n" + marker);
  if (at != std::string::npos)
    ++at;
  else if (output.compare(0, marker.size(), marker) == 0)
    at = 0;
  else
    return "";
  const size_t start = at + marker.size();
  // Without a closing line break, find gives npos and the value runs to the end of the output.
  return output.substr(start, output.find('\n', start) - start);
}

std::string RunPython(const std::string& script, const std::string& arguments, int* exitCode) {
  const CommandResult result =
      RunCommand("/usr/bin/python3 -c " + ShellQuote(script) + " " + arguments);
  if (exitCode) *exitCode = result.exitCode;
  return result.output;
}

std::vector<std::string> DrainMessageLog() {
  std::vector<std::string> lines;
  T_ErrorHistoryEntry entry;
  while (ErrorHistory_GetNextEntry(&entry)) lines.push_back(entry.text);
  return lines;
}

bool AnyLineContains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string SaveTestPicture(const T_Bitmap& bitmap, const std::string& name) {
  QDir().mkpath("pictures");
  const std::string path = "pictures/" + name + ".png";
  bitmap.save(QString::fromStdString(path), "PNG");
  return QDir::current().absoluteFilePath(QString::fromStdString(path)).toStdString();
}

unsigned PixelColour(const T_Bitmap& bitmap, int x, int y) {
  const QRgb rgb = bitmap.pixel(x, y);
  // QRgb has red above blue, so the channels are reordered: red 0x12, green 0x34, blue 0x56 give
  // 0x563412.
  return static_cast<unsigned>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}
