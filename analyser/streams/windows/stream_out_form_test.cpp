// The stream output window off-screen: its settings shown and stored, a start without a
// configuration file (logged, countdown started), and the status with the recorder running.
#include "analyser/streams/windows/stream_out_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstring>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/outputs/stream_out.h"
#include "analyser/streams/outputs/stream_outputs_state.h"
#include "platform/files/temp_folder.h"

namespace {

// Settings and recorder state are process-wide globals, so the fixture clears them before and
// after each test; otherwise a countdown or option bit from one test would show up in the next.
// The form member is already constructed when the constructor body runs, so the tests fill in
// UConfig first and then call show().
struct StreamOutFormTest : WidgetApplication, ::testing::Test {
  StreamOutFormTest() {
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
    SafeStrCopy(DataFilesFolder, folder.path().c_str(), sizeof DataFilesFolder);
    // -1 means that no reconnect is pending; 0 or more would be a countdown.
    SoundModule.Rec.ReconnectCountdown = -1;
  }
  // This body runs while form and folder still exist. Members go in reverse order afterwards, the
  // window before the temporary folder.
  ~StreamOutFormTest() override {
    StreamOut_Stop();
    std::memset(&UConfig.WebStreams, 0, sizeof UConfig.WebStreams);
    SoundModule.Rec.ReconnectCountdown = -1;
    SoundModule.Rec.RecordingActive = 0;
  }
  template <typename T>
  T* Find(const char* name) {
    T* widget = form.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  platform::files::TempFolder folder;
  TStreamOutForm form;
};

TEST_F(StreamOutFormTest, SettingsAreStoredAndShown) {
  // 0x40 is the timestamps bit and 0x20 the start-at-start bit; 0x10 for reconnect stays clear,
  // hence the unchecked box below.
  UConfig.WebStreams.Options = 0x40 | 0x20;
  UConfig.WebStreams.OutputStreamReconnTime = 12;
  SafeStrCopy(UConfig.WebStreams.OutputStreamConfig, "stream.txt", 256);
  form.show();
  EXPECT_TRUE(Find<QCheckBox>("Timestamps")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("StartAtStart")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("Reconnect")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("Seconds")->text(), "12");
  EXPECT_EQ(Find<QLineEdit>("ConfigPath")->text(), "stream.txt");
  Find<QCheckBox>("Reconnect")->setChecked(true);
  Find<QCheckBox>("SaveLog")->setChecked(true);
  Find<QCheckBox>("Timestamps")->setChecked(false);
  Find<QLineEdit>("Seconds")->setText("x");
  Find<QLineEdit>("LogName")->setText("out_YYYYMMDD.ogg");
  form.StoreSettings();
  // From 0x60, timestamps off takes away 0x40, while reconnect adds 0x10 and the log box 0x04:
  // 0x34. The unreadable "x" in the seconds field is stored as 30.
  EXPECT_EQ(UConfig.WebStreams.Options, 0x10 | 0x20 | 0x04);
  EXPECT_EQ(UConfig.WebStreams.OutputStreamReconnTime, 30);
  EXPECT_STREQ(UConfig.WebStreams.OutputAudioLog, "out_YYYYMMDD.ogg");
}

TEST_F(StreamOutFormTest, StartWithoutConfigurationLogsAndCountsDown) {
  UConfig.WebStreams.OutputStreamReconnTime = 0;
  SafeStrCopy(UConfig.WebStreams.OutputStreamConfig, "absent.txt", 256);
  form.show();
  form.Btn_StartClick();
  EXPECT_EQ(SoundModule.Rec.ReconnectCountdown, 1);  // 0 s counts as 1 s
  EXPECT_EQ(UConfig.WebStreams.Options & 0x01, 0x01);
  // Calling the handler directly spares the test an event loop and the real timer. Four ticks
  // leave the countdown at 1, as the status text below shows: the window displays it but does not
  // count it down.
  for (int i = 0; i < 4; ++i) form.Timer1Timer();
  const QString log = Find<QPlainTextEdit>("EventLog")->toPlainText();
  EXPECT_NE(log.indexOf("Starting stream output; loading config from absent.txt"), -1)
      << log.toStdString();
  EXPECT_NE(log.indexOf("Audio Stream config not found (absent.txt)."), -1) << log.toStdString();
  EXPECT_EQ(Find<QLabel>("Status")->text(), "Connection lost; waiting 1 seconds until re-connect");
  form.Btn_StopClick();
  EXPECT_EQ(SoundModule.Rec.ReconnectCountdown, -1);
  EXPECT_EQ(UConfig.WebStreams.Options & 0x01, 0);
  form.Timer1Timer();
  EXPECT_EQ(Find<QLabel>("Status")->text(), "--passive--");
  EXPECT_EQ(Find<QLabel>("TxBuffer")->text(), "TxBuffer: 0 kByte");
}

TEST_F(StreamOutFormTest, RecorderTextWinsWhateverTheStreamDoes) {
  form.show();
  // Both conditions hold at once here, a running recorder and a pending reconnect, so the expected
  // text proves which one takes precedence.
  SoundModule.Rec.RecordingActive = 1;
  SoundModule.Rec.ReconnectCountdown = 5;
  form.Timer1Timer();
  EXPECT_EQ(Find<QLabel>("Status")->text(), "wave/stream buffer occupied by RECORDER");
  SavePicture(form.grab().toImage(), "stream_out_form");
}

}  // namespace
