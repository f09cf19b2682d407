#include "detector_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "daily_reload.h"
#include "detection_record.h"
#include "minute_marks.h"
#include "picture_names.h"
#include "platform/files/shared_file.h"

namespace qvt {
namespace {

constexpr int32_t NumBuffers = 4;
constexpr int32_t BitsPerSample = 16;
constexpr int32_t WatchdogMs = 5000;
constexpr int32_t BurstDelayMs = 60000;
constexpr int32_t SpanRestoreMs = 5000;
constexpr int32_t EditEndMs = 1000;
// After the device is closed, the restart gives it this long before it opens it again.
constexpr auto RestartPause = std::chrono::milliseconds(500);
// A stop of the capture that holds the window longer than this is reported.
constexpr auto LongestStop = std::chrono::milliseconds(1000);

void OneShot(QTimer& Timer, int Ms, std::function<void()> Tick) {
  Timer.setSingleShot(true);
  Timer.setInterval(Ms);
  QObject::connect(&Timer, &QTimer::timeout, std::move(Tick));
}

}  // namespace

TDetectorController::TDetectorController(const std::string& RootDir,
                                         const std::string& SettingsFile,
                                         std::unique_ptr<TCaptureBackEnd> CaptureBackEnd,
                                         TClock UTCClock)
    : OnLog([](const std::string& Text) { std::fprintf(stderr, "qvt: %s\n", Text.c_str()); }),
      Folders(DefineAppDirectories(RootDir)),
      appINI(SettingsFile),
      Files(Folders, [this](const std::string& Text) { Report(Text); }),
      Rollovers(Pipeline, Files, Settings, [this](const std::string& Text) { Report(Text); }),
      Capture(std::move(CaptureBackEnd)),
      Clock(std::move(UTCClock), [this](const std::string& Text) { Report(Text); }) {
  QObject::connect(&Timer1, &QTimer::timeout, [this] { Timer1Timer(); });
  OneShot(Timer2, BurstDelayMs, [this] { Timer2Timer(); });
  OneShot(Timer3, SpanRestoreMs, [this] { Timer3Timer(); });
  OneShot(Timer4, EditEndMs, [this] { Timer4Timer(); });
  OneShot(Timer5, WatchdogMs, [this] { Timer5Timer(); });
  Timer5.setTimerType(Qt::PreciseTimer);  // a coarse timer may fire a quarter second early
}

TDetectorController::~TDetectorController() { Capture->StopAtOnce(); }

void TDetectorController::SetView(TDetectorView& NewView) {
  View = &NewView;
  Rollovers.SetView(NewView);
}

bool TDetectorController::FormCreate() {
  try {
    RunSequence(/*Restart=*/false);
    StartedUp = true;
    return true;
  } catch (const std::exception& e) {
    Report(std::string("The start-up failed: ") + e.what());
    // Its cause may pass (a data folder that becomes writable, a disk that gets room): the
    // watchdog runs it again every 5 s, as a restart that fails, until "Stop".
    MeantToRun_ = true;
    Timer5.start();
    return false;
  }
}

bool TDetectorController::HotRestart() {
  StopCaptureAtOnce();
  std::this_thread::sleep_for(RestartPause);
  if (!StartedUp) return FormCreate();  // a start-up that failed is run again whole
  try {
    RunSequence(/*Restart=*/true);
    return true;
  } catch (const std::exception& e) {
    Report(std::string("The restart failed: ") + e.what());
    if (MeantToRun_) Timer5.start();  // tried again, as a start that failed
    return false;
  }
}

// The start-up sequence; a restart leaves out the new debug table and the capture component's
// creation, and closes the periods that ended since the last buffer before it takes the time.
void TDetectorController::RunSequence(bool Restart) {
  DefineAppDirectories(Folders.rootdir);
  ReadSettings();
  if (Restart) ClosePendingPeriods();
  SetUTCStartDateandTimeVars();
  if (Restart) {
    BindDetectionFiles();
  } else {
    Files.SetupDataFiles(Pipeline.Period);
  }
  ViewStep("the month chart", [&] {
    View->DrawEmptyZAVLColoredChart();
    View->DrawZAVLColoredChart(Files.MonthlyFileName);
  });
  ViewStep("the day charts", [&] {
    View->InitDailyBarChart();
    View->InitSNandFPeakChart();
  });
  Read_SN_PeakFandDailyBarChartDatainDailyFile();
  Pipeline.InitBuffers();
  if (!AudioIn1Created) CreateAudioIn1();
  InitCharts();
  InitTimers();
  InitMainmenu();
  InitMiscellaneousVars();
  Action_StartClick();
}

// Every key of the settings file; what the detector cannot work with is reported and replaced
// by its default (the file keeps what it holds).
void TDetectorController::ReadSettings() {
  std::vector<std::string> replaced;
  Settings = ReadIniFile(appINI, &replaced);
  for (const std::string& text : ReplaceInvalidSettings(Settings, Pipeline.SpectrumResol)) {
    replaced.push_back(text);
  }
  for (const std::string& text : replaced) Report(appINI.FileName() + ": " + text);
  WD = Settings.WaveDevice;
  Pipeline.AmplitudeMin = Settings.AmplitudeMin;
  Pipeline.AmplitudeMax = Settings.AmplitudeMax;
}

// A restart may come after an hour (a day, ...) ended with no buffer processed: those periods
// are closed as a buffer would have closed them, before the period fields are taken anew.
void TDetectorController::ClosePendingPeriods() {
  Files.RetryPending();
  Pipeline.RunDueRollovers(Clock());
}

void TDetectorController::SetUTCStartDateandTimeVars() {
  StartDateTime = Clock();
  Pipeline.Period.SetPeriod(StartDateTime);
}

void TDetectorController::BindDetectionFiles() {
  Files.BindYearlyFile(Pipeline.Period);
  Files.BindMonthlyFile(Pipeline.Period);
  Files.BindDailyFile(Pipeline.Period);
}

// Today's counters and charts from today's detection file.
void TDetectorController::Read_SN_PeakFandDailyBarChartDatainDailyFile() {
  TPeriodFields& period = Pipeline.Period;
  const TDailyDetections today =
      ReadDailyDetections(platform::files::read_whole_file(Files.DailyFileName), period.CurrentYear,
                          period.CurrentMonth, period.CurrentDay);
  if (today.SkippedLines > 0) {
    Report(Files.DailyFileName + ": " + std::to_string(today.SkippedLines) +
           " line(s) that are not detection records were skipped");
  }
  period.DailyMeteorCountArray = today.PerHour;
  period.CurrentMeteorCounter = today.PerHour[period.CurrentHour];
  ViewStep("the day charts", [&] {
    for (const TDetectionPoint& point : today.Points) {
      View->AddDetectionPoint(point.Start, point.PeakFrequency);
    }
    const TDateTime day = std::floor(StartDateTime);
    for (int h = 0; h < period.CurrentHour; ++h) {
      View->AddHourlyRateBar(day + (h + 0.5) / 24, today.PerHour[static_cast<size_t>(h)]);
    }
  });
}

void TDetectorController::CreateAudioIn1() {
  const TCaptureSetup setup{NumBuffers, TBufferPipeline::AudioInBufferSize / 4,
                            static_cast<uint32_t>(WD), Pipeline.FR, BitsPerSample};
  Capture->Configure(
      setup, [this](uint8_t* Buffer, int32_t& Size) { return AudioIn1BufferFilled(Buffer, Size); });
  AudioIn1Created = true;
}

void TDetectorController::InitCharts() {
  ViewStep("the charts", [&] {
    View->InitTimeChart();
    View->InitSpectrogramVerticalScale();
    View->InitVerticalBarsChart();
    View->InitImages();
  });
}

void TDetectorController::InitTimers() {
  // The capture comes when the spectrogram has filled its whole width anew.
  const double bufferSeconds = static_cast<double>(TBufferPipeline::BufferSamples) /
                               static_cast<double>(Capture->FrameRate());
  Timer1.setInterval(
      static_cast<int>(std::nearbyint(bufferSeconds * TBufferPipeline::Image2Width * 1000)));
  Timer1.start();
  Timer2.stop();
  Timer3.start();
  Timer4.stop();
}

void TDetectorController::InitMainmenu() {
  Controls_.StartEnabled = true;
  Controls_.StopEnabled = false;
  Controls_.ExitEnabled = true;
}

void TDetectorController::InitMiscellaneousVars() {
  TEchoDetector& detector = Pipeline.Detector;
  detector.ViewProcessing = false;
  detector.DebugMaxLines = TBufferPipeline::Image2Width;
  Pipeline.SetBand(Settings.StartFrequency, Settings.StopFrequency);
  LastMinute = -1;
  TPeriodFields& period = Pipeline.Period;
  period.NewYear = period.NewMonth = period.Newday = period.NewHour = false;
  detector.PreAlert2 = detector.Alert2 = false;
  const int32_t position =
      std::clamp(static_cast<int32_t>(
                     std::nearbyint(TEchoDetector::SensitivityMax * Settings.Sensitivity / 100.0)),
                 0, TEchoDetector::SensitivityMax);
  Controls_.TrackBar1Position = position;
  detector.SensitivityPosition = position;
  detector.InterPeaksMin = std::nearbyint(TEchoDetector::SensitivityMax - position) / 100 * 40;
  WD = static_cast<int32_t>(Capture->WaveDevice());
  SelectingAudioSource = false;
  Controls_.SpinEdit1Value = Settings.StartFrequency;
  Controls_.SpinEdit2Value = Settings.StopFrequency;
  Controls_.CheckBoxes = {
      SwitchOn(Settings.SaveSpectrograms),     SwitchOn(Settings.SaveHuegrids),
      SwitchOn(Settings.SaveDailyRatesCharts), SwitchOn(Settings.SaveBurstImages),
      SwitchOn(Settings.SaveFMaxCharts),       SwitchOn(Settings.SavepingImages)};
  ControlsChanged();
}

// A start that fails is reported and retried by the watchdog every 5 s for as long as the
// detector is meant to run; "Start" stays enabled meanwhile. Before the start-up got as far as
// the audio input, "Start" runs the start-up again.
void TDetectorController::Action_StartClick() {
  if (!AudioIn1Created) {
    FormCreate();
    return;
  }
  Controls_.StartEnabled = false;
  Controls_.StopEnabled = true;
  Controls_.ExitEnabled = true;
  MeantToRun_ = true;
  if (Capture->Start()) {
    Controls_.StatusText = "Capturing audio input";
    ControlsChanged();
  } else {
    Controls_.StartEnabled = true;
    Report("Audio input could not be started: " + Capture->ErrorMessage());
  }
  ViewStep("the charts", [&] { View->ShowCharts(); });
  Timer5.start();
}

void TDetectorController::Action_StopClick() {
  Controls_.StartEnabled = true;
  Controls_.StopEnabled = false;
  Controls_.ExitEnabled = true;
  MeantToRun_ = false;
  if (AudioIn1Created) StopCaptureAtOnce();
  Timer5.stop();
  Controls_.StatusText = "Stopped";
  ControlsChanged();
}

void TDetectorController::Action_ExitClick() {
  if (AudioIn1Created) Capture->StopGracefully();
  Ending = true;
  MeantToRun_ = false;
  for (QTimer* timer : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5}) timer->stop();
  View->Terminate();
}

void TDetectorController::FormClose() { Action_ExitClick(); }

// The capture thread is woken wherever it waits, even inside a device read that a stalled feed
// holds, so a stop is short; should one ever hold the window for long, that is told.
void TDetectorController::StopCaptureAtOnce() {
  const auto begin = std::chrono::steady_clock::now();
  Capture->StopAtOnce();
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - begin);
  if (held > LongestStop) {
    Report("Stopping the audio input held the window for " + std::to_string(held.count()) + " ms");
  }
}

void TDetectorController::Timer5Timer() {
  Timer5.stop();
  HotRestart();
}

void TDetectorController::RearmWatchdog() {
  if (MeantToRun_ && !SelectingAudioSource) Timer5.start();
}

bool TDetectorController::AudioIn1BufferFilled(uint8_t* Buffer, int32_t& Size) {
  if (Ending) return false;
  Files.RetryPending();
  const bool requeue = Pipeline.AudioIn1BufferFilled(Buffer, Size);
  View->BufferProcessed();
  return requeue;
}

void TDetectorController::WriteDetectionRecord(const TDetectionRecord&, const std::string& Line) {
  Files.WriteDetectionRecord(Line);
}

void TDetectorController::ShowDetection(const TDetectionRecord& Record) {
  Controls_.StatusText = DetectionStatusText(Record);
  ViewStep("the frequency chart", [&] { View->ShowDetection(Record); });
  ControlsChanged();
}

void TDetectorController::DrawVerticalLineAndTime() {
  const TDateTime now = Clock();
  if (MinuteMarkDue(now, StartDateTime, LastMinute)) DrawMinuteMark(Pipeline.Image2, now);
}

// A ping picture that could not be made is not saved: the files would show an older echo.
void TDetectorController::PingPicture(TDateTime Start) {
  if (!ViewStep("the ping picture", [&] { View->MakePingPicture(Start); })) return;
  SavePicture(EPicture::Ping, Folders.rootdir + "Last_Ping.jpg");
  if (SwitchOn(Settings.SavepingImages)) {
    SavePicture(EPicture::Ping, Folders.ImagesDir + SecondStamp(Start) + "_Ping.jpg");
  }
}

void TDetectorController::ArchiveDebugTable() {
  const std::string stamp = SecondStamp(Clock());
  Files.RetryPending();  // the copy holds every row
  ViewStep("the debug table's copy", [&] { Files.CopyDebugTable(stamp); });
  SavePicture(EPicture::Spectrogram, Folders.rootdir + "Debug_" + stamp + ".jpg");
}

void TDetectorController::PassFailed(const std::string& Reason) {
  Report("A buffer was not processed: " + Reason);
}

void TDetectorController::Timer1Timer() {
  const TDateTime now = Clock();
  SavePicture(EPicture::Spectrogram, Folders.rootdir + "Last_Spectrogram.jpg");
  if (SwitchOn(Settings.SaveSpectrograms)) {
    SavePicture(EPicture::SpectrogramCapture, Folders.ImagesDir + CaptureStamp(now) + "QVT.jpg");
  }
}

// The burst timer is one-shot: a picture that fails is reported, not tried again.
void TDetectorController::Timer2Timer() {
  Timer2.stop();
  const QImage zoom = ZoomedBurstPicture(Pipeline.Image2, BurstZone());
  if (zoom.isNull()) {
    Report("No burst picture: the peak of the last burst lies outside the band shown");
    return;
  }
  if (!ViewStep("the burst view", [&] { View->ShowZoomedBurst(zoom); })) return;
  SavePicture(EPicture::ZoomedBurst, Folders.rootdir + "Last_Zoomed_Spectrogram.jpg");
  if (SwitchOn(Settings.SaveBurstImages)) {
    SavePicture(EPicture::ZoomedBurst,
                Folders.ImagesDir + SecondStamp(Pipeline.Detector.Last_Burst_StartDateTimestr2) +
                    "_Burst.jpg");
  }
}

// The cut covers the last two minutes of the spectrogram, a third of the band high around the
// peak of the burst that started the timer.
TImageZone TDetectorController::BurstZone() const {
  const TEchoDetector& d = Pipeline.Detector;
  const double fMin = Pipeline.StartFrequency;
  const double fMax = Pipeline.StopFrequency;
  return {.SpectroWidth = TBufferPipeline::Image2Width,
          .SpectroHeight = TBufferPipeline::Image2Height,
          .SpectroWidthDuration = 600,
          .FMin = fMin,
          .FMax = fMax,
          .FPeak = d.Last_Burst_FPeak2,
          .Span = std::nearbyint((fMax - fMin) * 0.33),
          .WaitTime = 120,
          .StartDateTimeStr = d.Last_Burst_StartDateTimestr2,
          .StoNStr = d.Last_Burst_StoNStr2,
          .DurationStr = d.Last_Burst_DurationStr2};
}

void TDetectorController::SavePicture(EPicture Picture, const std::string& Path) {
  ViewStep(Path, [&] { View->SavePicture(Picture, Path); });
}

bool TDetectorController::ViewStep(const std::string& What, const std::function<void()>& Work) {
  try {
    Work();
    return true;
  } catch (const std::exception& e) {
    Report(What + ": " + e.what());
    return false;
  }
}

void TDetectorController::Report(const std::string& Text) {
  if (OnLog) OnLog(Text);
  Controls_.StatusText = Text;
  ControlsChanged();
}

}  // namespace qvt
