#include "analyser/audio/circuit/script_test_support.h"

#include <cmath>
#include <cstdint>

#include "analyser/audio/circuit/script_registration.h"
#include "analyser/common/clock_source.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"

namespace {

int64_t clockNow_ns = 0;

// Without a counter "now" is the system time itself, to the nanosecond.
const T_ClockSource kTestClock = {
    [] { return clockNow_ns; },
    [] { return int64_t{0}; },
    [] { return int64_t{0}; },
    [](int64_t) { return 0; },
};

}  // namespace

void ScriptTest::SetUp()
{
  InterpreterTest::SetUp();
  SetClock(1.7e9);
  TIM_SetClockSource(&kTestClock);
  CLI_RegisterCommandParts();
  ScriptTimersAndFlags_Register();
  CLI_Init();
}

void ScriptTest::TearDown()
{
  CLI_Exit();
  CLI_Peers = T_CLI_Peers{};
  TIM_SetClockSource(nullptr);
  InterpreterTest::TearDown();
}

int ScriptTest::Run(const std::string& text, int slot)
{
  T_CLI_Context* context = CLI_GetContext(slot, text.c_str());
  const int result = CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
  return result;
}

void ScriptTest::SetClock(double unixSeconds)
{
  clockNow_ns = std::llround(unixSeconds * 1e9);
}

void ScriptTest::AdvanceClock(double seconds)
{
  clockNow_ns += std::llround(seconds * 1e9);
}

double ScriptTest::Clock()
{
  return static_cast<double>(clockNow_ns) * 1e-9;
}
