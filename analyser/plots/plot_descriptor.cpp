/*
 * Gives a plot descriptor and its channels their starting state. Both reset functions clear the
 * whole structure first, so a field that is not set here begins at 0. Plot_SetDefaults resets each
 * channel through PlotChannel_SetDefaults and only then gives it its palette colour, which would
 * be overwritten the other way round.
 */
#include "analyser/plots/plot_descriptor.h"

#include <cstdio>
#include <cstring>

#include "analyser/common/safe_string.h"

namespace {

// Colours are 0x00BBGGRR. Entries 20, 21, 22 and 24 repeat 0, 1, 11 and 4, so two channels can
// share a colour before the palette wraps.
constexpr uint32_t kPalette[PLOT_PALETTE_SIZE] = {
    0x0000FF, 0x00FF00, 0xFF3F3F, 0xFF00CF, 0x00FFFF, 0x007FFF, 0xFFFF00, 0x00FFAF,
    0xCF00FF, 0xCFCFCF, 0x5F5FFF, 0xFF7F7F, 0x7FFF7F, 0xFF7FCF, 0x6FCFCF, 0x6FCFFF,
    0xCFFFCF, 0xCF7F7F, 0xFFCFFF, 0xCFFFFF, 0x0000FF, 0x00FF00, 0xFF7F7F, 0xFF00FF,
    0x00FFFF, 0x3F3FFF, 0x3FFF3F, 0x3F7F7F, 0xFF3FFF};

}  // namespace

uint32_t Plot_DefaultChannelColour(int channel) {
  // % keeps the sign in C++, so a negative channel needs the added size: -1 gives -1 + 29 = 28,
  // the last entry.
  return kPalette[(channel % PLOT_PALETTE_SIZE + PLOT_PALETTE_SIZE) % PLOT_PALETTE_SIZE];
}

void PlotChannel_SetDefaults(T_PlotChannel* channel) {
  std::memset(channel, 0, sizeof(*channel));
  channel->show = PLOT_SHOW_MIN | PLOT_SHOW_MAX | PLOT_SHOW_AVG;
  channel->lineStyle = PLOT_LINE_AVG;
  channel->lineWidth = 0;
  channel->colour = 0x7FFFFF;
  channel->rangeMin = -100.0;
  channel->rangeMax = 100.0;
}

void Plot_SetDefaults(T_Plot* plot, const char* fontName, int fontSize) {
  std::memset(plot, 0, sizeof(*plot));
  plot->nChannels = 6;
  plot->split = 0;
  plot->firstChannelOfDiagram2 = 50;
  for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
    std::snprintf(plot->names[i], PLOT_NAME_SIZE, "Chn%d", i);
    SafeStrCopy(plot->formats[i], "###0.0##", PLOT_FORMAT_SIZE);
    PlotChannel_SetDefaults(&plot->channels[i]);
    plot->channels[i].colour = Plot_DefaultChannelColour(i);
  }
  plot->legendPosition = PLOT_LEGEND_BOTTOM;
  plot->legendStyle = PLOT_LEGEND_NAMES;
  plot->minorMarkerStyle = 1;
  SafeStrCopy(plot->minorMarkerIntervalText, "60", sizeof plot->minorMarkerIntervalText);
  plot->minorMarkerInterval = 60.0;
  plot->majorMarkerStyle = 3;
  SafeStrCopy(plot->majorMarkerIntervalText, "15*60", sizeof plot->majorMarkerIntervalText);
  plot->majorMarkerInterval = 900.0;
  plot->gridStyle = 3;
  plot->backgroundColour = 0;
  plot->scaleColour = 0;
  plot->textColour = 0xCFCFCF;
  plot->markerColour = 0xAFAFAF;
  plot->showGrid = 0;
  SafeStrCopy(plot->legendFontName, "Arial", sizeof plot->legendFontName);
  plot->legendFontSize = 9;
  const char* face = fontName && fontName[0] ? fontName : "Arial";
  if (fontSize < 0) fontSize = 8;
  for (int i = 0; i < PLOT_AXIS_KINDS; ++i) {
    PlotAxis_Init(&plot->axes[i], i, 0, 0, 1, 1, face, fontSize, 0.0, 0.0);
    plot->axes[i].channelLink = i == 0 ? PLOT_LINK_PERCENT : PLOT_LINK_HIDDEN;
  }
  // Without this a first curve that does not begin a new pass would join the cleared lastX and
  // lastY, a point nobody drew.
  plot->restart = 1;
}
