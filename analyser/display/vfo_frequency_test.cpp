// The VFO frequency with the ExtIO test library as the input: a frequency it takes colours the
// VFO field lime, one beyond its range light red with the library's own frequency shown; what
// reaches the radio, the receivers and the web receiver; frequencies that are not numbers.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QApplication>
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/plugins/aio_host_registration.h"
#include "analyser/audio/plugins/testplugins/aio_test_log.h"
#include "analyser/audio/plugins/testplugins/aio_test_paths.h"
#include "analyser/common/error_history.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_test_support.h"
#include "analyser/display/vfo_frequency.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/user_config.h"

namespace {

// What the replaced callbacks were given. It lives at namespace scope because the lambdas that
// fill it capture nothing.
struct T_Calls {
  std::vector<double> rig;
  int sdrIq = 0;
  int web = 0;
  std::vector<int> rangeEdits;
} calls;

// Opens the ExtIO test library as the input and wires the form and the peers to recording
// callbacks, so each test can call SetVfoFrequency and then compare the library's log, the
// recorded calls and the field.
class VfoFrequency : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    ResetDisplayTestState();
    calls = T_Calls{};
    // The result is dropped on purpose: messages from earlier must not count in a test that
    // expects an exact number.
    TakeMessages();
    AioTestLog_Clear();
    AIO_Host_RegisterWithSound();
    SoundDev = new CSound;
    // Tuned before the library is opened, this adds no SetHWLO line; the tests rely on the log
    // starting with their own first frequency.
    SoundDev->SetExtIOFrequency(7000000);
    const std::string library = AioTestLibrary("extio");
    // A failure here ends SetUp and the test body is not run, but TearDown still is.
    ASSERT_EQ(SoundDev->InOpen(library.c_str(), "", "", "", 48000, 16, 2, 4800, 0, 0), 0)
        << SoundDev->m_InputErrorText;
    form_.Ed_VFO = &edit_;
    // The power 3 reported here comes back as the caret argument, hence "caret 3" in the expected
    // texts.
    form_.GetNumericEditValue = [](QLineEdit*, int* power) {
      *power = 3;
      return 0.0;
    };
    // Writes all arguments into the field, so that one string comparison checks the value, caret,
    // decimals and group character together.
    form_.SetNumericEditText = [](QLineEdit* edit, double value, int caret, int decimals,
                                  char group) {
      edit->setText(QString("%1 caret %2 decimals %3 group '%4'")
                        .arg(value, 0, 'f', 0)
                        .arg(caret)
                        .arg(decimals)
                        .arg(group ? QString(QChar(group)) : QString()));
    };
    form_.UpdateDisplayRangeEdits = [](int channel) { calls.rangeEdits.push_back(channel); };
    SPECDISP_Peers.SerialPortsSetRigFrequency = [](double hz, int) {
      calls.rig.push_back(hz);
      return 1;
    };
    // Returning 0 means no receiver took the frequency, so SetVfoFrequency sets the field's colour
    // even without a tunable input.
    SPECDISP_Peers.SdrIqApplyVfo = [] {
      ++calls.sdrIq;
      return 0;  // no SDR-IQ is controlled
    };
    // SetVfoFrequency passes 1, so the sum equals the number of calls.
    SPECDISP_Peers.UpdateWebDisplayParams = [](int force) { calls.web += force; };
  }
  void TearDown() override {
    // Also correct after a test that deleted the device itself, since it left the pointer null.
    delete SoundDev;
    SoundDev = nullptr;
    // The host and the peers are global and would otherwise reach into the next test.
    CSound_SetPluginHost(nullptr);
    CFG_Peers.CheckExtIOSampleRate = nullptr;
  }

  // Base is the palette role that SetVfoFrequency changes.
  QColor FieldColour() const { return edit_.palette().color(QPalette::Base); }
  std::vector<std::string> LibraryCalls(const std::string& prefix) {
    return AioTestLog_LinesStartingWith(prefix);
  }

  T_DisplayForm form_;
  QLineEdit edit_;
};

TEST_F(VfoFrequency, ALibraryThatTakesTheFrequencyColoursTheFieldLime) {
  // 0x20 sends the frequency to the radio, 0x2 updates the display-range edits; without these bits
  // neither callback would run.
  UConfig.Sdr.Options = 0x20 | 0x2;
  form_.iSelectedChannel = 2;
  SetVfoFrequency(&form_, 7050000.7);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7050000.7);
  // The library gets whole hertz with the fraction cut off, 7050000, while the setting and the
  // radio keep 7050000.7.
  EXPECT_THAT(LibraryCalls("SetHWLO"), testing::ElementsAre("SetHWLO 7050000"));
  EXPECT_EQ(SoundDev->GetExtIOFrequency(), 7050000);
  EXPECT_EQ(FieldColour(), QColor(0, 255, 0));
  // The field gets the unrounded value, and the formatter above rounds it to 7050001. With 0
  // decimals the group character is a space.
  EXPECT_EQ(edit_.text(), "7050001 caret 3 decimals 0 group ' '");
  EXPECT_EQ(calls.rig, (std::vector<double>{7050000.7}));
  EXPECT_EQ(calls.rangeEdits, (std::vector<int>{2}));
  EXPECT_TRUE(form_.fScaleOutdated);
  EXPECT_EQ(calls.web, 1);

  // The same frequency again reaches the receivers but not the radio.
  UConfig.FreqInputFieldsNumDecimalPlaces = 2;
  SetVfoFrequency(&form_, 7050000.7);
  // Still the one call from before: the radio is only told when the frequency differs from the
  // stored one.
  EXPECT_EQ(calls.rig.size(), 1u);
  EXPECT_EQ(calls.sdrIq, 2);
  EXPECT_EQ(LibraryCalls("SetHWLO").size(), 2u);
  EXPECT_EQ(edit_.text(), "7050001 caret 3 decimals 2 group ''");  // no group character
}

TEST_F(VfoFrequency, AFrequencyBeyondTheLibrarysRangeShowsItsOwnInLightRed) {
  SetVfoFrequency(&form_, 40e6);  // the library tunes up to 30 MHz and answers with that
  // The nonzero answer to the first call names the frequency the library accepts, and a second
  // call then sets it.
  EXPECT_THAT(LibraryCalls("SetHWLO"),
              testing::ElementsAre("SetHWLO 40000000", "SetHWLO 30000000"));
  EXPECT_EQ(SoundDev->GetExtIOFrequency(), 30000000);
  EXPECT_EQ(FieldColour(), QColor(0xFF, 0xBF, 0xBF));
  EXPECT_EQ(edit_.text().toStdString().substr(0, 8), "30000000");
  // The setting keeps the frequency asked for; only the field shows the library's own.
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 40e6);
}

TEST_F(VfoFrequency, WithoutATunableInputTheFieldHasItsNormalColour) {
  // Turns the field light red first, so that the normal colour checked below proves a reset and
  // not just an untouched field.
  SetVfoFrequency(&form_, 40e6);
  delete SoundDev;  // no input device at all
  SoundDev = nullptr;
  SetVfoFrequency(&form_, 7e6);
  EXPECT_EQ(FieldColour(), QApplication::palette(&edit_).color(QPalette::Base));
  EXPECT_EQ(edit_.text().toStdString().substr(0, 7), "7000000");
}

TEST_F(VfoFrequency, AFrequencyThatIsNotANumberChangesNothing) {
  // A valid frequency first gives a text, a colour and a log line that the refused ones could
  // disturb.
  SetVfoFrequency(&form_, 7050000);
  const QString text = edit_.text();
  const int web = calls.web;
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    SetVfoFrequency(&form_, bad);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7050000);
  // The single line stems from the valid frequency.
  EXPECT_EQ(LibraryCalls("SetHWLO").size(), 1u);
  EXPECT_EQ(edit_.text(), text);
  EXPECT_EQ(FieldColour(), QColor(0, 255, 0));
  EXPECT_EQ(calls.web, web);
  // One message for each refused value, NaN and infinity.
  EXPECT_EQ(TakeMessages().size(), 2u);
}

}  // namespace
