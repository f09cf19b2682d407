/*
 * Owns the two receiver objects and puts one set of functions, chosen by device class, in front of
 * them for starting, stopping, reading and querying. Settings travel from MConfig and UConfig into
 * an object when it is started, and sample pairs come back through SdrReceivers_ReadSamples.
 * SdrReceivers_RegisterWithPeers hands these functions to the audio engine and the debug window,
 * which then reach the receivers through the hooks. Either object can be missing, so the queries
 * test its pointer and answer with a fallback, while the start paths create what they need.
 */
#include "analyser/receivers/sdr/sdr_receivers.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/audio/engine/last_line_report.h"
#include "analyser/audio/engine/sound_init.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/common/debug_sources.h"
#include "analyser/common/error_history.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

T_SdrReceivers SdrReceivers;

namespace {

constexpr int kRemoteLink = 0x1000;  // SDR Options: the SDR-IQ is reached over TCP
// An inverted flag: a set bit gives SetPreamp(0), a clear one SetPreamp(1).
constexpr int kPreampOff = 0x10;

// The nominal 66666667 Hz plus or minus 2000 Hz, both ends included. It judges the stored setting
// as well as the clock the receiver reports.
bool WithinClockRange(double hz) { return hz >= 66664667.0 && hz <= 66668667.0; }

// The SDR-IQ's clock as the receiver reported it against the setting.
void CheckReportedClock(CSDR14Ctrl& sdr) {
  const double reported = sdr.GetClockFrequency();
  // A reading up to 2000 Hz from the setting counts as agreement, so a calibrated setting is kept
  // and nothing is logged.
  if (std::fabs(reported - MConfig.SdrIqAdcClockFrequency) <= 2000.0) return;
  ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0,
                          "SDR-IQ/IP : Suspicious ADC clock (%ld Hz) read from EEPROM !",
                          static_cast<long>(reported));
  // The warning is logged in any case, but the reading replaces the setting only if it is
  // plausible and more than 1 Hz off nominal. With a setting of 66664700 and a reading of 66668600
  // the difference is 3900, the reading is below 66668667, and it becomes the setting. A reading
  // of 80000000 would only be logged.
  if (WithinClockRange(reported) && (reported < 66666666.0 || reported > 66666668.0))
    MConfig.SdrIqAdcClockFrequency = reported;
}

}  // namespace

// Can be called again without replacing existing objects. usbLinks is passed on at construction,
// so a different link factory has to be set before this call.
void SdrReceivers_Create() {
  if (SdrReceivers.sdr14 == nullptr)
    SdrReceivers.sdr14 = std::make_unique<CSDR14Ctrl>(SdrReceivers.usbLinks);
  if (SdrReceivers.perseus == nullptr) SdrReceivers.perseus = std::make_unique<CPerseusCtrl>();
}

// Can be repeated: resetting an empty pointer does nothing, though both messages are logged each
// time. Afterwards the registered hooks give their answers for a missing object.
void SdrReceivers_Delete() {
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Deleting SDR14Dev...");
  SdrReceivers.sdr14.reset();
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Deleting PerseusDev...");
  SdrReceivers.perseus.reset();
}

// The objects themselves stay, so a later start reuses them. Perseus only has its input stopped
// here.
void SdrReceivers_CloseAll() {
  if (SdrReceivers.sdr14 != nullptr) {
    SdrReceivers.sdr14->StopAndWait();
    SdrReceivers.sdr14->Close();
  }
  if (SdrReceivers.perseus != nullptr) SdrReceivers.perseus->StopAsyncInput();
}

int StartSdrIq(int start) {
  // Stopping gives 1 even when there is no object, so this result does not tell whether a receiver
  // was running.
  if (start == 0) {
    if (SdrReceivers.sdr14 != nullptr) SdrReceivers.sdr14->StopAndWait();
    return 1;
  }
  if (SdrReceivers.sdr14 == nullptr)
    SdrReceivers.sdr14 = std::make_unique<CSDR14Ctrl>(SdrReceivers.usbLinks);
  CSDR14Ctrl& sdr = *SdrReceivers.sdr14;
  // Must come before Open, which takes the clock, and before CheckReportedClock, which compares
  // against it. A stored 80000000 becomes the nominal clock.
  if (!WithinClockRange(MConfig.SdrIqAdcClockFrequency))
    MConfig.SdrIqAdcClockFrequency = SDR14_NOMINAL_CLOCK;
  Sdr14Module.panelRefresh = 1;  // the panel shows the receiver's settings as started
  // The first argument picks the link: 2 for TCP, 1 for USB.
  sdr.Open((UConfig.Sdr.Options & kRemoteLink) != 0 ? 2 : 1, MConfig.SdrIqRemoteIPAddr,
           MConfig.SdrIqAdcClockFrequency);
  // Needs the opened receiver for its reading and may change MConfig.SdrIqAdcClockFrequency, after
  // Open has already been given the earlier value.
  CheckReportedClock(sdr);
  sdr.StopAndWait();
  sdr.SetSampleRateIndex(UConfig.SdrIq.FilterNr);
  sdr.SetRxMode(0x81);
  sdr.SetFrequency(UConfig.Sdr.NcoFreqHz);
  sdr.SetRfGain(UConfig.SdrIq.RFgain_dB);
  sdr.SetIfGain(UConfig.SdrIq.IFgain_dB);
  const int running = sdr.Start(1, 0) ? 1 : 0;
  ErrorHistory_AddMessage(running ? ERROR_LEVEL_INFO : ERROR_LEVEL_ERROR, 0, -1.0,
                          "SDR-IQ/IP started, 'running' = %d, clkin=%lf Hz, fs=%lf Hz, vfo=%lf Hz.",
                          running, sdr.GetClockFrequency(), sdr.GetSampleRate(-1),
                          UConfig.Sdr.NcoFreqHz);
  // Publishes the frequency the object reports rather than the requested one; the two can differ
  // by a fraction of a hertz.
  SoundModule.SdrNcoFrequency.store(sdr.GetNcoFrequency());
  return running;
}

// Gives no result: each failing step logs its own message and the next steps still run.
// SdrReceivers_Start therefore asks IsInputRunning afterwards.
void Perseus_ConfigureFromSettings() {
  if (SdrReceivers.perseus == nullptr) SdrReceivers.perseus = std::make_unique<CPerseusCtrl>();
  CPerseusCtrl& p = *SdrReceivers.perseus;
  // The folder comes first because the bitstream files are looked up in it.
  p.SetFpgaFolder(MConfig.PerseusPathToFPGAAndDriver);
  p.SetAdcClock(
      MConfig.PerseusAdcClockFrequency);  // a calibrated clock; nothing goes to the library
  if (!p.SetSampleRateIndex(UConfig.Perseus.BitstreamNr))
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Couldn't set PERSEUS bitstream : %s",
                            p.GetLastErrorString().c_str());
  p.SetVfoFrequency(UConfig.Sdr.NcoFreqHz);
  p.SetAttenuator(UConfig.Perseus.RFgain_dB);
  p.SetPreselector(UConfig.Perseus.PreselectorNr);
  p.SetPreamp((UConfig.Sdr.Options & kPreampOff) == 0 ? 1 : 0);
  p.SetTestToneFrequency(UConfig.Sdr.TestToneFreq);
  // An open receiver is not opened again, so this function also serves to apply changed settings.
  // When Open fails, StartInput is still tried and logs a second message.
  if (!p.IsOpen() && !p.Open())
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Couldn't init PERSEUS : %s",
                            p.GetLastErrorString().c_str());
  if (!p.StartInput())
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Couldn't start PERSEUS : %s",
                            p.GetLastErrorString().c_str());
}

int SdrReceivers_Start(int deviceClass) {
  if (deviceClass == AUDIO_DEVICE_SDR_IQ) return StartSdrIq(1);
  if (deviceClass != AUDIO_DEVICE_PERSEUS) return 0;
  Perseus_ConfigureFromSettings();
  // The pointer needs no test, since Perseus_ConfigureFromSettings has just created the object if
  // it was missing.
  return SdrReceivers.perseus->IsInputRunning() ? 1 : 0;
}

void SdrReceivers_Stop(int deviceClass) {
  if (deviceClass == AUDIO_DEVICE_SDR_IQ) StartSdrIq(0);
  if (deviceClass == AUDIO_DEVICE_PERSEUS && SdrReceivers.perseus != nullptr)
    SdrReceivers.perseus->StopAsyncInput();
}

// Polls every 50 ms until a read gives something other than 0. With timeoutMs 100 it reads at
// about 0, 50 and 100 ms; with 0 it reads once and does not sleep.
int SdrReceivers_ReadSamples(int deviceClass, float* i, float* q, int count, int timeoutMs) {
  for (int waited = 0;; waited += 50) {
    int n = -1;
    if (deviceClass == AUDIO_DEVICE_SDR_IQ && SdrReceivers.sdr14 != nullptr)
      n = SdrReceivers.sdr14->ReadSamples(i, q, count, 1);
    if (deviceClass == AUDIO_DEVICE_PERSEUS && SdrReceivers.perseus != nullptr)
      n = SdrReceivers.perseus->ReadSamples(i, q, count, 1);
    // A missing object or an unknown device class leaves n at -1, which ends the loop at once
    // instead of using up the timeout.
    if (n != 0 || waited >= timeoutMs) return n;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

double SdrReceivers_NcoFrequency(int deviceClass) {
  if (deviceClass == AUDIO_DEVICE_SDR_IQ && SdrReceivers.sdr14 != nullptr)
    return SdrReceivers.sdr14->GetNcoFrequency();
  return UConfig.Sdr.NcoFreqHz;
}

double SdrReceivers_SampleRate(int deviceClass) {
  if (deviceClass == AUDIO_DEVICE_SDR_IQ && SdrReceivers.sdr14 != nullptr) {
    int index = UConfig.SdrIq.FilterNr;
    // Device kind 1 replaces indices above 5 by 12, so a FilterNr of 8 gives the rate of index 12,
    // about 196078 S/s.
    if (SdrReceivers.sdr14->DeviceKind() == 1 && index > 5) index = 12;
    return SdrReceivers.sdr14->GetSampleRate(index);
  }
  if (deviceClass == AUDIO_DEVICE_PERSEUS && SdrReceivers.perseus != nullptr)
    return SdrReceivers.perseus->GetSampleRate(UConfig.Perseus.BitstreamNr);
  return 0.0;
}

int SdrReceivers_IsRunning(int deviceClass) {
  if (deviceClass == AUDIO_DEVICE_SDR_IQ)
    return SdrReceivers.sdr14 != nullptr && SdrReceivers.sdr14->IsRunning();
  if (deviceClass == AUDIO_DEVICE_PERSEUS)
    return SdrReceivers.perseus != nullptr && SdrReceivers.perseus->IsInputRunning();
  return 0;
}

void SdrReceivers_RegisterWithPeers() {
  SOUND_Peers.ReceiverStart = SdrReceivers_Start;
  SOUND_Peers.ReceiverStop = SdrReceivers_Stop;
  SOUND_Peers.ReceiverReadSamples = SdrReceivers_ReadSamples;
  SOUND_Peers.ReceiverNcoFrequency = SdrReceivers_NcoFrequency;
  SOUND_Peers.ReceiverSampleRate = SdrReceivers_SampleRate;
  SOUND_Peers.ReceiverIsRunning = SdrReceivers_IsRunning;
  SOUND_ConfigurePerseus = Perseus_ConfigureFromSettings;
  // The lambdas look up the object at each call, so they can be registered before it exists and
  // outlive it. On 0 the output argument is left untouched.
  DebugSources.ReadSdrErrorText = [](std::string* text) {
    if (SdrReceivers.sdr14 == nullptr) return 0;
    *text = SdrReceivers.sdr14->GetErrorText();
    return 1;
  };
  DebugSources.SetSdrTestSignal = [](int on) { Sdr14Module.testSignal = on; };
  DebugSources.ReadPerseusOverflows = [](int* count) {
    if (SdrReceivers.perseus == nullptr) return 0;
    *count = SdrReceivers.perseus->GetOverflowCount();
    return 1;
  };
  // The trackers get addresses inside Sdr14Module and PerseusModule, not inside the receiver
  // objects, so deleting the objects does not leave them dangling.
  SOUND_RegisterLineTracker(LINE_SDR_USB, &Sdr14Module.usbLine);
  SOUND_RegisterLineTracker(LINE_SDR_TCP, &Sdr14Module.tcpLine);
  SOUND_RegisterLineTracker(LINE_SDR_FIFO, &Sdr14Module.fifoLine);
  SOUND_RegisterLineTracker(LINE_PERSEUS, &PerseusModule.line);
  SOUND_RegisterLineTracker(LINE_PERSEUS_USB, &PerseusModule.usbLine);
}
