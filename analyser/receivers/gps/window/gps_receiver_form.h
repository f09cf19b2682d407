// TGPSReceiverForm ("GPS Receiver"): the control panel of the GPS receiver. It chooses the GPS
// port and its speed (or "Soundcard", NMEA that the pulse-per-second detector decodes from the
// soundcard input), shows position, time, satellites, HDOP, altitude, speed and the difference
// between the PC clock and GPS time, the last sentences of each kind and their counts, decodes
// NMEA text pasted by the user, shows the live NMEA stream and controls the raw NMEA log. It
// holds the GPS options that the main timer acts on. The texts come from gps_window_texts.h;
// this class builds the controls and forwards their events. GUI thread; one window, which
// closing hides.
#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;

class TGPSReceiverForm : public QWidget {
 public:
  explicit TGPSReceiverForm(QWidget* parent = nullptr);

  // The handlers the controls call (tests call them too).
  void FormShow();
  void Timer1Timer();
  void ApplyConfig();
  void Btn_ApplyClick();
  void Btn_DecodeClick();
  void Btn_SelectLogfileClick();
  void Chk_EnableGPSLogClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  QWidget* BuildPositionPage();
  QWidget* BuildConfigPage();
  QWidget* BuildTimeSyncPage();
  QWidget* BuildDiagnosticsPage();
  QWidget* BuildTestPage();
  QWidget* BuildLogPage();
  void FillPortBox();
  void FillSpeedBox();
  void SetSpeedEnabled(bool enabled);
  void ShowPosition();
  void ShowSentenceCounts();
  void ShowSrButtons();
  void ShowLiveNmea();
  void OnLogfileChosen(const QString& file);

  int busy_ = 0;  // the change handlers ignore events while the form fills its controls
  int lastChangeCounter_ = -1;
  int lastRMC_ = -1, lastGGA_ = -1, lastGLL_ = -1, lastZDA_ = -1, lastOther_ = -1,
      lastUnknown_ = -1;

  QTabWidget* pages_ = nullptr;
  QTimer* Timer1 = nullptr;
  // "Position"
  QLabel *Lab_nSats = nullptr, *Lab_HDOP = nullptr, *Lab_mASL = nullptr, *Lab_Speed = nullptr;
  QLineEdit *Ed_CurrPos = nullptr, *Ed_DateTime = nullptr;
  // "Config"
  QComboBox *CB_SerialPort = nullptr, *CB_Baudrate = nullptr, *CB_PosDispFormat = nullptr,
            *CB_ColumnSeparator = nullptr;
  QLabel* Lab_Baudrate = nullptr;
  QPushButton *Btn_Apply = nullptr, *Btn_Help = nullptr, *Btn_SR_Det = nullptr;
  QLineEdit *Ed_EmitInterval = nullptr, *Ed_GpsDateRolloverCorrection = nullptr;
  QCheckBox *Chk_ShowPosInSpectrogram = nullptr, *Chk_UseGPSTime = nullptr,
            *Chk_AddToTrack = nullptr;
  // "Time Sync"
  QLabel *Lab_TimeSyncInfo = nullptr, *Lab_DeltaT = nullptr;
  QCheckBox* Chk_SyncSystemTimeWithGPS = nullptr;
  QLineEdit* Ed_NumSecondsToAddForSystemTime = nullptr;
  QPushButton *Btn_SR_Det_2 = nullptr, *Btn_ApplyTimeSync = nullptr, *Btn_HelpTimeSync = nullptr,
              *Btn_MoreTimeSettings = nullptr;
  // "Diagnostics"
  QLabel *Lab_nRMC = nullptr, *Lab_nGGA = nullptr, *Lab_nOtherKnownSentences = nullptr,
         *Lab_nUnknown = nullptr;
  QLineEdit *Ed_RMC = nullptr, *Ed_GGA = nullptr, *Ed_OtherKnownSentence = nullptr,
            *Ed_UnhandledMessage = nullptr;
  // "Test"
  QPlainTextEdit* Mem_DecoderText = nullptr;
  QPushButton* Btn_Decode = nullptr;
  QCheckBox* Chk_ShowLiveNMEA = nullptr;
  // "Log"
  QLineEdit* Ed_Logfile = nullptr;
  QPushButton* Btn_SelectLogfile = nullptr;
  QCheckBox* Chk_EnableGPSLog = nullptr;
  QLabel* Lab_GPSLogfileInfo = nullptr;
};

// The one window, made on first use with the owner given; shown. True while it is visible.
bool ShowGPSReceiverForm(QWidget* owner);
// The window when it exists, else null.
TGPSReceiverForm* GPSReceiverForm_Existing();
// Frees the window when it exists and is hidden.
void GPSReceiverForm_FreeWhenHidden();
