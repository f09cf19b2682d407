// CSDR14Ctrl: the receiver settings, their messages and the arithmetic behind them (rate table,
// NCO tuning word, DC offset, AD6620 loading, EEPROM words).
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "analyser/common/error_history.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

constexpr int kSdrIq = 1;
constexpr int kDownConverter = 0x80;  // mode bit 7

// The IF gain's low five bits: 0 -> 16, 6 -> 8, 12 -> 4, 18 -> 2, 24 -> 1; 0 for any other.
int DcDivisor(int ifGain) {
  switch (ifGain & 0x1F) {
    case 0:
      return 16;
    case 6:
      return 8;
    case 12:
      return 4;
    case 18:
      return 2;
    case 24:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Polls every 50 ms, up to 50 times, so a caller blocks for at most about 2.5 s until the receiver
// has answered. A wait that runs out sets deviceInfoTimedOut_, and while that flag is set later
// calls return at once instead of each waiting again. With runFlag_ clear there is nothing to wait
// for.
void CSDR14Ctrl::WaitForDeviceInfo() {
  if (!runFlag_.load() || deviceInfoReceived_.load() || deviceInfoTimedOut_.load()) return;
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (deviceInfoReceived_.load() || !runFlag_.load()) return;
  }
  deviceInfoTimedOut_ = true;
}

// Scales the taps of the current filter by the IF gain step. With 256 taps, gain 24 (divisor 1)
// gives 256 / 307 = 0.834 and gain 0 (divisor 16) gives 0.052. A gain without a divisor gives 0
// rather than a division by zero.
double CSDR14Ctrl::ComputeDcOffset() const {
  const int divisor = DcDivisor(ifGain_.load());
  return divisor == 0 ? 0.0 : rcfTaps_.load() / (307.0 * divisor);
}

// A negative index asks for the rate in use, which may wait for the receiver. An index from 0 up
// is plain arithmetic on the clock and does not wait.
double CSDR14Ctrl::GetSampleRate(int index) {
  if (index < 0) {
    WaitForDeviceInfo();
    return outputRate_.load();
  }
  double clock = clock_.load();
  if (clock < 60000000.3 || clock > 73333333.7) clock = SDR14_NOMINAL_CLOCK;
  return clock / SDR14_DecimationForIndex(index);
}

// A running receiver is stopped before mode_ changes, because the start and stop messages are
// built from mode_. An SDR-IQ ends in mode 0x81 whatever was asked for.
void CSDR14Ctrl::SetRxMode(int mode) {
  if (mode != mode_.load()) StopAndWait();
  if (deviceKind_.load() == kSdrIq) mode = 0x81;
  mode_ = mode;
  // With bit 7 clear nothing is decimated, so the output rate is the clock itself. With the bit
  // set, the rate comes from SetSampleRateIndex.
  if ((mode & kDownConverter) == 0) outputRate_ = clock_.load();
  dcOffset_ = ComputeDcOffset();
  resendPending_ = true;
}

void CSDR14Ctrl::SetSampleRateIndex(int index) {
  // Read before StopAndWait, so the restart at the end depends on what was requested on entry.
  const bool requested = acquisitionRequested_.load();
  WaitForDeviceInfo();
  if (index != rateIndex_.load()) StopAndWait();
  if (deviceKind_.load() == kSdrIq) {
    mode_ = mode_.load() | kDownConverter;
    // An SDR-IQ takes indices up to 5 as they are, and each higher one becomes 12: 5 stays 5, 6
    // turns into 12.
    if (index > 5) index = 12;
  }
  rateIndex_ = index;
  if ((mode_.load() & kDownConverter) != 0) {
    // A scratch copy gives the new decimation and taps. params_ must keep describing the preset
    // last written to the chip, since LoadAd6620Preset returns its decimation without loading when
    // the index is unchanged.
    C6620Params scratch;
    scratch.LoadPreset(index + 1);
    outputRate_ = clock_.load() / scratch.TotalDecimation;
    rcfTaps_ = scratch.Taps;
    dcOffset_ = ComputeDcOffset();
  } else {
    outputRate_ = clock_.load();
  }
  resendPending_ = true;
  if (requested) SendStartAcquisition();
}

void CSDR14Ctrl::SetFrequency(double hz) {
  const auto n = static_cast<uint32_t>(static_cast<int64_t>(hz + 0.5));
  WaitForDeviceInfo();
  SendASCP(Ascp_NcoFrequency(n));
  resendPending_ = true;
  const double clock = clock_.load();
  const auto c = static_cast<int64_t>(clock + 0.5);
  // Repeats the tuning arithmetic in whole numbers, cutting off the fraction, to learn the
  // frequency really tuned. With a clock of 66666667 Hz one step is about 0.0155 Hz: 10000000 Hz
  // gives the word 644245091, which stands for about 9999999.997 Hz. The shift fits 64 signed bits
  // for n below 2^31.
  const int64_t word = (static_cast<int64_t>(n) << 32) / c;
  ncoFrequency_ = static_cast<double>(word) * clock / 4294967296.0;
}

double CSDR14Ctrl::GetNcoFrequency() {
  WaitForDeviceInfo();
  return ncoFrequency_.load();
}

void CSDR14Ctrl::SetRfGain(int db) {
  WaitForDeviceInfo();
  rfGain_ = db;
  SendASCP(Ascp_RfGain(db));
  resendPending_ = true;
}

// The value is checked before anything else, so a refused gain leaves the settings untouched and
// sends nothing. The check looks at the low five bits, but the whole value is stored and sent.
bool CSDR14Ctrl::SetIfGain(int value) {
  if (DcDivisor(value) == 0) {
    ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0, "SDR : IF gain %d refused .", value);
    return false;
  }
  WaitForDeviceInfo();
  ifGain_ = value;
  // ComputeDcOffset reads ifGain_, so the new gain has to be stored first.
  dcOffset_ = ComputeDcOffset();
  SendASCP(Ascp_IfGain(value));
  resendPending_ = true;
  return true;
}

// The fraction of hz stays in clock_ for the rate arithmetic, while the EEPROM word and the
// message carry whole Hz. Word 0 is the one CheckEepromClock reads back.
void CSDR14Ctrl::SetClockFrequency(double hz, bool storeInEeprom) {
  const auto n = static_cast<int32_t>(static_cast<int64_t>(hz + 0.5));
  WaitForDeviceInfo();
  if (storeInEeprom && deviceKind_.load() == kSdrIq && !tcpMode_.load()) SetEepromWord(0, n);
  clock_ = hz;
  SendASCP(Ascp_AdcClock(ifGain_.load(), static_cast<uint32_t>(n)));
  resendPending_ = true;
}

double CSDR14Ctrl::GetClockFrequency() {
  WaitForDeviceInfo();
  return clock_.load();
}

std::string CSDR14Ctrl::GetDeviceInfo() {
  WaitForDeviceInfo();
  // The returned copy is made while the lock is held, so another thread cannot change the string
  // halfway through.
  std::lock_guard<std::mutex> guard(hostLock_);
  return serialNumber_;
}

void CSDR14Ctrl::SendClockItem() {
  if (deviceKind_.load() != kSdrIq) return;
  SendASCP(Ascp_AdcClock(ifGain_.load(), static_cast<uint32_t>(clock_.load() + 0.5)));
}

void CSDR14Ctrl::SendStartAcquisition() {
  SendASCP(Ascp_ReceiverRun(mode_.load(), capture_.load()));
  acquisitionRequested_ = true;
  LogBudget(20, ERROR_LEVEL_INFO, "SDR : Started acquisition.");
}

// Clears running_ but leaves acquisitionRequested_ as it is. The USB worker and SetSampleRateIndex
// look at that flag to decide whether to start the stream again.
void CSDR14Ctrl::SendStopAcquisition() {
  SendASCP(Ascp_ReceiverIdle(mode_.load()));
  running_ = false;
  LogBudget(20, ERROR_LEVEL_INFO, "SDR : Stopped acquisition.");
}

void CSDR14Ctrl::WriteAd6620Register(int reg, int32_t value) {
  SendASCP(Ascp_Ad6620Write(reg, value));
  std::this_thread::yield();
}

// Does nothing when the preset is already loaded or the device is not open, and then returns the
// decimation of the parameters held. Opening a link sets loadedPreset_ to -1, which makes the next
// call write all registers.
int CSDR14Ctrl::LoadAd6620Preset(int index) {
  if (index == loadedPreset_.load() || !deviceOpen_.load()) return params_.TotalDecimation;
  params_.LoadPreset(index + 1);
  // Bit 0 of this register is set for the length of the load, and the closing write of 8 clears it
  // again, so that write must stay last.
  WriteAd6620Register(0x300, 9);
  WriteAd6620Register(0x301, (params_.AmplitudeDither ? 4 : 0) + (params_.PhaseDither ? 2 : 0));
  WriteAd6620Register(0x305, params_.Cic2Scale);
  // Decimations and the tap count are written less one: 256 taps go out as 255.
  WriteAd6620Register(0x306, params_.Cic2Decimation - 1);
  WriteAd6620Register(0x307, params_.Cic5Scale);
  WriteAd6620Register(0x308, params_.Cic5Decimation - 1);
  WriteAd6620Register(0x30A, params_.RcfDecimation - 1);
  WriteAd6620Register(0x30B, 0);
  WriteAd6620Register(0x30C, params_.Taps - 1);
  // One write per coefficient. With 256 taps the load comes to 9 + 256 + 1 = 266 writes.
  for (int k = 0; k < params_.Taps; ++k) WriteAd6620Register(k, params_.Coefficients[k]);
  WriteAd6620Register(0x300, 8);
  loadedPreset_ = index;
  return params_.TotalDecimation;
}

int32_t CSDR14Ctrl::GetEepromWord(int offset) const {
  // The last valid offset leaves room for four bytes. Outside the area the result is 0, which a
  // caller cannot tell from a stored 0.
  if (offset < 0 || offset > BYTE_LINK_USER_AREA - 4) return 0;
  std::lock_guard<std::mutex> guard(const_cast<std::mutex&>(usbLock_));
  int32_t value;
  std::memcpy(&value, eeprom_ + offset, 4);
  return value;
}

void CSDR14Ctrl::SetEepromWord(int offset, int32_t value) {
  if (offset < 0 || offset > BYTE_LINK_USER_AREA - 4) return;
  // GetEepromWord takes usbLock_ itself and the mutex is not recursive, so this comparison must
  // come before the guard below. An unchanged word costs no write to the chip.
  if (lastStatus_.load() != 0 || GetEepromWord(offset) == value) return;
  std::lock_guard<std::mutex> guard(usbLock_);
  std::memcpy(eeprom_ + offset, &value, 4);
  if (!tcpMode_.load() && deviceOpen_.load() && link_ != nullptr) {
    const int status = link_->WriteUserArea(eeprom_);
    if (status != 0)
      ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "SDR : EEPROM write failed, status %d.",
                              status);
  }
}

void CSDR14Ctrl::CheckEepromClock() {
  if (deviceKind_.load() != kSdrIq) return;
  const int32_t stored = GetEepromWord(0);
  // A plausible stored clock is the calibrated one: taken while the receiver has not confirmed
  // another.
  if (stored > 66664667 && stored < 66668667) {
    if (!clockConfirmed_.load()) {
      clock_ = stored;
      clockConfirmed_ = true;
    }
    return;
  }
  // An implausible one is replaced by the clock in use, or by the nominal clock when that is
  // implausible too. Only a user area read from the chip is written back: a copy that could not
  // be read would overwrite the other user words.
  const double clock = clock_.load();
  // The same window as for the stored word, both ends excluded: 66666700 passes, 0 or 66670000
  // does not. A plausible clock in use is kept as it is and is not marked as confirmed.
  const bool plausible = clock > 66664667.0 && clock < 66668667.0;
  if (eepromRead_.load())
    SetEepromWord(0, plausible ? static_cast<int32_t>(clock + 0.5)
                               : static_cast<int32_t>(SDR14_NOMINAL_CLOCK));
  if (plausible) return;
  clock_ = SDR14_NOMINAL_CLOCK;
  clockConfirmed_ = true;
}
