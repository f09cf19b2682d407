/*
 * Drives the rig control with hand-written CI-V frames and no radio: what would be sent lands in
 * CapturedWrites, and Receive feeds the answers in. Tests on the fixture share the global record,
 * so each starts from a reset one. A command that awaits a reply holds back the next, which is why
 * Tick and Receive alternate in the sequence tests. The other tests check the BCD readers,
 * parameter storage and name tables, which need no conversation.
 */
#include "analyser/receivers/rig/rig_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_status.h"
#include "analyser/receivers/rig/rig_test_support.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/testing/stand_in_stdin.h"

namespace {

// Gives an empty text when nothing was sent, so a comparison fails instead of back() reading an
// empty container.
std::string LastSent(int slot = 0) {
  const auto& frames = CapturedWrites.frames[slot];
  return frames.empty() ? "" : HexText(frames.back());
}

// The record and the captured frames outlive a test; without this reset one test's pending reply
// or model would change the next.
class RigControlTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCapturingRig(); }
};

// A record made as the program's own is (zero-filled, never set up): its first set-up closes its
// LAN sockets, none of them open yet, and so closes no descriptor the program holds elsewhere.
TEST(RigControlLife, TheFirstSetUpClosesNoOtherDescriptor) {
  const StandInStdin stdin0;
  // Value-initialisation zeroes the record and then applies the member initialisers, so
  // lan[].socket is -1, not 0. A 0 would pass the close's test for >= 0, and 0 is standard input's
  // descriptor.
  const auto rig = std::make_unique<T_RigControl>();
  const int options[2] = {0, 0};
  RigControl_Init(rig.get(), nullptr, 2, options);
  EXPECT_TRUE(stdin0.InPlace());
}

// 7074000 Hz as ten digits is 00 07 07 40 00; sent lowest pair first it becomes 00 40 07 07 00.
TEST_F(RigControlTest, FrequencyLeavesAsLittleEndianBcd) {
  RigControl_SetFrequency(&RigControl, 7074000.0);
  EXPECT_EQ(LastSent(), "FE FE 94 E0 05 00 40 07 07 00 FD");
  RigControl.modelId = 0x04;  // an IC-735 takes four bytes
  RigControl_SetFrequency(&RigControl, 7074000.0);
  EXPECT_EQ(LastSent(), "FE FE 94 E0 05 00 40 07 07 FD");
  // The four-byte form is still in force, but 1e10 has eleven digits and would not fit five bytes
  // either. An unchanged frame count shows that nothing was sent.
  const size_t sent = CapturedWrites.frames[0].size();
  EXPECT_EQ(CIV_SendFrequency(&RigControl, 1e10), 0);  // more digits than the frame holds
  EXPECT_EQ(CIV_SendFrequency(&RigControl, -1.0), 0);
  EXPECT_EQ(CapturedWrites.frames[0].size(), sent);
}

TEST_F(RigControlTest, FrequencyWaitsWhileAReplyIsAwaitedAndTheLaterOneWins) {
  RigControl_ResetAndOpen(&RigControl);
  Tick();  // "get radio ID", a reply is awaited now
  EXPECT_EQ(LastSent(), "FE FE 94 E0 19 00 FD");
  RigControl_SetFrequency(&RigControl, 3500000.0);
  RigControl_SetFrequency(&RigControl, 7074000.0);
  // Still only the ID query: both frequencies are held back, the second in place of the first.
  EXPECT_EQ(CapturedWrites.frames[0].size(), 1u);
  Receive(0, "FE FE E0 94 19 00 94 FD");  // the reply ends the wait
  // Skips the remaining reading steps, so that the next tick is free to send the pending
  // frequency.
  RigControl.seqState = RIG_SEQ_RUNNING;
  Tick();
  EXPECT_EQ(LastSent(), "FE FE 94 E0 05 00 40 07 07 00 FD");
  EXPECT_EQ(RigControl.modelId, 0x94);
}

TEST_F(RigControlTest, ReadSequenceReachesRunning) {
  RigControl.rigFlags = RIG_FLAG_SPECTRUM_WANTED;
  RigControl_ResetAndOpen(&RigControl);
  // One row per tick: the command that must leave and the reply fed back before the next tick.
  const struct {
    const char* sent;
    const char* reply;
  } steps[] = {
      {"FE FE 94 E0 19 00 FD", "FE FE E0 94 19 00 94 FD"},
      {"FE FE 94 E0 03 FD", "FE FE E0 94 03 00 40 07 07 00 FD"},
      {"FE FE 94 E0 04 FD", "FE FE E0 94 04 03 02 FD"},
      {"FE FE 94 E0 27 14 00 FD", "FE FE E0 94 27 14 00 00 FD"},
      {"FE FE 94 E0 27 15 00 FD", "FE FE E0 94 27 15 00 00 00 05 00 00 FD"},
      {"FE FE 94 E0 27 16 00 FD", "FE FE E0 94 27 16 00 01 FD"},
      {"FE FE 94 E0 27 18 00 FD", "FE FE E0 94 27 18 00 10 FD"},
      {"FE FE 94 E0 27 19 00 FD", "FE FE E0 94 27 19 00 10 50 01 FD"},
      {nullptr, nullptr},  // step 5 sends nothing
      {"FE FE 94 E0 27 1A 00 00 FD", "FE FE E0 94 FB FD"},
      {"FE FE 94 E0 27 11 01 FD", "FE FE E0 94 FB FD"},
  };
  for (const auto& step : steps) {
    const size_t before = CapturedWrites.frames[0].size();
    Tick();
    // A step without a command still uses up a tick of its own, and no reply may be fed for it.
    if (!step.sent) {
      EXPECT_EQ(CapturedWrites.frames[0].size(), before);
      continue;
    }
    EXPECT_EQ(LastSent(), step.sent);
    Receive(0, step.reply);
    // A zero countdown shows that the reply was taken as the awaited one. FB, the plain
    // acknowledgement, has to end the wait for the two set commands too.
    EXPECT_EQ(RigControl.replyCountdown_ms, 0) << step.sent;
  }
  Tick();
  EXPECT_EQ(RigControl.seqState, RIG_SEQ_RUNNING);
  EXPECT_EQ(RigControl.state.VFOfreq, 7074000.0);
  // The reply 04 03 02 carries mode 03, stored as 0x01, and filter 02, which adds 0x20.
  EXPECT_EQ(RigControl.state.OpMode, 0x21);  // CW, narrow
  EXPECT_EQ(RigControl.state.ScopeMode, 2);
  // 00 00 05 00 00, lowest pair first, reads 0000050000.
  EXPECT_EQ(RigControl.state.ScopeSpan, 50000.0);
  // 10 50 is 10.50 and the 01 after it makes it negative.
  EXPECT_EQ(RigControl.state.ScopeRef, -10.5);
  // Eleven rows less the silent one give ten replies.
  EXPECT_STREQ(RigControl_StatusText(&RigControl), "running, rcvd 10 msgs");
}

TEST_F(RigControlTest, ScopeLessRadioEndsAfterTheModeAndAnUnknownModelStopsTheSpectrum) {
  RigControl_ResetAndOpen(&RigControl);
  Tick();
  Receive(0, "FE FE E0 94 19 00 70 FD");  // IC-7000: no scope
  Tick();
  Receive(0, "FE FE E0 94 03 00 40 07 07 00 FD");
  Tick();
  // Without a scope the tick that asks for the mode also ends the sequence; its reply is not
  // waited for here.
  EXPECT_EQ(RigControl.seqState, RIG_SEQ_RUNNING);

  ResetCapturingRig();
  RigControl_ResetAndOpen(&RigControl);
  RigControl.seqState = RIG_SEQ_READ_MODE;  // the model never reported: 0xFFFF counts as scope
  Tick();
  Receive(0, "FE FE E0 94 04 01 01 FD");
  Tick();
  // The last byte is 00 here and 01 in the full sequence, where the spectrum was wanted.
  EXPECT_EQ(LastSent(), "FE FE 94 E0 27 11 00 FD");
  EXPECT_EQ(RigControl.seqState, RIG_SEQ_RUNNING);
}

TEST_F(RigControlTest, LostReplyTimesOutAndTheSequenceGoesOn) {
  RigControl_ResetAndOpen(&RigControl);
  Tick();
  // The key holds the command in the high byte and the subcommand in the low one: 19 00 gives
  // 0x1900.
  EXPECT_EQ(RigControl.awaitedKey, 0x1900);
  // 1500 / 50 is 30 ticks; 29 of them leave 50 ms on the countdown.
  Tick(RIG_REPLY_TIMEOUT_MS / RIG_TICK_MS - 1);
  EXPECT_GT(RigControl.replyCountdown_ms, 0);
  EXPECT_EQ(CapturedWrites.frames[0].size(), 1u);
  Tick();  // the countdown reaches 0
  EXPECT_EQ(RigControl.replyCountdown_ms, 0);
  // The tick that ends the wait sends nothing. The next one goes on with the frequency, so the
  // lost ID query is not repeated.
  Tick();
  EXPECT_EQ(LastSent(), "FE FE 94 E0 03 FD");
}

TEST_F(RigControlTest, FramingCountsGarbageAndForeignFrames) {
  Receive(0, "20 21 22 23 24 25 26 27 28 29 2A 2B FE FE E0 94 04 03 02 FD");
  EXPECT_EQ(RigControl.ports[0].discardedBytes, 12);  // the garbage before the pair
  EXPECT_EQ(RigControl.state.OpMode, 0x21);
  Receive(0, "FE FE 5A 94 03 00 40 07 07 00 FD");  // for another address
  // The foreign frame's 11 bytes join the 12 counted before, and rxFrames stays at 1.
  EXPECT_EQ(RigControl.ports[0].discardedBytes, 23);
  EXPECT_EQ(RigControl.ports[0].rxFrames, 1);
  // Audalyx's own command echoed by the bus: category 1, nothing stored or forwarded.
  EXPECT_EQ(CIV_DecodeFrame(&RigControl, 0, -2, HexBytes("FE FE 94 E0 03 FD").data(), 6), 1);
}

// The BCD fields of the frames (the closing byte ends them); a field longer than a long can hold
// gives its first 18 digits.
TEST(CivBcd, FieldsOfAnyLengthGiveTheirDigits) {
  // Both readers run over the same bytes. 00 40 07 07 00 is 7074000 with the lowest pair first and
  // 0040070700 with the highest first. The FF row shows that a nibble above 9 counts with its
  // value: eighteen digits of 15 add up to 1666666666666666665.
  struct Case {
    const char* field;  // with the closing byte
    int digits;
    long littleEndian, bigEndian;
  } cases[] = {
      {"00 40 07 07 00 FD", 10, 7074000, 40070700},
      {"12 FD", 4, 12, 1200},  // the digits behind the closing byte read as 0
      {"99 99 99 99 99 99 99 99 99 99 99 99 FD", 24, 999999999999999999L, 999999999999999999L},
      {"FF FF FF FF FF FF FF FF FF FF FD", 20, 1666666666666666665L, 1666666666666666665L},
  };
  for (const Case& c : cases) {
    const Bytes f = HexBytes(c.field);
    const int n = static_cast<int>(f.size());
    EXPECT_EQ(CIV_ReadLittleEndianBcd(f.data(), n, 0, c.digits), c.littleEndian) << c.field;
    EXPECT_EQ(CIV_ReadBigEndianBcd(f.data(), n, 0, c.digits), c.bigEndian) << c.field;
  }
}

// Integer parameters keep what fits; a value beyond their range (a long BCD field) stays at the
// nearest end, and no number is unknown.
TEST(RigParams, IntegerParametersTakeAnyValue) {
  T_RigState state{};
  const struct {
    double value;
    // Fractions are cut towards zero. The lower end is -2147483647, one above the smallest
    // int32_t.
    int32_t stored;
  } cases[] = {{1234.9, 1234},
               {-7.5, -7},
               {6.5e17, 2147483647},
               {-1e300, -2147483647},
               {std::nan(""), RIG_UNKNOWN_INT}};
  for (const auto& c : cases) {
    RigParam_Store(&state, 3, c.value);  // FilterBW
    EXPECT_EQ(state.FilterBW, c.stored) << c.value;
  }
}

TEST_F(RigControlTest, DecodedValuesAndTexts) {
  // The decoder returns the category and stores the value in the same call, so the state is
  // checked once after the loop. Results are cut to whole numbers: 128 * 900 / 255 is 451.76 and
  // is stored as 451.
  struct Case {
    const char* frame;
    int category;
  } cases[] = {
      {"FE FE E0 94 15 02 01 20 FD", 31},  // S-meter 120
      {"FE FE E0 94 14 09 01 28 FD", 31},  // CW pitch 128 * 900 / 255
      {"FE FE E0 94 1A 03 12 FD", 31},     // filter 12 * 85 + 50
      {"FE FE E0 94 1C 00 01 FD", 31},     // transmitting
      {"FE FE E0 94 18 01 FD", 16},       {"FE FE E0 94 42 FD", 30}, {"FE FE E0 94 FA FD", 64},
  };
  for (const Case& c : cases) {
    const Bytes f = HexBytes(c.frame);
    EXPECT_EQ(CIV_DecodeFrame(&RigControl, 0, -2, f.data(), static_cast<int>(f.size())), c.category)
        << c.frame;
  }
  EXPECT_EQ(RigControl.state.SMeterLevel, 56);
  EXPECT_EQ(RigControl.state.CW_Pitch, 451);
  EXPECT_EQ(RigControl.state.FilterBW, 1070);
  EXPECT_EQ(RigControl.state.transmitting, 1);
}

TEST_F(RigControlTest, ScopeSweepsCompleteAtTheirLastFragment) {
  RigControl.rigFlags = RIG_FLAG_SPECTRUM_WANTED;
  // Fragment 1: centre 7.074 MHz, half span 50 kHz, no levels; then 10 fragments of 3 levels.
  Receive(0, "FE FE E0 94 27 00 00 01 11 00 00 40 07 07 00 00 00 05 00 00 00 FD");
  // The fragment number is printed in decimal because the frame carries it as BCD: the tenth is
  // 10, not 0A. The first level is n itself, which makes the order of the fragments visible.
  for (int n = 2; n <= 11; ++n) {
    char frame[80];
    std::snprintf(frame, sizeof frame, "FE FE E0 94 27 00 00 %02d 11 %02X 10 20 FD", n, n);
    if (n == 5) Receive(0, "FE FE E0 94 27 00 00 00 11 55 FD");  // fragment 0: nothing
    if (n == 6) Receive(0, "FE FE E0 94 27 00 00 12 11 55 FD");  // above the count
    Receive(0, frame);
    // Only fragment 11 of 11 may complete the sweep.
    if (n < 11) {
      EXPECT_EQ(RigControl.sweepsCompleted, 0);
    }
  }
  EXPECT_EQ(RigControl.sweepsCompleted, 1);
  int index = -2;
  T_RigScopeSweep sweep;
  ASSERT_TRUE(RigScope_GetFragment(&RigControl, &index, &sweep));
  // Ten fragments of three levels. The 55 of the two bad fragments would have made it more.
  EXPECT_EQ(sweep.points, 30);
  EXPECT_EQ(sweep.levels[0], 2.0f);
  EXPECT_DOUBLE_EQ(sweep.startFrequency, 7024000.0);
  // 30 points have 29 gaps between them over the 100 kHz span, about 3448 Hz each.
  EXPECT_DOUBLE_EQ(sweep.binWidth, 100000.0 / 29);
  EXPECT_FALSE(RigScope_GetFragment(&RigControl, &index, &sweep));  // the one being filled
  double low = 0, high = 0;
  // Starts at 1 so that the 0 expected below proves that the call wrote it.
  int fixed = 1;
  EXPECT_EQ(RigScope_GetFreqRange(&RigControl, &low, &high, &fixed), 1);
  EXPECT_DOUBLE_EQ(low, 7024000.0);
  EXPECT_DOUBLE_EQ(high, 7124000.0);
  EXPECT_EQ(fixed, 0);
  // A fragment too short for its header is ignored.
  Receive(0, "FE FE E0 94 27 00 00 01 01 00 00 FD");
  EXPECT_EQ(RigControl.sweepsCompleted, 1);
}

// The ring has RIG_REQUEST_SLOTS (4) places but takes three; a fourth request is refused with 0
// and does not replace an older one.
TEST_F(RigControlTest, RequestRingHoldsThree) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RigControl_QueueRequest(&RigControl, 51), 1);
  EXPECT_EQ(RigControl_QueueRequest(&RigControl, 51), 0);
  RigControl.seqState = RIG_SEQ_RUNNING;
  Tick();
  EXPECT_EQ(LastSent(), "FE FE 94 E0 15 02 FD");
}

TEST(RigNamesTest, ModesAndStates) {
  // The low digit is the mode; 0x10 adds R, 0x20 one N and 0x40 two.
  EXPECT_STREQ(RigControl_ModeName(0x21), "CWN");
  EXPECT_STREQ(RigControl_ModeName(0x41), "CWNN");
  EXPECT_STREQ(RigControl_ModeName(0x17), "RTTYR");
  EXPECT_STREQ(RigControl_ModeName(0x11), "CWR");
  EXPECT_STREQ(RigControl_ModeName(9), "???");
  EXPECT_STREQ(RigControl_SeqStateName(4), "start spectrum");
  EXPECT_STREQ(RigControl_SeqStateName(7), "?7?");
  EXPECT_STREQ(RigCtrl_SourceName(-3), "GPS");
  EXPECT_STREQ(RigModel_Name(1, 0x94), "IC-7300");
  EXPECT_STREQ(RigModel_Name(1, 0x55), "<55>");
  EXPECT_EQ(RigParam_NextId(0), 1);
  // The ids have gaps, so a caller has to step with NextId and not by adding one; 0 both starts
  // and ends the walk.
  EXPECT_EQ(RigParam_NextId(4), 10);
  EXPECT_EQ(RigParam_NextId(113), 0);
  EXPECT_STREQ(RigParam_Name(999), "PN[999]");
  int count = 0;
  for (int id = RigParam_NextId(0); id; id = RigParam_NextId(id)) ++count;
  EXPECT_EQ(count, RIG_PARAM_COUNT);
}

TEST_F(RigControlTest, PitchOffset) {
  RigControl.state.OpMode = 0x01;
  RigMode_UpdatePitchOffset(&RigControl);
  EXPECT_EQ(RigControl.pitchOffset, 650.0);
  EXPECT_EQ(RigControl.pitchSign, -1.0);
  RigControl.state.OpMode = 0x03;
  RigMode_UpdatePitchOffset(&RigControl);
  EXPECT_EQ(RigControl.pitchOffset, 0.0);
  // Puts a non-zero offset back first; otherwise the unknown mode would pass with the 0 left over
  // from the step before.
  RigControl.state.OpMode = 0x01;
  RigMode_UpdatePitchOffset(&RigControl);
  RigControl.state.OpMode = RIG_UNKNOWN_INT;  // not reported yet: not CW
  RigMode_UpdatePitchOffset(&RigControl);
  EXPECT_EQ(RigControl.pitchOffset, 0.0);
  EXPECT_EQ(RigControl.pitchSign, 1.0);
}

}  // namespace
