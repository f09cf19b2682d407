// The generator window's "PTT ON" box, opened from the off-screen main window, switches the PTT
// output, and the chain's pilot tone follows it.
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "analyser/audio/engine/chain_stages.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/machine_config.h"
#include "analyser/signal/chunk_info.h"

namespace {

class PttPilot : public MainWindowTest {
 protected:
  void TearDown() override {
    SetPttLine(0);
    ShowGeneratorForm(0);
    MainWindowTest::TearDown();
  }
  // The peak of a block of 100 ms at 8 kHz that the pilot tone stage adds to silence.
  static float PilotPeak() {
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    ci.PrecSamplingRate = 8000;
    ci.NrSamplePoints = 800;
    std::vector<float> out(800, 0.0f);
    Chain_AddPttPilotTone(out.data(), &ci);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    return peak;
  }
};

TEST_F(PttPilot, TheGeneratorsPttBoxKeysThePilotTone) {
  MConfig.PTTPilotFreq = 1000;
  ASSERT_TRUE(ShowGeneratorForm(1));
  auto* ptt = form->findChild<QCheckBox*>("Chk_PttOn");
  for (QWidget* window : QApplication::topLevelWidgets())
    if (ptt == nullptr) ptt = window->findChild<QCheckBox*>("Chk_PttOn");
  ASSERT_NE(ptt, nullptr);
  ASSERT_FALSE(ptt->isChecked());
  EXPECT_EQ(PilotPeak(), 0.0f) << "PTT off";
  QTest::mouseClick(ptt, Qt::LeftButton);
  ASSERT_TRUE(ptt->isChecked());
  EXPECT_EQ(SerialPort_GetLineStates().ptt, 1);
  EXPECT_NEAR(PilotPeak(), 0.1f, 1e-3) << "the tone at a tenth of full scale once faded in";
  QTest::mouseClick(ptt, Qt::LeftButton);
  EXPECT_EQ(SerialPort_GetLineStates().ptt, 0);
  EXPECT_GT(PilotPeak(), 0.0f) << "fading out";
  EXPECT_EQ(PilotPeak(), 0.0f) << "faded out";
}

}  // namespace
