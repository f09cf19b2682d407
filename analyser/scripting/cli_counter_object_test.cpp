// "counter.freq" and "counter.event_count" read the frequency counter after it counted tones that
// sox made: a square wave of 1 kHz and a sine of 1234.5 Hz, 2 s at 48 kS/s.
#include "analyser/scripting/cli_counter_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_test_support.h"
#include "analyser/spectrum/freq_counter.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

// Samples of a sox tone (raw 32-bit floats, mono).
std::vector<float> SoxTone(const std::string& synth) {
  // Held until the function returns, so that the folder is there while sox writes the file and
  // while it is read back.
  platform::files::TempFolder folder;
  const std::string path = folder.file("tone.raw");
  // 2.05 s at 48000 samples per second make 98400 samples, a little above the 96000 that the test
  // demands.
  const CommandResult r = RunCommand("sox -n -r 48000 -c 1 -b 32 -e floating-point -t raw " +
                                     ShellQuote(path) + " synth 2.05 " + synth + " vol 0.5");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string bytes = ReadWholeFile(path);
  // The division drops an incomplete sample at the end, and the copy below is limited to the whole
  // ones.
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

class CounterObject : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // Without this the keyword "counter." would still match, but its evaluation would give
    // CLI_ERR_COMPONENT_UNKNOWN.
    CLI_RegisterHandler(CLI_HANDLER_COUNTER, CLI_EvalCounterObject);
  }
};

TEST_F(CounterObject, ReadsTheFrequencyOfSoxTones) {
  const struct {
    const char* synth;
    double hz;
  } cases[] = {{"square 1000", 1000.0}, {"sine 1234.5", 1234.5}};
  for (const auto& c : cases) {
    // Set up anew for each tone, because the count expected below covers one tone alone. It is the
    // same global counter that the handler reads.
    FreqCounter_Init(&FreqCounter, FREQ_COUNTER_MODE_COUNTER, FREQ_COUNTER_OPT_RISING_SLOPE, 0, 10,
                     10, 0, 1);
    const std::vector<float> tone = SoxTone(c.synth);
    ASSERT_GT(tone.size(), 96000u);
    for (size_t done = 0; done < tone.size(); done += 1024) {
      T_ChunkInfo ci{};
      ci.PrecSamplingRate = 48000;
      ci.FullScaleValue = 1.0;
      // The last chunk is shorter: 98400 samples are 96 chunks of 1024 and one of 96.
      ci.NrSamplePoints = static_cast<uint32_t>(std::min<size_t>(1024, tone.size() - done));
      ASSERT_EQ(FreqCounter_Process(&FreqCounter, tone.data() + done, nullptr, &ci), 1);
    }
    const EvalResult freq = Evaluate("counter.freq");
    ASSERT_EQ(freq.error, 0) << c.synth;
    EXPECT_NEAR(freq.number, c.hz, 0.05) << c.synth;
    const EvalResult count = Evaluate("counter.event_count");
    ASSERT_EQ(count.error, 0);
    // 1000 Hz gives 2050 events and 1234.5 Hz about 2530.7; the margin of 2 allows for incomplete
    // periods at the ends.
    EXPECT_NEAR(count.integer, c.hz * 2.05, 2) << c.synth;
  }
  // A longer word that begins with a known member must not be taken for that member.
  EXPECT_NE(Evaluate("counter.frequency").error, 0);
  EXPECT_NE(Evaluate("counter.x").error, 0);
}

}  // namespace
