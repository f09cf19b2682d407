// The A/D clock calibration of both panels with scripted answers: the questions and the lines of
// the confirmation, the clock stored on Yes, nothing on No, Cancel or a measurement more than 10 %
// off; on an SDR-IQ behind the USB link Yes writes EEPROM word 0 once.
#include "analyser/receivers/sdr/clock_calibration.h"

#include <gtest/gtest.h>

#include <cstring>

#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/receivers/sdr/sdr_test_support.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// Answers the prompts in turn (a null answer is Cancel) and records what was asked.
struct Script {
  // Without a second argument the confirmation is answered with Yes.
  Script(std::vector<const char*> a, bool y = true) : answers(std::move(a)), yes(y) {}
  std::vector<const char*> answers;
  bool yes;
  std::vector<std::string> asked;  // caption | prompt | initial text
  std::vector<std::string> confirmed;
  int confirmations = 0;
  // The function returned holds a pointer to this Script, so the Script must outlive it and must
  // be the very object whose records are checked afterwards.
  T_PromptFn Prompt() {
    return [this](const char* caption, const char* prompt, const std::string& initial,
                  std::string* answer) {
      // Recorded before the answer is chosen, so a cancelled question counts as asked.
      asked.push_back(std::string(caption) + "|" + prompt + "|" + initial);
      const size_t n = asked.size() - 1;
      // Running out of answers is a Cancel as well, so a script need not list one for a question
      // that should not come.
      if (n >= answers.size() || answers[n] == nullptr) return false;
      *answer = answers[n];
      return true;
    };
  }
  T_ConfirmFn Confirm() {
    return [this](const char* caption, const std::vector<std::string>& lines) {
      ++confirmations;
      // The caption becomes the first element, ahead of the lines, so one comparison covers the
      // whole dialog.
      confirmed.assign({caption});
      confirmed.insert(confirmed.end(), lines.begin(), lines.end());
      return yes;
    };
  }
};

TEST(ClockCalibration, NumberFormats) {
  // The cases cover zeros kept up to the minimum (0.5 as "0.50"), the point dropped with the last
  // decimal (80000000), and rounding at the maximum (123.45678 as "123.5").
  const struct {
    double value;
    int min, max;
    const char* text;
  } cases[] = {{66666667.0, 1, 4, "66666667.0"},
               {10000000.125, 1, 4, "10000000.125"},
               {123.45678, 0, 1, "123.5"},
               {80000000.0, 0, 3, "80000000"},
               {0.5, 2, 5, "0.50"},
               {66666667.123456, 2, 5, "66666667.12346"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDecimals(c.value, c.min, c.max), c.text);
}

// Opens a CSDR14Ctrl over the test link before each test, with the EEPROM word, the opened clock
// and the setting all at 66666667, so any later difference comes from the calibration.
class SdrIqCalibration : public ::testing::Test {
 protected:
  void SetUp() override {
    TestLink.port = receiver.Port();
    {
      // The user area is shared with the link, so the test touches it only under the link's lock.
      std::lock_guard<std::mutex> guard(TestLink.lock);
      const int32_t stored = 66666667;  // plausible: the start leaves it alone
      std::memcpy(TestLink.userArea, &stored, 4);
    }
    // TestLink is global and would carry over the count of an earlier test. Zeroed before Open, so
    // a write during the start would be counted too.
    TestLink.userAreaWrites = 0;
    SdrReceivers.sdr14 = std::make_unique<CSDR14Ctrl>(TestLink_Create);
    ASSERT_TRUE(SdrReceivers.sdr14->Open(1, "", 66666667.0));
    MConfig.SdrIqAdcClockFrequency = 66666667.0;
    UConfig.SdrIq.RefFrequency = 10000000.0;
  }
  // Runs before the fixture's members are destroyed, so the control is gone before the simulated
  // receiver it talks to.
  void TearDown() override { SdrReceivers.sdr14.reset(); }
  // Reads the first four bytes of the user area as an int32_t, the same way SetUp stored them.
  int32_t StoredWord0() {
    std::lock_guard<std::mutex> guard(TestLink.lock);
    int32_t word;
    std::memcpy(&word, TestLink.userArea, 4);
    return word;
  }
  SettingsSnapshot settings;
  SimulatedReceiver receiver;
};

TEST_F(SdrIqCalibration, YesStoresTheClockAndWritesTheEepromOnce) {
  Script s{{"10000000", "10000150"}};
  const double n = SdrIq_CalibrateClock(s.Prompt(), s.Confirm());
  // About 66665667.015; with at most one decimal the confirmation shows it as 66665667.
  const double expected = 10000000.0 / 10000150.0 * 66666667.0;
  EXPECT_DOUBLE_EQ(n, expected);
  ASSERT_EQ(s.asked.size(), 2u);
  EXPECT_EQ(s.asked[0],
            "Calibrate SDR ADC clock frequency|Enter the nominal reference frequency|10000000.0");
  EXPECT_EQ(s.asked[1],
            "Calibrate SDR ADC clock frequency|Enter measured frequency (ideal:10000000)|10000000");
  const std::vector<std::string> lines = {
      "SDR Clock Calibration", "Write the new 'calibrated' sample rate",
      " to the SDR's EEPROM memory ?", " Calculated ADC clock: 66665667 Hz .",
      " Previous ADC clock  : 66666667 Hz ."};
  EXPECT_EQ(s.confirmed, lines);
  EXPECT_DOUBLE_EQ(MConfig.SdrIqAdcClockFrequency, expected);
  EXPECT_EQ(UConfig.SdrIq.RefFrequency, 10000000.0);
  EXPECT_EQ(TestLink.userAreaWrites.load(), 1);
  // The EEPROM word holds whole hertz: adding 0.5 before the cast rounds to the nearest, here
  // 66665667, while the setting keeps the fraction.
  EXPECT_EQ(StoredWord0(), static_cast<int32_t>(expected + 0.5));
  EXPECT_NEAR(SdrReceivers.sdr14->GetClockFrequency(), expected, 1e-6);
}

// Goes through each way out that must return 0: No, a measurement too high or too low, Cancel at
// either question, and a zero reference. What differs is how far the dialog gets and which
// reference remains.
TEST_F(SdrIqCalibration, NoCancelOrAFarMeasurementChangeNothing) {
  const struct {
    Script script;
    // 1 only where the measurement is accepted and the user says No; the other cases must end
    // before the confirmation.
    int confirmations;
    double reference;  // stored afterwards
  } cases[] = {
      {{{"10000000", "10000150"}, false}, 1, 10000000},
      {{{"10000000", "11000001"}}, 0, 10000000},  // more than 10 % off
      {{{"10000000", "8999999"}}, 0, 10000000},
      {{{"5000000", nullptr}}, 0, 5000000},  // the reference is kept before the second question
      {{{nullptr}}, 0, 10000000},
      {{{"0"}}, 0, 0},  // no second question for a reference of 0
  };
  // A copy, because the prompts write their records into the script and the table is const.
  for (auto c : cases) {
    // Set again for each case, since some of them leave another reference behind.
    UConfig.SdrIq.RefFrequency = 10000000.0;
    EXPECT_EQ(SdrIq_CalibrateClock(c.script.Prompt(), c.script.Confirm()), 0.0);
    EXPECT_EQ(c.script.confirmations, c.confirmations);
    EXPECT_EQ(UConfig.SdrIq.RefFrequency, c.reference);
    EXPECT_EQ(MConfig.SdrIqAdcClockFrequency, 66666667.0);
  }
  // Checked once at the end, so it covers all the cases together and the start of the receiver.
  EXPECT_EQ(TestLink.userAreaWrites.load(), 0);
}

TEST(PerseusCalibration, YesGivesTheClockToTheControl) {
  SettingsSnapshot settings;
  SdrReceivers.perseus = std::make_unique<CPerseusCtrl>();
  MConfig.PerseusAdcClockFrequency = 80000000.0;
  // A reference of 0 is only offered as the initial text, "0.0"; the calibration goes on with what
  // is entered.
  UConfig.Perseus.RefFrequency = 0;
  // The reference is given in exponent form to show that it is evaluated as a number, yet repeated
  // as typed in the second question.
  Script s{{"1e7", "9999000"}};
  const double n = Perseus_CalibrateClock(s.Prompt(), s.Confirm());
  // About 80008000.80008: three decimals give "80008000.800", and the stripped zeros leave the
  // 80008000.8 expected below.
  const double expected = 1e7 / 9999000.0 * 80e6;
  EXPECT_DOUBLE_EQ(n, expected);
  EXPECT_EQ(s.asked[0], "Calibrate SDR ADC clock frequency|Enter reference frequency|0.0");
  EXPECT_EQ(s.asked[1],
            "Calibrate Perseus ADC clock frequency|Enter measured frequency (ideal:1e7)|1e7");
  const std::vector<std::string> lines = {
      "SDR Clock Calibration", "Use the new 'calibrated' ADC clock frequency ?",
      " Calculated ADC clock: 80008000.8 Hz .", " Previous ADC clock  : 80000000 Hz ."};
  EXPECT_EQ(s.confirmed, lines);
  EXPECT_DOUBLE_EQ(MConfig.PerseusAdcClockFrequency, expected);
  EXPECT_EQ(UConfig.Perseus.RefFrequency, 1e7);
  // The output rates follow the new clock (rate index 0: clock / 640).
  EXPECT_NEAR(SdrReceivers.perseus->GetSampleRate(0), expected / 640, 1e-6);
  // The control sits in a global, so it is removed here for the tests that follow.
  SdrReceivers.perseus.reset();
}

}  // namespace
