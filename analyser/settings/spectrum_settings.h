// The user settings of the two spectrum analysers: their FFT set-up, their displays, the read-out
// cursors, the frequency markers and the reference spectrum. Parts of T_UserConfig.
#pragma once

#include <cstdint>

inline constexpr int CFG_ANALYSERS = 2;
inline constexpr int CFG_FFT_CHANNELS = 4;
inline constexpr int CFG_DISPLAY_PARTS = 6;  // display channels 1..4, correlogram, amplitude bar
inline constexpr int CFG_CORRELOGRAM_PART =
    4;  // the display part whose ranges the correlogram uses
inline constexpr int CFG_FREQ_MARKERS = 40;

// FFT parameters of one analyser channel.
struct T_FftParams {
  int32_t NrOfSamples;     // FFT input length, samples
  int32_t RateDivisor;     // decimation in front of the FFT
  int32_t Average;         // FFTs averaged into one output
  int32_t BinSmoothing;    // smoothing width, FFT bins
  int32_t WindowFunc;      // window code 0..10 of the FFT class
  int32_t ComplexFFT;      // 0 real, 1 complex with internal shift, 2 complex with I/Q inputs
  double CenterFrequency;  // Hz, shift of the FFT pre-processing
  int32_t PhysicalUnit;    // unit kind of the output values
  int32_t NeedPhaseInfo;   // 0 normal, 1 direction finder, 2 complex, 3 cross-correlation
};

// The FFT set-up of one analyser.
struct T_FftConfig {
  T_FftParams Params[CFG_FFT_CHANNELS];  // channels 1..4
  int32_t Same4AllChnls;                 // 1: every channel uses channel 1's parameters
  int32_t ApplyFOCalib;                  // 1: the frequency-offset calibrator's correction applies
  int32_t TrigOptions;                   // 0x1 triggered spectrum, 0x2 one trigger, one sweep
  int32_t TriggeredAverages;             // triggered spectra averaged per line
  double LoSweepRate;                    // Hz per second
  int32_t LoSweepMode;                   // 0x1 the local-oscillator sweep is on
  int32_t ConnectSpectrumTo;             // tap codes feeding channels 1..4 (I, then Q)
  int32_t ConnectSpectrumTo_Q;
  int32_t ConnectSpectrumCh2To;
  int32_t ConnectSpectrumCh2To_Q;
  int32_t ConnectSpectrumCh3To;
  int32_t ConnectSpectrumCh3To_Q;
  int32_t ConnectSpectrumCh4To;
  int32_t ConnectSpectrumCh4To_Q;
  int32_t AntiAlias;  // 1: the decimation uses an anti-alias filter
};

// Display settings of one part of an analyser's display.
struct T_SpectrumChannelDisplay {
  int32_t SpectrumSource;  // 0 own FFT, 1 remote spectrum of a radio
  double FreqMin;          // Hz, shown range (the correlogram: lag in seconds)
  double FreqMax;          // Hz
  int32_t OnePixelPerBin;
  double AmplMin;  // in the channel's unit
  double AmplMax;
  char WaterColorPalette[256];  // palette file of the waterfall colours
  int32_t VisualAGCMode;        // 0 off, 1 slow, 2 medium, 3 fast
  double VisualAGCRef;          // noise level the visual AGC refers to
  int32_t ColorPalContrast;
  int32_t ColorPalBrightness;
  int32_t ColorPalSaturation;
};

// Display settings of one analyser. Colours are Windows colour values 0x00BBGGRR.
struct T_SpectrumDisplayConfig {
  int32_t EditFWithoutOffset;  // 1: the frequency fields work without FreqOffset
  char UserDbOffset[256];      // expression of the "dB (userdef'd reference)" unit
  double FreqOffset;           // Hz added for display (the radio's frequency)
  int32_t SpectrumOrient;      // 1: vertical frequency axis
  int32_t SpecGraphArea;       // pixels of the spectrum graph
  int32_t DrawingOptions;      // bit set of the graph's and waterfall's drawing options
  int32_t LogFreqScale;
  int32_t SplitFreqScale;       // 1: channels and correlogram side by side
  int32_t SplitFreqPercent[4];  // width of channels 1..4 along a split scale, percent
  int32_t WaterStripPixels;     // strip height of the multi-strip waterfall
  int32_t CorrelogramVisible;
  int32_t CorrelogramWidthPercent;
  int32_t CorrelogramOptions;  // 0x1 correlation limited to CorrelFmin..CorrelFmax
  double CorrelFmin;           // Hz
  double CorrelFmax;           // Hz
  int32_t AmplitudeBar;
  int32_t AmplitudeBarOpts;                    // 0x2 with scale
  int32_t AmplitudeBarSize;                    // pixels
  double AmplitudeBarRange;                    // percent of the converter's full swing
  int32_t AmplBarShowChannelsFromWatchWindow;  // bit n - 1: watch channel n
  int32_t SpectrumMirror;
  int32_t SpectrumStyleNPos;  // 0 waterfall, 1 graph left, 2 graph right, 3 graph, 4 3D
  char WaterLabelFontName[40];
  int32_t WaterLabelFontSize;
  char ScaleFontName[40];
  int32_t ScaleFontSize;
  char SpectrumGridFontName[40];
  int32_t SpectrumGridFontSize;
  int32_t SpectrumGridFontStyle;  // font style bits, 0x8 transparent grid
  int32_t FreqScaleOptions;
  int32_t FreqScaleFixedSize;   // pixels, 0 automatic
  int32_t SpectrumMathOptions;  // 0 none, 1 channel 1 - 2, 2 channel 2 - 1
  int32_t LongTermAvrgOptions;
  double LTAvrgHalfLife;       // minutes, 0 no decay
  int32_t SpecialDisplayMode;  // mode of the second spectrogram
  int32_t ReassignmentFlags;
  int32_t AmplitudeGrid;
  int32_t FrequencyGrid;
  int32_t FreqGridStyle;     // 1 dotted
  int32_t TDDisplayOptions;  // options of the 3D spectrum
  char TDFontName[40];
  int32_t TDFontSize;
  int32_t SpectrumBgColor;
  int32_t SpectrumGridColor;
  int32_t SpectrumPenColor[8];
  int32_t SpectrumPenWidth;  // pixels; set by the configuration dialog, not stored
  int32_t FreqscaleBgColor;
  int32_t FreqscaleFgColor;
  int32_t StationFreqColor;
  int32_t AmplBarBgColor;
  int32_t WaterFreqGrid;
  int32_t WaterBadColor;
  int32_t WaterGridColor;
  int32_t WaterLabelTextColor;
  int32_t WaterLabelBkgndColor;
  int32_t WaterLabelTransparent;
  int32_t CursorTextColor;
  int32_t CursorBkgndColor;
  int32_t WaterTimeGrid;   // 0x1 on, 0x2 automatic interval
  int32_t WaterTimeLabel;  // 0 none .. 4 UserTimeLabel
  int32_t TDTimeLabel;
  char UserTimeLabel[80];
  int32_t TimeGridStyle;  // 0 solid, 1 dotted, 2 ticks
  double TimeGridSeconds;
  char TimeGridSource[80];     // expression of the grid's time; empty: the spectra's time
  double WaterScrollInterval;  // seconds
  double PeakInterval;         // seconds the peak-holding graph holds
  int32_t WaterLineWidth;      // pixels, 1 or 2
  int32_t WaterScrollEnabled;
  int32_t AutoScrollSpeed;
  int32_t AutoScrollOverlap;  // 1 50 %, 2 75 %, 3 87.5 %, 4 93.75 %
  int32_t SmoothScroll;
  int32_t WaterfallAveraging;
  int32_t SpectrumActive;
  int32_t ChnIndividualContrast;  // 1: ranges and palette per channel record
  // Display channels 1..4, the correlogram (lag range in FreqMin/FreqMax, amplitude range in
  // AmplMin/AmplMax) and the amplitude bar.
  T_SpectrumChannelDisplay Channels[CFG_DISPLAY_PARTS];
};

// One frequency marker; its position lives in the display module's marker state.
struct T_FreqMarker {
  char Name[256];  // empty: the marker is unused
  char Type[256];  // "s" frequency scale, "w" waterfall line, "d" no waterfall line
  int32_t Color;
  char SetProc[256];        // procedure run when the marker moves (x: new position, Hz)
  char GetFunc[256];        // function giving the position
  int32_t FreqIncludesVFO;  // 1: the position includes the VFO frequency
  char InfoStr[256];        // info text, may be an expression
};

// The colours markers take when their file gives none; 24..27 are also the time-domain scope's.
extern const int32_t CFG_MarkerColours[CFG_FREQ_MARKERS];
