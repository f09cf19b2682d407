// The hum filter window bound to a block's settings and live filter, driven as a user would.
#include "analyser/dsp/filters/window/hum_filter_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/dsp/filters/hum_filter.h"

namespace {

// A block's hum filter fields, as the settings record holds them.
struct BlockSettings {
  // Algorithm 11 is the value the combo box shows as "Version 1.1", and flags 0 leaves the
  // "frequency from expression" box clear.
  double nominal = 50.0, endStop = 5.0, slew = 0.5, cycle = 0.5;
  int32_t stages = 4, algo = 11, flags = 0;
  char expression[256] = "peak_f(#1,48,52)";
  // Hands out pointers into this object, so it must stay alive and in place while the window is
  // bound to it. The 256 has to match the size of expression.
  T_HumFilterSettings View() {
    return {&nominal, &endStop, &slew, &cycle, &stages, &algo, &flags, expression, 256};
  }
};

// The application base is constructed before the members and destroyed after them.
class HumWindow : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // The window has to exist first, because binding does nothing without one.
    form_ = ShowHumFilterForm();
    HumFilter_MakeInfoString(block_.View(), &live_, "DSP for left input");
    // One tick by hand fills the fields, so no test has to wait for the 200 ms timer.
    form_->Timer1Timer();
  }
  template <typename T = QWidget>
  T* Child(const char* name) {
    // Looks the control up by its object name, so renaming a control in the window breaks these
    // tests.
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QColor ApplyColour() { return Child("Pnl_Apply")->palette().color(QPalette::Window); }

  THumCtrlF* form_ = nullptr;
  BlockSettings block_;
  CHumFilter live_;
};

TEST_F(HumWindow, CaptionNamesTheBlockAndTheFieldsShowItsSettings) {
  EXPECT_EQ(form_->windowTitle(), "Hum Filter Control - DSP for left input");
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(Child<QLineEdit>("Ed_NomHumFreq")->text(), "50.0000");
  EXPECT_EQ(Child<QLineEdit>("Ed_SlewRate")->text(), "0.50");
  EXPECT_EQ(Child<QComboBox>("CB_TrackingAlgo")->currentText(), "Version 1.1");
  EXPECT_EQ(Child<QLineEdit>("Ed_ExprsForHumFrequency")->text(), "peak_f(#1,48,52)");
  // 7 is none of the stored choices 0, 11 and 12, so the box falls back to its last entry.
  block_.algo = 7;
  form_->Timer1Timer();
  EXPECT_EQ(Child<QComboBox>("CB_TrackingAlgo")->currentText(), "<unknown>");
}

// The window is wide enough for the caption with the block's name (the window manager draws it in
// a bold face, with the program's name, beside the icon and three buttons).
TEST_F(HumWindow, IsWideEnoughForItsCaption) {
  QFont bold = form_->font();
  bold.setBold(true);
  const QString shown =
      form_->windowTitle() + " \u2014 " + QGuiApplication::applicationDisplayName();
  EXPECT_GE(form_->width(), QFontMetrics(bold).horizontalAdvance(shown) + 3 * 30);
  // Equal minimum and maximum sizes are how Qt expresses a fixed size.
  EXPECT_EQ(form_->minimumSize(), form_->maximumSize()) << "still of a fixed size";
}

// Every caption whole, the long check box above all; the window's own controls stay inside it.
TEST_F(HumWindow, ShowsItsCaptionsWhole) {
  SavePicture(form_->grab().toImage(), "hum_filter_window");
  for (const std::string& cut : CutCaptions(form_)) ADD_FAILURE() << cut;
  // Direct children only: geometry() is relative to the parent, so deeper widgets could not be
  // compared with the form's own rectangle.
  for (const QWidget* w : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(form_->rect().contains(w->geometry())) << w->objectName().toStdString();
}

TEST_F(HumWindow, TypingIsNotOverwrittenByTheTimer) {
  QLineEdit* edit = Child<QLineEdit>("Ed_NomHumFreq");
  // With the old text selected, the typed "60" replaces "50.0000" instead of being added to it.
  edit->selectAll();
  QTest::keyClicks(edit, "60");
  // Cyan marks edits that are not applied yet.
  EXPECT_EQ(ApplyColour(), QColor(0, 255, 255));
  // The stored 50.0 equals the value shown last, so these ticks leave the field alone.
  for (int i = 0; i < 3; ++i) form_->Timer1Timer();
  EXPECT_EQ(edit->text(), "60");
  EXPECT_EQ(block_.nominal, 50.0);
  // A change of the stored value elsewhere is shown.
  block_.nominal = 49.5;
  // 49.5 differs from the 50.0 shown last, so the stored value now replaces even the typed text.
  form_->Timer1Timer();
  EXPECT_EQ(edit->text(), "49.5000");
}

TEST_F(HumWindow, ApplyStoresTheAlgorithmAndTheFields) {
  // The stored values in the order of the combo box entries; index 3 is "<unknown>" and is stored
  // as 255.
  const int stored[] = {0, 11, 12, 255};
  for (int index = 0; index < 4; ++index) {
    Child<QComboBox>("CB_TrackingAlgo")->setCurrentIndex(index);
    form_->Pnl_ApplyClick();
    EXPECT_EQ(block_.algo, stored[index]) << index;
  }
  Child<QLineEdit>("Ed_EndStop")->setText("2.5");
  Child<QLineEdit>("Ed_SlewRate")->setText("not a number");
  Child<QLineEdit>("Ed_ExprsForHumFrequency")->setText("peak_f(#1,58,62)");
  // flags starts at 0, so one click turns the box on.
  QTest::mouseClick(Child("Chk_CalcHumFromExpr"), Qt::LeftButton);
  QTest::mouseClick(Child("Pnl_Apply"), Qt::LeftButton);
  EXPECT_EQ(block_.endStop, 2.5);
  EXPECT_EQ(block_.slew, 0.5);  // the old value for what is not a number
  EXPECT_STREQ(block_.expression, "peak_f(#1,58,62)");
  EXPECT_EQ(block_.flags & 1, 1);
  // The return to the ordinary button colour shows that no edit is pending.
  EXPECT_EQ(ApplyColour(), form_->palette().color(QPalette::Button));
}

TEST_F(HumWindow, CurrentFrequencyFollowsADriftedHum) {
  constexpr double kRate = 8000.0;
  ASSERT_EQ(live_.Init(kRate, HUM_TRACK_V11, 4, 0.5, 5.0, 0.5, 0.02), 1);
  form_->Timer1Timer();
  // Before any input the filter reports the nominal frequency it was set up with.
  EXPECT_EQ(Child<QLineEdit>("Ed_CurrHumFreq")->text(), "50.0000");
  std::vector<float> block(800);
  for (int b = 0; b < 600; ++b) {  // 60 s of a 50.3 Hz hum with harmonics
    for (int i = 0; i < 800; ++i) {
      // The phase comes from the running sample number b * 800 + i, so the hum continues without a
      // jump from one block to the next.
      const double w = 2 * std::numbers::pi * 50.3 * (b * 800 + i) / kRate;
      block[i] = static_cast<float>(1000.0 * std::sin(w) + 300.0 * std::sin(3 * w + 1.0) +
                                    100.0 * std::sin(5 * w + 2.0));
    }
    live_.Process(block.data(), block.data(), 800);
  }
  form_->Timer1Timer();
  EXPECT_NEAR(Child<QLineEdit>("Ed_CurrHumFreq")->text().toDouble(), 50.3, 0.01);
  // Only the prefixes are checked, since the figures behind them depend on the signal.
  EXPECT_TRUE(Child<QLabel>("Lab_Indicator1")->text().startsWith("peak="));
  EXPECT_TRUE(Child<QLabel>("Lab_Indicator2")->text().startsWith("low="));
}

}  // namespace

namespace {

TEST(HumWindowLife, CreationAndDestructionAreReportedAndF1OpensItsTopic) {
  WidgetApplication app;
  // The hook is a plain function pointer, so its lambda cannot capture; a static is what it can
  // still reach.
  static std::vector<std::string> texts;
  // The static outlives one run, so a repeated run in the same process must start empty.
  texts.clear();
  HumFilterForm_StartupText = [](const char* text) { texts.push_back(text); };
  auto* form = new THumCtrlF();
  EXPECT_EQ(HelpContext_For(form->findChild<QWidget*>("Ed_SlewRate")), 910);
  auto* tracking = form->findChild<QLineEdit*>("Ed_CurrHumFreq")->parentWidget();
  EXPECT_EQ(qobject_cast<QGroupBox*>(tracking)->title(), "Tracking");
  delete form;
  // Unhooked so that windows of later tests do not add to this list.
  HumFilterForm_StartupText = nullptr;
  EXPECT_EQ(texts, (std::vector<std::string>{"created hum filter ctrl window",
                                             "destroyed hum filter ctrl window"}));
}

}  // namespace
