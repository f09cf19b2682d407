/*
 * Tests the script flag words from both sides: flags are raised with ScriptFlags_Set, then read
 * and acknowledged through event(...) in the interpreter. Word looks at the raw bits, so a test
 * can tell a wrong reading from a wrong clearing. The slot passed to Event or Run decides which
 * bit is concerned.
 */
#include "analyser/audio/circuit/script_flags.h"

#include <gtest/gtest.h>

#include <string>

#include "analyser/audio/circuit/script_test_support.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_value.h"

namespace {

constexpr int kCommandWindow = 13;
constexpr int kConditionalActions = 4;

class ScriptFlagsTest : public ScriptTest {
 protected:
  // What an event expression reads in the slot's context; it must succeed as a float.
  static double Event(const std::string& text, int slot = kCommandWindow) {
    // Names the expression in a failure message; an empty rest means that the whole text was
    // consumed.
    SCOPED_TRACE(text);
    const EvalResult r = Evaluate(text, slot);
    EXPECT_EQ(r.error, CLI_OK);
    EXPECT_EQ(r.type, CLI_TYPE_FLOAT);
    EXPECT_EQ(r.rest, "");
    return r.number;
  }

  static uint16_t Word(unsigned index) { return ScriptFlagWords[index].load(); }
};

TEST_F(ScriptFlagsTest, SetOrsSixteenBitsIntoOneOfTenWords) {
  // 0x10003 loses its bit 16 and leaves 0x0003; the next call adds 0x0100, giving 0x0103.
  EXPECT_EQ(ScriptFlags_Set(1, 0x10003), CLI_OK);
  EXPECT_EQ(ScriptFlags_Set(1, 0x0100), CLI_OK);
  EXPECT_EQ(Word(1), 0x0103);
  // -1 cut to 16 bits sets every flag of the last word.
  EXPECT_EQ(ScriptFlags_Set(9, -1), CLI_OK);
  EXPECT_EQ(Word(9), 0xFFFF);
  for (unsigned word : {10u, 11u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ScriptFlags_Set(word, 0xFFFF), CLI_ERR_ILLEGAL_ARG);
  }
  for (unsigned i = 0; i < SCRIPT_FLAG_WORDS; i++) {
    EXPECT_EQ(Word(i), i == 1 ? 0x0103 : i == 9 ? 0xFFFF : 0) << i;
  }
  // The initialisation of the interpreter must clear all ten words.
  CLI_Init();
  for (unsigned i = 0; i < SCRIPT_FLAG_WORDS; i++) EXPECT_EQ(Word(i), 0) << i;
}

TEST_F(ScriptFlagsTest, EachContextSeesItsInitEventUntilItAcknowledges) {
  ScriptFlags_Set(SCRIPT_FLAG_INIT_EVENTS, 0xFFFF);  // as at start-up
  for (int i = 0; i < 3; i++) EXPECT_EQ(Event("event(init)"), 1.0);
  // The acknowledging read still returns 1, the state before the clearing; only the next read
  // gives 0.
  EXPECT_EQ(Event("event(init,r)"), 1.0);
  EXPECT_EQ(Event("event(init)"), 0.0);
  EXPECT_EQ(Event("event(init,r)"), 0.0);
  EXPECT_EQ(Event("event(init)", kConditionalActions), 1.0);  // its own bit is still set
  // Only bit 13 has gone, so the word is 0xDFFF.
  EXPECT_EQ(Word(SCRIPT_FLAG_INIT_EVENTS), 0xFFFF & ~(1 << kCommandWindow));
  // Acknowledged as a command, blanks around the parts.
  EXPECT_EQ(Run("event ( init , r )", kConditionalActions), CLI_OK);
  EXPECT_EQ(Event("event(init)", kConditionalActions), 0.0);
  // The plain events are another word.
  EXPECT_EQ(Event("event()", 2), 0.0);
  ScriptFlags_Set(SCRIPT_FLAG_EVENTS, 1 << 2);
  EXPECT_EQ(Event("event()", 2), 1.0);
  EXPECT_EQ(Event("event(init)", 2), 1.0);
  // Without "init" the comma follows the parenthesis directly, and word 0 is meant.
  EXPECT_EQ(Event("event(,r)", 2), 1.0);
  EXPECT_EQ(Event("event()", 2), 0.0);
  EXPECT_EQ(Event("event(init)", 2), 1.0);
}

TEST_F(ScriptFlagsTest, ExpressionDecidesTheAcknowledge) {
  ScriptFlags_Set(SCRIPT_FLAG_INIT_EVENTS, 0xFFFF);
  ASSERT_EQ(Run("a = 0"), CLI_OK);
  // a>0 is 0 here, so the flag survives both reads. Once a is 5, the first read returns 1 and
  // clears it.
  EXPECT_EQ(Event("event(init, a>0)"), 1.0);
  EXPECT_EQ(Event("event(init, a>0)"), 1.0);
  ASSERT_EQ(Run("a = 5"), CLI_OK);
  EXPECT_EQ(Event("event(init, a>0)"), 1.0);
  EXPECT_EQ(Event("event(init, a>0)"), 0.0);
}

TEST_F(ScriptFlagsTest, SlotsWithoutABitReadZero) {
  ScriptFlags_Set(SCRIPT_FLAG_EVENTS, 0xFFFF);
  // Slot 15 owns the highest of the 16 bits; 16 is the first slot without one.
  EXPECT_EQ(Event("event()", 15), 1.0);
  EXPECT_EQ(Event("event(,r)", 16), 0.0);
  EXPECT_EQ(Event("event(,r)", 29), 0.0);
  EXPECT_EQ(Word(SCRIPT_FLAG_EVENTS), 0xFFFF);  // and clear nothing
}

TEST_F(ScriptFlagsTest, ErrorsLeaveTheFlagsAsTheyWere) {
  ScriptFlags_Set(SCRIPT_FLAG_INIT_EVENTS, 0xFFFF);
  // "event(init,r" has already asked for the clearing when the missing parenthesis is found, yet
  // the bit must stay. The quoted "r" is not the keyword but a string expression, hence the type
  // conflict.
  const struct {
    const char* text;
    int error;
  } cases[] = {
      {"event", CLI_ERR_ARG_MISSING},
      {"event init", CLI_ERR_ARG_MISSING},
      {"event(init", CLI_ERR_PARENTHESIS},
      {"event(init r)", CLI_ERR_PARENTHESIS},
      {"event(init,r", CLI_ERR_PARENTHESIS},
      {"event(init,1/0)", CLI_ERR_DIV_BY_ZERO},
      {"event(init,\"r\")", CLI_ERR_TYPE_CONFLICT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each text is tried as an expression and then as a command, and both must report the same
    // error.
    EXPECT_EQ(Evaluate(c.text, kCommandWindow).error, c.error);
    EXPECT_EQ(Run(c.text), c.error);
    EXPECT_EQ(Word(SCRIPT_FLAG_INIT_EVENTS), 0xFFFF);
  }
}

}  // namespace
