// The user part of the analyser's settings: everything that describes a measurement set-up, and
// the placement of every window. One global record, stored in "SETTINGS.INI" by default or in a
// profile ("*.usr"). It begins with the guard word 1234 and ends with 4321, which the shell's
// integrity check compares. Trivially copyable, zero-filled before use, copied with memcpy.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "analyser/settings/audio_settings.h"
#include "analyser/settings/automation_settings.h"
#include "analyser/settings/circuit_settings.h"
#include "analyser/settings/scope_settings.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/spectrum_settings.h"
#include "analyser/settings/window_placement.h"

inline constexpr int32_t CFG_USER_GUARD_START = 1234;
inline constexpr int32_t CFG_USER_GUARD_END = 4321;
// The station frequency list that the defaults name; the program installs it in "frequencies".
inline constexpr const char* CFG_DEFAULT_FREQUENCY_LISTS = "frequencies/default.txt";
inline constexpr int CFG_TERMINALS = 4;  // one terminal window per digital-mode channel

// One terminal window of a digital-mode channel.
struct T_TerminalWindowConfig {
  T_WindowPlacement Placement;
  int32_t TuWidth;  // pixels of the tuning display; -1 not set
  int32_t TuHeight;
  int32_t TxHeight;  // pixels of the transmit pane; -1 not set
  int32_t AutoLineBreak;
  char TxTextFilename[1024];  // loaded into the transmit pane, at most 1022 characters
  char RxTextFilename[1024];  // the received text is saved to it
};

// The two monitor scopes, input first: each value as a pair (input, output).
struct T_MonitorScopesConfig {
  T_WindowPlacement Placement[2];
  float YMagnify[2];
  float XMagnify[2];
  int32_t Trigger[2];
  int32_t Options[2];
  int32_t BackgndColor[2];  // Windows colour values 0x00BBGGRR
  int32_t GridColor[2];
  int32_t CurveColor[2];
  int32_t ClippedCurveColor[2];
};

struct T_UserConfig {
  int32_t GuardStart;        // CFG_USER_GUARD_START
  int32_t UseRelativePaths;  // non-zero: file names relative to the data-files folder
  int32_t UserConfigAndMachineConfigInOneFile;
  T_WindowPlacement MainWindow;

  char MenuText[64];   // name of these settings in the user menus, at most 62 characters
  char InfoText[256];  // their description, at most 253 characters

  // General options ("GENERAL").
  int32_t LockWindows;  // the main window's size is fixed
  int32_t UseMousewheelToZoomOrScroll;
  int32_t EnableDDE;
  int32_t DebugFlags;
  double PrefRxAudioCenterFreq;  // Hz, -1 none
  double PrefTxAudioCenterFreq;
  char FrequencyListFile[512];  // the frequency lists, at most 510 characters
  int32_t PlainFreqInputFields;
  int32_t FreqInputFieldsMinMax;
  int32_t FreqInputFieldsNumDecimalPlaces;
  int32_t RigControlFlags;  // 0x2 shows the radio's remote spectrum
  int32_t CATMonitorFlags;

  // Audio input and output ("SOUNDCARD" and the audio transports).
  int32_t SampleRate;            // nominal input rate, S/s
  int32_t UseDifferentOutputSR;  // non-zero: the output runs at its own rate
  int32_t ResampleToNominalOutputSR;
  int32_t TEST_JitterFreeTimestamps;
  int32_t NominalOutputSampleRate;
  int32_t BitsPerSample;      // of the input device: 8, 16 or 24
  int32_t SampleRateDivisor;  // decimation of the input rate
  int32_t InputPreprocFlags;
  double InputPreprocNCOFreq;  // Hz
  int32_t ResampleQuality1;    // 0 low, 1 medium, 2 high
  int32_t ExternalAudioOptions;
  char AudioInputStreamID[256];
  char AudioOutputStreamID[256];
  T_AudioViaIpConfig AudioViaIp;
  T_AudioFileIoConfig AudioFileIo;
  int32_t SendAudioViaUDP;
  char Remote_UDP_Receivers[256];
  T_WebStreamsConfig WebStreams;

  // Receivers, calibrators, audio files, the spectrum player and the sound thread.
  T_SdrConfig Sdr;
  T_SdrIqUserConfig SdrIq;
  T_PerseusUserConfig Perseus;
  T_SrCalibratorConfig SrCalibrator;
  T_FoCalibratorConfig FoCalibrator;
  T_WaveAnalysisConfig WaveAnalysis;
  T_WaveSaveConfig WaveSave;
  T_SpectrumPlayerConfig SpectrumPlayer;
  T_SoundThreadConfig SoundThread;

  // Transmitter keying and the time-signal decoder.
  int32_t VoxSource;              // tap code of the VOX's samples
  int32_t RelayLeadTime;          // ms
  int32_t FollowUpTime;           // ms
  int32_t VoxTrigLevel;           // sample magnitude
  int32_t DigimodePreambleFlags;  // 0x1 no preamble, 0x2 no postamble
  struct {
    int32_t Active;
    double F_center;  // Hz
  } Dcf77;

  // The spectrum analysers and their displays.
  T_FftConfig Fft[CFG_ANALYSERS];
  T_SpectrumDisplayConfig Display[CFG_ANALYSERS];
  int32_t PeriodicUpdateOvw;
  int32_t MaxSpectrumBufferFftBins;
  int32_t ReadCursorMode;  // 0 off, 1 two cursors, 2 delta
  int32_t ReadCursorOpts;
  int32_t PeakDetCursor;
  char UserCursorExpr1[256];      // string expression of the read-out cursor
  char SpectrumRefFileName[256];  // the reference spectrum
  int32_t SpectrumRefVisible;
  int32_t SpectrumRefSubtract;
  int32_t SpectrumRefColor;

  // The time-domain scope (its placement in TDScopeWindow).
  T_WindowPlacement TDScopeWindow;
  T_TDScopeConfig TDScope;

  // Automation.
  T_PeriodicActionConfig PeriodicActions;
  T_ScreenCaptureConfig Capture;
  T_ScheduleConfig Schedule;
  T_ConditionalActionsConfig ConditionalActions;

  // The processing chain's circuit. The coefficient and design files are kept per filter.
  T_CircuitConfig Circuit;
  T_CounterTimerConfig CounterTimer;
  int32_t FilterDisplayOptions;  // 0x1 input, 0x2 output spectrum in the filter window
  char FilterCoeffFile[CFG_FFT_FILTERS][256];
  char FilterIIR2DesignFile[CFG_FFT_FILTERS][256];
  char FilterFIR2DesignFile[CFG_FFT_FILTERS][256];
  T_FftFilterConfig FftFilter[CFG_FFT_FILTERS];
  T_TestGeneratorConfig Generator;
  T_BlackboxConfig Blackbox[CFG_BLACKBOXES];

  // GPS, interpreter, exports.
  T_GpsUserConfig Gps;
  T_InterpreterConfig Interpreter;
  T_FftExportConfig FftExport;
  T_ExpressionExportConfig ExpressionExport;

  // The watch window and its plotter.
  T_WindowPlacement WatchWindow;
  T_WatchConfig Watch;

  // Main window options.
  int32_t ShowWindowsInTaskBar;
  int32_t MinimizeToSystemTray;
  int32_t BottomCtrls;
  int32_t LeftCtrls;
  int32_t LeftCtrlWidth;   // pixels; -1 as designed
  int32_t LeftCtrlVSplit;  // pixels; -1 as designed
  int32_t HideBorderAndMenus;
  int32_t ContrastSliderUsage;

  // Tool windows.
  T_WindowPlacement CircuitForm;
  T_WindowPlacement GeneratorForm;
  int32_t GeneratorFSliderMin;  // Hz
  int32_t GeneratorFSliderMax;  // Hz
  T_WindowPlacement FilterControlForm;
  int32_t FFP_VSplit;  // splitter position; -1 not set
  int32_t FftEditSel;
  int32_t FftLogScale;
  double FftGraphFmin;     // Hz
  double FftGraphFmax;     // Hz
  double FftGraphAmplMin;  // dB
  double FftGraphAmplMax;  // dB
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
  int32_t CommandFormVSplit1;  // splitter position; -1 not set
  char EditorFindText[256];    // last search text of the script editor
  T_MonitorScopesConfig MonitorScopes;
  T_WindowPlacement PlaylistWindow;

  // The frequency markers, the last fields of the record.
  int32_t FreqMarkersHidden;
  int32_t FreqMarkersShowInScreenshot;
  T_FreqMarker FreqMarkers[CFG_FREQ_MARKERS];

  int32_t GuardEnd;  // CFG_USER_GUARD_END
};
static_assert(std::is_trivially_copyable_v<T_UserConfig>);

extern T_UserConfig UConfig;

// CFG_UpdateRequest (settings_state.h): bits by which other modules ask the main window for
// display and settings updates; 0xFFFF after a settings file was loaded, bit value 4 cleared by
// every save.
inline constexpr uint32_t CFG_UPDATE_ALL = 0xFFFF;
inline constexpr uint32_t CFG_UPDATE_UNSAVED = 4;  // the settings changed since the last save
