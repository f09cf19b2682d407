// The control panel's events on the main window off-screen: the compass (a click opens the
// direction finder's page, a drag does not), the splitter and the "Freq" tab refitting the
// frequency fields, the "Display Settings" button, and the waterfall popup's direction-finder and
// event-log items.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStyle>

#include "analyser/display/direction_colours.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/status_icons.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

// The page the ConfigDialogSelectPage hook was last asked for. Tests that check for no dialog
// clear it first, so an empty string then means that no page was selected.
std::string shownPage;

class ControlPanelEvents : public MainWindowTest {
 protected:
  // The tests below write into global settings that outlive the fixture, so the ones they share
  // are saved here and put back in TearDown. The two hooks stand in for the settings dialog: the
  // first answers 1 without opening a window, the second only records the page name.
  void SetUp() override {
    MainWindowTest::SetUp();
    form->iGuiUpdateNesting = 0;
    savedRdf_ = RdfSettings;
    savedNeedPhase_ = UConfig.Fft[0].Params[0].NeedPhaseInfo;
    MainObjects.Display.iSelectedChannel = 0;
    shownPage.clear();
    SPECMAIN_Peers.ShowConfigDialog = [](int, int) { return 1; };
    SPECMAIN_Peers.ConfigDialogSelectPage = [](const char* page, const char*) { shownPage = page; };
  }
  void TearDown() override {
    RdfSettings = savedRdf_;
    UConfig.Fft[0].Params[0].NeedPhaseInfo = savedNeedPhase_;
    RdfCompass_Init();
    MainWindowTest::TearDown();
  }
  // The field's font as its width and text ask: at most the height of the proportion of width
  // to text length, lowered so far that the text fits inside the field's frame.
  static void ExpectFitted(QLineEdit* edit) {
    const int length = static_cast<int>(edit->text().size());
    // The 10 added to the divisor keeps it above zero for an empty text. With 14 characters in a
    // 150 x 30 field this gives min(150 * 16 / 150, 28) = 16 pixels; with 6 characters in a 60 x
    // 20 field, min(960 / 70, 18) = 13.
    const int proportion =
        std::max(9, std::min(edit->width() * 16 / (10 * length + 10), edit->height() - 2));
    const int size = edit->font().pixelSize();
    EXPECT_LE(size, proportion) << edit->objectName().toStdString();
    // The field sizes in the tests are chosen to end above the lower bound of 9. A font that was
    // never given a pixel size reports -1 and fails here too.
    EXPECT_GT(size, 9) << edit->objectName().toStdString();
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()),
              edit->width() - 2 * frame - 4)
        << edit->objectName().toStdString();
  }
  T_RdfSettings savedRdf_;
  int savedNeedPhase_ = 0;
};

TEST_F(ControlPanelEvents, AClickOnTheCompassOpensItsPageADragOnlyReadsOut) {
  form->Img_CDF_Compass->resize(120, 120);
  // The compass needs an image before any mouse event, because Img_CDF_CompassMouseMove returns
  // before the read-out when the pixmap is null.
  RedrawCompassImage(form);
  const QImage drawn = form->Img_CDF_Compass->pixmap().toImage();
  ASSERT_FALSE(drawn.isNull());
  QWidget* compass = form->Img_CDF_Compass;
  // No move comes between press and release, so `moved` is still 0 at the release and the gesture
  // counts as a click.
  SendMouse(compass, QEvent::MouseButtonPress, {60, 30}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(compass, QEvent::MouseButtonRelease, {60, 30}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(shownPage, "TS_CDF");

  shownPage.clear();
  SendMouse(compass, QEvent::MouseButtonPress, {60, 30}, Qt::LeftButton, Qt::LeftButton);
  // One move while `held` is 1 is enough to make a drag, however short. The same move writes the
  // bearing into the image, which is why it is compared with `drawn` afterwards.
  SendMouse(compass, QEvent::MouseMove, {70, 40}, Qt::NoButton, Qt::LeftButton);
  SendMouse(compass, QEvent::MouseButtonRelease, {70, 40}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(shownPage, "") << "a drag never opens the dialog";
  EXPECT_NE(form->Img_CDF_Compass->pixmap().toImage(), drawn) << "the bearing is written";

  // The release before this one set `held` back to 0, so this one finds no press to complete.
  SendMouse(compass, QEvent::MouseButtonRelease, {60, 30}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(shownPage, "") << "a release without a press is no click";
}

TEST_F(ControlPanelEvents, TheSplitterAndTheFreqTabRefitTheFrequencyFields) {
  form->Ed_VFO->setText("10 000 000.000");
  form->Ed_DispSpan->setText("12 000");
  form->Ed_VFO->resize(150, 30);
  form->Ed_DispSpan->resize(60, 20);
  // The window title serves as a probe: laying out the form replaces it with "Resizing.. ", while
  // the tab's own resize has to leave it alone.
  form->setWindowTitle("before");
  // The width must really change, as Qt sends no resize event for an unchanged size.
  form->TS_Freq->resize(form->TS_Freq->width() + 7, form->TS_Freq->height());
  ExpectFitted(form->Ed_VFO);
  ExpectFitted(form->Ed_DispSpan);
  EXPECT_EQ(form->windowTitle(), QString("before")) << "the tab alone does not lay out the form";

  form->Ed_VFO->resize(300, 40);
  // The handler ignores both arguments, so the position and index have no influence on the result.
  emit form->HSplit1->splitterMoved(200, 1);
  ExpectFitted(form->Ed_VFO);
  EXPECT_TRUE(form->windowTitle().startsWith("Resizing.. ")) << form->windowTitle().toStdString();
}

TEST_F(ControlPanelEvents, DisplaySettingsOpenTheSpectrumPageOfTheStyle) {
  ASSERT_NE(form->Btn_DisplaySettings, nullptr);
  EXPECT_EQ(form->Btn_DisplaySettings->parentWidget(), form->TS_Time);
  const int saved = UConfig.Display[0].SpectrumStyleNPos;
  // Only style 4 has a page of its own; 1 and 3 stand for the styles that share TS_Spectrum1.
  const struct {
    int style;
    const char* page;
  } cases[] = {{4, "TS_Spectrum4"}, {1, "TS_Spectrum1"}, {3, "TS_Spectrum1"}};
  for (const auto& c : cases) {
    UConfig.Display[0].SpectrumStyleNPos = c.style;
    QTest::mouseClick(form->Btn_DisplaySettings, Qt::LeftButton);
    EXPECT_EQ(shownPage, c.page) << c.style;
  }
  UConfig.Display[0].SpectrumStyleNPos = saved;
}

TEST_F(ControlPanelEvents, SuppressingTheClickedDirectionKeepsAnActiveNullingPattern) {
  // The azimuth is held in tenths of a degree: 1234 is shown as 123.4 and stored as 123.4f in
  // NullDirection.
  form->iClickedAzimuth = 1234;  // as the last read-out left it
  UConfig.Fft[0].Params[0].NeedPhaseInfo = 0;
  emit form->Popup_Waterfall->aboutToShow();
  EXPECT_EQ(Item("PWMenu_CDFAngle")->text(), QString("(CDF not enabled)"));

  UConfig.Fft[0].Params[0].NeedPhaseInfo = 1;  // colour direction finder
  emit form->Popup_Waterfall->aboutToShow();
  EXPECT_EQ(Item("PWMenu_CDFAngle")->text(), QString("Azimuth angle = 123.4") + QChar(0xB0));
  // Only a pattern of 0 (off) is switched to 1; the active patterns 2 and 3 keep their value while
  // the direction changes under them.
  const struct { int before, after; } cases[] = {{0, 1}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    RdfSettings.NullingCardioid = c.before;
    RdfSettings.NullDirection = 0;
    // The mask and the direction are cleared in each round, so the values checked below must come
    // from this trigger.
    DisplayUpdateMask = 0;
    Item("PWMenu_CDFSetNullAngle")->trigger();
    EXPECT_FLOAT_EQ(RdfSettings.NullDirection, 123.4f) << c.before;
    EXPECT_EQ(RdfSettings.NullingCardioid, c.after) << c.before;
    EXPECT_EQ(DisplayUpdateMask, 0xFFFF);
  }
}

TEST_F(ControlPanelEvents, JumpToTheNearestMarkerFindsItFarAwayAndLetsTheWaterfallFollow) {
  CSpecEventLog& log = MainObjects.SpecEventLog;
  log.ClearAll();
  const double t0 = 2e9;
  log.AddEvent(t0, 1500, 0, "first note");
  log.AddEvent(t0 + 10, 2500, 0, "second note");
  UConfig.Display[0].WaterScrollInterval = 0.1;
  // The click lies 3 s after the first note and 7 s before the second. At 0.1 s per line the first
  // is 30 lines away, and it is still the one to be found.
  form->dblClickedTime = t0 + 3;  // 30 lines from the nearest note
  form->dblWaterfallJumpTime = 0;
  QString shown;
  // Registered before the trigger because the form appears during it: by the time trigger()
  // returns, `shown` has to be filled.
  WhenShown("MemoForm", [&](QWidget* w) {
    shown = w->findChild<QWidget*>("Memo1")->property("plainText").toString();
    QTest::mouseClick(w->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
  });
  Item("PWMenu_JumpToNearestMarker")->trigger();
  EXPECT_TRUE(shown.contains("first note")) << shown.toStdString();
  // The jump goes to the marker's own time, not to the clicked one.
  EXPECT_EQ(form->dblWaterfallJumpTime, t0);
  log.ClearAll();
}

}  // namespace
