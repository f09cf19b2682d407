// The VFO typed and stepped in the off-screen main window tunes the SDR receivers: the simulated
// SDR-IQ on loopback TCP and the Perseus through the fake receiver library.
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr double kSdrIqClock = 66666667.0;

class ReceiverTuning : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form->iGuiUpdateNesting = 0;  // as after the start-up
    UConfig.PlainFreqInputFields = 0;
    UConfig.FreqInputFieldsNumDecimalPlaces = 0;
    UConfig.Sdr.Options = 0;
  }
  void TearDown() override {
    SdrReceivers.sdr14.reset();
    SdrReceivers.perseus.reset();
    MainWindowTest::TearDown();
  }
  void Type(const char* text) {
    form->Ed_VFO->clear();
    QTest::keyClicks(form->Ed_VFO, text);
  }
};

TEST_F(ReceiverTuning, TheSdrIqFollowsTheTypedAndTheSteppedVfo) {
  SimulatedReceiver receiver;
  ASSERT_GT(receiver.Port(), 0);
  SdrReceivers.sdr14 = std::make_unique<CSDR14Ctrl>();
  ASSERT_TRUE(SdrReceivers.sdr14->Open(2, receiver.Host().c_str(), kSdrIqClock));
  Type("7050000");
  EXPECT_TRUE(receiver.WaitFor("set 0020 7050000\n", 3000)) << receiver.Output();
  // The engine gets the frequency the receiver's tuning word stands on.
  EXPECT_NEAR(SoundModule.SdrNcoFrequency.load(), 7050000, kSdrIqClock / 4294967296.0);
  QTest::keyClick(form->Ed_VFO, Qt::Key_Down);
  const long long stepped = std::llround(UConfig.Sdr.NcoFreqHz);
  ASSERT_LT(stepped, 7050000);
  EXPECT_TRUE(receiver.WaitFor("set 0020 " + std::to_string(stepped) + "\n", 3000))
      << receiver.Output();
}

}  // namespace
