// The user settings of the audio input and output, the receivers, the calibrators, audio-file
// analysis and recording, the spectrum player and the sound thread's start-up. Parts of
// T_UserConfig; option words and mode codes mean what their subsystems define.
#pragma once

#include <cstdint>

#include "analyser/settings/window_placement.h"

inline constexpr int CFG_URL_HISTORY = 10;

// Audio over UDP or TCP.
struct T_AudioViaIpConfig {
  int32_t Options;
  int32_t RcvFromPort;
  int32_t SendToPort;
  char RcvFromIp[20];  // at most 19 characters
  char SendToIp[20];
};

// Audio exchanged through files with another program, or as WM_COPYDATA-style messages.
struct T_AudioFileIoConfig {
  int32_t ConsADCactive;  // input samples come from a file another program produces
  char ConsADCfile[256];
  char CmdToStartADCfile[256];  // commands that start and stop that producer
  char CmdToStopADCfile[256];
  int32_t ProdDACactive;  // output samples go into a file for another program
  int32_t MaxServerFileSizeKb;
  char ProdDACfile[256];
  char CmdToStartDACfile[256];
  char CmdToStopDACfile[256];
  int32_t RcvAudioViaCopydata;
  int32_t SendAudioViaCopydata;
  char SendCopydataTo[256];  // the window that receives sent audio messages
};

struct T_WebStreamsConfig {
  char AnalysedStream[256];  // URL of the analysed input stream
  int32_t StreamFormat;
  int32_t SaveURLHistory;                 // 0: the history is neither read nor written
  char URLHistory[CFG_URL_HISTORY][256];  // oldest first, at most 254 characters; empty: free
  int32_t Options;
  char OutputStreamConfig[256];
  int32_t OutputStreamReconnTime;
  char InputAudioLog[256];  // files the received and the sent stream are logged into
  char OutputAudioLog[256];
  int32_t AudioStreamServerPort;
  int32_t AudioStreamServerProtocol;
  int32_t AudioStreamServerFormatAndCompression;
  int32_t DataTypeFlags;
  int32_t SizeOfDataType;
};

// What the SDR-IQ and Perseus control windows share.
struct T_SdrConfig {
  double NcoFreqHz;  // the receiver's oscillator, the tuned frequency
  int32_t Options;
  double TestToneFreq;       // Hz
  T_WindowPlacement Window;  // of the receiver control windows
};

struct T_SdrIqUserConfig {
  int32_t FilterNr;  // also fixes the output rate
  int32_t RFgain_dB;
  int32_t IFgain_dB;
  double RefFrequency;  // Hz
  char FftCompensationFile[256];
};

struct T_PerseusUserConfig {
  int32_t BitstreamNr;  // the FPGA bit stream, which fixes the output rate
  int32_t RFgain_dB;
  int32_t PreselectorNr;
  double RefFrequency;  // Hz
  char FftCompensationFile[256];
};

// The sample-rate calibrator.
struct T_SrCalibratorConfig {
  int32_t Enabled;
  int32_t Options;
  int32_t MeasureOnly;  // measured, not applied
  int32_t TestPulseOutput;
  int32_t SubtractPulseFromInput;
  int32_t Algorithm;
  int32_t PhasesLockedToGPS;
  int32_t NMEA_late;
  int32_t AlternativeAlgorithm;
  int32_t ResampleInputMode;  // 0 none, 1 all but the synchronisation input, 2 all
  int32_t ConnectTo;
  int32_t MinRefAmpl;
  double RefFrequency;    // Hz
  double RefPeriodicity;  // s
  double RefPulseWidth;
  double UpdateCycle;
  double CalibBandwidth;
  double MaxOffset_ppm;
  int32_t Averages;
  int32_t ScopeOpt;
};

// The frequency-offset calibrator.
struct T_FoCalibratorConfig {
  int32_t Enabled;
  int32_t ConnectTo;
  int32_t MinRefAmpl;
  double RefFrequency;    // Hz
  double CalibBandwidth;  // Hz
  double MaxFreqOffset;   // Hz
  int32_t Averages;
};

// Analysis of audio files.
struct T_WaveAnalysisConfig {
  int32_t PlayInLoops;
  int32_t StopAnalyzerOnEOF;
  int32_t PlayUpsampled;
  int32_t WaveAnalysisSp;  // 0 slow, 1 medium, 2 fast
  int32_t WaveAnalysisScMode;
  int32_t WaveAnalysisOptions;
  int32_t WaveAnalysisNumThreads;
  int32_t WaveAnalysisRawDataType;
  int32_t WaveAnalysisRawTypeFlags;
  int32_t WaveAnalysisRawNChannels;
  double WaveAnalysisRawFileSampleRate;
  double WaveAnalysisFullScaleSampleValue;
};

// The recorder.
struct T_WaveSaveConfig {
  int32_t Downsampled;
  double SampleRate;
  int32_t BitsPerSample;  // 8, 16, 24 integer, 32 floating point
  int32_t AsComplexPairs;
  int32_t InvertQChannel;
  double CenterFrequency;    // Hz
  int32_t WaveFileFormat;    // 1 raw, 2 WAVE
  int32_t WaveSaveFileMode;  // 1 append, 2 overwrite
  int32_t InfoInHeader;
  int32_t WriteAuxFile;
  int32_t TimestampsMandatory;
  int32_t MaxFileSize;  // KB
  int32_t Flags;
  int32_t Source;
  int32_t FileIndex;
  char TrigRecorderFile[256];
  int32_t TrigRecorderFileMode;
  double PreTrigSeconds;
  double PostTrigSeconds;
};

struct T_SpectrumPlayerConfig {
  int32_t Options;
  int32_t LoopMode;
  int32_t Gain_dB;
  double FinMin;  // Hz, input range
  double FinMax;
  double FoutMin;  // Hz, lowest output frequency
};

// What the sound thread starts with.
struct T_SoundThreadConfig {
  int32_t StartSoundThread;
  int32_t StartSoundInput;
  int32_t StartSoundOutput;
  int32_t StartSignalGenerator;
  int32_t SignalGeneratorUnits;
  int32_t StartDigitalFilter;   // bit n: filter n started
  int32_t DigitalFilterBypass;  // bit n: filter n bypassed
  int32_t FreeRunningSpeedPcnt;
  int32_t ADC_Channels;  // 1..4
  int32_t MinimizeLatency;
  int32_t AudioInputLatency_ms;
  int32_t AudioOutputLatency_ms;
  int32_t ChainBothChannels;
  int32_t DAC_Switches;
  int32_t DAC_Channels;
  int32_t IQInputSwapChannels;
  int32_t IQInputAdjustEnable;
  double IQAdjustBalance;
  double IQAdjustPhase;
  int32_t PrimaryTimeSource;  // 0 the sampling clock, 1 the system time
  double ManualAnalysisStartTime;
};
