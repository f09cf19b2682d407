// The user part of the analyser's settings: everything that describes a measurement set-up, and
// the placement of every window. One global record, stored in "SETTINGS.INI" by default or in a
// profile ("*.usr"). It begins with the guard word 1234 and ends with 4321, which the shell's
// integrity check compares. Trivially copyable, zero-filled before use, copied with memcpy.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "analyser/settings/window_placement.h"

inline constexpr int32_t CFG_USER_GUARD_START = 1234;
inline constexpr int32_t CFG_USER_GUARD_END = 4321;
inline constexpr int CFG_ANALYSERS = 2;
inline constexpr int CFG_FFT_CHANNELS = 4;
inline constexpr int CFG_DISPLAY_PARTS = 6;  // display channels 1..4, correlogram, amplitude bar
inline constexpr int CFG_TERMINALS = 4;      // one terminal window per digital-mode channel

// FFT parameters of one analyser channel.
struct T_FftParams {
  int32_t NrOfSamples;      // FFT input length, samples
  int32_t RateDivisor;      // decimation in front of the FFT
  int32_t Average;          // FFTs averaged into one output
  int32_t BinSmoothing;     // smoothing width, FFT bins
  int32_t WindowFunc;       // window code 0..10 of the FFT class
  int32_t ComplexFFT;       // 0 real, 1 complex with internal shift, 2 complex with I/Q inputs
  double CenterFrequency;   // Hz, shift of the FFT pre-processing
  int32_t PhysicalUnit;     // unit kind of the output values
  int32_t NeedPhaseInfo;    // 0 normal, 1 direction finder, 2 complex, 3 cross-correlation
};

// The FFT set-up of one analyser.
struct T_FftConfig {
  T_FftParams Params[CFG_FFT_CHANNELS];  // channels 1..4
  int32_t Same4AllChnls;                 // 1: every channel uses channel 1's parameters
  int32_t ApplyFOCalib;
  int32_t TrigOptions;
  int32_t TriggeredAverages;
  double LoSweepRate;                    // Hz per second
  int32_t LoSweepMode;
  int32_t ConnectSpectrumTo;             // tap codes feeding channels 1..4 (I, then Q)
  int32_t ConnectSpectrumTo_Q;
  int32_t ConnectSpectrumCh2To;
  int32_t ConnectSpectrumCh2To_Q;
  int32_t ConnectSpectrumCh3To;
  int32_t ConnectSpectrumCh3To_Q;
  int32_t ConnectSpectrumCh4To;
  int32_t ConnectSpectrumCh4To_Q;
  int32_t AntiAlias;
};

// Display settings of one part of an analyser's display.
struct T_SpectrumChannelDisplay {
  int32_t SpectrumSource;       // 0 own FFT, 1 remote spectrum of a radio
  double FreqMin;               // Hz, shown range
  double FreqMax;               // Hz
  int32_t OnePixelPerBin;
  double AmplMin;               // in the channel's unit
  double AmplMax;
  char WaterColorPalette[256];
  int32_t VisualAGCMode;
  double VisualAGCRef;
  int32_t ColorPalContrast;
  int32_t ColorPalBrightness;
  int32_t ColorPalSaturation;
};

// Display settings of one analyser; the display sections fill the fields ahead of the parts.
struct T_SpectrumDisplayConfig {
  T_SpectrumChannelDisplay Channels[CFG_DISPLAY_PARTS];
};

// One terminal window of a digital-mode channel.
struct T_TerminalWindowConfig {
  T_WindowPlacement Placement;
  int32_t TuWidth;              // pixels of the tuning display; -1 not set
  int32_t TuHeight;
  int32_t TxHeight;             // pixels of the transmit pane; -1 not set
  int32_t AutoLineBreak;
  char TxTextFilename[1024];    // loaded into the transmit pane, at most 1022 characters
  char RxTextFilename[1024];    // the received text is saved to it
};

// The two monitor scopes, input first: each value as a pair (input, output).
struct T_MonitorScopesConfig {
  T_WindowPlacement Placement[2];
  float YMagnify[2];
  float XMagnify[2];
  int32_t Trigger[2];
  int32_t Options[2];
  int32_t BackgndColor[2];      // Windows colour values 0x00BBGGRR
  int32_t GridColor[2];
  int32_t CurveColor[2];
  int32_t ClippedCurveColor[2];
};

struct T_UserConfig {
  int32_t GuardStart;           // CFG_USER_GUARD_START
  int32_t UseRelativePaths;     // non-zero: file names relative to the data-files folder
  int32_t UserConfigAndMachineConfigInOneFile;
  T_WindowPlacement MainWindow;

  char MenuText[64];            // name of these settings in the user menus, at most 62 characters
  char InfoText[256];           // their description, at most 253 characters

  // What the rate functions read of the audio, receiver and FFT sections.
  int32_t SampleRate;           // nominal input rate, S/s
  int32_t UseDifferentOutputSR; // non-zero: the output runs at its own rate
  int32_t NominalOutputSampleRate;
  int32_t SampleRateDivisor;    // decimation of the input rate
  int32_t SdrIqFilterNr;        // SDR-IQ / SDR-14 rate index
  int32_t PerseusBitstreamNr;   // Perseus rate index
  T_FftConfig Fft[CFG_ANALYSERS];
  T_SpectrumDisplayConfig Display[CFG_ANALYSERS];
  int32_t PeriodicUpdateOvw;
  int32_t MaxSpectrumBufferFftBins;

  // Main window options.
  int32_t ShowWindowsInTaskBar;
  int32_t MinimizeToSystemTray;
  int32_t BottomCtrls;
  int32_t LeftCtrls;
  int32_t LeftCtrlWidth;        // pixels; -1 as designed
  int32_t LeftCtrlVSplit;       // pixels; -1 as designed
  int32_t HideBorderAndMenus;
  int32_t ContrastSliderUsage;

  // Tool windows.
  T_WindowPlacement CircuitForm;
  T_WindowPlacement GeneratorForm;
  int32_t GeneratorFSliderMin;  // Hz
  int32_t GeneratorFSliderMax;  // Hz
  T_WindowPlacement FilterControlForm;
  int32_t FFP_VSplit;           // splitter position; -1 not set
  int32_t FftEditSel;
  int32_t FftLogScale;
  double FftGraphFmin;          // Hz
  double FftGraphFmax;          // Hz
  double FftGraphAmplMin;       // dB
  double FftGraphAmplMax;       // dB
  T_TerminalWindowConfig Terminals[CFG_TERMINALS];
  T_WindowPlacement ConfigWindow;
  T_WindowPlacement HttpServerWindow;
  int32_t HttpServerWindowActivePage;
  T_WindowPlacement PaletteEditorForm;
  T_WindowPlacement DebugForm;
  int32_t DebugFormActivePage;
  int32_t TrafficMonitorOptions;
  int32_t TrafficMonitorColumns;
  T_WindowPlacement PeriodicActionForm;
  T_WindowPlacement DCF77Form;
  T_WindowPlacement SecondSpectrogram;
  int32_t SecondSpectrogramControlsVisible;
  T_WindowPlacement CommandForm;
  int32_t CommandFormVSplit1;   // splitter position; -1 not set
  char EditorFindText[256];     // last search text of the script editor
  T_MonitorScopesConfig MonitorScopes;
  T_WindowPlacement PlaylistWindow;

  int32_t GuardEnd;             // CFG_USER_GUARD_END
};
static_assert(std::is_trivially_copyable_v<T_UserConfig>);

extern T_UserConfig UConfig;

// Bits by which other modules ask the main window for display and settings updates; 0xFFFF
// after a settings file was loaded, bit value 4 cleared by every save.
extern std::atomic<uint32_t> CFG_UpdateRequest;
inline constexpr uint32_t CFG_UPDATE_ALL = 0xFFFF;
