// The VFO typed and stepped in the off-screen main window tunes the SDR receivers: the simulated
// SDR-IQ on loopback TCP and the Perseus through the fake receiver library.
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/receivers/sdr/perseus_ctrl.h"
#include "analyser/receivers/sdr/perseus_test_support.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr double kSdrIqClock = 66666667.0;
constexpr double kPerseusClock = 80000000.0;

// The frequency of the newest tuning word the fake Perseus library was sent ("Sio CC WORD"); -1
// when none was.
double LastPerseusVfo(const std::string& calls) {
  std::istringstream lines(calls);
  double hz = -1;
  for (std::string line; std::getline(lines, line);) {
    unsigned code = 0, word = 0;
    if (std::sscanf(line.c_str(), "Sio %x %u", &code, &word) == 2)
      hz = word * kPerseusClock / 4294967296.0;
  }
  return hz;
}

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

TEST_F(ReceiverTuning, ThePerseusFollowsTheTypedAndTheSteppedVfo) {
  FakePerseusFolder fake(FAKE_PERSEUS_COMPLETE, {"perseus125k24v21"});
  SdrReceivers.perseus = std::make_unique<CPerseusCtrl>();
  SdrReceivers.perseus->SetFpgaFolder(fake.Path().c_str());
  ASSERT_TRUE(SdrReceivers.perseus->Open());
  fake.Script("reset");
  Type("10000000");
  EXPECT_EQ(LastPerseusVfo(fake.Calls()), 10000000) << fake.Calls();  // 2^29: an exact word
  QTest::keyClick(form->Ed_VFO, Qt::Key_Down);
  ASSERT_LT(UConfig.Sdr.NcoFreqHz, 10000000);
  EXPECT_NEAR(LastPerseusVfo(fake.Calls()), UConfig.Sdr.NcoFreqHz, kPerseusClock / 4294967296.0)
      << fake.Calls();
}

}  // namespace
