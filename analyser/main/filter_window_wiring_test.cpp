// The filter window in the running program: its fields take interpreter expressions, and while
// the main window shows radio frequencies its read-out adds the receiver's NCO frequency.
#include "analyser/main/filter_window_wiring.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/dsp/fftfilter/filter_graph_editor.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/window_numbers.h"
#include "analyser/settings/user_config.h"

namespace {

using FilterWindowInProgram = MainWindowTest;

TEST_F(FilterWindowInProgram, FieldsEvaluateAndTheReadOutFollowsTheRadio) {
  UConfig.FftFilter[0].FftFilterType = 1;  // lowpass
  ASSERT_EQ(ShowWindowByNumber(WINDOW_FILTER_CONTROL, 0), 1);
  TFilterControlForm* window = TFilterControlForm::Existing();
  ASSERT_NE(window, nullptr);
  FilterCtrl_SetDisplayedFilter(0);
  window->findChild<QLineEdit*>("Ed_FftFC")->setText("2*1500");
  QTest::mouseClick(window->findChild<QPushButton*>("Btn_Apply"), Qt::LeftButton);
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterFC, 3000.0);

  UConfig.Sdr.NcoFreqHz = 7100000.0;
  SoundModule.SdrNcoFrequency.store(7100004.0);  // the receiver's report, within 10 Hz
  QLabel* readOut = window->findChild<QLabel*>("Lab_FftResp");
  for (const int options : {0x00, 0x02}) {
    SCOPED_TRACE(options);
    UConfig.Sdr.Options = options;
    window->PaintGraph();
    const int x = static_cast<int>(window->Axes().X(1000.0));
    window->GraphMouse(FILTER_MOUSE_MOVE, Qt::NoButton, QPoint(x, 20));
    const double fm = window->Axes().Frequency(x);
    EXPECT_EQ(readOut->text().section(',', 0, 0),
              options ? QString::number(static_cast<qint64>(fm + 7100004.0)) + "  Hz(RF)"
                      : QString::number(static_cast<int>(fm)) + "  Hz ");
  }
  SoundModule.SdrNcoFrequency.store(0.0);
}

// "Apply" in the filter window asks the main window to repaint its frequency scale while the
// filter shows its passband there, and leaves the scale alone otherwise.
TEST_F(FilterWindowInProgram, ApplyRepaintsTheScaleThatShowsThePassband) {
  UConfig.FftFilter[0].FftFilterType = 3;  // bandpass
  ASSERT_EQ(ShowWindowByNumber(WINDOW_FILTER_CONTROL, 0), 1);
  TFilterControlForm* window = TFilterControlForm::Existing();
  ASSERT_NE(window, nullptr);
  FilterCtrl_SetDisplayedFilter(0);
  auto* list = window->findChild<QListWidget*>("CLB_FftFilterOptions");
  ASSERT_NE(list, nullptr);
  const QList<QListWidgetItem*> shown =
      list->findItems("Show passband on freq.scale", Qt::MatchExactly);
  ASSERT_EQ(shown.size(), 1);
  for (const bool passband : {false, true}) {
    shown[0]->setCheckState(passband ? Qt::Checked : Qt::Unchecked);
    window->findChild<QLineEdit*>("Ed_FftFC")->setText(passband ? "1700" : "1600");
    MainObjects.Display.fScaleOutdated = false;
    QTest::mouseClick(window->findChild<QPushButton*>("Btn_Apply"), Qt::LeftButton);
    EXPECT_EQ(UConfig.FftFilter[0].FftFilterOptions & FFTFILT_OPT_SHOW_PASSBAND,
              passband ? FFTFILT_OPT_SHOW_PASSBAND : 0);
    EXPECT_EQ(MainObjects.Display.fScaleOutdated, passband) << "passband shown: " << passband;
  }
  UConfig.FftFilter[0].FftFilterOptions = 0;
}

// A script's assignments through the filter object show in the open window's fields at its next
// tick: the centre and the width of the bandpass, and its type.
TEST_F(FilterWindowInProgram, ScriptChangesShowInTheOpenWindow) {
  UConfig.FftFilter[0].FftFilterType = 3;  // bandpass
  ASSERT_EQ(ShowWindowByNumber(WINDOW_FILTER_CONTROL, 0), 1);
  TFilterControlForm* window = TFilterControlForm::Existing();
  ASSERT_NE(window, nullptr);
  FilterCtrl_SetDisplayedFilter(0);
  for (int tick = 0; tick < 3; ++tick) window->Timer1Timer();  // it shows what it opened with
  ASSERT_EQ(Execute("filter[0].fft.fc = 1234"), 0);
  ASSERT_EQ(Execute("filter[0].fft.bw = -300"), 0);
  ASSERT_EQ(Execute("filter[0].fft.type = 4"), 0);
  QLineEdit* fc = window->findChild<QLineEdit*>("Ed_FftFC");
  QLineEdit* bw = window->findChild<QLineEdit*>("Ed_FftBW");
  QComboBox* type = window->findChild<QComboBox*>("CB_FftFilterType");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(fc->text().toDouble(), 1234.0);
  window->Timer1Timer();
  EXPECT_EQ(fc->text().toDouble(), 1234.0);
  EXPECT_EQ(bw->text().toDouble(), 300.0);
  EXPECT_EQ(type->currentIndex(), 4);
}

}  // namespace
