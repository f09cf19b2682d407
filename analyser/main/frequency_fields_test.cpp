// The range fields of the "Freq" tab typed into as a user does, their cursor keys and colours,
// and the VFO options popup, on the main window off-screen.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/freq_axis.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/main/main_window_fixture.h"
#include "platform/files/temp_folder.h"

namespace {

// Runs the tests on the real global configuration, which is saved whole before each test and put
// back after it. The byte copy requires T_UserConfig to stay trivially copyable.
class FrequencyFields : public MainWindowTest {
 protected:
  void SetUp() override {
    // Saved before the base class sets up, so that changes made to the configuration there are
    // undone as well.
    std::memcpy(&saved_, &UConfig, sizeof saved_);
    MainWindowTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only; without this test the
    // code below would go on with a form that may not exist.
    if (HasFatalFailure()) return;
    form->iGuiUpdateNesting = 0;
    MainObjects.Display.iSelectedChannel = 0;
    UConfig.PlainFreqInputFields = 0;
    UConfig.FreqInputFieldsNumDecimalPlaces = 0;
    UConfig.Sdr.Options = 0;
    UConfig.Sdr.NcoFreqHz = 0;
    UConfig.Display[0].FreqOffset = 0;
    UConfig.SampleRate = 48000;
    // Read after the sample rate and offsets above are fixed, so the limits belong to the settings
    // the tests run with.
    GetDisplayFreqRange(0, 0, &lo, &hi, 1);
  }
  void TearDown() override {
    // The base class goes first, so that the saved configuration is the last thing written.
    MainWindowTest::TearDown();
    std::memcpy(&UConfig, &saved_, sizeof saved_);
  }
  // Types the text into the field as a user does (each key applies).
  static void TypeInto(QLineEdit* edit, const char* text) {
    edit->selectAll();
    // Deleting the old text is an edit too, so the handlers also see the empty field and then each
    // partial number, such as 1 and 10 on the way to 10k.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  static T_SpectrumChannelDisplay& Channel() { return UConfig.Display[0].Channels[0]; }
  T_UserConfig saved_;
  double lo = 0, hi = 0;  // the band channel 0 can show
};

TEST_F(FrequencyFields, TypedRangesInBothStyles) {
  // The widest range typed below ends at 12000 Hz; a smaller band would cut it and change the
  // expected numbers.
  ASSERT_GE(hi, 12000);
  UConfig.FreqInputFieldsMinMax = 0;  // SDR style
  // Set without typing, so nothing is applied yet. The span has to be there first, because
  // applying the centre reads both fields.
  form->Ed_DispSpan->setText("2k");
  TypeInto(form->Ed_DispFc, "10k");
  EXPECT_DOUBLE_EQ(Channel().FreqMin, 9000);
  EXPECT_DOUBLE_EQ(Channel().FreqMax, 11000);
  TypeInto(form->Ed_DispSpan, "4k");  // the centre stays
  // The partial text "4" has already set a range of 9998 to 10002 Hz; its centre is still 10000,
  // so the final span gives 10000 - 2000.
  EXPECT_DOUBLE_EQ(Channel().FreqMin, 8000);
  EXPECT_DOUBLE_EQ(Channel().FreqMax, 12000);

  UConfig.FreqInputFieldsMinMax = 1;  // Min,Max with the VFO offset on the scale
  UConfig.Sdr.Options = 0x02;
  UConfig.Display[0].FreqOffset = 7e6;
  form->Ed_DispSpan->setText("7.0025M");
  TypeInto(form->Ed_DispFc, "7.0005M");
  // On the way, "7" alone lies far below the band and is cut to its lower limit. That touches just
  // the upper end, so the typed start of 500 Hz survives.
  TypeInto(form->Ed_DispSpan, "7.0025M");
  EXPECT_DOUBLE_EQ(Channel().FreqMin, 500);
  EXPECT_DOUBLE_EQ(Channel().FreqMax, 2500);
}

TEST_F(FrequencyFields, ASpanPastTheBandIsCutAndTheFieldTurnsLightRed) {
  UConfig.FreqInputFieldsMinMax = 0;
  form->Ed_DispFc->setText("1000");
  TypeInto(form->Ed_DispSpan, "10M");
  EXPECT_DOUBLE_EQ(Channel().FreqMin, lo);
  EXPECT_DOUBLE_EQ(Channel().FreqMax, hi);
  EXPECT_TRUE(form->Ed_DispSpan->styleSheet().contains("#FFBFBF"));
  form->Ed_DispFc->setText("3000");
  TypeInto(form->Ed_DispSpan, "2000");
  // Only the width is compared: the centre is that of the cut range left by the 10M span, not the
  // 3000 put into the first field.
  EXPECT_DOUBLE_EQ(Channel().FreqMax - Channel().FreqMin, 2000);
  EXPECT_TRUE(form->Ed_DispSpan->styleSheet().isEmpty());
  // Written by the program: nothing applied.
  form->iGuiUpdateNesting = 1;
  TypeInto(form->Ed_DispSpan, "500");
  EXPECT_DOUBLE_EQ(Channel().FreqMax - Channel().FreqMin, 2000);
}

TEST_F(FrequencyFields, CursorUpStepsTheDigitUnderTheCaret) {
  UConfig.FreqInputFieldsMinMax = 0;
  form->Ed_DispSpan->setText("200");
  SetNumericEditText(form->Ed_DispFc, 1500, 3, 0, ' ');  // the caret on the hundreds
  const QString before = form->Ed_DispFc->text();
  ASSERT_TRUE(before.endsWith("1 500")) << before.toStdString();
  const int caret = form->Ed_DispFc->cursorPosition();
  // Makes sure that the caret stands directly before the hundreds digit, on which the expected
  // step of 100 depends.
  ASSERT_EQ(before.at(caret), QChar('5'));
  QTest::keyClick(form->Ed_DispFc, Qt::Key_Up);
  EXPECT_TRUE(form->Ed_DispFc->text().endsWith("1 600")) << form->Ed_DispFc->text().toStdString();
  EXPECT_EQ(form->Ed_DispFc->text().at(form->Ed_DispFc->cursorPosition()), QChar('6'));
  EXPECT_DOUBLE_EQ(Channel().FreqMin, 1500);  // 1600 - 200 / 2
  UConfig.PlainFreqInputFields = 1;
  // With plain fields the filter lets the cursor key through to the line edit, so the number stays
  // as it was.
  QTest::keyClick(form->Ed_DispFc, Qt::Key_Up);
  EXPECT_TRUE(form->Ed_DispFc->text().endsWith("1 600"));
}

TEST_F(FrequencyFields, VfoOptionsAndScaleToggles) {
  UConfig.FreqInputFieldsNumDecimalPlaces = 1;
  UConfig.Display[0].FreqOffset = 125.5;
  // Called directly, which refreshes captions and check marks without opening the menu.
  form->Popup_VFO_OptionsPopup();
  EXPECT_EQ(form->findChild<QAction*>("MI_VFO_NumDecimalPlaces")->text(),
            "Resolution for frequency input fields: 0.1 Hz");
  EXPECT_EQ(form->findChild<QAction*>("PM_VFO_MoreFreqSettings")->text(),
            "additional 'radio' frequency offset (125.5 Hz), and more display settings ...");
  EXPECT_TRUE(form->findChild<QAction*>("MI_VFO_DecimalPlaces_1")->isChecked());
  // Works like a click on the entry and runs the function connected to it.
  form->findChild<QAction*>("MI_FCS_MinMax")->trigger();
  EXPECT_EQ(UConfig.FreqInputFieldsMinMax, 1);
  form->Popup_VFO_OptionsPopup();
  EXPECT_EQ(form->findChild<QAction*>("MI_FreqControlStyle")->text(),
            "Frequency controls: Min,Max (f1=start,f2=end frequency)");
  form->findChild<QAction*>("MI_VFO_SyncViaCAT")->trigger();
  EXPECT_EQ(UConfig.Sdr.Options, 0x20);
  form->findChild<QAction*>("MI_IncludeVFOoffs2")->trigger();
  // Comparing the whole option word shows that toggling one bit leaves the other alone: 0x20 with
  // 0x02 added is 0x22.
  EXPECT_EQ(UConfig.Sdr.Options, 0x22);
  form->iGuiUpdateNesting = 1;
  form->findChild<QAction*>("MI_VFO_PlainInputFields")->trigger();
  EXPECT_EQ(UConfig.PlainFreqInputFields, 0);
  EXPECT_FALSE(form->findChild<QAction*>("MI_VFO_PlainInputFields")->isChecked()) << "ignored";
  form->iGuiUpdateNesting = 0;
  form->findChild<QAction*>("MI_VFO_PlainInputFields")->trigger();
  EXPECT_EQ(UConfig.PlainFreqInputFields, 1);
  // Filter 1 off and filter 2 on: both on.
  UConfig.FftFilter[0].FftFilterOptions = 0;
  UConfig.FftFilter[1].FftFilterOptions = 0x8000;
  form->findChild<QAction*>("MI_Fscale_ShowFilterPassband")->trigger();
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterOptions, 0x8000);
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterOptions, 0x8000);
  form->findChild<QAction*>("MI_Fscale_ShowFilterPassband")->trigger();
  EXPECT_EQ(UConfig.FftFilter[1].FftFilterOptions, 0);
}

// The "opt" button opens the VFO options with their check marks.
TEST_F(FrequencyFields, TheOptButtonOpensTheVfoOptions) {
  UConfig.Sdr.Options = 0x20;
  UConfig.Display[0].Channels[0].OnePixelPerBin = 1;
  // The click opens the popup, whose aboutToShow signal sets the check marks before the menu
  // appears; the marks below therefore test that connection too.
  form->findChild<QPushButton*>("Btn_FreqOptions")->click();
  EXPECT_TRUE(form->Popup_VFO_Options->isVisible());
  EXPECT_TRUE(form->findChild<QAction*>("MI_VFO_SyncViaCAT")->isChecked());
  EXPECT_FALSE(form->findChild<QAction*>("MI_IncludeVFOoffs")->isChecked());
  EXPECT_TRUE(form->findChild<QAction*>("MI_VFO_OnePixelPerBin")->isChecked());
  // The two styles exclude each other, so exactly one of the marks must be set.
  EXPECT_TRUE(form->findChild<QAction*>("MI_FCS_SDR")->isChecked() !=
              form->findChild<QAction*>("MI_FCS_MinMax")->isChecked());
  form->Popup_VFO_Options->hide();
  UConfig.Display[0].Channels[0].OnePixelPerBin = 0;
}

// The room a line edit leaves its text, as the style lays the field out (Qt keeps 2 pixels on
// each side of the text besides).
int TextRoom(const QLineEdit* edit) {
  QStyleOptionFrame option;
  // The option is filled by hand because QLineEdit's own initStyleOption is protected. The frame
  // width has to be set as well, since the style takes it off the contents.
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4;
}

// In a control panel of 300 pixels the three fields show their numbers whole, the row of range
// buttons shows every caption, and nothing needs the panel's horizontal scroll bar.
TEST_F(FrequencyFields, ThePanelOf300PixelsShowsTheFieldsAndButtonsWhole) {
  // Gives the VFO field an eight-digit number to fit.
  UConfig.Sdr.NcoFreqHz = 10700000;
  Channel().FreqMin = 0;
  Channel().FreqMax = 5000;
  form->resize(1024, 700);
  // The sizes add up to the window's 1024 pixels, so the splitter need not scale them.
  form->HSplit1->setSizes({300, 724});
  // Layout changes are posted as events; they are delivered and the layout is activated before
  // anything is measured, or the old sizes would count.
  QApplication::sendPostedEvents();
  form->layout()->activate();
  QApplication::processEvents();
  UpdateFrequencyControls(form, 0, 0);
  QApplication::processEvents();
  // The minimum sizes of the contents can keep a splitter from taking the requested width, which
  // would make the checks below meaningless.
  ASSERT_EQ(form->Pnl_Controls->width(), 300);
  EXPECT_EQ(form->SCB_CtrlsTop->horizontalScrollBar()->maximum(), 0);
  for (QLineEdit* edit : {form->Ed_VFO, form->Ed_DispFc, form->Ed_DispSpan}) {
    const QFontMetrics metrics(edit->font());
    EXPECT_LE(metrics.horizontalAdvance(edit->text()), TextRoom(edit))
        << edit->objectName().toStdString() << " \"" << edit->text().toStdString() << "\"";
    // The numbers must fit without a smaller font. A font set in points reports a pixel size of -1
    // and fails here too.
    EXPECT_GE(edit->font().pixelSize(), 16) << edit->objectName().toStdString();
  }
  for (const char* name : {"Btn_ScrollLeft", "Btn_ScrollRight", "Btn_ZoomInFreq", "Btn_ZoomOutFreq",
                           "Btn_MoveUp", "Btn_MoveDown", "Btn_FreqOptions"}) {
    auto* button = form->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->isVisible()) << name;
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 6) << name;
    // isVisible stays true for a button scrolled out of sight, so its rectangle is mapped into the
    // viewport and must lie wholly inside.
    const QRect inPanel(button->mapTo(form->SCB_CtrlsTop->viewport(), QPoint(0, 0)),
                        button->size());
    EXPECT_TRUE(form->SCB_CtrlsTop->viewport()->rect().contains(inPanel)) << name;
  }
  SavePicture(form->grab().toImage(), "main_window_freq_tab_300");
}

}  // namespace
