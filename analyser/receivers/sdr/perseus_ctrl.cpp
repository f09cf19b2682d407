// CPerseusCtrl: the library, open and close, the FPGA and the settings.
#include "analyser/receivers/sdr/perseus_ctrl.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/tracked_heap.h"
#include "analyser/receivers/sdr/perseus_library.h"
#include "analyser/settings/receiver_rates.h"
#include "platform/plugin/runtime_library.h"

// Loads the receiver library at run time, brings the receiver up step by step and passes the
// settings on to it. Open loads the library, opens the receiver, downloads firmware and bitstream
// and then sends the stored settings, so frequency, attenuation, preamplifier and rate may be set
// before it. Frequency and preamplifier share PerseusModule.controlBlock, which goes out whole.
// FreeDLL takes it all down again: input stopped, receiver closed, library unloaded, ring freed.
T_PerseusModule PerseusModule;

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The bitstream files of each rate index, in the order they are tried.
struct T_Bitstream {
  const char* name;
  PerseusBitstreamDescriptor descriptor;
};
// The row is the rate index and the first number the divisor of the ADC clock: 80 MHz / 640 = 125
// kS/s in row 0, 80 MHz / 1664 = 48076.9 S/s in row 5. Slots left out of a row have a null name,
// which ends the search in ConfigureFpga.
const T_Bitstream kBitstreams[8][3] = {
    {{"perseus125k24v21", {640, 21}}, {"perseus125k24v11", {640, 11}}},
    {{"perseus250k24v21", {320, 21}}, {"perseus250k24v11", {320, 11}}},
    {{"perseus500k24v21", {160, 21}}, {"perseus500k24v11", {160, 11}}},
    {{"perseus1m24v21", {80, 21}}, {"perseus1m24v20", {80, 20}}, {"perseus1m24v11", {80, 11}}},
    {{"perseus2m24v21", {40, 21}}, {"perseus2m24v20", {40, 20}}},
    {{"perseus48k24v31", {1664, 31}}},
    {{"perseus96k24v31", {832, 31}}},
    {{"perseus192k24v31", {416, 31}}},
};

}  // namespace

// The limits are exclusive upper ends, so 10.7 MHz passes 8.4 MHz, stops at 12 MHz and gives band
// 6. The fraction is cut off first: 31999999.9 is still band 9, 32000000 is 10.
int Perseus_PreselectorBandForFrequency(double hz) {
  static constexpr long kUpper[] = {1700000, 2100000,  3000000,  4200000,  6000000,
                                    8400000, 12000000, 17000000, 24000000, 32000000};
  const long f = static_cast<long>(hz);
  for (int band = 0; band < 10; ++band)
    if (f < kUpper[band]) return band;
  return 10;
}

// Nothing is loaded here; that waits for Open. The control block is global, so constructing an
// object clears it for the whole module.
CPerseusCtrl::CPerseusCtrl() : lib_(new Library) {
  std::memset(PerseusModule.controlBlock, 0, sizeof PerseusModule.controlBlock);  // 0 at start
  outputRate_ = PerseusSampleRateFromIndex(adcClock_.load(), rateIndex_.load());
  PerseusModule.callbackEnable = false;
}

CPerseusCtrl::~CPerseusCtrl() {
  FreeDLL();
  delete lib_;
}

// The lock is recursive because callers such as ConfigureFpga run with it already held.
void CPerseusCtrl::SetError(const char* text) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  errorText_ = text;
}

std::string CPerseusCtrl::GetLastErrorString() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return errorText_;
}

// The folder is read again at each library load and each FPGA configuration, so a change takes
// effect at the next of these. Null leaves the old folder.
void CPerseusCtrl::SetFpgaFolder(const char* folder) {
  if (folder == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  SafeStrCopy(fpgaFolder_, folder, sizeof fpgaFolder_);
}

bool CPerseusCtrl::LoadLibrary() {
  std::string folder = fpgaFolder_;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  lib_->path = folder + "perseususb.so";
  std::string reason;
  lib_->handle = platform::plugin::open_library(lib_->path.c_str(), &reason);
  if (lib_->handle == nullptr) {
    SetError("Couldn't load Perseus-DLL");
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Couldn't load Perseus-DLL \"%s\": %s",
                            lib_->path.c_str(), reason.c_str());
    return false;
  }
  lib_->TakeAll();
  libraryLoaded_ = true;
  return true;
}

bool CPerseusCtrl::Open() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  PerseusModule.line = __LINE__;
  if (libraryLoaded_.load()) return true;
  // A failure is latched in initFailed_: later calls return here without touching the library.
  if (initFailed_.load()) return false;
  if (!LoadLibrary()) {
    initFailed_ = true;
    return false;
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "Loaded Perseus-DLL from \"%s\".",
                          lib_->path.c_str());
  // The version is packed as major << 16 | minor: 0x0003000E is logged as 3.14.
  version_ = lib_->GetDLLVersion != nullptr ? lib_->GetDLLVersion() : 0;
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -2.0, "  Perseus DLL version      : %d.%d .",
                          version_.load() >> 16, version_.load() & 0xFFFF);
  if (lib_->Open == nullptr || lib_->Open() == 0) {
    SetError("Perseus receiver not detected");
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -2.0, "Perseus receiver not detected");
    ReportOpenFailure();
    return false;
  }
  receiverOpen_ = true;
  uint8_t e[12] = {};
  // The 12 bytes start at EEPROM address 8, so e[0] is address 8. The 16-bit numbers are stored
  // low byte first, and e[11] down to e[6] are printed highest address first. A failed read costs
  // these log lines, not the open.
  if (lib_->EepromRead != nullptr && lib_->EepromRead(e, 8, 12) != 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -2.0, "  Microtelecom product code: 0x%04X",
                            e[2] | e[3] << 8);
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -2.0,
                            "  Perseus serial number    : %05hd-%02hX%02hX-%02hX%02hX-%02hX%02hX",
                            static_cast<short>(e[0] | e[1] << 8),
                            static_cast<unsigned short>(e[11]), static_cast<unsigned short>(e[10]),
                            static_cast<unsigned short>(e[9]), static_cast<unsigned short>(e[8]),
                            static_cast<unsigned short>(e[7]), static_cast<unsigned short>(e[6]));
    ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -2.0, "  Hardware version/revision: %d.%d", e[5],
                            e[4]);
  }
  // A missing FirmwareDownload counts as a failure, unlike a missing EepromRead, which is passed
  // over.
  if ((lib_->FirmwareDownload != nullptr ? lib_->FirmwareDownload(nullptr) : -1) != 0) {
    SetError("Failed to download the Perseus firmware");
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -2.0, "Failed to download the Perseus firmware");
    ReportOpenFailure();
    return false;
  }
  const int index = rateIndex_.load();
  // The index -1 keeps SetSampleRateIndex from returning early as "already configured":
  // fpgaConfigured_ can still be true from an earlier open, but a newly opened receiver needs its
  // bitstream again.
  rateIndex_ = -1;
  if (!SetSampleRateIndex(index)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "Failed to downloaded Perseus FPGA, bitstream nr. %d !", index);
    fpgaConfigured_ = false;
    ReportOpenFailure();
    return false;
  }
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "Successfully downloaded Perseus FPGA, bitstream nr. %d .", index);
  fpgaConfigured_ = true;
  // The setters store their value even while closed, and these calls send it. The preselector goes
  // before the VFO, so that SetVfoFrequency finds the band already set and does not send it twice.
  SetAttenuator(attenuator_.load());
  SetPreselector(preselectorMode_.load());
  SetPreamp(preamp_.load());
  SetVfoFrequency(vfo_.load());
  return true;
}

// Any failure after the library was loaded: close, unload, and never try again this run.
void CPerseusCtrl::ReportOpenFailure() {
  if (receiverOpen_.exchange(false) && lib_->Close != nullptr) lib_->Close();
  initFailed_ = true;
  libraryLoaded_ = false;
  Sleep(50);
  ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Failed to init Perseus, unloading the DLL");
  // The receiver has been closed by now, as Close lives in the library being unloaded. Resetting
  // the table afterwards leaves no pointer into unloaded code.
  platform::plugin::close_library(lib_->handle);
  *lib_ = Library{};
}

// Needs an index of 0..7, which SetSampleRateIndex checks. Only result 1, file not found, moves on
// to the next file; success or another error ends the search. With index 3 and no v21 file, v20 is
// tried next.
bool CPerseusCtrl::ConfigureFpga(int index) {
  std::string folder = fpgaFolder_;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  int result = -1;
  for (const T_Bitstream& b : kBitstreams[index]) {
    if (b.name == nullptr) break;
    const std::string path = folder + b.name + ".sbs";
    result = lib_->FpgaConfig != nullptr ? lib_->FpgaConfig(path.c_str(), &b.descriptor) : -1;
    if (result != 1) break;
  }
  switch (result) {
    case 0:
      return true;
    case 1:
      SetError("FPGA configuration file not found");
      return false;
    case 2:
      SetError("USB I/O Error: unable to configure the Perseus FPGA");
      return false;
    case 3:
      SetError("Can't configure Perseus FPGA, FX2 firmware not loaded");
      return false;
    default:
      return false;
  }
}

bool CPerseusCtrl::SetSampleRateIndex(int index) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (index < 0 || index > 7) return false;
  if (index == rateIndex_.load() && fpgaConfigured_.load()) return true;
  // Remembered before the stop, because the input must be off while ring and bitstream are
  // replaced and is started again only if it was running.
  const bool wasRunning = inputRunning_.load();
  StopAsyncInput();
  rateIndex_ = index;
  outputRate_ = PerseusSampleRateFromIndex(adcClock_.load(), index);
  AllocRing(static_cast<int>(outputRate_.load()));
  if (!IsOpen()) return true;  // the next Open configures the FPGA
  if (!ConfigureFpga(index)) return false;
  if (wasRunning) StartInput();
  return true;
}

// A negative index asks for the current rate.
double CPerseusCtrl::GetSampleRate(int index) const {
  return PerseusSampleRateFromIndex(adcClock_.load(), index < 0 ? rateIndex_.load() : index);
}

void CPerseusCtrl::SendControlBlock() {
  if (IsOpen() && lib_->Sio != nullptr) lib_->Sio(PerseusModule.controlBlock, 5);
}

bool CPerseusCtrl::SetVfoFrequency(double hz) {
  // The limit is half of the default 80 MHz clock.
  if (hz < 0 || hz >= 40000000.0) return false;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  vfo_ = hz;
  if (!IsOpen()) return true;
  // The NCO word is the fraction of the ADC clock in units of 2^-32: 10.7 MHz at 80 MHz gives
  // 574451875. With the frequency below 40 MHz and the clock at least 50 MHz the fraction stays
  // under 0.8, so the word fits 32 bits.
  const auto word = static_cast<uint32_t>(hz / adcClock_.load() * 4294967296.0);
  for (int k = 0; k < 4; ++k)
    PerseusModule.controlBlock[1 + k] = static_cast<uint8_t>(word >> (8 * k));
  SendControlBlock();
  // Tuning within a band does not call the preselector again.
  if (preselectorMode_.load() == PERSEUS_AUTOMATIC_PRESELECTOR) {
    const int band = Perseus_PreselectorBandForFrequency(hz);
    if (band != preselectorBand_.load()) SetPreselectorBand(band);
  }
  return true;
}

void CPerseusCtrl::SetPreselector(int mode) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const int band = mode == PERSEUS_AUTOMATIC_PRESELECTOR
                       ? Perseus_PreselectorBandForFrequency(vfo_.load())
                       : mode;
  if (band >= 0 && band <= 10) SetPreselectorBand(band);
  preselectorMode_ = mode;
}

uint8_t CPerseusCtrl::SetPreselectorBand(int band) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!IsOpen() || band < 0 || band > 10) return 0;
  // The panel is told only of a change, but the library is called even for the same band, as a
  // reopened receiver needs it sent again.
  if (preselectorBand_.exchange(band) != band) PerseusModule.panelRefresh = 1;
  return lib_->SetPreselector != nullptr ? lib_->SetPreselector(band) : 0;
}

void CPerseusCtrl::SetAttenuator(int db) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  attenuator_ = db;
  if (!IsOpen() || lib_->SetAttenuator == nullptr) return;
  // Each limit belongs to the stronger step: -9 gives 0, -10 and -15 give 1, -20 gives 2, -30 and
  // below give 3.
  const int step = db > -10 ? 0 : db > -20 ? 1 : db > -30 ? 2 : 3;
  lib_->SetAttenuator(step);
}

void CPerseusCtrl::SetPreamp(int on) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  preamp_ = on;
  if (!IsOpen()) return;
  uint8_t& bits = PerseusModule.controlBlock[0];
  // Bit 1 is set in both cases and bit 2 carries the choice, so on gives 0x06 and off 0x02. Bit 0
  // is left alone, since clearing it would switch off a running input.
  bits = static_cast<uint8_t>((bits | 0x02) & ~0x04);
  if (on) bits |= 0x04;
  SendControlBlock();
}

void CPerseusCtrl::SetAdcClock(double hz) {
  if (hz < 50000000.0 || hz > 100000000.0 || hz == adcClock_.load()) return;
  adcClock_ = hz;
  outputRate_ = PerseusSampleRateFromIndex(hz, rateIndex_.load());
}

void CPerseusCtrl::FreeDLL() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // The input stops before the unload, as the library's thread would otherwise be calling back
  // while its code goes away.
  StopAsyncInput();
  const bool loaded = libraryLoaded_.load();
  if (loaded) Sleep(200);
  if (loaded) {
    if (receiverOpen_.exchange(false) && lib_->Close != nullptr) {
      lib_->Close();
      Sleep(200);
    }
    libraryLoaded_ = false;
    Sleep(50);
    platform::plugin::close_library(lib_->handle);
    *lib_ = Library{};
  }
  // The callback and the reader use the ring under this lock, so it is freed and its size zeroed
  // in one step for both.
  std::lock_guard<std::mutex> ring(ringLock_);
  UTL_free(ring_);
  ring_ = nullptr;
  ringSize_ = 0;
  transferSize_ = 0;
}
