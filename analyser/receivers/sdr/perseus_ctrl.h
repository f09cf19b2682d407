// CPerseusCtrl: a Perseus direct-sampling receiver driven through the receiver maker's library
// (perseus_abi.h), loaded at run time from the folder of its FPGA files. It downloads firmware
// and the bitstream of the output rate, sets attenuator, preselector, preamplifier and NCO, and
// takes the 24-bit I/Q pairs of the library's input callback into a byte ring, from which the
// sound thread reads float pairs (full scale +-256, one receiver step 2^-15).
//
// Threads: the lock guards every call into the library and every change of the receiver state
// (GUI thread and sound thread both set). The callback (the library's thread) takes only the
// ring lock, as does the reader: a transfer goes in whole or, without room, is dropped and
// counted, and a ring is replaced only under that lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "analyser/receivers/sdr/perseus_abi.h"

inline constexpr int PERSEUS_AUTOMATIC_PRESELECTOR = 11;

// Preselector band of a frequency: 0..9, 10 (off) from 32 MHz on.
int Perseus_PreselectorBandForFrequency(double hz);

// The module's own state: the callback-enable flag, the time of the last callback, the control
// block sent with Sio, the progress markers of the debug window.
struct T_PerseusModule {
  std::atomic<bool> callbackEnable{false};
  std::atomic<int64_t> lastCallbackNs{0};  // steady clock
  uint8_t controlBlock[5] = {};  // bit 0 input enabled, 1 preamp commanded, 2 preamp on; NCO
  std::atomic<int> line{0}, usbLine{0};  // Perseus, PerseusUSB
  std::atomic<int> panelRefresh{0};      // the panel shows a changed value (the band)
};
extern T_PerseusModule PerseusModule;

class CPerseusCtrl {
 public:
  CPerseusCtrl();
  ~CPerseusCtrl();
  CPerseusCtrl(const CPerseusCtrl&) = delete;
  CPerseusCtrl& operator=(const CPerseusCtrl&) = delete;

  void SetFpgaFolder(const char* folder);
  bool Open();
  bool IsOpen() const { return libraryLoaded_.load() && receiverOpen_.load(); }
  bool SetSampleRateIndex(int index);
  bool StartInput();
  bool IsInputRunning() const { return inputRunning_.load(); }
  bool SetVfoFrequency(double hz);
  void SetAttenuator(int db);
  void SetPreamp(int on);
  void SetPreselector(int mode);
  uint8_t SetPreselectorBand(int band);
  int GetPreselectorBand() const { return preselectorBand_.load(); }
  void SetAdcClock(double hz);
  double GetSampleRate(int index) const;
  int GetRateIndex() const { return rateIndex_.load(); }
  // Pairs delivered (flags bit 0: all or nothing), 0 when none, -1 without a ring.
  int ReadSamples(float* i, float* q, int count, uint8_t flags);
  int GetOverflowCount() const { return overflows_.load(); }
  std::string GetSerialNumberText() const { return "??????"; }
  std::string GetLastErrorString() const;
  // While not 0, ReadSamples delivers a complex tone this far above the VFO, half full scale,
  // in place of the samples it consumes.
  void SetTestToneFrequency(double hz) { testTone_ = hz; }
  double TestToneFrequency() const { return testTone_.load(); }

  int TransferSize() const { return transferSize_.load(); }
  int RingSize() const;
  bool InitFailed() const { return initFailed_.load(); }

  // The library's input callback: copies one transfer into the ring.
  static int InputCallback(const void* buffer, int size, void* object);
  // Stops asynchronous input (PerseusStopAsyncInput).
  void StopAsyncInput();
  // Unloads the library (PerseusFreeDLL).
  void FreeDLL();

 private:
  struct Library;
  bool LoadLibrary();
  void ReportOpenFailure();
  bool ConfigureFpga(int index);
  void AllocRing(int rate);
  void SendControlBlock();
  void SetError(const char* text);
  bool WaitCallbacksStopped();

  mutable std::recursive_mutex lock_;
  Library* lib_;
  std::atomic<bool> libraryLoaded_{false}, receiverOpen_{false}, initFailed_{false};
  std::atomic<bool> fpgaConfigured_{false}, inputRunning_{false};
  std::atomic<int> version_{0};
  std::atomic<int> preamp_{1}, attenuator_{0}, rateIndex_{0};
  std::atomic<double> vfo_{10700000.0}, adcClock_{80000000.0}, outputRate_{0.0};
  std::atomic<int> preselectorMode_{PERSEUS_AUTOMATIC_PRESELECTOR}, preselectorBand_{-1};
  char fpgaFolder_[1023] = {};
  std::string errorText_;  // guarded by lock_

  std::mutex ringLock_;
  uint8_t* ring_ = nullptr;  // guarded by ringLock_
  int ringSize_ = 0;         // bytes; guarded by ringLock_
  std::atomic<int> transferSize_{0};
  std::atomic<int> ringWrite_{0}, ringRead_{0};
  std::atomic<int> overflows_{0};
  std::atomic<double> testTone_{0.0};
  double tonePhase_ = 0;  // the reader's
};
