/*
 * Gives each test a fresh interpreter with fake peers, a clock it can set and its own data folder,
 * and puts the changed globals back afterwards. SetUp copies UConfig and DataFilesFolder before it
 * changes anything, and TearDown restores both from those copies. In between, Run executes script
 * lines, Variable reads what they stored and messages collects what they printed. The message list
 * and the clock are shared by all tests of the process, so SetUp renews both.
 */
#include "analyser/scripting/cli_command_test_support.h"

#include <cstring>
#include <memory>

#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/shell_values.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/test_clock.h"

std::vector<std::string> CommandTest::messages;

namespace {

std::unique_ptr<TTestClock> commandClock;

}  // namespace

void SpectrumDeleter::operator()(T_SPECTRUM* spectrum) const { DeleteSpectrum(&spectrum); }

SpectrumPtr MakeFloatSpectrum(const std::vector<float>& values, double binWidth, int unit,
                              double offset) {
  T_SPECTRUM* spectrum = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, static_cast<int>(values.size()));
  spectrum->dblBinWidth_Hz = binWidth;
  spectrum->dblOffset_Hz = offset;
  spectrum->iScaleUnit = unit;
  spectrum->dblScaleFactor = 1.0;
  std::memcpy(SpectrumFloats(spectrum), values.data(), values.size() * sizeof(float));
  return SpectrumPtr(spectrum);
}

void CommandTest::SetUp() {
  InterpreterTest::SetUp();
  savedConfig_ = std::make_unique<T_UserConfig>(UConfig);
  savedDataFolder_ = DataFilesFolder;
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", data.path().c_str());
  messages.clear();
  CLI_Peers = T_CLI_Peers{};
  // The lambda captures nothing and so can reach only static data, hence the static messages.
  CLI_Peers.AddMessageLine = [](const char* text) { messages.push_back(text); };
  CLI_Peers.CommandGutter = &gutter;
  commandClock = std::make_unique<TTestClock>(1000000000.0);
  CLI_RegisterCommandParts();
  CLI_Init();
}

void CommandTest::TearDown() {
  // Runs while the peers and the clock of the test are still in place.
  CLI_Exit();
  CLI_Peers = T_CLI_Peers{};
  commandClock.reset();
  std::memcpy(&UConfig, savedConfig_.get(), sizeof UConfig);
  std::snprintf(DataFilesFolder, sizeof DataFilesFolder, "%s", savedDataFolder_.c_str());
  InterpreterTest::TearDown();
}

int CommandTest::Run(const std::string& text, int slot, int line) {
  T_CLI_Context* context = CLI_GetContext(slot, text.c_str());
  context->cmd_window_line = line;
  const int result = CLI_ExecuteLine(context);
  // Released before the caller's text can go away, so the context does not outlive the characters
  // it was given.
  CLI_ReleaseContext(context);
  return result;
}

EvalResult CommandTest::Variable(const std::string& name) {
  EvalResult result;
  int length = 0;
  const T_CLI_Variable* variable = CLI_FindVariable(name.c_str(), &length);
  // The match has to cover the whole name: if "count+1" matched the variable count, 5 of 7
  // characters would fit and the result is the error.
  if (!variable || length != static_cast<int>(name.size())) {
    result.error = CLI_ERR_VAR_NOT_FOUND;
    return result;
  }
  result.type = variable->value.type;
  result.integer = variable->value.int32;
  result.number = variable->value.dbl;
  if (variable->value.str) result.text = variable->value.str;
  return result;
}

void CommandTest::SetClock(double unixSeconds) { commandClock->set(unixSeconds); }
