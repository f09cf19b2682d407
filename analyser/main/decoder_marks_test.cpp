// The off-screen main window's frequency scale marks the receive centre of each enabled
// digital-mode decoder; the pointer over a mark names its terminal.
#include <QLabel>
#include <cmath>

#include "analyser/common/hit_list.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Runs the real main window on a display set to known values, so a mark's pixel position can be
// worked out by hand.
class DecoderMarks : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumStyleNPos = 0;  // the scale marks with boxes that the pointer finds
    d.SpectrumOrient = 0;
    d.SpectrumMirror = 0;
    d.FreqScaleOptions = 0;
    d.SplitFreqScale = 0;
    // With 1000..5000 Hz across the scale, 2000 Hz lies a quarter of the way from its left edge.
    d.Channels[0].FreqMin = 1000;
    d.Channels[0].FreqMax = 5000;
    UConfig.Sdr.NcoFreqHz = 0;
    UConfig.Sdr.Options = 0;
    UConfig.ReadCursorOpts = 0;
    form->resize(1024, 700);
    // Delivers the pending resize events first, so the images are arranged for the new window
    // size.
    QCoreApplication::processEvents();
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE);
    form->ShowDisplayImages();
  }
  void TearDown() override {
    // The decoder settings outlive the fixture, so each channel is switched off and set back to 0
    // Hz for the tests that follow.
    for (int channel = 0; channel < DIGIMODE_CHANNELS; ++channel) {
      DigimodeConfig[channel].Active = 0;
      Digimode_SetCenterFreq(channel, 0);
    }
    MainWindowTest::TearDown();
  }
};

TEST_F(DecoderMarks, TheScaleMarksEnabledDecodersAtTheirReceiveCentre) {
  DigimodeConfig[1].Active = 1;
  Digimode_SetCenterFreq(1, 2000);
  DigimodeConfig[2].Active = 0;
  Digimode_SetCenterFreq(2, 3000);  // a disabled decoder is not marked
  // Called directly, so the hit list is filled without waiting for a repaint.
  UpdateFreqScaleImage(&MainObjects.Display, 0);
  const T_HitList& marks = SpecDispState.HitLists[HITLIST_SCALE_DECODERS];
  // Stops the test here on a wrong count, because entries[0] is read next.
  ASSERT_EQ(marks.count, 1);
  const T_HitListEntry& mark = marks.entries[0];
  EXPECT_EQ(mark.id, 1);
  QWidget* scale = form->Img_FreqScale1;
  // (2000 - 1000) / 4000 = 0.25, so a scale 1000 pixels wide has the mark's centre near 250.
  const double expected = (2000.0 - 1000.0) / (5000.0 - 1000.0) * scale->width();
  EXPECT_NEAR(mark.x + mark.w / 2.0, expected, 3);
  SendMouse(scale, QEvent::MouseMove, QPoint(mark.x + mark.w / 2, mark.y + mark.h / 2),
            Qt::NoButton, Qt::NoButton);
  // The hit id counts from 0 and the shown terminal from 1: id 1 reads "Terminal 2".
  EXPECT_EQ(form->MovingCursorText->text().toStdString(), "Terminal 2");
}

}  // namespace
