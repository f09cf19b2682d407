// The VFO stepped or typed and entered in the off-screen main window reaches the radio: an
// emulated IC-7300 on a pseudo-terminal, opened by the rig control as the start-up opens it.
#include <QLineEdit>
#include <QTest>
#include <string>
#include <tuple>

#include "analyser/main/main_window_fixture.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/rig_test_support.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"

namespace {

constexpr int kVfoFollowsRadio = 0x20;  // SDR Options: the VFO and the radio are coupled

class RigTuning : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form->iGuiUpdateNesting = 0;  // as after the start-up
    UConfig.PlainFreqInputFields = 0;
    UConfig.FreqInputFieldsNumDecimalPlaces = 0;
    UConfig.RigControlFlags = 0;
    MConfig.RadioAddress = 0x94;
    MConfig.MasterAddress = 0xE0;
    MConfig.CtrlProtocol = RIG_PROTOCOL_CIV;
    T_SerialPortConfig& port = MConfig.RigPorts[0];
    port.PortNumber = 101;  // a USB adapter: ttyUSB0 of the device folder
    std::snprintf(port.FullPortName, sizeof port.FullPortName, "COM101");
    port.Baudrate = 19200;
    port.SerialDataBits = 8;
    SerialPorts_SetDeviceFolder(devices.path());
  }
  void TearDown() override {
    SerialPorts_Exit();
    SerialPorts_SetDeviceFolder("/dev");
    MainWindowTest::TearDown();
  }
  // The VFO field typed (which moves the VFO alone), then stepped by the up arrow; the VFO's
  // new frequency in whole hertz.
  std::string StepVfo(const char* text) {
    form->Ed_VFO->clear();
    QTest::keyClicks(form->Ed_VFO, text);
    QTest::keyClick(form->Ed_VFO, Qt::Key_Up);
    return std::to_string(static_cast<long long>(UConfig.Sdr.NcoFreqHz));
  }

  platform::files::TempFolder devices;
  platform::serial::testing::PtyPair pair{devices.file("ttyUSB0"), devices.file("ttyUSB0-far")};
};

TEST_F(RigTuning, TheVfoSteppedInTheMainWindowTunesTheRadioWhileCoupled) {
  ASSERT_TRUE(pair.ready());
  CEmulatedRadio radio(pair.b(), "");
  ASSERT_TRUE(radio.ready());
  SerialPorts_Init();
  ASSERT_EQ(SerialPorts_OpenAll(), 1);
  ASSERT_TRUE(WaitFor([] { return RigControl_GetVfoFrequency(nullptr) == 7074000.0; }, 10));
  UConfig.Sdr.Options = 0;
  const std::string uncoupled = StepVfo("10100000");
  EXPECT_GT(UConfig.Sdr.NcoFreqHz, 10100000);
  UConfig.Sdr.Options = kVfoFollowsRadio;
  const std::string coupled = StepVfo("14073999");
  EXPECT_GT(UConfig.Sdr.NcoFreqHz, 14073999);
  // The serial line keeps the order: when the second frequency has arrived, a first one sent
  // would have arrived before it.
  EXPECT_TRUE(WaitFor(
      [&] { return radio.output().find("tuned " + coupled + "\n") != std::string::npos; }, 5))
      << radio.output();
  EXPECT_EQ(radio.output().find("tuned " + uncoupled), std::string::npos)
      << "an uncoupled VFO leaves the radio alone";
  EXPECT_EQ(radio.output().find("tuned 14073999"), std::string::npos)
      << "typing moves the VFO alone";
  // Typed and entered, the coupled radio takes the frequency; uncoupled it stays where it is.
  for (const auto& [options, text, sent] :
       {std::tuple{0, "7040000", false}, std::tuple{kVfoFollowsRadio, "7041000", true}}) {
    UConfig.Sdr.Options = options;
    form->Ed_VFO->clear();
    QTest::keyClicks(form->Ed_VFO, text);
    QTest::keyClick(form->Ed_VFO, Qt::Key_Return);
    EXPECT_EQ(UConfig.Sdr.NcoFreqHz, std::stod(text));
    if (sent) {
      EXPECT_TRUE(WaitFor(
          [&] { return radio.output().find(std::string("tuned ") + text) != std::string::npos; },
          5))
          << radio.output();
    }
  }
  EXPECT_EQ(radio.output().find("tuned 7040000"), std::string::npos) << radio.output();
}

}  // namespace
