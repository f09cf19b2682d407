/*
 * Prepares the definition that import and export work from, and holds the error text both of them
 * share.
 */
#include <cstring>
#include <strings.h>

#include "analyser/common/safe_string.h"
#include "analyser/plots/plot_text.h"

char PlotText_ErrorText[256];

void PlotText_InitDef(T_PlotTextFileDef* def, const T_Plot* plot, const char* fileName,
                      char separator, int timeColumn, const char* timeFormat) {
  std::memset(def, 0, sizeof(*def));
  SafeStrCopy(def->fileName, fileName ? fileName : "", sizeof def->fileName);
  def->separator = separator;
  // A separator of 0 gets '.' here, which stays right because PlotText_SeparatorFromExtension
  // later picks only ',' or a space.
  def->decimalChar = separator == ';' ? ',' : '.';
  // The whole arrays are copied, so the name and format tables of plot and definition must keep
  // the same size.
  std::memcpy(def->names, plot->names, sizeof def->names);
  std::memcpy(def->formats, plot->formats, sizeof def->formats);
  def->timeColumn = timeColumn;
  SafeStrCopy(def->timeFormat, timeFormat ? timeFormat : "", sizeof def->timeFormat);
  def->nChannels = plot->nChannels;
  def->firstRecord = 0;
  def->lastRecord = -1;
  def->valueFlags = PLOT_TEXT_AVG;
}

void PlotText_SeparatorFromExtension(T_PlotTextFileDef* def) {
  if (def->separator != 0) return;
  // Only the last extension counts: "a.CSV" gives ',', "a.csv.txt" a space.
  const char* dot = std::strrchr(def->fileName, '.');
  def->separator = dot && strcasecmp(dot, ".csv") == 0 ? ',' : ' ';
}
