// CSDR14Ctrl: the analyser's one control object for SDR-14, SDR-IQ and SDR-IP receivers. It
// reaches the receiver through the USB byte link (byte_link.h) or a TCP connection with sample
// datagrams on UDP, runs its workers as threads of its own (the USB worker, or the TCP and UDP
// workers, and the FIFO worker that cuts the received bytes into ASCP messages), keeps the
// receiver's settings and fills a ring of 16-bit I/Q samples from which the sound thread reads.
//
// Threads: the link worker is the one writer of the byte FIFO, the FIFO worker its one reader;
// the FIFO worker (and the UDP worker, on the TCP link) write the sample ring, the sound thread
// reads it. Every shared flag and position is atomic. The ring is replaced, and its unread
// samples dropped, only under the ring lock that its writers and its reader take for each item
// and each read, so neither ever sees a ring go away under it. The send lock serialises whole
// messages; the USB lock is taken inside it around every call on the link. Setters run in the
// caller's thread (sound thread or GUI thread).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "analyser/receivers/sdr/ad6620_params.h"
#include "analyser/receivers/sdr/ascp_messages.h"
#include "analyser/receivers/sdr/byte_link.h"
#include "platform/net/socket_calls.h"

// First-error kinds (SDR14_ErrorKindText).
inline constexpr int SDR14_ERROR_NONE = 0;
inline constexpr int SDR14_ERROR_FIFO_OVERFLOW = 5;
inline constexpr int SDR14_ERROR_DRIVER = 6;
inline constexpr int SDR14_ERROR_PARSER = 7;

inline constexpr double SDR14_NOMINAL_CLOCK = 66666667.0;
inline constexpr int SDR14_FIFO_SIZE = 1 << 21;  // bytes
inline constexpr int SDR14_DEFAULT_PORT = 50000;

// "not connected", "FIFO overflow", "FTDI driver failed", "ASCP parsing failed" or
// "Error code %d".
std::string SDR14_ErrorKindText(int kind);
// The decimation of a rate index (8192 for any index outside 0..12).
int SDR14_DecimationForIndex(int index);
// A system error's text, at most 99 characters, without trailing line ends.
std::string SDR14_SystemErrorText(int code);
// Host text "name-or-address[:port]" (port 50000 when none): the IPv4 address and the port.
bool SDR14_ParseHostAddress(const char* text, platform::net::Ipv4Address* address, int* family,
                            int* port);
// A TCP connection to the host text, waiting at most timeoutMs; kInvalidSocket in *socket when
// none could be made.
bool SDR14_ConnectTcp(const char* text, int* socket, int timeoutMs = 1000);

// The module's own state: the workers' progress markers and the test signal of the debug window.
struct T_Sdr14Module {
  std::atomic<int> usbLine{0}, tcpLine{0}, fifoLine{0};  // SdrUsb, SdrTcp, SdrFifo
  std::atomic<int> testSignal{0};                        // SDR14_TestSignal
  double testPhase = 0, testStep = 0;                    // used by the sample reader only
  std::atomic<int> threadTexts{0};    // thread start and end lines logged (10 a run)
  std::atomic<int> recoveryTexts{0};  // parser-recovery lines logged (10 a run)
  std::atomic<int> panelRefresh{0};   // the SDR-IQ panel shows a changed setting
};
extern T_Sdr14Module Sdr14Module;

class CSDR14Ctrl {
 public:
  // USB links come from the factory (libftdi1 when none is given).
  explicit CSDR14Ctrl(T_ByteLinkFactory linkFactory = nullptr);
  ~CSDR14Ctrl();
  CSDR14Ctrl(const CSDR14Ctrl&) = delete;
  CSDR14Ctrl& operator=(const CSDR14Ctrl&) = delete;

  // ---- link and acquisition ----
  // kind 0 or 1: USB; 2: TCP when the host text is not empty (USB otherwise); above: failure.
  bool Open(int kind, const char* host, double clock);
  bool Start(int blocks, int capture);
  void StopAndWait();
  void StopIfRunning();
  void Close();
  bool IsRunning() const { return acquisitionRequested_.load(); }
  bool IsConnected() const;
  bool ReceiverReportsRunning() const { return running_.load(); }
  // Pairs delivered (0: not enough yet; flags bit 0 all or nothing), -1 without a sample ring.
  int ReadSamples(float* i, float* q, int count, uint8_t flags);
  std::string GetErrorText() const;
  void SendASCP(const T_AscpMessage& message);
  void SetFirstError(int kind, int place);
  void AllocSampleRing(int blocks);
  void EndThreads();

  // ---- settings (each setter that sends sets resend pending) ----
  double GetSampleRate(int index);
  void SetRxMode(int mode);
  void SetSampleRateIndex(int index);
  void SetFrequency(double hz);
  double GetNcoFrequency();
  void SetRfGain(int db);
  // IF gains whose low five bits are not 0, 6, 12, 18 or 24 are refused (false).
  bool SetIfGain(int value);
  // With storeInEeprom (the clock calibration) an SDR-IQ on USB also keeps it in EEPROM word 0.
  void SetClockFrequency(double hz, bool storeInEeprom = false);
  double GetClockFrequency();
  std::string GetDeviceInfo();
  void SendClockItem();
  void SendStartAcquisition();
  void SendStopAcquisition();
  int LoadAd6620Preset(int index);
  void WriteAd6620Register(int reg, int32_t value);
  int32_t GetEepromWord(int offset) const;
  void SetEepromWord(int offset, int32_t value);
  bool ParseASCPmsg(const uint8_t* message);
  void CheckEepromClock();
  void WaitForDeviceInfo();
  double ComputeDcOffset() const;

  // ---- state for the windows, the debug window and tests ----
  int DeviceKind() const { return deviceKind_.load(); }  // 1 SDR-IQ, 0 SDR-14
  int RateIndex() const { return rateIndex_.load(); }
  int RfGain() const { return rfGain_.load(); }
  int IfGain() const { return ifGain_.load(); }
  double OutputRate() const { return outputRate_.load(); }
  double DcOffset() const { return dcOffset_.load(); }
  bool ClockConfirmed() const { return clockConfirmed_.load(); }
  bool TcpMode() const { return tcpMode_.load(); }
  int HandshakeState() const { return handshake_.load(); }
  int FirstErrorKind() const { return firstErrorKind_.load(); }
  int ParserErrors() const { return parserErrors_.load(); }
  int LostFrames() const { return lostFrames_.load(); }
  int WrongSizeDatagrams() const { return wrongSizeDatagrams_.load(); }
  int AcknowledgeInterval() const { return ackInterval_.load(); }
  int LinkOpens() const { return linkOpens_.load(); }  // USB opens or TCP handshakes begun
  std::string TargetName() const;
  int FirmwareVersion() const { return firmwareVersion_.load(); }

 private:
  // Rate-limited log lines: written while the budget is below the limit, each counting.
  bool TakeBudget(int limit);
  void LogBudget(int limit, int level, const char* format, ...)
      __attribute__((format(printf, 4, 5)));
  bool LoadDriver();
  bool LaunchWorkers();
  bool LaunchWorker(std::thread* thread, void (CSDR14Ctrl::*worker)(), const char* text,
                    bool logged);
  bool WaitUntilConnected();
  void SendStartupRequests();
  void ResumeAcquisition();  // Start's steps 3 to 6 after a re-opened link
  void PrepareAcquisition(int capture);
  void SetTargetText(char* field, const uint8_t* text, int length);

  // FIFO between the link and the parser.
  int FifoFree() const;
  bool FifoPut(const uint8_t* bytes, int count);  // false: no room, nothing written
  void FifoOverflow(int place);                   // counts a drop for want of room
  void RequestFifoFlush();                        // drop what was received so far
  void SignalFifo();
  void FifoWorker();
  void ParseFifoBytes();
  void RecoverFromParserErrors();

  // Samples.
  void AppendSamples(const uint8_t* values, int pairs);
  void DropUnreadSamples();
  void Acknowledge();

  // USB link.
  void UsbWorker();
  bool OpenUsbDevice();
  void CloseUsbDevice(const char* why);
  void ServeUsbDevice(int* waitMs);
  bool SendUsb(const T_AscpMessage& message);

  // TCP and UDP link.
  void TcpWorker();
  void TcpHandshakeStep();
  void TcpReceive(int* failures);
  void TcpDisconnect();
  bool SendTcp(const T_AscpMessage& message);
  void UdpWorker();
  bool OpenUdpSocket(int* socket, platform::net::Ipv4Address* receiver);

  T_ByteLinkFactory linkFactory_;
  std::unique_ptr<CByteLink> link_;
  std::mutex sendLock_, usbLock_;

  // Link state.
  std::atomic<bool> tcpMode_{false};
  char host_[80] = {};
  std::mutex hostLock_;  // host_, targetName_, serialNumber_
  std::atomic<bool> driverLoaded_{false}, deviceOpen_{false};
  std::atomic<int> lastStatus_{0};
  std::atomic<int> tcpSocket_{platform::net::kInvalidSocket};
  std::atomic<int> handshake_{0};
  std::atomic<bool> replySeen_{false}, reconnectRequest_{false};
  std::atomic<int> wrongSizeDatagrams_{0};
  std::atomic<bool> resumePending_{false};
  std::atomic<int> linkOpens_{0};

  // Workers.
  std::thread linkThread_, udpThread_, fifoThread_;
  std::atomic<bool> runFlag_{false};
  std::mutex fifoEventLock_;
  std::condition_variable fifoEvent_;
  bool fifoSignalled_ = false;  // guarded by fifoEventLock_ (auto-reset event)

  // Byte FIFO (single producer, single consumer).
  std::unique_ptr<uint8_t[]> fifo_;
  std::atomic<uint32_t> fifoWrite_{0}, fifoRead_{0};
  std::atomic<int64_t> fifoFlushTo_{-1};  // write position up to which bytes are dropped
  CAscpReassembly reassembly_;            // FIFO worker only

  // Sample ring.
  std::mutex ringLock_;
  int16_t* ring_ = nullptr;  // guarded by ringLock_
  uint32_t ringSize_ = 0;    // values, a power of two; guarded by ringLock_
  std::atomic<uint32_t> ringWrite_{0}, ringRead_{0};
  std::atomic<bool> ringValid_{false};
  std::atomic<int> blocks_{1};
  std::atomic<int> ackInterval_{0}, ackCountdown_{0};

  // Settings and reported state.
  std::atomic<int> deviceKind_{1};
  std::atomic<int> mode_{0};
  std::atomic<int> rateIndex_{0};
  std::atomic<int> loadedPreset_{-1};
  C6620Params params_;  // the set last loaded; the caller of LoadAd6620Preset only
  std::atomic<int> rcfTaps_{0};
  std::atomic<int> rfGain_{0};
  std::atomic<int> ifGain_{24};
  std::atomic<double> clock_{SDR14_NOMINAL_CLOCK};
  std::atomic<bool> clockConfirmed_{false};
  std::atomic<double> ncoFrequency_{0.0};
  std::atomic<double> outputRate_{SDR14_NOMINAL_CLOCK};
  std::atomic<double> dcOffset_{0.0};
  std::atomic<bool> resendPending_{false};
  std::atomic<int> capture_{0};
  uint8_t eeprom_[BYTE_LINK_USER_AREA] = {};  // guarded by usbLock_
  std::atomic<bool> eepromRead_{false};       // eeprom_ holds what the chip holds
  char targetName_[78] = "Unknown";
  char serialNumber_[78] = "??????";
  std::atomic<int> bootVersion_{0}, firmwareVersion_{0}, interfaceVersion_{0};
  std::atomic<bool> deviceInfoReceived_{false}, deviceInfoTimedOut_{false};
  std::atomic<bool> running_{false}, acquisitionRequested_{false};
  std::atomic<int> parserErrors_{0}, recentParserErrors_{0}, lostFrames_{0};

  // Errors.
  std::string errorText_;  // guarded by hostLock_
  std::atomic<int> lastSystemError_{0};
  std::atomic<int> firstErrorKind_{0}, firstErrorPlace_{0};
  std::atomic<int> budget_{0};
};
