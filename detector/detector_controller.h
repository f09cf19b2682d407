// The detector as a program: its start-up and restart sequences, the menu actions, the watchdog
// and the other timers, the settings and the handlers of the window's controls, the data files and
// the period rollovers, around the buffer pipeline and a capture component.
//
// It owns no widget: the window (or a test) forwards its events to the handlers here, reads the
// controls' state from Controls(), and paints the charts and pictures through TDetectorView.
// Everything runs in the GUI thread, which must run a Qt event loop for the timers and the
// capture's buffers. Nothing here processes events from inside a handler, so no buffer, restart
// or stop can run in the middle of another.
#pragma once

#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buffer_pipeline.h"
#include "burst_picture.h"
#include "capture_backend.h"
#include "data_files.h"
#include "detector_host.h"
#include "detector_view.h"
#include "forward_clock.h"
#include "period_rollovers.h"
#include "platform/ini/ini_file.h"
#include "program_folders.h"
#include "qvt_settings.h"

namespace qvt {

// What the window's controls show; the handlers change it, the window follows.
struct TControls {
  bool StartEnabled = true;  // the "Detection" menu; all enabled until the start-up has run
  bool StopEnabled = true;
  bool ExitEnabled = true;
  int32_t SelectedSpan = 0;        // the span button that is selected: 15, 20 or 30; 0 for none
  int32_t TrackBar1Position = 50;  // the sensitivity slider, 0..100
  int32_t SpinEdit1Value = 600;    // Hz: the lower and upper frequency as edited
  int32_t SpinEdit2Value = 800;
  bool SpinEdit1Enabled = true;
  bool SpinEdit2Enabled = true;
  bool Panel2Visible = false;        // "Save" of the lower frequency
  bool Panel3Visible = false;        // "Save" of the upper frequency
  std::array<bool, 6> CheckBoxes{};  // CheckBox1..CheckBox6 ticked
  bool ComboBox1Visible = false;     // the audio-input list
  std::vector<std::string> ComboBox1Items;
  int32_t ComboBox1ItemIndex = -1;
  std::string StatusText;  // the status bar
};

class TDetectorController : public TDetectorHost {
 public:
  using TClock = std::function<TDateTime()>;
  using TLog = std::function<void(const std::string&)>;

  // The program folder RootDir holds the data and images folders; SettingsFile is the settings
  // file. Clock is the system's UTC clock; the detector reads it only through a TForwardClock.
  TDetectorController(const std::string& RootDir, const std::string& SettingsFile,
                      std::unique_ptr<TCaptureBackEnd> Capture, TClock Clock = SystemUTCTime);
  ~TDetectorController() override;
  TDetectorController(const TDetectorController&) = delete;
  TDetectorController& operator=(const TDetectorController&) = delete;

  void SetView(TDetectorView& NewView);
  // Gets every failure and notice (also shown as the status text); by default they go to
  // stderr.
  TLog OnLog;

  // The start-up sequence, capture started at its end; false when a step failed (reported). A
  // start-up that failed is run again by the watchdog, as a restart is.
  bool FormCreate();
  // The restart sequence: the capture stopped, 500 ms, the settings and today's counts read
  // again, the periods that ended meanwhile closed, the capture started again.
  bool HotRestart();

  // The "Detection" menu, and the closing of the window.
  void Action_StartClick();
  void Action_StopClick();
  void Action_ExitClick();
  void FormClose();

  // The controls.
  void RadioButton1Click() { SpanClick(15); }  // the colour range from the noise level up
  void RadioButton2Click() { SpanClick(20); }
  void RadioButton3Click() { SpanClick(30); }
  void TrackBar1Change(int32_t Position);
  void SpinEdit1Change(int32_t Value);  // the lower frequency edited
  void SpinEdit2Change(int32_t Value);  // the upper frequency edited
  void Panel2Click();                   // "Save" of the lower frequency
  void Panel3Click();                   // "Save" of the upper frequency
  // The picture switches, CheckBox1 to CheckBox6: spectrogram captures, month charts, day
  // rate charts, burst pictures, day frequency charts, ping pictures.
  void CheckBox1Click(bool Ticked) { SwitchClick(0, Ticked); }
  void CheckBox2Click(bool Ticked) { SwitchClick(1, Ticked); }
  void CheckBox3Click(bool Ticked) { SwitchClick(2, Ticked); }
  void CheckBox4Click(bool Ticked) { SwitchClick(3, Ticked); }
  void CheckBox5Click(bool Ticked) { SwitchClick(4, Ticked); }
  void CheckBox6Click(bool Ticked) { SwitchClick(5, Ticked); }
  void Mixer1Click();                   // "Select Audio input": the list of capture devices
  void ComboBox1Select(int32_t Index);  // a device chosen from it
  void Viewprocessinglive1Click() { Pipeline.Detector.ViewProcessing = true; }

  // The timers' handlers (also run by the timers themselves).
  void Timer1Timer();  // the spectrogram capture
  void Timer2Timer();  // the zoomed picture of the last long detection
  void Timer3Timer();  // the colour range restored, 5 s after a start
  void Timer4Timer();  // the end of a frequency edit
  void Timer5Timer();  // the watchdog: no buffer for 5 s while the detector is meant to run

  // The capture component's handler of every filled buffer.
  bool AudioIn1BufferFilled(uint8_t* Buffer, int32_t& Size);

  const TControls& Controls() const { return Controls_; }
  // Whether the detector is meant to capture: from a start until "Stop" or the end.
  bool MeantToRun() const { return MeantToRun_; }

  // TDetectorHost
  TDateTime GetUTCTime() override { return Clock(); }
  void RearmWatchdog() override;
  void ANewYearHasBegun() override { Rollovers.ANewYearHasBegun(); }
  void ANewMonthHasBegun() override { Rollovers.ANewMonthHasBegun(); }
  void ANewDayHasBegun() override { Rollovers.ANewDayHasBegun(); }
  void ANewHourHasBegun() override { Rollovers.ANewHourHasBegun(); }
  void DrawVerticalLineAndTime() override;
  void WriteDetectionRecord(const TDetectionRecord& Record, const std::string& Line) override;
  void ShowDetection(const TDetectionRecord& Record) override;
  bool BurstTimerOn() override { return Timer2.isActive(); }
  void StartBurstTimer() override { Timer2.start(); }
  void PingPicture(TDateTime Start) override;
  void AppendDebugRow(const std::string& Row) override { Files.AppendDebugRow(Row); }
  void ArchiveDebugTable() override;
  void ShowProcessingView() override { View->ShowProcessingView(); }
  void PassFailed(const std::string& Reason) override;

  const TProgramFolders Folders;
  platform::ini::TIniFile appINI;  // the settings file
  TQvtSettings Settings;
  TBufferPipeline Pipeline{*this};
  TDataFiles Files;
  TPeriodRollovers Rollovers;
  TDateTime StartDateTime = 0;  // UTC time of the last start or restart
  int32_t WD = 0;               // the capture device's number
  int32_t LastMinute = -1;      // UTC minute of the last minute mark on the spectrogram
  bool SelectingAudioSource = false;

  QTimer Timer1;  // spectrogram capture, every time the spectrogram has filled its width
  QTimer Timer2;  // burst picture, one-shot, 60 s
  QTimer Timer3;  // colour range restore, one-shot, 5 s
  QTimer Timer4;  // end of a frequency edit, one-shot, 1 s
  QTimer Timer5;  // watchdog, one-shot, 5 s, re-armed by every buffer

 private:
  void RunSequence(bool Restart);
  void ReadSettings();
  void ClosePendingPeriods();
  void SetUTCStartDateandTimeVars();
  void BindDetectionFiles();
  void Read_SN_PeakFandDailyBarChartDatainDailyFile();
  void CreateAudioIn1();
  void StopCaptureAtOnce();
  void InitCharts();
  void InitTimers();
  void InitMainmenu();
  void InitMiscellaneousVars();
  void SpanClick(int32_t Span);
  void FrequencyEdited(int32_t& Edit, bool& SaveVisible, bool& OtherEnabled, int32_t Value);
  void FrequencySaved(bool& EditEnabled, bool& SaveVisible);
  void SwitchClick(size_t Box, bool Ticked);
  void WriteSetting(TSettingKey Key, const std::string& Value);
  void WriteSetting(TSettingKey Key, int32_t Value) { WriteSetting(Key, std::to_string(Value)); }
  void SavePicture(EPicture Picture, const std::string& Path);
  bool ViewStep(const std::string& What, const std::function<void()>& Work);
  TImageZone BurstZone() const;
  void Report(const std::string& Text);
  void ControlsChanged() { View->ControlsChanged(); }

  std::unique_ptr<TCaptureBackEnd> Capture;
  TForwardClock Clock;
  TDetectorView NoView;
  TDetectorView* View = &NoView;
  TControls Controls_;
  bool AudioIn1Created = false;  // the start-up got as far as the capture component
  bool StartedUp = false;        // the start-up sequence ran to its end once
  bool MeantToRun_ = false;
  bool Ending = false;  // "Exit" or close: no further buffer is processed
};

}  // namespace qvt
