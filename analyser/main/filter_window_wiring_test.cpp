// The filter window in the running program: its fields take interpreter expressions, and while
// the main window shows radio frequencies its read-out adds the receiver's NCO frequency.
#include "analyser/main/filter_window_wiring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/dsp/fftfilter/filter_graph_editor.h"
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

}  // namespace
