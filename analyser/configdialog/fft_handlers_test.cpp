// The FFT page's handlers: a new output unit carries the amplitude range (and the ADC calibration
// fields) into the new unit when the user agrees; the size, window and decimation refresh the
// explanation and mark Apply pending, but not while the page is being filled.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "analyser/common/units.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/settings/user_config.h"

namespace {

struct FftHandlersTest : ::testing::Test, ConfigDialogFixture {
  FftHandlersTest() {
    UConfig.Fft[0].Same4AllChnls = 1;
    UConfig.Fft[0].Params[0].PhysicalUnit = UNIT_dBfs;
    UConfig.Display[0].Channels[0].AmplMin = -120;
    UConfig.Display[0].Channels[0].AmplMax = 0;
    dialog->UpdateControls(0, 0);
  }
  // Picks the unit item as the user does, answering its question (if one comes) with the button.
  void Choose(const char* item, QMessageBox::StandardButton answer) {
    WhenShown("UnitQuestion", [this, answer](QWidget* widget) {
      auto* box = static_cast<QMessageBox*>(widget);
      question = box->text();
      box->button(answer)->click();
    });
    auto* combo = Find<QComboBox>("CB_FftOutUnit");
    const int index = combo->findText(QString::fromUtf8(item));
    ASSERT_GE(index, 0) << item;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  QString Unit() const { return Find<QComboBox>("CB_FftOutUnit")->currentText(); }
  QString question;
};

TEST_F(FftHandlersTest, YesConvertsTheRangeNoKeepsItCancelKeepsTheUnit) {
  ASSERT_EQ(Unit(), "dBFS (dB / full scale)");
  Choose("% (Percent full scale)", QMessageBox::Cancel);
  EXPECT_EQ(question,
            "Convert amplitude scaling\r\n\t from -120 .. 0 dBfs\r\n\t to 0.0001 .. 100 % ?");
  EXPECT_EQ(Unit(), "dBFS (dB / full scale)");
  EXPECT_EQ(TextOf("Ed_AmplMin"), "-120");

  Choose("% (Percent full scale)", QMessageBox::No);
  EXPECT_EQ(Unit(), "% (Percent full scale)");
  EXPECT_EQ(TextOf("Ed_AmplMin"), "-120");
  EXPECT_EQ(TextOf("Ed_AmplMax"), "0");

  dialog->UpdateControls(0, 0);  // dBfs again
  Type("Ed_AmplRead", "-6");
  Choose("% (Percent full scale)", QMessageBox::Yes);
  EXPECT_EQ(TextOf("Ed_AmplMin"), "0.0001");
  EXPECT_EQ(TextOf("Ed_AmplMax"), "100");
  EXPECT_EQ(TextOf("Ed_AmplRead"), "50.1187");
  EXPECT_EQ(dialog->State().ShownOutputUnit, UNIT_PERCENT);
}

// 0 V has no logarithm: the field never shows "-inf" (the units take -200 dB as the floor).
TEST_F(FftHandlersTest, ZeroVoltsIntoDecibelsGivesANumber) {
  UConfig.Fft[0].Params[0].PhysicalUnit = UNIT_V;
  dialog->UpdateControls(0, 0);
  Type("Ed_AmplMin", "0");
  Type("Ed_AmplMax", "1");
  Choose("dBFS (dB / full scale)", QMessageBox::Yes);
  EXPECT_EQ(question, "Convert amplitude scaling\r\n\t from 0 .. 1 V\r\n\t to -200 .. 0 dBfs ?");
  EXPECT_EQ(TextOf("Ed_AmplMin"), "-200");
  EXPECT_EQ(TextOf("Ed_AmplMax"), "0");
}

TEST_F(FftHandlersTest, TheCorrelatorAlwaysShowsPercentAndTheSameUnitAsksNothing) {
  Choose("dBFS (dB / full scale)", QMessageBox::Yes);
  EXPECT_TRUE(question.isEmpty());
  dialog->SelectAnalyserChannel(4);
  Choose("dBV  (dB / 1.0 V rms)", QMessageBox::No);
  EXPECT_EQ(Unit(), "% (Percent full scale)");
}

TEST_F(FftHandlersTest, ASizeChangeRefreshesTheExplanationAndMarksApplyOnlyWhenLive) {
  auto* size = Find<QComboBox>("Combo_InputFftSize");
  dialog->State().UpdateCounter = 1;
  size->setCurrentText("2048");
  EXPECT_FALSE(Find<QPushButton>("Btn_Apply")->font().bold());
  dialog->State().UpdateCounter = 0;
  const QString before = Find<QPlainTextEdit>("Mem_FftInfo")->toPlainText();
  size->setCurrentText("4096");
  EXPECT_TRUE(Find<QPushButton>("Btn_Apply")->font().bold());
  EXPECT_NE(Find<QPlainTextEdit>("Mem_FftInfo")->toPlainText(), before);
}

// With the automatic scroll speed the waterfall's interval is a share of the FFT's length, so the
// overlap the explanation gives follows the size chosen (also before Apply); with a manual speed
// it comes from the interval setting.
TEST_F(FftHandlersTest, TheOverlapShownIsTheOneTheWaterfallWillRunWith) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  d.WaterScrollInterval = 0.01;
  d.AutoScrollOverlap = 2;  // a quarter of the FFT's length between lines
  auto* size = Find<QComboBox>("Combo_InputFftSize");
  const auto overlapLine = [this] {
    const QStringList lines = Find<QPlainTextEdit>("Mem_FftInfo")->toPlainText().split('\n');
    return lines.isEmpty() ? QString() : lines.last();
  };
  d.AutoScrollSpeed = 1;
  for (const char* text : {"8192", "16384"}) {
    size->setCurrentText(text);
    EXPECT_EQ(overlapLine(), "FFT window overlap: 75.0 % (automatic)") << text;
  }
  d.AutoScrollSpeed = 0;
  size->setCurrentText("8192");
  const double window = 8192 / GetFftSourceSampleRate(0, 0);
  EXPECT_EQ(overlapLine(),
            QString("FFT window overlap: %1 %").arg((window - 0.01) * 100 / window, 0, 'f', 1));
}

}  // namespace
