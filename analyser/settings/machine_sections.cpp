// The sections of the machine part (T_MachineConfig).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "analyser/common/clock_source.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/settings/radio_password.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_tables.h"
#include "analyser/settings/settings_values.h"

namespace {

using M = T_MachineConfig;
using P = T_SerialPortConfig;

template <size_t N, size_t K>
constexpr std::array<T_CfgKey, N + K> Join(const std::array<T_CfgKey, N>& a,
                                           const std::array<T_CfgKey, K>& b) {
  std::array<T_CfgKey, N + K> joined{};
  for (size_t i = 0; i < N; ++i) joined[i] = a[i];
  for (size_t i = 0; i < K; ++i) joined[N + i] = b[i];
  return joined;
}

void* Machine(const T_CfgRecords& records, int) { return records.Machine; }
void* RigPort(const T_CfgRecords& records, int port) { return &records.Machine->RigPorts[port]; }

// ---- RECENT_FILES --------------------------------------------------------------------------

constexpr T_CfgKey RecentFileKeys[] = {
    CFG_KEY(M, RecentFiles[0], "File0").MaxLen(254).FixedText(""),
    CFG_KEY(M, RecentFiles[1], "File1").MaxLen(254).FixedText(""),
    CFG_KEY(M, RecentFiles[2], "File2").MaxLen(254).FixedText(""),
    CFG_KEY(M, RecentFiles[3], "File3").MaxLen(254).FixedText(""),
};

// ---- PTT_CONTROL ---------------------------------------------------------------------------

constexpr T_CfgKey PttKeys[] = {
    CFG_KEY(M, PttFullPortName, "FullPortName").MaxLen(38).FixedText(""),
    CFG_KEY(M, PttPortNumber, "PttPortNumber"),
    CFG_KEY(M, PttLineNr, "PttLineNr"),
    CFG_KEY(M, KeyerLineNr, "KeyerLineNr"),
    CFG_KEY(M, AlertBellLineNr, "AlertBellLineNr"),
    CFG_KEY(M, PTTPilotFreq, "PTTPilotFreq"),
};

// ---- RADIO_CONTROL and the two duplicators ---------------------------------------------------

constexpr std::array<T_CfgKey, 7> SerialPortKeys = {
    CFG_KEY(P, FullPortName, "FullPortName").MaxLen(38).FixedText(""),
    CFG_KEY(P, PortNumber, "PortNumber").Fixed(0),
    CFG_KEY(P, Baudrate, "Baudrate").Fixed(9600),
    CFG_KEY(P, SerialDataBits, "SerialDataBits").Fixed(8),
    CFG_KEY(P, SerialParity, "SerialParity").Fixed(0),
    CFG_KEY(P, SerialStopbits, "SerialStopbits").Fixed(1),
    CFG_KEY(P, FlowControl, "FlowControl").Fixed(0),
};

constexpr auto RadioKeys =
    Join(SerialPortKeys,
         std::array<T_CfgKey, 4>{
             CFG_KEY(M, CtrlProtocol, "CtrlProtocol").In(T_CfgBase::Machine).Fixed(0),
             CFG_KEY(M, RadioAddress, "RadioAddress").In(T_CfgBase::Machine).Fixed(72),
             CFG_KEY(M, MasterAddress, "MasterAddress").In(T_CfgBase::Machine).Fixed(224),
             CFG_KEY(M, RadioUserID, "RadioUserID").In(T_CfgBase::Machine).MaxLen(14).FixedText(""),
         });

constexpr auto DuplicatorKeys =
    Join(SerialPortKeys, std::array<T_CfgKey, 1>{
                             CFG_KEY(P, ClientOptions, "ClientOptions").Fixed(0),
                         });

// An old file holds the password itself: it is taken once, and the next save keeps it in the
// password file and writes the marker in its place.
void ReadRadioPassword(T_CfgIo& io) {
  char* password = io.Records.Machine->RadioPasswd;
  const std::string text = CFG_ReadString(io.Ini, io.Section, "RadioPasswd", "");
  if (text == CFG_PASSWORD_MARKER) {
    if (!CFG_FetchRadioPassword(io.Ini.FileName(), password, sizeof(M::RadioPasswd))) {
      password[0] = '\0';
    }
    return;
  }
  SafeStrNCopy(password, sizeof(M::RadioPasswd), text.c_str(), 14);
}

void WriteRadioPassword(T_CfgIo& io) {
  const char* password = io.Records.Machine->RadioPasswd;
  const bool kept = password[0] != '\0' && CFG_StoreRadioPassword(io.Ini.FileName(), password) == 0;
  if (password[0] == '\0') CFG_StoreRadioPassword(io.Ini.FileName(), "");
  // When the password file cannot be written the password is not saved at all, never in clear.
  CFG_WriteString(io.Ini, io.Section, "RadioPasswd", kept ? CFG_PASSWORD_MARKER : "");
}

// ---- GPS_RECEIVER --------------------------------------------------------------------------

constexpr T_CfgKey GpsKeys[] = {
    CFG_KEY(M, GpsFullPortName, "FullPortName").MaxLen(38).FixedText(""),
    CFG_KEY(M, GpsPortNumber, "PortNumber").Fixed(0),
    CFG_KEY(M, GpsBaudrate, "Baudrate").Fixed(9600),
    CFG_KEY(M, InitialLat_asec, "InitialLat_asec").Fixed(0),
    CFG_KEY(M, InitialLon_asec, "InitialLon_asec").Fixed(0),
    CFG_KEY(M, GpsDateRolloverCorrectionInDays, "GpsDateRolloverCorrectionInDays").Fixed(0),
};

// ---- MEMORY --------------------------------------------------------------------------------

constexpr T_CfgKey MemoryKeys[] = {
    // Sizes taken from a file are checked before anything is sized by them.
    CFG_KEY(M, MaxSpectrumBufferSize_RAM_MB, "MaxSpectrumBufferSize_RAM_MB").Clamp(1, INT32_MAX),
    CFG_KEY(M, UseFileAsSpectrumBuffer, "UseFileAsSpectrumBuffer"),
    CFG_KEY(M, PeriodicallySave, "PeriodicallySave"),
    CFG_KEY(M, MaxSpectrumBufferFileSizeMB, "MaxSpectrumBufferFileSizeMB"),
    // The user part's value; it is read from the user section "SPECTRUM_BUFFER".
    CFG_KEY(T_UserConfig, MaxSpectrumBufferFftBins, "MaxSpectrumBufferFftBins")
        .In(T_CfgBase::User)
        .WriteOnly(),
    CFG_KEY(M, SpectrumBufferFileName, "SpectrumBufferFileName").MaxLen(254),
};

// ---- SYSTEM --------------------------------------------------------------------------------

// An old file gives the display offset in hours local time minus UTC.
double DisplayOffsetFromOldKey(const T_CfgIo& io) {
  return -3600.0 *
         CFG_StrToFloatDef(CFG_ReadString(io.Ini, io.Section, "LocalMinusUTC", "").c_str(), 0.0);
}

// The counter frequency must agree with the counter the system reports within 10 %.
void CheckCounterFrequency(const T_CfgIo&, void* field) {
  double& frequency = *static_cast<double*>(field);
  const double system = static_cast<double>(TIM_GetClockSource().readCounterFrequency());
  if (system > 0.0 && !(frequency >= 0.9 * system && frequency <= 1.1 * system)) frequency = system;
}

// The values of the help launcher and the plug-in host go to them, or stay with the store.
void TakeSystemPeers(T_CfgIo& io) {
  T_CfgCarried& carried = *io.Records.Carried;
  if (CFG_Peers.GetHtmlBrowser) {
    SafeStrCopy(carried.HtmlBrowser, CFG_Peers.GetHtmlBrowser(), sizeof(carried.HtmlBrowser));
  }
  if (CFG_Peers.GetEnabledWinampPlugins) {
    SafeStrCopy(carried.AllowedWinampPlugins, CFG_Peers.GetEnabledWinampPlugins(),
                sizeof(carried.AllowedWinampPlugins));
  }
}

void GiveSystemPeers(T_CfgIo& io) {
  AutoOpenErrorWindow = io.Records.Machine->AutoOpenErrorWindow;
  const T_CfgCarried& carried = *io.Records.Carried;
  if (CFG_Peers.SetHtmlBrowser) CFG_Peers.SetHtmlBrowser(carried.HtmlBrowser);
  if (CFG_Peers.SetEnabledWinampPlugins) {
    CFG_Peers.SetEnabledWinampPlugins(carried.AllowedWinampPlugins);
  }
}

constexpr T_CfgKey SystemKeys[] = {
    CFG_KEY(M, StopBuggingMe, "StopBuggingMe").Fixed(0),
    CFG_KEY(M, AutoOpenErrorWindow, "AutoOpenErrorWindow").Fixed(1),
    CFG_KEY(M, SecondsAddedToUTC_for_Display, "SecondsAddedToUTC_for_Display")
        .Computed(DisplayOffsetFromOldKey),
    CFG_KEY(M, GetTimeZoneFromOS, "GetTimeZoneFromOS").Fixed(1),
    CFG_KEY(M, DailyRtcError, "DailyRtcError"),
    CFG_KEY(M, DailyRtcReference, "DailyRtcReference"),
    // Stored in MHz, held in Hz.
    CFG_KEY(M, PerformanceTimerFrequency, "PerformanceTimerFrequency")
        .Scale(1e-6)
        .After(CheckCounterFrequency),
    CFG_KEY(M, AudioThreadPriority, "AudioThreadPriority").Fixed(0),
    CFG_KEY(M, DisableOverloadDetection, "DisableOverloadDetection").Fixed(0),
    CFG_KEY(M, ConfirmExit, "ConfirmExit").Fixed(0),
    CFG_KEY(T_CfgCarried, HtmlBrowser, "HtmlBrowser")
        .In(T_CfgBase::Carried)
        .MaxLen(510)
        .FixedText(""),
    CFG_KEY(T_CfgCarried, AllowedWinampPlugins, "AllowedWinampPlugins")
        .In(T_CfgBase::Carried)
        .FixedText(""),
    CFG_KEY(M, UpdateCheckURL, "UpdateCheckURL").MaxLen(254).FixedText(""),
};

// ---- HTTP_SERVER, AUDIO_SERVER -------------------------------------------------------------

constexpr T_CfgKey HttpServerKeys[] = {
    CFG_KEY(M, HttpServerOptions, "Options"),
    CFG_KEY(M, HttpBandwidthLimit, "BandwidthLimit").Fixed(0),
    CFG_KEY(M, HttpMaxFileAge_ms, "MaxFileAge_ms").Fixed(500),
    CFG_KEY(M, HttpMaxJsonSpectra, "MaxSpectraPerJsonAnswer").Fixed(1000),
    CFG_KEY(M, HttpPortNr, "PortNr"),
    CFG_KEY(M, WebPageDir, "WebPageDir").MaxLen(254),
    CFG_KEY(M, ServerHostnameOrPublicIP, "ServerHostnameOrPublicIP").MaxLen(254),
};

constexpr T_CfgKey AudioServerKeys[] = {
    CFG_KEY(M, AudioServerPortNr, "PortNr"),
};

// ---- EXTRA_INPUT_DEVICES, EXTRA_OUTPUT_DEVICES (instance 0 input, 1 output) ----------------

struct T_ExtraDevices {
  char (*Devices)[256];
  char (*Params)[256];
};

T_ExtraDevices ExtraDevices(const T_CfgIo& io) {
  M& m = *io.Records.Machine;
  if (io.Instance == 0) return {m.ExtraInputDevices, m.ExtraInputParams};
  return {m.ExtraOutputDevices, m.ExtraOutputParams};
}

void ReadExtraDevices(T_CfgIo& io) {
  const T_ExtraDevices extra = ExtraDevices(io);
  for (int n = 0; n < CFG_EXTRA_AUDIO_DEVICES; ++n) {
    CFG_ReadStringToBuffer(io.Ini, io.Section, "Dev", n, extra.Devices[n], 256, "");
    CFG_ReadStringToBuffer(io.Ini, io.Section, "Par", n, extra.Params[n], 256, "");
  }
}

// A device that is no longer named leaves the file, or the next load would bring it back.
void WriteExtraDevices(T_CfgIo& io) {
  const T_ExtraDevices extra = ExtraDevices(io);
  for (int n = 0; n < CFG_EXTRA_AUDIO_DEVICES; ++n) {
    if (n > 0 && extra.Devices[n][0] == '\0') {
      io.Ini.DeleteKey(io.Section, CFG_KeyWithIndex("Dev", n));
      io.Ini.DeleteKey(io.Section, CFG_KeyWithIndex("Par", n));
      continue;
    }
    CFG_WriteString(io.Ini, io.Section, CFG_KeyWithIndex("Dev", n), extra.Devices[n]);
    CFG_WriteString(io.Ini, io.Section, CFG_KeyWithIndex("Par", n), extra.Params[n]);
  }
}

// ---- SOUNDCARD -----------------------------------------------------------------------------

// Old files name the devices by number; -2 and -3 were the two receivers.
std::string InputDeviceFromOldKey(const T_CfgIo& io) {
  const int number = io.Ini.ReadInteger(io.Section, "AudioInputDevID", -1);
  if (number == -2) return "SDR-IQ / SDR-14";
  if (number == -3) return "Perseus";
  return std::to_string(number);
}

std::string OutputDeviceFromOldKey(const T_CfgIo& io) {
  return std::to_string(io.Ini.ReadInteger(io.Section, "AudioOutputDevID", -1));
}

constexpr T_CfgKey SoundcardKeys[] = {
    CFG_KEY(M, AudioChunkSize_ms, "AudioChunkSize_ms").Fixed(200).Clamp(1, INT32_MAX),
    CFG_KEY(M, AudioInputDeviceOrDriver, "AudioInputDeviceOrDriver")
        .MaxLen(254)
        .ComputedText(InputDeviceFromOldKey),
    CFG_KEY(M, AudioInputDriverParamStr, "AudioInputDriverParamStr").MaxLen(254).FixedText(""),
    CFG_KEY(M, AudioOutputDeviceOrDriver, "AudioOutputDeviceOrDriver")
        .MaxLen(254)
        .ComputedText(OutputDeviceFromOldKey),
    CFG_KEY(M, AudioOutputDriverParamStr, "AudioOutputDriverParamStr").MaxLen(254).FixedText(""),
    CFG_KEY(M, InputTimeout_ms, "InputTimeout_ms").Fixed(500),
    CFG_KEY(M, ASIOInputSelector, "ASIOInputSelector").Fixed(3),
    CFG_KEY(M, ASIOOutputSelector, "ASIOOutputSelector").Fixed(3),
};

std::string CalibKey(const char* prefix, int rate) {
  char key[32];
  std::snprintf(key, sizeof(key), "%s%05d", prefix, rate);
  return key;
}

// A calibrated rate is taken only within 0.9 to 1.1 times its nominal rate.
double ReadCalibratedRate(const T_CfgIo& io, const char* prefix, int rate) {
  const std::string text = CFG_ReadString(io.Ini, io.Section, CalibKey(prefix, rate), "");
  const double value = CFG_StrToFloatDef(text.c_str(), rate);
  return value >= 0.9 * rate && value <= 1.1 * rate ? value : rate;
}

void ReadRateTable(T_CfgIo& io) {
  M& m = *io.Records.Machine;
  for (int i = 0; i < 3; ++i) {
    const int rate =
        io.Ini.ReadInteger(io.Section, CFG_KeyWithIndex("NonStandardSampleRate", i), 0);
    m.NominalSampleRates[CFG_STANDARD_RATES + i] = CFG_IsStandardSampleRate(rate) ? 0 : rate;
  }
  for (int e = 0; e < CFG_RATE_TABLE_SIZE; ++e) {
    if (e < CFG_STANDARD_RATES) m.NominalSampleRates[e] = CFG_StandardSampleRates[e];
    const int rate = m.NominalSampleRates[e];
    m.CalibratedInputRates[e] = ReadCalibratedRate(io, "Calib", rate);
    m.CalibratedOutputRates[e] = ReadCalibratedRate(io, "CalibOutput", rate);
  }
}

void WriteRateTable(T_CfgIo& io) {
  const M& m = *io.Records.Machine;
  for (int i = 0; i < 3; ++i) {
    const int rate = m.NominalSampleRates[CFG_STANDARD_RATES + i];
    const std::string key = CFG_KeyWithIndex("NonStandardSampleRate", i);
    // An emptied slot leaves the file, or the next load would fill it again.
    if (rate != 0) {
      CFG_WriteInteger(io.Ini, io.Section, key, rate);
    } else {
      io.Ini.DeleteKey(io.Section, key);
    }
  }
  for (int e = 0; e < CFG_RATE_TABLE_SIZE; ++e) {
    const int rate = e < CFG_STANDARD_RATES ? CFG_StandardSampleRates[e] : m.NominalSampleRates[e];
    if (rate == 0) continue;
    CFG_WriteFloatPrecise(io.Ini, io.Section, CalibKey("Calib", rate), m.CalibratedInputRates[e]);
    CFG_WriteFloatPrecise(io.Ini, io.Section, CalibKey("CalibOutput", rate),
                          m.CalibratedOutputRates[e]);
  }
}

// ---- SDR_IQ, PERSEUS -----------------------------------------------------------------------

constexpr T_CfgKey SdrIqKeys[] = {
    CFG_KEY(M, SdrIqAdcClockFrequency, "AdcClockFrequency").Precise(),
    CFG_KEY(M, SdrIqRemoteIPAddr, "RemoteIPAddr").MaxLen(79).FixedText(""),
};

constexpr T_CfgKey PerseusKeys[] = {
    CFG_KEY(M, PerseusPathToFPGAAndDriver, "PathToFPGAAndDriver").MaxLen(510).FixedText(""),
    CFG_KEY(M, PerseusAdcClockFrequency, "AdcClockFrequency").Precise(),
    CFG_KEY(M, PerseusRemoteIPAddr, "RemoteIPAddr").MaxLen(79).FixedText(""),
};

const T_CfgSection RecentFilesSections[] = {
    {"RECENT_FILES", Machine, RecentFileKeys},
};

const T_CfgSection MachineSections[] = {
    {"PTT_CONTROL", Machine, PttKeys},
    {.Name = "RADIO_CONTROL",
     .Record = RigPort,
     .Keys = RadioKeys,
     .AfterRead = ReadRadioPassword,
     .AfterWrite = WriteRadioPassword},
    {.Name = "COM_PORT_DUPLICATOR",
     .Record = RigPort,
     .Keys = DuplicatorKeys,
     .Instances = 2,
     .FirstInstance = 1,
     .Naming = T_CfgNaming::NumberFrom1},
    {"GPS_RECEIVER", Machine, GpsKeys},
    {"MEMORY", Machine, MemoryKeys},
    {.Name = "SYSTEM",
     .Record = Machine,
     .Keys = SystemKeys,
     .BeforeRead = TakeSystemPeers,
     .AfterRead = GiveSystemPeers,
     .BeforeWrite = TakeSystemPeers},
    {"HTTP_SERVER", Machine, HttpServerKeys},
    {"AUDIO_SERVER", Machine, AudioServerKeys},
    {.Name = "EXTRA_INPUT_DEVICES",
     .Record = Machine,
     .Keys = {},
     .AfterRead = ReadExtraDevices,
     .AfterWrite = WriteExtraDevices},
    {.Name = "EXTRA_OUTPUT_DEVICES",
     .Record = Machine,
     .Keys = {},
     .FirstInstance = 1,
     .AfterRead = ReadExtraDevices,
     .AfterWrite = WriteExtraDevices},
    {.Name = "SOUNDCARD",
     .Record = Machine,
     .Keys = SoundcardKeys,
     .AfterRead = ReadRateTable,
     .AfterWrite = WriteRateTable},
    {"SDR_IQ", Machine, SdrIqKeys},
    {"PERSEUS", Machine, PerseusKeys},
};

}  // namespace

std::span<const T_CfgSection> CFG_RecentFilesSections() { return RecentFilesSections; }
std::span<const T_CfgSection> CFG_MachineSections() { return MachineSections; }
