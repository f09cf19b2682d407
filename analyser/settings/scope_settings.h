// The user settings of the time-domain scope and of the watch window with its plotter. Parts of
// T_UserConfig. Colours are Windows colour values 0x00BBGGRR.
#pragma once

#include <cstdint>

inline constexpr int CFG_TDSCOPE_CHANNELS = 2;
inline constexpr int CFG_WATCH_CHANNELS = 100;
inline constexpr int CFG_WATCH_LIST_COLUMNS = 5;
inline constexpr int CFG_PLOTTER_AXES = 8;

struct T_TDScopeChannel {
  int32_t ShowWhat;  // 0x1 minimum, 0x2 maximum, 0x4 average
  int32_t DisplayStyle;
  int32_t PenColor;
  int32_t PhzColor;
  int32_t ConnectTo;    // tap code; channel 2: 0 or less shows one channel
  double RefFrequency;  // Hz of the phase meter's local oscillator
  double AmplMin;
  double AmplMax;
  int32_t LogScale;  // ZeroDecibelValue is 0 dB
  double ZeroDecibelValue;
  int32_t UseFOCalib;
};

struct T_TDScopeConfig {
  int32_t Active;
  int32_t NrOfChannels;
  int32_t Mode;  // 0 Y(t), 1 XY, 2 vector, 3 phase and amplitude
  int32_t DebugMode;
  int32_t AutoRanging;
  int32_t Decimation;
  int32_t Averages;
  int32_t UseMovingAverage;
  int32_t PeakDetect;
  int32_t Persistance;
  int32_t SlowFadeImage;  // 0 none .. 4 eternal
  double HorzScalePercent;
  int32_t DispBufSamples;  // 0: the window's own choice
  int32_t DispZoomedStart;
  int32_t TriggerMode;      // 0 off, 1 auto, 2 normal, 3 single
  int32_t TriggerSlope;     // 0 rising, 1 falling
  int32_t TriggerSource;    // 0 sync generator, 1/2 channel, 3 external
  int32_t TriggerCoupling;  // 0 DC, 1 AC
  int32_t PretriggerPercent;
  double TriggerLevel;
  double TriggerSyncTime;  // s, interval of the sync generator
  double DispPhaseRange;   // degrees
  T_TDScopeChannel Channels[CFG_TDSCOPE_CHANNELS];
  int32_t BkgndColor;
  int32_t ScaleColor;
  int32_t LabelColor;
  int32_t GridColor;
  int32_t GridVisible;
  int32_t Reserved;              // kept by the scope window, not stored
  int32_t SameLoForPhaseMeters;  // both phase meters on one oscillator frequency
};

// One channel of the watch list and how the plotter draws it.
struct T_WatchChannel {
  char Title[40];  // at most 38 characters
  char Expr[255];  // at most 253 characters
  char Form[80];   // display format, at most 78 characters
  char MinV[40];   // plot range, at most 38 characters each
  char MaxV[40];
  int32_t PenColor;
  int32_t ShowWhat;  // 0x1 minimum, 0x2 maximum, 0x4 average
  int32_t PenDisplayStyle;
  int32_t PenWidth;  // pixels, 1..6
};

struct T_WatchConfig {
  int32_t HideBorderAndMenus;  // of the watch window
  int32_t Flags;
  int32_t TextExportFlags;  // 0: no option chosen yet
  int32_t CursorMode;       // 0 off, 1 normal, 2 tracking, 3 gradient
  T_WatchChannel Channels[CFG_WATCH_CHANNELS];
  int32_t ColWidth[CFG_WATCH_LIST_COLUMNS];  // -1 not set
  char CmdsAfterScrollStep[255];             // at most 253 characters
  // The plotter's data memory and its text export.
  int32_t PlotMaxSamples;  // per channel
  int32_t PlotMaxChannels;
  char PlotFileName[255];  // at most 253 characters
  char PlotExportName[255];
  int32_t PlotExportTimeColumn;
  char PlotExportTimeFormat[255];
  int32_t ColumnSeparator;  // character code
  int32_t PlotExportPeriodic;
  // The plotter's display.
  int32_t Running;
  char CaptureFileName[255];
  double SecPerStep;
  int32_t SmallMarker;     // 0 off .. 6 large ticks
  char SmallInterval[80];  // expressions, seconds; at most 78 characters
  int32_t LargeMarker;
  char LargeInterval[80];
  char TimeLabelFormat[80];
  char DateLabelFormat[80];
  int32_t VertScalePenStyle;
  int32_t BkgndColor;
  int32_t GridColor;
  int32_t LabelColor;
  int32_t VerticalSplit;
  int32_t VSplitUpperChannels;
  int32_t LegendPos;  // 0 invisible, 1 left, 2 right, 3 top, 4 bottom
  int32_t LegendDetails;
  char LegendFontName[80];
  int32_t LegendFontSize;
  char HorzAxisFontName[80];
  int32_t HorzAxisFontSize;
  char VertAxisFontName[80];
  int32_t VertAxisFontSize;
  int32_t AxisAssign[CFG_PLOTTER_AXES];  // watch channel (from 0) of vertical axis i, -1 none
  char AxisLabel[CFG_PLOTTER_AXES][80];
};

// The default pen colour of watch channel n (0-based).
int32_t CFG_WatchChannelColour(int channel);
