// The System page's handlers: the display offset in force at once, the system's time zone shown,
// the ADC voltage from one reading (through the normalised amplitude), the counter's calibrated
// frequency within 10 % of the counter's, the counter test's button and the location notation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/clock_source.h"
#include "analyser/common/units.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/receivers/gps/window/gps_receiver_form.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/module_records.h"

namespace {

// Operates the dialog's real controls and checks what reaches the clock, the records and the
// neighbouring fields. The clock source stands still at one system time with a counter of 3579545
// Hz, so the expected times and periods are exact. The fixture installs that source and shows the
// dialog's values before each test. Because the handlers write to globals, the fixture and some
// tests put these back when they finish.
struct ColourburstClock {
  static int64_t System() { return int64_t{1798366800} * 1000000000; }  // 2026-12-27 10:20 UTC
  static int64_t Counter() { return 0; }
  static int64_t Frequency() { return 3579545; }
  static int Set(int64_t) { return 0; }
};
// The clock module is given the address of this table, so it has static lifetime and outlasts
// every fixture. The order of the entries is system time, counter, frequency, set.
const T_ClockSource kClock{ColourburstClock::System, ColourburstClock::Counter,
                           ColourburstClock::Frequency, ColourburstClock::Set};

struct SystemHandlersTest : ::testing::Test, ConfigDialogFixture {
  SystemHandlersTest() {
    TIM_SetClockSource(&kClock);
    // OffsetEdited takes the typed hours only while the time-zone box is clear, so the record is
    // set before UpdateControls shows it.
    MConfig.GetTimeZoneFromOS = 0;
    dialog->UpdateControls(0, 0);
  }
  ~SystemHandlersTest() {
    TIM_SetClockSource(nullptr);
    // The handlers write these two globals directly, and a value left behind would shift the
    // displayed time in later tests of the same process.
    TIM_TimeZoneOffset_sec = 0;
    TIM_TimeZoneFromOS = 1;
  }
  void SelectUnit(const char* item) {
    auto* combo = Find<QComboBox>("CB_FftOutUnit");
    // findText gives -1 for an item that does not exist. That clears the selection, and
    // CalibrateAdc then returns without doing anything, so a misspelt unit shows up as a
    // calibration that did not happen.
    combo->setCurrentIndex(combo->findText(QString::fromUtf8(item)));
  }
};

// Two hours are 7200 s, and the fixed 10:20 UTC plus 7200 s gives 12:20. The clock has the offset
// without any Apply; the label follows with the next timer tick.
TEST_F(SystemHandlersTest, TheOffsetIsInForceAtOnceAndTheTimerShowsIt) {
  Type("Ed_UTC_offset_hours", "2");
  EXPECT_EQ(TIM_TimeZoneOffset_sec.load(), 7200);
  EXPECT_EQ(TIM_TimeZoneFromOS.load(), 0);
  Find<QTabWidget>("PC_Config")->setCurrentWidget(Find<QWidget>("TS_System"));
  dialog->Timer1Timer();
  EXPECT_EQ(Find<QLabel>("Lab_TimeForDisplay")->text(), "12:20:00.0");
}

TEST_F(SystemHandlersTest, TheSystemsTimeZoneIsShownWhenChosen) {
  const char* before = std::getenv("TZ");
  // The text is copied because setenv may invalidate what getenv returned. After that, the pointer
  // itself only tells whether the variable was set.
  const std::string saved = before ? before : "";
  setenv("TZ", "EET-2", 1);  // two hours east of UTC, no daylight saving
  tzset();
  auto* fromSystem = Find<QAbstractButton>("Chk_GetTimeZoneFromOS");
  auto* offset = Find<QLineEdit>("Ed_UTC_offset_hours");
  EXPECT_EQ(fromSystem->text(), "get time zone information from system");
  // toggled fires only on a change, so the box is cleared first to make sure that ticking it runs
  // the handler.
  fromSystem->setChecked(false);
  EXPECT_EQ(FieldColour(offset), CFG_COLOUR_WINDOW);
  fromSystem->setChecked(true);
  EXPECT_EQ(TextOf("Ed_UTC_offset_hours"), "2.0");
  EXPECT_EQ(FieldColour(offset), CFG_COLOUR_GRAY);
  Apply();  // the page shown again keeps the grey field
  EXPECT_EQ(FieldColour(offset), CFG_COLOUR_GRAY);
  fromSystem->setChecked(false);
  EXPECT_EQ(FieldColour(offset), CFG_COLOUR_WINDOW);
  // An unset TZ is not the same as an empty one, so a variable that was absent is removed again
  // instead of being set to "".
  if (before) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // The C library keeps the zone it last read, so it has to be told to read the restored variable.
  tzset();
}

// The time stamps' test mode is in force at once, and its box is light red while it is on.
TEST_F(SystemHandlersTest, TheTimestampTestModeIsOnAtOnceAndShowsLightRed) {
  auto* box = Find<QAbstractButton>("Chk_TEST_JitterFreeTimestamps");
  // A widget is visible only if every tab page around it is the current one, so both the outer and
  // the inner tabs are turned to the box.
  Find<QTabWidget>("PC_Config")->setCurrentWidget(Find<QWidget>("TS_System"));
  Find<QTabWidget>("PC_System")->setCurrentWidget(Find<QWidget>("TS2_Timezone"));
  ASSERT_TRUE(box->isVisible());
  const auto background = [box] {
    const QImage drawn = box->grab().toImage();
    // The sample is taken near the right edge at half height, to meet the background and not the
    // tick mark or the caption.
    return drawn.pixelColor(drawn.width() - 2, drawn.height() / 2);
  };
  const QColor lightRed(255, 191, 191);
  box->setChecked(true);
  EXPECT_EQ(UConfig.TEST_JitterFreeTimestamps, 1);
  EXPECT_EQ(background(), lightRed);
  box->setChecked(false);
  EXPECT_EQ(UConfig.TEST_JitterFreeTimestamps, 0);
  EXPECT_NE(background(), lightRed);
}

TEST_F(SystemHandlersTest, OneReadingCalibratesTheAdcVoltage) {
  struct Case {
    const char* unit;
    const char* read;
    const char* wanted;
  };
  // Both cases ask for a factor of 2: 1.0 / 0.5 directly, and from -6.02 dB to 0 dB as 10^(6.02 /
  // 20), which is about 1.9999. That rounding is why the checks allow 0.002.
  const Case cases[] = {{"V (Voltage)", "0.5", "1.0"}, {"dBV  (dB / 1.0 V rms)", "-6.02", "0"}};
  for (const Case& c : cases) {
    // The handler multiplies the voltage in force, so without this reset the second case would
    // start from 2.0 and end near 4.0.
    AdcFullScaleInputVoltage = 1.0;
    SelectUnit(c.unit);
    Type("Ed_AmplRead", c.read);
    Type("Ed_AmplWanted", c.wanted);
    Find<QPushButton>("Btn_ApplyAmplCalib")->click();
    EXPECT_NEAR(AdcFullScaleInputVoltage.load(), 2.0, 0.002) << c.unit;
    EXPECT_EQ(TextOf("Ed_AmplRead"), c.wanted) << c.unit;
    EXPECT_NEAR(TextOf("Ed_MaxInputVolt").toDouble(), 2.0, 0.002) << c.unit;
  }
  AdcFullScaleInputVoltage = 1.0;
  Type("Ed_AmplWanted", "");  // an empty field does nothing
  Find<QPushButton>("Btn_ApplyAmplCalib")->click();
  EXPECT_EQ(AdcFullScaleInputVoltage.load(), 1.0);
}

// 3.58 MHz is about 0.01 % away from the counter's 3.579545 MHz and is used. 10 MHz is nearly
// three times as high: the record takes it, but the period returns to the counter's own frequency
// and not to the 3.58 MHz accepted before.
TEST_F(SystemHandlersTest, ACounterFrequencyIsUsedOnlyWithin10PercentOfTheCounters) {
  Type("Ed_CalibrateTimerFrequency", "3.58");
  Find<QPushButton>("Btn_ApplyTimerCalibration")->click();
  EXPECT_EQ(MConfig.PerformanceTimerFrequency, 3.58e6);
  EXPECT_DOUBLE_EQ(TIM_CounterPeriod_sec.load(), 1 / 3.58e6);
  Type("Ed_CalibrateTimerFrequency", "10");
  Find<QPushButton>("Btn_ApplyTimerCalibration")->click();
  EXPECT_EQ(MConfig.PerformanceTimerFrequency, 10e6);  // stored, not used
  EXPECT_DOUBLE_EQ(TIM_CounterPeriod_sec.load(), 1 / 3579545.0);
}

// The inner pages of "System" in their order; the counter test sits on a page of its own.
TEST_F(SystemHandlersTest, TheCounterTestHasAnInnerPageOfItsOwn) {
  // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
  // grandparent, not its parent.
  auto* tabs = Find<QWidget>("TS2_Timezone")->parentWidget()->parentWidget();
  auto* inner = qobject_cast<QTabWidget*>(tabs);
  ASSERT_NE(inner, nullptr);
  const std::pair<const char*, const char*> pages[] = {
      {"TS2_Timezone", "Loc, Timezone, Time source"},
      {"TS2_TimerCalib", "Timer calibration"},
      {"TS2_HRTimerTest", "HR-Timer-Test"},
      {"TS_AdcInput", "ADC input calib"},
      {"TS_SysMisc", "Misc. (1)"}};
  // This must stop the test on a mismatch, because widget(i) is null beyond the last page and the
  // loop would dereference it.
  ASSERT_EQ(inner->count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(inner->widget(i)->objectName(), pages[i].first) << i;
    EXPECT_EQ(inner->tabText(i), pages[i].second) << i;
  }
  QWidget* test = Find<QWidget>("TS2_HRTimerTest");
  QWidget* calibration = Find<QWidget>("TS2_TimerCalib");
  for (const char* name : {"Btn_RunStopQPFTest", "Lab_QPF_Frequency", "Lab_QPF_Value"}) {
    EXPECT_TRUE(test->isAncestorOf(Find<QWidget>(name))) << name;
    EXPECT_FALSE(calibration->isAncestorOf(Find<QWidget>(name))) << name;
  }
  EXPECT_TRUE(calibration->isAncestorOf(Find<QWidget>("Ed_CalibrateTimerFrequency")));
}

TEST_F(SystemHandlersTest, TheCounterTestButtonStartsAndStops) {
  auto* button = Find<QPushButton>("Btn_RunStopQPFTest");
  button->click();
  EXPECT_TRUE(dialog->State().QpcTestRunning);
  EXPECT_EQ(button->text(), "Stop");
  button->click();
  EXPECT_FALSE(dialog->State().QpcTestRunning);
  EXPECT_EQ(button->text(), "Start");
}

TEST_F(SystemHandlersTest, ALocatorComesBackAfterDegreesAndBack) {
  Type("Ed_CurrPos", "JN58td");
  Find<QRadioButton>("Rb_Maidenhead")->click();
  // Later texts are compared with the locator as the dialog formats it, not as typed, since the
  // two may differ in case or length.
  const QString locator = TextOf("Ed_CurrPos");
  EXPECT_TRUE(locator.startsWith("JN58", Qt::CaseInsensitive)) << locator.toStdString();
  Find<QRadioButton>("Rb_DegMinSec")->click();
  EXPECT_FALSE(TextOf("Ed_CurrPos").startsWith("JN58"));
  Find<QRadioButton>("Rb_Maidenhead")->click();
  EXPECT_EQ(TextOf("Ed_CurrPos"), locator);
}

// Both GPS buttons open the one GPS receiver window, which stays open when the dialog closes
// and outlives the dialog (it belongs to the main window, as the dialog does).
TEST_F(SystemHandlersTest, TheGpsButtonsOpenTheOneGpsWindowThatOutlivesTheDialog) {
  QWidget mainWindow;
  dialog = std::make_unique<TConfigDlg>(&mainWindow);
  dialog->show();
  Find<QPushButton>("Btn_GpsCfg")->click();
  // A QPointer becomes null when its object is deleted, which is how the test can tell whether the
  // window outlived the dialog.
  QPointer<TGPSReceiverForm> window = GPSReceiverForm_Existing();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  Find<QPushButton>("Btn_OpenGPSctrl")->click();
  EXPECT_EQ(GPSReceiverForm_Existing(), window);
  dialog->close();
  EXPECT_TRUE(window->isVisible()) << "closing the dialog leaves the GPS window open";
  // The dialog has to go before mainWindow does: a parent deletes its children, and the unique_ptr
  // would then delete the same dialog a second time.
  dialog.reset();
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), &mainWindow);
  window->close();
  GPSReceiverForm_FreeWhenHidden();
}

}  // namespace
