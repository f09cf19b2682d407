// The display's interpreter objects: fmarker on the programmable frequency markers, cursor on
// the read-out cursor.
#include "analyser/display/fmarker_object.h"

#include "analyser/display/display_objects.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "analyser/scripting/cli_component_table.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

class DisplayObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    std::memcpy(savedStates_, FreqMarkerState, sizeof FreqMarkerState);
    CLI_Init();
    SPECDISP_RegisterInterpreterObjects();
  }
  void TearDown() override {
    CLI_RegisterHandler(CLI_HANDLER_FMARKER, nullptr);
    CLI_RegisterHandler(CLI_HANDLER_CURSOR, nullptr);
    CLI_RegisterHandler(CLI_HANDLER_APPLICATION, nullptr);
    SPECDISP_Peers = T_DisplayPeers{};
    CLI_Exit();
    UConfig = *saved_;
    std::memcpy(FreqMarkerState, savedStates_, sizeof FreqMarkerState);
  }
  static int Run(const char* line) {
    T_CLI_Context* context = CLI_GetContext(13, line);
    return CLI_ExecuteLine(context);
  }
  static int Eval(const char* text, double* x, std::string* s = nullptr) {
    T_CLI_Context* context = CLI_GetContext(12, text);
    T_CLI_Value value{};
    CLI_SetFloatValue(&value, 0.0);
    const int error = CLI_EvalValue(context, &value);
    *x = value.type == CLI_TYPE_INT ? value.int32 : value.dbl;
    if (s != nullptr && value.type == CLI_TYPE_STRING) *s = value.str;
    CLI_ReleaseValueString(&value);
    return error;
  }

 private:
  std::unique_ptr<T_UserConfig> saved_;
  T_MarkerState savedStates_[MARKER_COUNT];
};

TEST_F(DisplayObjects, FrequencyAndName) {
  FreqMarkerState[0] = {1000.0, 1000.0, 0};
  FreqMarkerState[39] = {5000.0, 5000.0, 0};
  double x = 0.0;
  std::string s;
  EXPECT_EQ(Eval("fmarker.freq", &x), 0);
  EXPECT_EQ(x, 1000.0);
  EXPECT_EQ(Eval("fmarker[40].freq", &x), 0);
  EXPECT_EQ(x, 5000.0);

  EXPECT_EQ(Run("fmarker[40].freq = 5000"), 0);  // unchanged: not marked
  EXPECT_EQ(FreqMarkerState[39].Changed, 0);
  EXPECT_EQ(Run("fmarker[2].freq = 1234.5"), 0);
  EXPECT_EQ(FreqMarkerState[1].RequestedPosition, 1234.5);
  EXPECT_EQ(FreqMarkerState[1].CurrentPosition, 1234.5);
  EXPECT_EQ(FreqMarkerState[1].Changed, 1);

  EXPECT_EQ(Run("fmarker[3].name = \"Graves\" + \" 143.05\""), 0);
  EXPECT_STREQ(UConfig.FreqMarkers[2].Name, "Graves 143.05");
  EXPECT_EQ(FreqMarkerState[2].Changed, 1);
  EXPECT_EQ(Eval("fmarker[3].name", &x, &s), 0);
  EXPECT_EQ(s, "Graves 143.05");

  EXPECT_EQ(Eval("fmarker[0].freq", &x), CLI_ERR_ARRAY_INDEX);
  EXPECT_EQ(Eval("fmarker[41].freq", &x), CLI_ERR_ARRAY_INDEX);
  T_CLI_Context* context = CLI_GetContext(12, "fmarker.colour");
  T_CLI_Value value{};
  EXPECT_EQ(CLI_EvalValue(context, &value), CLI_ERR_FUNC_UNKNOWN);
  EXPECT_STREQ(context->unknown_name, "colour");
}

// The read-out cursor's values; an assignment to freq or time changes nothing.
TEST_F(DisplayObjects, TheReadoutCursor) {
  const T_ReadoutCursor saved = SpecDispState.Cursors[0];
  SpecDispState.Cursors[0].dblFrequency = 1500.25;
  SpecDispState.Cursors[0].dblAmplitude = -42.5;
  SpecDispState.Cursors[0].dblTime = 1.7e9;
  double x = 0.0;
  const struct {
    const char* text;
    int error;
    double value;
  } cases[] = {
      {"cursor.freq", 0, 1500.25},
      {"cursor.ampl", 0, -42.5},
      {"cursor.time", 0, 1.7e9},
      {"cursor.freq=3", 0, 0.0},
      {"cursor.ampl=3", CLI_ERR_READ_ONLY, 0.0},
      {"cursor.width", CLI_ERR_CMD_UNKNOWN, 0.0},
      {"cursor.sp.peak", CLI_ERR_COMPONENT_UNKNOWN, 0.0},  // the spectrum object is not here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Eval(c.text, &x), c.error);
    if (c.error == 0 && c.value != 0.0) {
      EXPECT_EQ(x, c.value);
    }
  }
  EXPECT_EQ(SpecDispState.Cursors[0].dblFrequency, 1500.25);
  SpecDispState.Cursors[0] = saved;
}

// The application's handle and title, through the main window's entries.
TEST_F(DisplayObjects, TheApplication) {
  double x = 0.0;
  std::string s;
  EXPECT_EQ(Eval("application.title", &x), CLI_ERR_FUNC_FAILED);  // no main window
  EXPECT_EQ(Eval("application.handle", &x), CLI_ERR_FUNC_FAILED);
  static std::string title = "Audalyx";
  SPECDISP_Peers.ApplicationHandle = [] { return intptr_t{4711}; };
  SPECDISP_Peers.GetApplicationTitle = [] { return title.c_str(); };
  SPECDISP_Peers.SetApplicationTitle = [](const char* t) { title = t; };
  EXPECT_EQ(Eval("application.handle", &x), 0);
  EXPECT_EQ(x, 4711);
  EXPECT_EQ(Run("application.title = \"Audalyx \" + \"meteors\""), 0);
  EXPECT_EQ(title, "Audalyx meteors");
  EXPECT_EQ(Eval("application.title", &x, &s), 0);
  EXPECT_EQ(s, "Audalyx meteors");
  EXPECT_EQ(Eval("application.width", &x), CLI_ERR_CMD_UNKNOWN);
  EXPECT_EQ(Run("application"), 0);
}

}  // namespace
