// The audio file properties dialog off-screen: the full-scale text by data type (a typed value
// kept across float types, integer texts not read back), a 32-bit integer file, the resolution
// label, the sample count that follows the data type, the I/Q boxes, and the start time.
#include "analyser/streams/windows/audio_file_prop_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

// The baseline record: 16 bit mono, so 1000 samples make 2000 bytes, with a start time that falls
// on 2023-11-14 at 22:13:20.5 UTC. It is returned by value, so each test can change its own copy.
T_AudioFileParams Params16() {
  T_AudioFileParams p{};
  p.AnalysisMode = 1;
  p.FileSampleRate = 11025.0;
  p.ProcessingSampleRate = 11025.0;
  p.Channels = 1;
  p.BytesPerSample = 2;
  p.FullScaleValue = 32767.0;
  p.NumberOfSamples = 1000;
  p.StartTime = 1700000000.5;
  return p;
}

// The base class is constructed before the dialog member, so whatever WidgetApplication sets up
// exists when the first widget is built.
struct AudioFilePropTest : WidgetApplication, ::testing::Test {
  AudioFilePropTest() {
    // The FFT settings are global, so they are fixed here before a test calls Load; the resolution
    // text expected below depends on them.
    UConfig.Fft[0].Params[0].NrOfSamples = 1024;
    UConfig.Fft[0].Params[0].RateDivisor = 0;
  }
  template <typename T>
  T* Find(const char* name) {
    // Widgets are found by object name, which makes those names a contract with the dialog: a
    // renamed widget is reported here with the name that was sought.
    T* widget = dialog.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QLineEdit* FullScale() { return Find<QLineEdit>("FullScale"); }
  QComboBox* Type() { return Find<QComboBox>("DataType"); }
  TAudioFilePropFrm dialog;
};

TEST_F(AudioFilePropTest, FullScaleTextsByDataType) {
  dialog.Load(Params16());
  EXPECT_EQ(Type()->currentText(), "16 bit signed");
  EXPECT_FALSE(FullScale()->isEnabled());
  // Choosing the entry that is already current changes nothing in a combo box, so the test goes to
  // another type and back to make a real choice.
  Type()->setCurrentText("8 bit signed");
  Type()->setCurrentText("16 bit signed");  // the choice puts its text there
  EXPECT_EQ(FullScale()->text(), "32767");
  Type()->setCurrentText("float32");
  EXPECT_EQ(FullScale()->text(), "1.0");
  EXPECT_TRUE(FullScale()->isEnabled());
  FullScale()->setText("2^15");
  // QLineEdit emits textEdited only for typing, not for setText, so the signal is raised by hand
  // to mark the text as the user's.
  FullScale()->textEdited("2^15");  // as the user types
  Type()->setCurrentText("float64");
  EXPECT_EQ(FullScale()->text(), "2^15");
  T_AudioFileParams p = Params16();
  dialog.Store(&p);
  EXPECT_EQ(p.BytesPerSample, 8);
  EXPECT_DOUBLE_EQ(p.FullScaleValue, 32768.0);  // the expression evaluated

  // The value shown at activation also stays when "float32" is chosen first.
  T_AudioFileParams odd = Params16();
  odd.FullScaleValue = 8.0;
  dialog.Load(odd);
  Type()->setCurrentText("float32");
  EXPECT_EQ(FullScale()->text(), "8.0");

  // "24 bit signed" shows its text, and OK keeps the record's value.
  dialog.Load(Params16());
  Type()->setCurrentText("24 bit signed");
  EXPECT_EQ(FullScale()->text(), "2^23 - 1");
  p = Params16();
  // A value that belongs to no data type, so that a write to this field by Store would show.
  p.FullScaleValue = 1234.0;
  dialog.Store(&p);
  EXPECT_EQ(p.BytesPerSample, 3);
  EXPECT_DOUBLE_EQ(p.FullScaleValue, 1234.0);
}

TEST_F(AudioFilePropTest, ThirtyTwoBitIntegersHaveTheirOwnType) {
  T_AudioFileParams p = Params16();
  p.BytesPerSample = 4;
  p.DataTypeFlags = 0;
  dialog.Load(p);
  EXPECT_EQ(Type()->currentText(), "32 bit signed");
  EXPECT_EQ(Type()->count(), 10);
  Type()->setCurrentText("float32");
  Type()->setCurrentText("32 bit signed");
  EXPECT_EQ(FullScale()->text(), "2^31 - 1");
  dialog.Store(&p);
  EXPECT_EQ(p.BytesPerSample, 4);
  EXPECT_EQ(p.DataTypeFlags, 0);
  // Four bytes per sample fit both 32 bit integers and float32, so the width alone cannot pick the
  // entry: flags 0 gave the integer type above, flags 2 give float32.
  p.DataTypeFlags = 2;
  dialog.Load(p);
  EXPECT_EQ(Type()->currentText(), "float32");
}

TEST_F(AudioFilePropTest, ResolutionSamplesAndIq) {
  T_AudioFileParams p = Params16();
  p.NumberOfSamples = 3000000000LL;  // more than 32 bits hold
  dialog.Load(p);
  // 11025 Hz divided by 1024 points is 10.767 Hz per bin.
  EXPECT_EQ(Find<QLabel>("Resolution")->text(), "-> rez=10.767 Hz");
  EXPECT_EQ(Find<QLineEdit>("FileRate")->text(), "11025.0");
  // The byte total stays fixed while the layout changes: 3000000000 samples of 2 bytes are
  // 6000000000 bytes, hence 6000000000 samples of 1 byte, and half of that once there are two
  // channels.
  Type()->setCurrentText("8 bit signed");
  EXPECT_EQ(Find<QLineEdit>("Samples")->text(), "6000000000");
  EXPECT_FALSE(Find<QCheckBox>("IQ")->isEnabled());
  Find<QLineEdit>("Channels")->setText("2");
  EXPECT_EQ(Find<QLineEdit>("Samples")->text(), "3000000000");
  EXPECT_TRUE(Find<QCheckBox>("IQ")->isEnabled());
  Find<QCheckBox>("IQ")->setChecked(true);
  // The two I/Q boxes exclude each other: checking the inverted one clears the plain one, yet
  // Store still reports I/Q input, with InvertedQ set beside it.
  Find<QCheckBox>("IQInverted")->setChecked(true);
  EXPECT_FALSE(Find<QCheckBox>("IQ")->isChecked());
  dialog.Store(&p);
  EXPECT_EQ(p.IqInput, 1);
  EXPECT_EQ(p.InvertedQ, 1);
  EXPECT_EQ(p.NumberOfSamples, 3000000000LL);
}

TEST_F(AudioFilePropTest, StartTimeOnlyFromAValidDate) {
  T_AudioFileParams p = Params16();
  dialog.Load(p);
  EXPECT_EQ(Find<QLineEdit>("Date")->text(), "2023-11-14");
  EXPECT_EQ(Find<QLineEdit>("Time")->text(), "22:13:20.500");
  // Only the date is replaced, so the time text of 22:13:20.500 must be added to midnight of
  // 2024-01-02, which is 1704153600.
  Find<QLineEdit>("Date")->setText("2024-01-02");
  dialog.Store(&p);
  EXPECT_NEAR(p.StartTime, 1704153600.0 + 22 * 3600 + 13 * 60 + 20.5, 1e-3);
  // An unreadable date must leave the record's start time exactly as it was, so the comparison
  // below has no tolerance.
  const double before = p.StartTime;
  Find<QLineEdit>("Date")->setText("yesterday");
  dialog.Store(&p);
  EXPECT_EQ(p.StartTime, before);
}

TEST_F(AudioFilePropTest, RunGivesTheValuesBackOnOkOnly) {
  T_AudioFileParams p = Params16();
  // The call below blocks in the dialog's own event loop, so the timer has to be queued first; it
  // fires inside that loop and closes the dialog. The visibility test passes over the fixture's
  // own dialog, which is also a top-level widget but is not shown.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = dynamic_cast<TAudioFilePropFrm*>(w); d != nullptr && d->isVisible()) {
        EXPECT_EQ(d->windowTitle(), "Raw file");
        EXPECT_EQ(HelpContext_For(d), 1401);  // F1 in the dialog; its "?" button opens 1402
        d->findChild<QLineEdit*>("FileRate")->setText("8000");
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      }
    }
  });
  EXPECT_EQ(RunAudioFilePropertiesDialog("Raw file", &p), QDialog::Accepted);
  EXPECT_EQ(p.FileSampleRate, 8000.0);
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = dynamic_cast<TAudioFilePropFrm*>(w); d != nullptr && d->isVisible()) {
        // This rate is typed and then rejected, so the 8000 from the accepted run must survive.
        d->findChild<QLineEdit*>("FileRate")->setText("1000");
        d->reject();
      }
    }
  });
  EXPECT_EQ(RunAudioFilePropertiesDialog("Raw file", &p), QDialog::Rejected);
  EXPECT_EQ(p.FileSampleRate, 8000.0);
}

}  // namespace
