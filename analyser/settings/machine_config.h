// The machine part of the analyser's settings: what belongs to this computer (serial ports, audio
// devices, receivers' clocks, servers). One global record, stored in "MCONFIG.INI" by default.
// Like every settings record it is trivially copyable: zero-filled before use, copied whole with
// memcpy, so a checksum over its bytes tells whether anything changed.
#pragma once

#include <cstdint>
#include <type_traits>

inline constexpr int CFG_RECENT_FILES = 4;
inline constexpr int CFG_EXTRA_AUDIO_DEVICES = 15;
inline constexpr int CFG_RATE_TABLE_SIZE = 15;  // 12 standard rates, 3 custom slots
inline constexpr int CFG_STANDARD_RATES = 12;

// One serial port of the radio control or a duplicator.
struct T_SerialPortConfig {
  int32_t PortNumber;      // number of the port (see the serial-port layer)
  char FullPortName[40];   // its name, at most 38 characters
  int32_t Baudrate;        // bits per second
  int32_t SerialDataBits;  // data bits
  int32_t SerialParity;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int32_t SerialStopbits;  // 0 one, 1 one and a half, 2 two stop bits
  int32_t FlowControl;     // 0 none, 1 XON/XOFF, 2 RTS/CTS
  int32_t ClientOptions;   // duplicators: 1 rejects unsolicited messages, 2 emulates the echo
};

struct T_MachineConfig {
  int32_t StopBuggingMe;        // questions not to be asked again (bit 1: other sampling rate)
  int32_t AutoOpenErrorWindow;  // non-zero: a message of level 20 or more opens the error page

  char RecentFiles[CFG_RECENT_FILES][256];  // recently loaded or saved settings files, newest first

  // PTT, keyer and alert bell port.
  char PttFullPortName[40];  // at most 38 characters
  int32_t PttPortNumber;     // port "COM"n, opened for n 1..20
  int32_t PttLineNr;         // line that keys the transmitter: 0 none, 1 TXD, 2 RTS, 3 DTR
  int32_t KeyerLineNr;       // line of the CW keyer, same codes
  int32_t AlertBellLineNr;   // line of the alert bell, same codes
  int32_t PTTPilotFreq;      // Hz of the pilot tone while transmitting; 0 none

  // GPS receiver port.
  char GpsFullPortName[40];  // at most 38 characters
  int32_t GpsPortNumber;
  int32_t GpsBaudrate;                      // bits per second
  int32_t GpsDateRolloverCorrectionInDays;  // days added to the receiver's date

  // Radio control.
  int32_t CtrlProtocol;            // 0 ASCII text, 1 ICOM CI-V, 2 Kenwood, 3 AD9832 DDS over I2C
  int32_t RadioAddress;            // the radio's CI-V address
  int32_t MasterAddress;           // the controller's CI-V address
  T_SerialPortConfig RigPorts[3];  // 0 radio control, 1 and 2 duplicators
  char RadioUserID[16];            // user name for a radio on the network, at most 14 characters
  char RadioPasswd[16];            // its password, at most 14 characters; never stored in clear

  // Audio devices: names as classified by CFG_ClassifyAudioDevice, with driver parameter texts.
  char AudioInputDeviceOrDriver[256];
  char AudioInputDriverParamStr[256];
  char ExtraInputDevices[CFG_EXTRA_AUDIO_DEVICES][256];
  char ExtraInputParams[CFG_EXTRA_AUDIO_DEVICES][256];
  char AudioOutputDeviceOrDriver[256];
  char AudioOutputDriverParamStr[256];
  char ExtraOutputDevices[CFG_EXTRA_AUDIO_DEVICES][256];
  char ExtraOutputParams[CFG_EXTRA_AUDIO_DEVICES][256];
  int32_t InputTimeout_ms;
  int32_t ASIOInputSelector;   // input channel selector of the ASIO (JACK) driver
  int32_t ASIOOutputSelector;  // output channel selector

  // The rate table: nominal rates (12 standard, 3 custom slots, 0 = empty) and calibrated rates.
  int32_t NominalSampleRates[CFG_RATE_TABLE_SIZE];    // samples per second
  double CalibratedInputRates[CFG_RATE_TABLE_SIZE];   // measured input rate per entry, S/s
  double CalibratedOutputRates[CFG_RATE_TABLE_SIZE];  // measured output rate per entry, S/s

  double SdrIqAdcClockFrequency;    // Hz
  double PerseusAdcClockFrequency;  // Hz; 0 = the receiver's nominal 80 MHz

  int32_t AudioChunkSize_ms;         // length of one audio block
  int32_t AudioThreadPriority;       // 0 default, greater = higher
  int32_t DisableOverloadDetection;  // non-zero: no processor overload detection
  int32_t ConfirmExit;               // non-zero: closing asks for confirmation

  // Spectrum buffer.
  int32_t MaxSpectrumBufferSize_RAM_MB;
  int32_t UseFileAsSpectrumBuffer;
  int32_t PeriodicallySave;  // 0 off, else cycles of 80 main-timer ticks
  int32_t MaxSpectrumBufferFileSizeMB;
  char SpectrumBufferFileName[256];

  int32_t InitialLat_asec;  // position until the GPS receiver delivers one, arc seconds
  int32_t InitialLon_asec;

  // Time.
  double SecondsAddedToUTC_for_Display;  // s, when the zone is not taken from the system
  int32_t GetTimeZoneFromOS;             // non-zero: the display offset comes from the system
  double DailyRtcError;                  // carried through load and save
  double DailyRtcReference;              // carried through load and save
  double PerformanceTimerFrequency;      // Hz of the high-resolution counter

  // HTTP server.
  int32_t HttpServerOptions;  // bit 1: the server starts with the program
  int32_t HttpBandwidthLimit;
  int32_t HttpMaxFileAge_ms;
  int32_t HttpMaxJsonSpectra;  // spectra in one "_fft_expt.json" answer; below 1: 1000
  int32_t HttpPortNr;          // TCP port
  char WebPageDir[256];        // folder of the served files
  char ServerHostnameOrPublicIP[256];

  int32_t AudioServerPortNr;  // carried through load and save

  char SdrIqRemoteIPAddr[80];    // address of a receiver on the network, at most 79 characters
  char PerseusRemoteIPAddr[80];  // carried through load and save
  char PerseusPathToFPGAAndDriver[512];  // folder of the Perseus library, at most 510 characters
  // The page that tells whether a newer version exists ("SYSTEM", empty: no update check).
  char UpdateCheckURL[256];
};
static_assert(std::is_trivially_copyable_v<T_MachineConfig>);

extern T_MachineConfig MConfig;
