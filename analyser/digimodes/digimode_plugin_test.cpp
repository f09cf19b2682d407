// Mode plug-ins built in the tree (testplugins/digm_test_plugin.c, in C): loading, binding and
// refusal, the records they see, and the engine's calls in their order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyser/common/safe_string.h"
#include "analyser/digimodes/digimode_test_support.h"
#include "platform/plugin/runtime_library.h"

namespace {

std::string PluginPath(const char* variant) {
  return std::string(DIGM_TEST_PLUGIN_DIR) + "/digm_test_" + variant + ".so";
}

// The plug-in's call log, read through a handle of the test's own, which also keeps the library
// (and its log) loaded while the engine unloads it.
class PluginLog {
 public:
  explicit PluginLog(const std::string& path)
      : library_(platform::plugin::open_library(path.c_str(), nullptr)) {
    if (library_ == nullptr) return;
    log_ = reinterpret_cast<const char* (*)()>(
        platform::plugin::find_symbol(library_, "DIGMTEST_Log"));
    clear_ =
        reinterpret_cast<void (*)()>(platform::plugin::find_symbol(library_, "DIGMTEST_ClearLog"));
    clear_();
  }
  ~PluginLog() { platform::plugin::close_library(library_); }
  bool Ok() const { return log_ != nullptr; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream text(log_());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  // The first word of every line: the function called.
  std::string Calls() const {
    std::string calls;
    for (const std::string& line : Lines())
      calls += (calls.empty() ? "" : " ") + line.substr(0, line.find(' '));
    return calls;
  }

 private:
  void* library_;
  const char* (*log_)() = nullptr;
  void (*clear_)() = nullptr;
};

class ModePlugin : public DigimodeFixture {
 protected:
  void UsePlugin(int channel, const std::string& path) {
    T_DigimodeConfig& c = DigimodeConfig[channel];
    SafeStrCopy(c.ModeDll.name, path.c_str(), sizeof c.ModeDll.name);
    c.ModeDll.use_it = 1;
    Restart(channel);
  }
};

TEST_F(ModePlugin, CallsInTheirOrder) {
  const std::string path = PluginPath("full");
  PluginLog log(path);
  ASSERT_TRUE(log.Ok()) << path;
  SafeStrCopy(DigimodeConfig[1].RejectedMessages, "17,18", 80);
  DigimodeConfig[1].fc_rx = 1500.0;
  UsePlugin(1, path);
  t_DigM_Vars* v = Digimode_Channel(1);
  EXPECT_TRUE(v->dll_in_use);
  EXPECT_EQ(v->psk_mod, nullptr);  // the plug-in decodes and generates instead
  EXPECT_EQ(v->psk_det, nullptr);
  // Loading asks for the mode once, the channel start once more.
  const std::string setMode =
      "SetMode channel=1 param=0 sizes=304,131848,16396,16396 block_channel=1 oper=1 modulation=8 "
      "codeset=5 "
      "symrate=31.25 rx=1500.0 tx=2200.0 rejected=17,18";
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{setMode, setMode}));
  EXPECT_EQ(Digimode_UpdateModeBlock(1, 0), 17);  // the plug-in's own result
  EXPECT_STREQ(Digimode_GetDllParamString(1, 3), "test plug-in, item 3");

  Digimode_SetTxRxState(1, DIGIMODE_RECEIVE);
  std::vector<float> left(100, 0.25f), right(100, -0.25f);
  T_ChunkInfo chunk = MakeChunk(100, Fakes.rate);
  chunk.UnixDateAndTime = 1700000000.5L;
  Digimode_ProcessRxSamples(1, left.data(), nullptr, &chunk);
  EXPECT_EQ(Digimode_GetRxChar(1), 'a' + 100 % 26);  // the plug-in filled the receive FIFO
  chunk.NrSamplePoints = Fakes.maxBlock + 1;         // too long: not handed on
  Digimode_ProcessRxSamples(1, left.data(), right.data(), &chunk);

  Digimode_SetTxRxState(1, DIGIMODE_TRANSMIT);
  Digimode_PutTxChar(1, 'Q');
  chunk = MakeChunk(64, Fakes.rate);
  chunk.StreamTime = 12.5;
  ASSERT_TRUE(Digimode_GenerateTxSamples(1, left.data(), right.data(), &chunk));
  EXPECT_EQ(left[0], 'Q');  // the plug-in took the code from the transmit FIFO itself
  EXPECT_EQ(left[63], 'Q');
  EXPECT_EQ(right[63], -'Q');
  ASSERT_TRUE(
      Digimode_GenerateTxSamples(1, left.data(), nullptr, &chunk));  // a second array of its own
  EXPECT_EQ(left[0], -1.0f);

  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(log.Calls(),
            "SetMode SetMode SetMode GetParamString DecodeAudio GenerateAudio GenerateAudio");
  EXPECT_EQ(lines[4], "DecodeAudio n=100 utc=1700000000.500 left0=0.25 right=no state=1");
  EXPECT_EQ(lines[5], "GenerateAudio n=64 seconds=12.500 code=81");
  EXPECT_EQ(lines[6], "GenerateAudio n=64 seconds=12.500 code=-1");

  // Without use_it the channel is back on the built-in modems.
  DigimodeConfig[1].ModeDll.use_it = 0;
  Restart(1);
  EXPECT_FALSE(v->dll_in_use);
  EXPECT_EQ(v->dll_module, nullptr);
  EXPECT_NE(v->psk_det, nullptr);
  EXPECT_STREQ(Digimode_GetDllParamString(1, 0), "-- no DLL --");
  EXPECT_EQ(Digimode_UpdateModeBlock(1, 0), 4);
  EXPECT_EQ(log.Calls(),
            "SetMode SetMode SetMode GetParamString DecodeAudio GenerateAudio GenerateAudio");
  EXPECT_TRUE(Fakes.messages.empty());
}

// A library without DIGM_SetMode is no mode plug-in: unloaded again without a message.
TEST_F(ModePlugin, WithoutSetModeIsRefused) {
  const std::string path = PluginPath("no_setmode");
  PluginLog log(path);
  ASSERT_TRUE(log.Ok()) << path;
  EXPECT_FALSE(Digimode_LoadModeDll(2, path.c_str()));
  UsePlugin(2, path);
  const t_DigM_Vars* v = Digimode_Channel(2);
  EXPECT_FALSE(v->dll_in_use);
  EXPECT_EQ(v->dll_module, nullptr);
  EXPECT_NE(v->psk_det, nullptr);
  EXPECT_TRUE(Fakes.messages.empty());
  EXPECT_EQ(log.Calls(), "");
}

// DIGM_DecodeAudio and DIGM_GenerateAudio may be missing: their calls are skipped.
TEST_F(ModePlugin, MissingAudioFunctionsAreSkipped) {
  const std::string path = PluginPath("setmode_only");
  PluginLog log(path);
  ASSERT_TRUE(log.Ok()) << path;
  UsePlugin(0, path);
  ASSERT_TRUE(Digimode_Channel(0)->dll_in_use);
  Digimode_SetTxRxState(0, DIGIMODE_RECEIVE);
  std::vector<float> left(32, 0.5f), right(32, 0.5f);
  T_ChunkInfo chunk = MakeChunk(32, Fakes.rate);
  Digimode_ProcessRxSamples(0, left.data(), right.data(), &chunk);
  Digimode_SetTxRxState(0, DIGIMODE_TRANSMIT);
  EXPECT_TRUE(Digimode_GenerateTxSamples(0, left.data(), right.data(), &chunk));
  EXPECT_EQ(left[0], 0.0f);  // nothing generated
  EXPECT_EQ(Digimode_GetRxChar(0), -1);
  EXPECT_EQ(log.Calls(), "SetMode SetMode");
}

TEST_F(ModePlugin, FilesThatAreNoPlugins) {
  UsePlugin(3, "/nonexistent/folder/mode.so");
  EXPECT_EQ(Fakes.messages, std::vector<std::string>{"Couldn't load DLL."});
  EXPECT_FALSE(Digimode_Channel(3)->dll_in_use);
  EXPECT_NE(Digimode_Channel(3)->psk_mod, nullptr);  // on with the built-in modems
  Fakes.messages.clear();
  for (const char* name : {" mode.so", "\tmode.so", ""}) {
    EXPECT_FALSE(Digimode_LoadModeDll(3, name)) << name;
  }
  EXPECT_FALSE(Digimode_LoadModeDll(3, nullptr));
  EXPECT_TRUE(Fakes.messages.empty());  // no name, no message
}

}  // namespace
