// The controller's life cycle and the handlers of the controls, run headless with the fake
// capture component: the start-up, the menu actions, the watchdog on a real Qt event loop, the
// settings keys each control writes, and the pictures the timers ask for.
#include "detector_controller.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "alsa_capture.h"
#include "alsa_file_pcm.h"
#include "detector_scenario.h"
#include "echo_recording.h"
#include "event_wait.h"
#include "fifo_feed.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace qvt {
namespace {

using platform::testing::RunEventsFor;
using platform::testing::RunEventsUntil;
using testing::At;
using testing::TDetectorScenario;

std::string Key(const TDetectorScenario& s, TSettingKey Key) {
  return platform::ini::TIniFile(s.Path("qvt.ini")).ReadString(Key.Section, Key.Key, "<none>");
}

double SecondsBetween(std::chrono::steady_clock::time_point A,
                      std::chrono::steady_clock::time_point B) {
  return std::chrono::duration<double>(B - A).count();
}

TEST(QvtController, StartUpSetsUpTheCaptureTheTimersAndTheMenu) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  const TCaptureSetup& setup = s.Capture->Setup;
  EXPECT_EQ(setup.NumBuffers, 4);
  EXPECT_EQ(setup.BufferSize, 8192);
  EXPECT_EQ(setup.WaveDevice, 0u);
  EXPECT_EQ(setup.SamplesPerSec, 4000);
  EXPECT_EQ(setup.Bits, 16);
  EXPECT_TRUE(s.Capture->Recording);
  const TControls& c = s.Controller->Controls();
  EXPECT_FALSE(c.StartEnabled);
  EXPECT_TRUE(c.StopEnabled);
  EXPECT_TRUE(c.ExitEnabled);
  EXPECT_EQ(c.StatusText, "Capturing audio input");
  EXPECT_EQ(c.TrackBar1Position, 50);
  EXPECT_DOUBLE_EQ(s.Controller->Pipeline.Detector.InterPeaksMin, 20);
  EXPECT_EQ(c.SpinEdit1Value, 600);
  EXPECT_EQ(c.SpinEdit2Value, 800);
  EXPECT_EQ(s.Controller->Pipeline.start_bin, 2458);
  EXPECT_EQ(s.Controller->Pipeline.stop_bin, 3277);
  EXPECT_EQ(s.Controller->Timer1.interval(), 601088);
  EXPECT_TRUE(s.Controller->Timer1.isActive());
  EXPECT_FALSE(s.Controller->Timer2.isActive());
  EXPECT_EQ(s.Controller->Timer2.interval(), 60000);
  EXPECT_TRUE(s.Controller->Timer3.isActive());
  EXPECT_EQ(s.Controller->Timer3.interval(), 5000);
  EXPECT_FALSE(s.Controller->Timer4.isActive());
  EXPECT_EQ(s.Controller->Timer5.interval(), 5000);
  EXPECT_TRUE(s.Controller->Timer5.isActive());
}

// Buffers keep the watchdog quiet; when they stop it restarts the detector 5 s after the last
// one, and again every 5 s for as long as none comes.
TEST(QvtController, SilentDeviceIsRestartedAfterFiveSecondsAndRetried) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  QTimer feeder;
  QObject::connect(&feeder, &QTimer::timeout, [&] { s.FeedNoise(1); });
  feeder.start(1000);
  RunEventsFor(6500);
  EXPECT_EQ(s.Capture->Starts, 1) << "buffers keep coming";
  feeder.stop();
  const auto lastBuffer = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunEventsUntil([&] { return s.Capture->Starts == 3; }, 14000));
  const double first = SecondsBetween(lastBuffer, s.Capture->StartTimes[1]);
  const double second = SecondsBetween(s.Capture->StartTimes[1], s.Capture->StartTimes[2]);
  EXPECT_GE(first, 4.0);  // the last buffer came up to a second before the feeder stopped
  EXPECT_LE(first, 7.0);
  EXPECT_GE(second, 5.45) << "5 s, then the restart's pause of 0.5 s";
  EXPECT_LE(second, 7.5);
  EXPECT_TRUE(s.Controller->MeantToRun());
}

TEST(QvtController, StopPreventsTheWatchdogsRestart) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Controller->Action_StopClick();
  EXPECT_FALSE(s.Capture->Recording);
  EXPECT_TRUE(s.Controller->Controls().StartEnabled);
  EXPECT_FALSE(s.Controller->Controls().StopEnabled);
  RunEventsFor(6000);
  EXPECT_EQ(s.Capture->Starts, 1);
  s.Controller->Action_StartClick();
  EXPECT_EQ(s.Capture->StartedDevices, (std::vector<uint32_t>{0, 0})) << "the same device";
  EXPECT_FALSE(s.Controller->Controls().StartEnabled);
}

// A start that fails is shown, leaves "Start" enabled, and the watchdog tries again.
TEST(QvtController, FailedStartIsReportedAndRetried) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  s.Capture->FailStart = true;
  s.Capture->Error = "Cannot open capture device \"default\": No such device";
  ASSERT_TRUE(s.Controller->FormCreate());
  const TControls& c = s.Controller->Controls();
  EXPECT_EQ(c.StatusText,
            "Audio input could not be started: Cannot open capture device \"default\": No such "
            "device");
  EXPECT_TRUE(c.StartEnabled);
  EXPECT_TRUE(c.StopEnabled);
  EXPECT_TRUE(s.Controller->Timer5.isActive());
  s.Capture->FailStart = false;  // the device is plugged in again
  ASSERT_TRUE(RunEventsUntil([&] { return s.Capture->Recording; }, 8000));
  EXPECT_EQ(s.Capture->Starts, 2);
  EXPECT_EQ(c.StatusText, "Capturing audio input");
  EXPECT_FALSE(c.StartEnabled);
}

// The feed stalls (ALSA's capture of a FIFO that nothing more is written to, whose read waits
// inside ALSA): the watchdog's restart wakes the capture thread instead of waiting for the feed,
// so the window goes on, and the device reads again after the restart.
TEST(QvtController, AStalledFeedIsRestartedWithoutHoldingTheWindow) {
  platform::testing::EnsureApplication();
  platform::testing::TFifoFeed feed;
  platform::testing::TAlsaFilePcm alsa(feed.Path());
  platform::files::TempFolder folder;
  TDetectorController controller(folder.path() + "/", folder.file("qvt.ini"),
                                 std::make_unique<TAlsaCapture>());
  std::vector<std::string> log;
  controller.OnLog = [&](const std::string& Text) { log.push_back(Text); };
  const auto noise = testing::EchoRecording(3, {});
  const std::vector<uint8_t> twoBuffers(noise.begin(), noise.begin() + 2 * 8192);
  // Should a stop wait for the feed after all, the feed goes on after 40 s, so that the test
  // ends, and fails.
  std::atomic<bool> done{false};
  std::thread rescue([&] {
    for (int i = 0; !done; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (i >= 800 && i % 4 == 0) feed.Write(twoBuffers);
    }
  });
  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0, longestGap = 0;  // ms between two ticks of the window's event loop
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, clock.elapsed() - lastTick);
    lastTick = clock.elapsed();
  });
  ticker.start(20);

  ASSERT_TRUE(controller.FormCreate());
  const TDateTime firstStart = controller.StartDateTime;
  const int32_t& buffers = controller.Pipeline.Detector.LineCounter;  // one debug row a buffer
  feed.Write(twoBuffers);
  EXPECT_TRUE(RunEventsUntil([&] { return buffers >= 2; }, 10000));
  EXPECT_TRUE(RunEventsUntil([&] { return controller.StartDateTime != firstStart; }, 60000))
      << "the watchdog restarted the detector";
  feed.Write(twoBuffers);
  EXPECT_TRUE(RunEventsUntil([&] { return buffers >= 4; }, 10000)) << "the device reads again";
  controller.Action_StopClick();
  done = true;
  rescue.join();
  EXPECT_LT(longestGap, 10000) << "the restart held the window";
  EXPECT_TRUE(log.empty()) << log.front();
}

// Should a stop ever hold the window for long (a device that does not let go), it is told.
TEST(QvtController, AStopThatHoldsTheWindowIsReported) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Capture->StopTakes = std::chrono::milliseconds(1200);
  s.Controller->Action_StopClick();
  s.Capture->StopTakes = {};
  ASSERT_EQ(s.Log.size(), 1u);
  EXPECT_TRUE(s.Log[0].starts_with("Stopping the audio input held the window for 1")) << s.Log[0];
  EXPECT_TRUE(s.Log[0].ends_with(" ms")) << s.Log[0];
}

// A restart that fails at a data file is reported and tried again by the watchdog.
TEST(QvtController, FailedRestartIsTriedAgain) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  std::filesystem::remove_all(s.Path("data"));
  platform::files::write_file_atomically(s.Path("data"), "not a folder");
  EXPECT_FALSE(s.Controller->HotRestart());
  EXPECT_NE(s.Controller->Controls().StatusText.find("The restart failed: "), std::string::npos);
  EXPECT_FALSE(s.Capture->Recording);
  EXPECT_TRUE(s.Controller->Timer5.isActive());
  std::filesystem::remove(s.Path("data"));
  s.Controller->Timer5Timer();
  EXPECT_TRUE(s.Capture->Recording);
  EXPECT_EQ(s.Read("data/20310309.dat"), testing::GoldenFile("header_detection.dat"));
}

// While the list is shown nothing restarts; the chosen device is started and stored.
TEST(QvtController, AudioInputListStopsTheCaptureUntilADeviceIsChosen) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Controller->Mixer1Click();
  const TControls& c = s.Controller->Controls();
  EXPECT_FALSE(s.Capture->Recording);
  EXPECT_TRUE(c.ComboBox1Visible);
  EXPECT_EQ(c.ComboBox1Items, (std::vector<std::string>{"Mixer 0:Default capture device",
                                                        "Mixer 1:Test card: Test capture"}));
  EXPECT_EQ(c.ComboBox1ItemIndex, 0);
  RunEventsFor(6000);
  EXPECT_EQ(s.Capture->Starts, 1) << "no restart while the list is open";
  s.Controller->ComboBox1Select(1);
  EXPECT_FALSE(c.ComboBox1Visible);
  EXPECT_EQ(s.Capture->StartedDevices, (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(s.Controller->WD, 1);
  EXPECT_EQ(Key(s, keys::WaveDevice), "1");
  EXPECT_TRUE(s.Controller->Timer5.isActive());
}

TEST(QvtController, ExitEndsTheProcessingOfBuffers) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.FeedNoise(1);
  ASSERT_EQ(s.View.BuffersProcessed, 1);
  s.Controller->Action_ExitClick();
  EXPECT_TRUE(s.Capture->Graceful);
  EXPECT_TRUE(s.View.Terminated);
  EXPECT_FALSE(s.Controller->Timer5.isActive());
  EXPECT_FALSE(s.Controller->Timer1.isActive());
  uint8_t buffer[8192] = {};
  int32_t size = sizeof buffer;
  EXPECT_FALSE(s.Controller->AudioIn1BufferFilled(buffer, size)) << "not queued again";
  EXPECT_EQ(s.View.BuffersProcessed, 1);
}

// A start-up that fails is shown, keeps the menu as designed and is tried again by the watchdog
// until its cause is gone; nothing touches the capture that was never made meanwhile.
TEST(QvtController, FailedStartUpIsRetriedAndTouchesNoCapture) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  std::filesystem::create_directory(s.Path("debug.csv"));  // the debug table cannot be made
  EXPECT_FALSE(s.Controller->FormCreate());
  EXPECT_NE(s.Controller->Controls().StatusText.find("The start-up failed: "), std::string::npos);
  EXPECT_EQ(s.Capture->Starts, 0);
  EXPECT_TRUE(s.Controller->Controls().StartEnabled) << "the menu as designed";
  EXPECT_TRUE(s.Controller->Timer5.isActive()) << "tried again";
  s.Controller->Timer5Timer();
  EXPECT_EQ(s.Capture->Starts, 0);
  EXPECT_TRUE(s.Controller->Timer5.isActive()) << "and again";

  s.Controller->Action_StopClick();  // no more tries
  EXPECT_FALSE(s.Controller->Timer5.isActive());
  std::filesystem::remove(s.Path("debug.csv"));
  s.Controller->Action_StartClick();  // the start-up, run again
  EXPECT_TRUE(s.Capture->Recording);
  EXPECT_EQ(s.Read("debug.csv"), testing::GoldenFile("header_debug.csv"));
  EXPECT_FALSE(s.Controller->Controls().StartEnabled);
}

TEST(QvtController, ExitAfterAFailedStartUpTouchesNoCapture) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  std::filesystem::create_directory(s.Path("debug.csv"));
  EXPECT_FALSE(s.Controller->FormCreate());
  s.Controller->Action_ExitClick();
  EXPECT_FALSE(s.Capture->Graceful);
  EXPECT_TRUE(s.View.Terminated);
  EXPECT_FALSE(s.Controller->Timer5.isActive());
}

TEST(QvtController, SpanButtonsStartTheColourRangeAtTheNoiseLevel) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  s.Set(keys::SpectrogramAmplitudeSpan, "25");
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Controller->Pipeline.AveragePower = -61.5;
  s.Controller->RadioButton3Click();
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMin, -62) << "halves to even";
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMax, -32);
  EXPECT_EQ(Key(s, keys::SpectrogramAmplitudeSpan), "30");
  EXPECT_EQ(Key(s, keys::SpectrogramYMin), "-62");
  EXPECT_EQ(Key(s, keys::SpectrogramYMax), "-32");
  EXPECT_EQ(s.Controller->Controls().SelectedSpan, 30);

  // 5 s after a start the stored span comes back; 25 is not a span and becomes 20.
  s.Set(keys::SpectrogramAmplitudeSpan, "25");
  ASSERT_TRUE(s.Controller->HotRestart());
  s.Controller->Action_StopClick();  // no watchdog restart while the test waits
  s.Controller->Pipeline.AveragePower = -50.2;
  ASSERT_TRUE(RunEventsUntil([&] { return !s.Controller->Timer3.isActive(); }, 7000));
  EXPECT_EQ(s.Controller->Controls().SelectedSpan, 20);
  EXPECT_EQ(Key(s, keys::SpectrogramAmplitudeSpan), "20");
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMin, -50);
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMax, -30);

  s.Set(keys::SpectrogramAmplitudeSpan, "15");
  ASSERT_TRUE(s.Controller->HotRestart());
  s.Controller->Timer3Timer();
  EXPECT_EQ(s.Controller->Controls().SelectedSpan, 15);
  EXPECT_EQ(s.Controller->Pipeline.AmplitudeMax - s.Controller->Pipeline.AmplitudeMin, 15);
}

TEST(QvtController, SensitivitySliderSetsThePeakDistanceAndIsStored) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Controller->TrackBar1Change(75);
  EXPECT_DOUBLE_EQ(s.Controller->Pipeline.Detector.InterPeaksMin, 10);
  EXPECT_EQ(s.Controller->Pipeline.Detector.SensitivityPosition, 75);
  EXPECT_EQ(Key(s, keys::Sensitivity), "75");
}

TEST(QvtController, SwitchesAreWrittenAsTrueAndFalse) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Controller->CheckBox1Click(true);
  s.Controller->CheckBox2Click(true);
  s.Controller->CheckBox3Click(true);
  s.Controller->CheckBox4Click(true);
  s.Controller->CheckBox5Click(true);
  s.Controller->CheckBox6Click(true);
  s.Controller->CheckBox4Click(false);
  EXPECT_EQ(Key(s, keys::SaveSpectrograms), "True");
  EXPECT_EQ(Key(s, keys::SaveHuegrids), "True");
  EXPECT_EQ(Key(s, keys::SaveDailyRatesCharts), "True");
  EXPECT_EQ(Key(s, keys::SaveBurstImages), "False");
  EXPECT_EQ(Key(s, keys::SaveFmaxCharts), "True");
  EXPECT_EQ(Key(s, keys::SavePingImages), "True");
  EXPECT_EQ(s.Controller->Controls().CheckBoxes,
            (std::array<bool, 6>{true, true, true, false, true, true}));
  EXPECT_EQ(s.Controller->Settings.SavepingImages, "True");
}

// The frequency edits: what "Save" stores, puts back and restarts.
TEST(QvtController, FrequencySaveStoresOnlyABandThatRises) {
  TDetectorScenario s(At(2031, 3, 9, 7, 0, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  TDetectorController& c = *s.Controller;
  c.SpinEdit1Change(650);
  EXPECT_FALSE(c.Controls().Panel2Visible) << "before the second debug row";
  s.FeedNoise(2);
  c.SpinEdit1Change(900);
  EXPECT_TRUE(c.Controls().Panel2Visible);
  EXPECT_FALSE(c.Controls().SpinEdit2Enabled);

  c.Panel2Click();  // 900 above the upper 800: the present 600 comes back and is written again
  EXPECT_EQ(c.Controls().SpinEdit1Value, 600);
  EXPECT_EQ(Key(s, keys::SpectrogramFMin), "600");
  EXPECT_EQ(s.Capture->Starts, 2) << "restarted";
  EXPECT_FALSE(c.Controls().SpinEdit1Enabled);
  EXPECT_FALSE(c.Controls().Panel2Visible);
  EXPECT_TRUE(c.Timer4.isActive());
  c.Timer4Timer();
  EXPECT_TRUE(c.Controls().SpinEdit1Enabled);
  EXPECT_TRUE(c.Controls().SpinEdit2Enabled);

  c.SpinEdit2Change(2500);
  c.Panel3Click();  // above 2000: the present 800 comes back
  EXPECT_EQ(c.Controls().SpinEdit2Value, 800);
  EXPECT_EQ(Key(s, keys::SpectrogramFMax), "800");

  c.SpinEdit1Change(800);
  c.Panel2Click();  // equal to the upper edge: nothing is stored
  EXPECT_EQ(Key(s, keys::SpectrogramFMin), "600");
  EXPECT_EQ(c.Pipeline.StartFrequency, 600);

  c.SpinEdit1Change(650);
  c.Panel2Click();
  EXPECT_EQ(Key(s, keys::SpectrogramFMin), "650");
  EXPECT_EQ(c.Pipeline.start_bin, 2662) << "the restart applied the band";
  EXPECT_EQ(c.Controls().SpinEdit1Value, 650);
  EXPECT_EQ(s.Capture->Starts, 5);
}

// The timers' pictures, and the ping pictures of a detection, by their names.
TEST(QvtController, PicturesOfTheTimersAndOfADetection) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  s.Set(keys::SaveSpectrograms, "True");
  s.Set(keys::SaveBurstImages, "True");
  s.Set(keys::SavePingImages, "True");
  ASSERT_TRUE(s.Controller->FormCreate());
  s.Feed(testing::EchoRecording(20, {{4, 7}}));  // a long echo arms the burst picture
  EXPECT_TRUE(s.Controller->Timer2.isActive());
  const std::string start = s.Controller->Pipeline.Detector.Last_Burst_StartDateTimestr2;
  ASSERT_EQ(start.size(), 19u);
  const std::string stamp = start.substr(0, 4) + start.substr(5, 2) + start.substr(8, 2) + "_" +
                            start.substr(11, 2) + start.substr(14, 2) + start.substr(17, 2);
  EXPECT_EQ(s.View.CallsStartingWith("MakePingPicture"),
            std::vector<std::string>{"MakePingPicture " + start});
  EXPECT_EQ(s.View.CallsStartingWith("SavePicture Ping"),
            (std::vector<std::string>{"SavePicture Ping Last_Ping.jpg",
                                      "SavePicture Ping images/" + stamp + "_Ping.jpg"}));
  s.View.Calls.clear();
  s.Controller->Timer2Timer();
  EXPECT_FALSE(s.Controller->Timer2.isActive());
  s.Now = At(2031, 3, 9, 7, 5, 59, 900);
  s.Controller->Timer1Timer();
  EXPECT_EQ(s.View.Calls,
            (std::vector<std::string>{
                "ShowZoomedBurst 176x147", "SavePicture ZoomedBurst Last_Zoomed_Spectrogram.jpg",
                "SavePicture ZoomedBurst images/" + stamp + "_Burst.jpg",
                "SavePicture Spectrogram Last_Spectrogram.jpg",
                "SavePicture SpectrogramCapture images/203103090705QVT.jpg"}));
  s.Controller->CheckBox1Click(false);
  s.View.Calls.clear();
  s.Controller->Timer1Timer();
  EXPECT_EQ(s.View.Calls, std::vector<std::string>{"SavePicture Spectrogram Last_Spectrogram.jpg"});
}

// The debug table fills once, with one row a buffer, and is archived when full.
TEST(QvtController, DebugTableIsArchivedOnceWhenFull) {
  TDetectorScenario s(At(2031, 3, 9, 7, 5, 0));
  ASSERT_TRUE(s.Controller->FormCreate());
  s.FeedNoise(586);
  const std::string table = s.Read("debug.csv");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 587);
  const std::string stamp = "20310309_071459";  // the clock after 585 buffers of 1.024 s
  EXPECT_EQ(s.Read("Debug_" + stamp + ".csv"), table);
  EXPECT_EQ(s.View.CallsStartingWith("SavePicture Spectrogram"),
            std::vector<std::string>{"SavePicture Spectrogram Debug_" + stamp + ".jpg"});
  s.FeedNoise(3);
  EXPECT_EQ(s.Read("debug.csv"), table);
}

}  // namespace
}  // namespace qvt
