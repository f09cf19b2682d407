// The TRX page's test buttons key the PTT, CW-key and bell lines by hand; no line stays keyed
// once the dialog is hidden, closed or destroyed, and a port that did not open switches nothing.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <QComboBox>
#include <QPushButton>
#include <cstring>
#include <memory>
#include <mutex>

#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/machine_config.h"
#include "platform/files/temp_folder.h"
#include "platform/serial/pty_pair.h"
#include "platform/serial/serial_port.h"

namespace {

// The output lines as a cable would carry them.
class FakeLines final : public platform::serial::ModemControl {
 public:
  bool get(int, int* bits) override {
    std::lock_guard<std::mutex> guard(lock);
    *bits = outputs;
    return true;
  }
  bool change(int, int bits, bool on) override {
    std::lock_guard<std::mutex> guard(lock);
    outputs = on ? outputs | bits : outputs & ~bits;
    return true;
  }
  bool set_break(int, bool) override { return true; }
  int Outputs() {
    std::lock_guard<std::mutex> guard(lock);
    return outputs;
  }
  std::mutex lock;
  int outputs = 0;
};

struct TestLinesTest : ::testing::Test, ConfigDialogFixture {
  TestLinesTest()
      : pair(devices.file("ttyS1"), devices.file("ttyS1-far")),
        lines(std::make_shared<FakeLines>()) {
    SerialPorts_SetDeviceFolder(devices.path());
    SerialPorts_SetModemControl(lines);
    MConfig.PttPortNumber = 2;
    std::strcpy(MConfig.PttFullPortName, "COM2");
    MConfig.PttLineNr = 2;    // RTS keys the transmitter
    MConfig.KeyerLineNr = 3;  // DTR keys CW
    MConfig.AlertBellLineNr = 0;
    SerialPorts_Init();
    dialog->UpdateControls(0, 0);
  }
  ~TestLinesTest() {
    SerialPorts_Exit();
    SerialPorts_SetModemControl(nullptr);
    SerialPorts_SetDeviceFolder("/dev");
  }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }

  platform::files::TempFolder devices;
  platform::serial::testing::PtyPair pair;
  std::shared_ptr<FakeLines> lines;
};

TEST_F(TestLinesTest, EachButtonTogglesItsLineAndTwoLinesCanBeOn) {
  ASSERT_TRUE(pair.ready());
  Button("Btn_TestPTT")->click();
  EXPECT_TRUE(SerialPort_IsPttPortOpen());
  EXPECT_TRUE(Memo().contains("Opened COM port(s)"));
  EXPECT_EQ(Button("Btn_TestPTT")->text(), "On");
  EXPECT_EQ(lines->Outputs() & (TIOCM_RTS | TIOCM_DTR), TIOCM_RTS);
  Button("Btn_TestCWKey")->click();
  EXPECT_EQ(Button("Btn_TestCWKey")->text(), "On");
  EXPECT_EQ(lines->Outputs() & (TIOCM_RTS | TIOCM_DTR), TIOCM_RTS | TIOCM_DTR);
  Button("Btn_TestPTT")->click();
  EXPECT_EQ(Button("Btn_TestPTT")->text(), "Off");
  EXPECT_EQ(lines->Outputs() & (TIOCM_RTS | TIOCM_DTR), TIOCM_DTR);
}

TEST_F(TestLinesTest, ClosingOrHidingSwitchesEveryLineOffAndClosesThePorts) {
  ASSERT_TRUE(pair.ready());
  Button("Btn_TestPTT")->click();
  Button("Btn_TestCWKey")->click();
  dialog->close();
  EXPECT_EQ(lines->Outputs() & (TIOCM_RTS | TIOCM_DTR), 0);
  EXPECT_FALSE(SerialPort_IsPttPortOpen());
  EXPECT_EQ(Button("Btn_TestPTT")->text(), "Test");
  EXPECT_FALSE(dialog->State().PortsOpenedForTest);

  dialog->show();
  Button("Btn_TestPTT")->click();  // the first click switches on again
  EXPECT_EQ(Button("Btn_TestPTT")->text(), "On");
  EXPECT_EQ(lines->Outputs() & TIOCM_RTS, TIOCM_RTS);
  dialog->hide();
  EXPECT_EQ(lines->Outputs() & TIOCM_RTS, 0);
  EXPECT_FALSE(SerialPort_IsPttPortOpen());

  dialog->show();
  Button("Btn_TestPTT")->click();
  dialog.reset();  // program end
  EXPECT_EQ(lines->Outputs() & TIOCM_RTS, 0);
  EXPECT_FALSE(SerialPort_IsPttPortOpen());
}

// The page's port and line go into the settings before the test, so the port chosen on the
// page is the one tested, on the line chosen there.
TEST_F(TestLinesTest, ThePortAndLineChosenOnThePageAreTheOnesTested) {
  ASSERT_TRUE(pair.ready());
  MConfig.PttPortNumber = 9;  // no such device in the test's folder
  std::strcpy(MConfig.PttFullPortName, "COM9");
  dialog->UpdateControls(0, 0);
  Type("Combo_PttPort", "COM2");
  Find<QComboBox>("LBox_PTTLine")->setCurrentIndex(3);  // DTR
  Button("Btn_TestPTT")->click();
  EXPECT_EQ(MConfig.PttPortNumber, 2);
  EXPECT_EQ(MConfig.PttLineNr, 3);
  EXPECT_TRUE(SerialPort_IsPttPortOpen());
  EXPECT_EQ(Button("Btn_TestPTT")->text(), "On");
  EXPECT_EQ(lines->Outputs() & (TIOCM_RTS | TIOCM_DTR), TIOCM_DTR);
}

TEST_F(TestLinesTest, APortThatDidNotOpenKeepsTestAndTheMemoSaysWhy) {
  MConfig.PttPortNumber = 9;  // no such device in the test's folder
  std::strcpy(MConfig.PttFullPortName, "COM9");
  dialog->UpdateControls(0, 0);
  Button("Btn_TestPTT")->click();
  EXPECT_EQ(Button("Btn_TestPTT")->text(), "Test");
  EXPECT_EQ(dialog->State().TestLineBits, 0);
  const QString memo = Memo().join('\n');
  EXPECT_TRUE(memo.contains("The PTT port is not open: COM9: ")) << memo.toStdString();
}

}  // namespace
