// The recorder's menu: its status texts by the recorder's state, and start/stop of a manual
// recording.
#include "analyser/main/recorder_menu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QMenu>
#include <string>

#include <gtest/gtest.h>

#include "analyser/audio/engine/recorder.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/start_stop.h"
#include "analyser/settings/user_config.h"

namespace {

// The table shows two ways of rounding the buffered time. While waiting, 12.7 s is cut to "12s",
// but once triggered, 3.26 s is rounded to one decimal, "3.3s". The post-trigger phase shows the
// configured time instead of the buffered one, 9.6 s as "10 sec". Status 7 stands for a value
// outside the known states and must read like 0, passive.
TEST(RecorderMenu, TheTriggeredRecordersTextsFollowItsState) {
  const struct {
    int status;
    double buffered;
    double postTrig;
    const char* text;
    bool stop;
  } cases[] = {
      {1, 12.7, 5, "Audio Recorder: waiting for trigger, 12s buffered", false},
      {2, 3.26, 5, "Audio Recorder: triggered, 3.3s buffered", true},
      {2, 0.0, 5, "Audio Recorder: triggered, 0.0s buffered", true},
      {3, 3.0, 9.6, "Audio Recorder: post-trigger phase (10 sec)", true},
      {4, 1.0, 5, "Audio Recorder: triggered, but not writing (error!)", true},
      {0, 1.0, 5, "Audio Recorder: passive", false},
      {7, 1.0, 5, "Audio Recorder: passive", false},
  };
  // The status number is added to the message because several rows share a text. The item offers
  // to stop in states 2 to 4, including the one that reports the writing error.
  for (const auto& c : cases) {
    const T_RecorderTexts t = TriggeredRecorderTexts(c.status, c.buffered, c.postTrig);
    EXPECT_EQ(t.status, c.text) << c.status;
    EXPECT_EQ(t.startStop, c.stop ? "Stop recorder (manually)" : "Start recorder (manually)");
  }
}

// Each test starts with the triggered recorder disabled. A recording still running is stopped
// before the window goes, so a test that fails halfway leaves no open file for the next one.
class RecorderMenuItems : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    UConfig.WaveSave.Flags = 0;
  }
  void TearDown() override {
    StopAudioRecording();
    MainWindowTest::TearDown();
  }
};

TEST_F(RecorderMenuItems, WithoutTheTriggeredRecorderTheItemNamesTheFileAClickCreates) {
  UConfig.WaveSave.WaveSaveFileMode = 1;
  // The signal is emitted by hand because the menu's texts are brought up to date when it is about
  // to open; no popup has to appear on the screen.
  emit form->MI_TrigAudioRec->aboutToShow();
  EXPECT_EQ(Item("MI_TAR_Status")->text(), QString("Triggered audio recorder: not enabled"));
  EXPECT_FALSE(Item("MI_TAR_Status")->isEnabled());
  EXPECT_EQ(Item("MI_TAR_CurrFilename")->text(), QString("Last recorded: \"\""));
  const QString caption = Item("MI_TAR_StartStop")->text();
  EXPECT_TRUE(caption.startsWith("Start recording \"")) << caption.toStdString();
  EXPECT_TRUE(caption.endsWith("\""));
  Item("MI_TAR_StartStop")->trigger();
  ASSERT_TRUE(SoundModule.OutputFile.IsOutputOpen());
  // The name the item showed; its time tags may have moved on by the click.
  const std::string started = SoundModule.Rec.FileName;
  // The text up to and including the first quote, Start recording ", is 17 characters long; 18
  // also takes off the closing quote, which leaves the bare file name.
  const std::string named = caption.mid(17, caption.size() - 18).toStdString();
  // The comparison covers the folder, its slash and the first 8 characters of the file name.
  // Without a slash, rfind gives npos, the sum wraps round to 8, and the first 8 characters are
  // compared.
  const size_t stem = named.rfind('/') + 9;
  EXPECT_EQ(started.substr(0, stem), named.substr(0, stem)) << started << " / " << named;
  Item("MI_TAR_StartStop")->trigger();
  EXPECT_FALSE(SoundModule.OutputFile.IsOutputOpen()) << "a second click stops it";

  // With the flag set, the same item acts on the triggered recorder, so the click below must leave
  // the output file closed.
  UConfig.WaveSave.Flags = 1;
  emit form->MI_TrigAudioRec->aboutToShow();
  EXPECT_TRUE(Item("MI_TAR_Status")->isEnabled());
  EXPECT_TRUE(Item("MI_TAR_Status")->text().startsWith("Audio Recorder: "));
  Item("MI_TAR_StartStop")->trigger();
  EXPECT_FALSE(SoundModule.OutputFile.IsOutputOpen())
      << "the triggered recorder is triggered, no file started";
  // The sound module and the settings are globals that outlive this window, so the trigger and the
  // flag are put back.
  UpdateRecorderTrigger(0);
  UConfig.WaveSave.Flags = 0;
}

// With the triggered recorder enabled both start/stop items trigger it, or release it while it
// records or runs out its post-trigger time; neither starts a file of its own.
TEST_F(RecorderMenuItems, BothStartStopItemsTriggerOrReleaseTheTriggeredRecorder) {
  UConfig.WaveSave.Flags = 1;
  UConfig.WaveSave.PostTrigSeconds = 5;
  const struct {
    int state;
    bool pendingAfter;
  } cases[] = {{REC_PRE_TRIG, true}, {REC_POST_TRIG, false}};
  for (const char* item : {"MI_TAR_StartStop", "MI_File_StartRecording"}) {
    for (const auto& c : cases) {
      SoundModule.Rec.State.store(c.state);
      // The flag starts as the opposite of the expected result, so an item that does nothing fails
      // the check.
      SoundModule.Rec.TriggerPending = !c.pendingAfter;
      Item(item)->trigger();
      EXPECT_EQ(SoundModule.Rec.TriggerPending, c.pendingAfter) << item << ", state " << c.state;
      EXPECT_FALSE(SoundModule.OutputFile.IsOutputOpen()) << item << ", state " << c.state;
    }
  }
  // The state was forced by hand and would otherwise stay in the global recorder for later tests.
  SoundModule.Rec.State.store(0);
  SoundModule.Rec.TriggerPending = false;
  UConfig.WaveSave.Flags = 0;
}

TEST_F(RecorderMenuItems, TheRecorderSettingsOpenOnTheWaveFilePageWithTheSourceListDropped) {
  ShowAudioRecorderSettings();
  TConfigDlg* dialog = ConfigDlg();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  auto* pages = dialog->Control<QTabWidget>("PC_Config");
  EXPECT_EQ(pages->currentWidget()->objectName(), QString("TS_WaveFile"));
  auto* source = dialog->Control<QComboBox>("CB_AudioRecorderSource");
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->view()->isVisible()) << "the list is dropped down";
  // The list is closed before the dialog that owns it is destroyed.
  source->hidePopup();
  ConfigDlg_Destroy();
}

}  // namespace
