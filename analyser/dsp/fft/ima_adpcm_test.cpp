/*
 * Checks the coder by hand-worked codes, by driving it to both ends of the 16-bit range, and by
 * comparing a whole stream with Python's audioop.
 */
#include "analyser/dsp/fft/ima_adpcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analyser/testing/python_reference.h"

namespace {

TEST(ImaAdpcm, FirstCodesFromAClearedState) {
  // Starts from non-zero fields so that the clear has to reset both.
  T_AdpcmState s{5, 123};
  AdpcmState_Clear(&s);
  EXPECT_EQ(AdpcmEncodeSample(&s, 0), 0);
  EXPECT_EQ(s.predicted, 0);
  EXPECT_EQ(s.stepIndex, 0);

  AdpcmState_Clear(&s);
  // The first step is 7, so code 7 adds 0 + 1 + 3 + 7 = 11, and the index rises from 0 by 8.
  EXPECT_EQ(AdpcmEncodeSample(&s, 1000), 7);
  EXPECT_EQ(s.predicted, 11);
  EXPECT_EQ(s.stepIndex, 8);
}

TEST(ImaAdpcm, FullScaleStepStaysInRangeAndOutOfRangeStatesAreClamped) {
  T_AdpcmState s{};
  AdpcmState_Clear(&s);
  for (int i = 0; i < 40; i++) AdpcmEncodeSample(&s, -32768);
  EXPECT_LT(s.predicted, -30000);
  int previous = s.predicted;
  for (int i = 0; i < 60; i++) {
    AdpcmEncodeSample(&s, 32767);
    ASSERT_GE(s.predicted, previous);  // runs up over several samples
    ASSERT_LE(s.predicted, 32767);
    ASSERT_LE(s.stepIndex, 88);
    previous = s.predicted;
  }
  EXPECT_GT(s.predicted, 30000);

  // Index 500 is clamped to 88, step 32767; the code then adds 61436, which the prediction clamp
  // cuts to 32767.
  T_AdpcmState bad{500, 0};
  AdpcmDecodeNibble(&bad, 7);
  EXPECT_EQ(bad.stepIndex, 88);
  EXPECT_EQ(bad.predicted, 32767);
  bad = {-3, 0};
  EXPECT_EQ(AdpcmEncodeSample(&bad, 0), 0);
  EXPECT_EQ(bad.stepIndex, 0);
}

// A tone with noise and full-scale jumps, coded by us, decoded by our decoder and by python's
// audioop (which packs the earlier sample in the high nibble, so the test swaps nibbles).
TEST(ImaAdpcm, StreamDecodesIdenticallyHereAndInAudioop) {
  std::vector<int> samples;
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> noise(-3000, 3000);
  for (int i = 0; i < 3000; i++) {
    samples.push_back((int)(20000 * std::sin(0.05 * i)) + noise(gen));
  }
  // Jumps between the extremes every 50 samples; the total of 3200 samples is even, so the last
  // code also gets its byte.
  for (int i = 0; i < 200; i++) samples.push_back((i / 50) % 2 ? 32767 : -32768);

  T_AdpcmState enc{}, dec{};
  AdpcmState_Clear(&enc);
  AdpcmState_Clear(&dec);
  std::vector<int> predictions;
  std::string hex;
  int low = 0;
  for (size_t i = 0; i < samples.size(); i++) {
    const int code = AdpcmEncodeSample(&enc, samples[i]);
    predictions.push_back(enc.predicted);
    // The decoder sees only the codes, so equality at every sample shows that its state follows
    // the encoder's.
    ASSERT_EQ(AdpcmDecodeNibble(&dec, code), enc.predicted);
    if (i % 2 == 0) {
      low = code;
    } else {
      const int ours = low | (code << 4);
      char byte[3];
      // Codes 3 then 10 pack to a3 and are written as 3a, the order audioop reads.
      std::snprintf(byte, sizeof byte, "%02x", ((ours >> 4) | (ours << 4)) & 0xff);
      hex += byte;
    }
  }

  // Passing None as the state makes audioop start from prediction 0 and index 0, like a cleared
  // state.
  const std::vector<double> theirs = RunPythonForNumbers(
      "import warnings, struct\n"
      "warnings.simplefilter('ignore')\n"
      "import audioop\n"
      "pcm = audioop.adpcm2lin(bytes.fromhex('" +
      hex +
      "'), 2, None)[0]\n"
      "print(' '.join(str(v) for v in struct.unpack('<%dh' % (len(pcm) // 2), pcm)))\n");
  ASSERT_EQ(theirs.size(), predictions.size());
  for (size_t i = 0; i < theirs.size(); i++) ASSERT_EQ((int)theirs[i], predictions[i]) << i;

  // The coding follows the signal: small error on the tone part.
  double err = 0, sig = 0;
  // Skips the first 100 samples, where the step is still growing from 7, and stops before the
  // jumps.
  for (int i = 100; i < 3000; i++) {
    err += std::pow(samples[i] - predictions[i], 2);
    sig += std::pow(samples[i], 2);
  }
  EXPECT_LT(err / sig, 0.01);
}

}  // namespace
