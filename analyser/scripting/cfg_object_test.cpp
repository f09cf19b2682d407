// The cfg. component: reads and assignments through the interpreter, the table's rows against
// their fields and the settings files, and cfg.load of a file that python edited.
#include "analyser/scripting/cfg_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/scripting/cfg_param_table.h"
#include "analyser/scripting/cli_command_test_support.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/python_reference.h"

namespace {

// Fixture for scripts that touch the settings. It keeps copies of the machine and digimode records
// around each test and swaps two peer hooks for recorders, so a test can see what a load reports
// to the rest of the program.
class CfgObjectTest : public CommandTest {
 protected:
  // The base set-up runs first and the base tear-down last, so the copies here are taken and put
  // back while the base fixture is in force.
  void SetUp() override {
    CommandTest::SetUp();
    std::memcpy(savedMachine_.get(), &MConfig, sizeof MConfig);
    std::memcpy(savedDigimodes_, DigimodeConfig, sizeof DigimodeConfig);
    ncoCalls = 0;
    statusTexts.clear();
    // The lambdas capture nothing, so what they record has to live in static members. Statics
    // outlast a single test, which is why the counter and the texts are cleared above; reportedNco
    // is not cleared and means something only once ncoCalls is above 0.
    CLI_Peers.SetReportedSdrNcoFrequency = [](double hz) {
      ncoCalls++;
      reportedNco = hz;
    };
    CLI_Peers.ShowStatusText = [](int field, const char* text) {
      statusTexts.push_back(std::to_string(field) + ":" + text);
    };
  }
  void TearDown() override {
    std::memcpy(&MConfig, savedMachine_.get(), sizeof MConfig);
    std::memcpy(DigimodeConfig, savedDigimodes_, sizeof DigimodeConfig);
    CommandTest::TearDown();
  }

  static int ncoCalls;
  static double reportedNco;
  static std::vector<std::string> statusTexts;

 private:
  // Held on the heap because the whole machine record is copied byte for byte.
  std::unique_ptr<T_MachineConfig> savedMachine_ = std::make_unique<T_MachineConfig>();
  T_DigimodeConfig savedDigimodes_[DIGIMODE_CHANNELS];
};

int CfgObjectTest::ncoCalls = 0;
double CfgObjectTest::reportedNco = 0.0;
std::vector<std::string> CfgObjectTest::statusTexts;

// Checks that the type, text size and array length of a row follow from the declared field. A text
// field of 256 bytes gives 255, leaving room for the terminating zero; Gain with 8 doubles gives
// array length 8, and a single value gives 0.
TEST_F(CfgObjectTest, RowsTakeTypeAndLengthFromTheirFields) {
  struct Case {
    const char* name;
    const void* field;
    int type, textSize, arrayLength;
  } cases[] = {
      {"FFTSize", &UConfig.Fft[0].Params[0].NrOfSamples, CLI_ELEMENT_INT32, 0, 0},
      {"FFTCenterFreq", &UConfig.Fft[0].Params[0].CenterFrequency, CLI_ELEMENT_DOUBLE, 0, 0},
      {"ConsADfilename", UConfig.AudioFileIo.ConsADCfile, CLI_ELEMENT_TEXT, 255, 0},
      {"PeriodicAction", UConfig.PeriodicActions.Actions[0], CLI_ELEMENT_TEXT, 2047, 0},
      {"AmplifierGain", UConfig.Circuit.Gain, CLI_ELEMENT_DOUBLE, 0, 8},
      {"SpecGrPenColor", UConfig.Display[0].SpectrumPenColor, CLI_ELEMENT_INT32, 0, 8},
      {"DigiTrmCWIdent", DigimodeConfig[0].CwIdentText, CLI_ELEMENT_TEXT, 255, 0},
      {"ConfirmExit", &MConfig.ConfirmExit, CLI_ELEMENT_INT32, 0, 0},
      {"Gen1", nullptr, CFG_PARAM_TYPE_NONE, 0, 0},
      {"Gen2", nullptr, CFG_PARAM_TYPE_NONE, 0, 0},
      {"TimeGridSecnds", &UConfig.Display[0].TimeGridSeconds, CLI_ELEMENT_DOUBLE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const T_CfgParamDef* row = CFG_FindCfgParam(c.name);
    // Stops here when the name is missing, since the checks below read through the row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->data, c.field);
    EXPECT_EQ(row->type, c.type);
    EXPECT_EQ(row->text_size, c.textSize);
    EXPECT_EQ(row->array_length, c.arrayLength);
  }
  // 153 unique names, the first and last in their place, then the end row.
  std::set<std::string> names;
  int doubles = 0;
  for (int i = 0; i < CFG_PARAM_COUNT; ++i) {
    // The set drops duplicates, so two rows sharing a name would bring its size below 153 although
    // the table still has 153 rows.
    names.insert(CFG_ParamTable[i].name);
    doubles += CFG_ParamTable[i].type == CLI_ELEMENT_DOUBLE;
  }
  EXPECT_EQ(names.size(), 153u);
  EXPECT_STREQ(CFG_ParamTable[0].name, "UseRelativePath");
  EXPECT_STREQ(CFG_ParamTable[1].name, "NominalAudioSR");
  EXPECT_STREQ(CFG_ParamTable[CFG_PARAM_COUNT - 1].name, "TimeGridSecnds");
  // The rows run from index 0 to 152; index 153 is the end row, whose empty name is what loops
  // over the table stop at.
  EXPECT_STREQ(CFG_ParamTable[CFG_PARAM_COUNT].name, "");
  EXPECT_EQ(doubles, 30);
  // The row is named "FFTSize", so the lower-case spelling must not find it.
  EXPECT_EQ(CFG_FindCfgParam("fftsize"), nullptr);
}

// Reads first, then writes, against fields set to known values. The error codes differ by cause:
// an unknown name, a name without data, a bad index, an unclosed bracket and a missing name each
// have their own expectation.
TEST_F(CfgObjectTest, ScriptsReadAndAssignByName) {
  UConfig.Fft[0].Params[0].NrOfSamples = 2048;
  std::snprintf(UConfig.AudioFileIo.ConsADCfile, 256, "%s", "in.wav");
  UConfig.Circuit.Gain[7] = 0.5;
  struct Case {
    const char* text;
    int error;
    double number;       // float results
    const char* string;  // string results, else null
  } reads[] = {
      {"cfg.FFTSize", 0, 2048, nullptr},
      {"config.FFTSize", 0, 2048, nullptr},
      {"cfg.FFTSize[3]", 0, 2048, nullptr},  // an index on a single value addresses the value
      {"cfg.AmplifierGain[7]", 0, 0.5, nullptr},
      {"cfg.AmplifierGain[8]", CLI_ERR_ARRAY_INDEX, 0, nullptr},
      {"cfg.FFTSize[-1]", CLI_ERR_ARRAY_INDEX, 0, nullptr},
      {"cfg.FFTSize[101]", CLI_ERR_ARRAY_INDEX, 0, nullptr},
      {"cfg.AmplifierGain[2", CLI_ERR_BRACED_ARRAY, 0, nullptr},
      {"cfg.ConsADfilename", 0, 0, "in.wav"},
      {"cfg.fftsize", CLI_ERR_CMD_UNKNOWN, 0, nullptr},
      {"cfg.Gen1", CLI_ERR_SYNTAX, 0, nullptr},
      {"cfg.", CLI_ERR_COMPONENT_MISSING, 0, nullptr},
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(c.text);
    const EvalResult r = Evaluate(c.text);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.leakedStrings, 0);
    // A failed read leaves nothing to compare, so its type and value are not looked at.
    if (c.error != 0) continue;
    if (c.string) {
      EXPECT_EQ(r.type, CLI_TYPE_STRING);
      EXPECT_EQ(r.text, c.string);
    } else {
      EXPECT_EQ(r.type, CLI_TYPE_FLOAT);
      EXPECT_DOUBLE_EQ(r.number, c.number);
    }
  }
  // The assignments run in order and their effects are checked together after the loop. Both "="
  // and ":=" assign, and each refused one must leave its field as it was.
  struct Write {
    const char* text;
    int error;
  } writes[] = {
      {"cfg.FFTSize=4096", 0},
      {"cfg.AmplifierGain[7]:=2.25", 0},
      {"cfg.AmplifierGain[8]=1", CLI_ERR_ARRAY_INDEX},
      {"cfg.ConsADfilename=1", CLI_ERR_TYPE_CONFLICT},
      {"cfg.Gen1=1", CLI_ERR_TYPE_CONFLICT},
      {"cfg.Gen2=1", CLI_ERR_TYPE_CONFLICT},
      {"cfg.ConfirmExit=1", 0},
      {"cfg.SpecFreqMax=1.5e3", 0},
      {"cfg.FFTAverage=1e12", 0},  // held to the 32-bit range
      {"cfg.FFTsize=1", CLI_ERR_CMD_UNKNOWN},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.text);
    EXPECT_EQ(Run(w.text), w.error);
  }
  EXPECT_EQ(UConfig.Fft[0].Params[0].NrOfSamples, 4096);
  EXPECT_EQ(UConfig.Circuit.Gain[7], 2.25);
  // Still the text from the start of the test: assigning the number 1 to a text row was refused
  // without touching it.
  EXPECT_STREQ(UConfig.AudioFileIo.ConsADCfile, "in.wav");
  EXPECT_EQ(MConfig.ConfirmExit, 1);
  EXPECT_EQ(Evaluate("cfg.ConfirmExit").number, 1.0);
  EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMax, 1500.0);
  // 1e12 does not fit an int32_t, and converting such a double directly is undefined in C++. The
  // expected result is the largest 32-bit value, 2147483647.
  EXPECT_EQ(UConfig.Fft[0].Params[0].Average, 2147483647);
}

// An out-of-range assignment is no error for the script: it returns 0 and the field holds the
// nearest accepted value. So 9 input channels become 4, and 0 becomes 1.
TEST_F(CfgObjectTest, WritesAreHeldToWhatALoadWouldAccept) {
  EXPECT_EQ(Run("cfg.NumInputChnls=9"), 0);  // a load keeps 1 .. 4 input channels
  EXPECT_EQ(UConfig.SoundThread.ADC_Channels, 4);
  EXPECT_EQ(Run("cfg.NumInputChnls=0"), 0);
  EXPECT_EQ(UConfig.SoundThread.ADC_Channels, 1);
  EXPECT_EQ(Run("cfg.GenNoiseEnable=7"), 0);  // any non-zero noise switch loads as 1
  EXPECT_EQ(UConfig.Generator.NoiseOn, 1);
  EXPECT_EQ(Run("cfg.DebugFlags=77"), 0);  // no limit on this key
  EXPECT_EQ(UConfig.DebugFlags, 77);
}

TEST_F(CfgObjectTest, ALongNameIsLookedUpByItsFirst15Characters) {
  UConfig.UseRelativePaths = 1;
  // "UseRelativePaths" has 16 characters and a row name holds at most 15, so the lookup uses
  // "UseRelativePath". The handler is called directly here because the test wants to see where it
  // leaves the cursor.
  T_CLI_Context* context = CLI_GetContext(12, "UseRelativePaths");
  T_CLI_Value value{};
  // The value starts at 0 so that the 1 checked below can only come from the handler.
  CLI_SetFloatValue(&value, 0.0);
  EXPECT_EQ(CFG_EvaluateCfgObject(context, &value), 0);
  EXPECT_EQ(value.dbl, 1.0);
  // The cursor stops behind the 15 characters that were looked up, leaving the 16th unread.
  EXPECT_STREQ(context->cursor, "s");
  CLI_ReleaseContext(context);
}

TEST_F(CfgObjectTest, LoadChecksItsParenthesesAndIsRefusedToRemoteRequests) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before a script loads it.
  std::ofstream(data.path() + "/other.usr") << "[ABOUT]\nMenuText=Meteor scatter evening set-up\n"
                                               "[SDR]\nNcoFreqHz=7050000\n";
  EXPECT_EQ(Run("cfg.load \"other.usr\""), CLI_ERR_SYNTAX);
  EXPECT_EQ(Run("cfg.load(\"other.usr\""), CLI_ERR_PARENTHESIS);
  EXPECT_EQ(Run("cfg.load(\"other.usr\")", CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  // The refused calls above must fail before anything is loaded: no frequency reported, no status
  // text shown and the menu text unchanged.
  EXPECT_EQ(ncoCalls, 0);
  EXPECT_TRUE(statusTexts.empty());
  EXPECT_STRNE(UConfig.MenuText, "Meteor scatter evening set-up");

  // The argument is a string expression, so the joined parts give the same file name "other.usr".
  EXPECT_EQ(Run("cfg.load(\"other\"+\".usr\")"), 0);
  EXPECT_STREQ(UConfig.MenuText, "Meteor scatter evening set-up");
  EXPECT_EQ(ncoCalls, 1);
  EXPECT_EQ(reportedNco, 7050000.0);
  ASSERT_EQ(statusTexts.size(), 1u);
  // Status field 2 shows the menu text shortened to 20 characters: the first 18, "Meteor scatter
  // eve", and two dots.
  EXPECT_EQ(statusTexts[0], "2:Meteor scatter eve..");
}

// Every numeric row the files hold: a script writes a value of its own, the settings are saved,
// and python finds the value under the row's section and key. Then python changes every value
// and cfg.load brings the changes in.
TEST_F(CfgObjectTest, RowsRoundTripThroughTheSettingsFiles) {
  struct Element {
    const T_CfgParamDef* row;
    int index;
    std::string key;
  };
  std::vector<Element> elements;
  for (const T_CfgParamDef* row = CFG_ParamTable; row->name[0]; ++row) {
    // Leaves out rows the files do not hold, text rows and rows without a field, as the test
    // writes numbers only.
    if (row->section[0] == '\0' || row->type == CLI_ELEMENT_TEXT || row->data == nullptr) continue;
    if (row->array_length == 0) {
      // A single value uses the plain key; an array of 8 yields eight elements whose keys end in 0
      // to 7.
      elements.push_back({row, 0, row->key});
    } else {
      for (int i = 0; i < row->array_length; ++i)
        elements.push_back({row, i, row->key + std::to_string(i)});
    }
  }
  ASSERT_EQ(elements.size(), 136u + 16u);  // two of the rows are arrays of 8

  // The index is written for single values too, where [0] addresses the value itself. The first
  // element gets "[0]=3.000000", the next "[1]=4.000000" if it belongs to the same array.
  const auto script = [](const Element& e, double x) {
    return "cfg." + std::string(e.row->name) + "[" + std::to_string(e.index) +
           "]=" + std::to_string(x);
  };
  const auto read = [](const Element& e) {
    return Evaluate("cfg." + std::string(e.row->name) + "[" + std::to_string(e.index) + "]").number;
  };
  std::vector<double> written;
  // The numbers count up from 3, so that mixed-up keys tend to show as wrong values. What is
  // remembered is the value read back, not the one sent, because a limit may have changed it: a
  // channel count sent as 100 is held at 4.
  for (size_t i = 0; i < elements.size(); ++i) {
    ASSERT_EQ(Run(script(elements[i], 3.0 + static_cast<double>(i))), 0) << elements[i].key;
    written.push_back(read(elements[i]));
  }
  const std::string file = data.path() + "/roundtrip.usr";
  // Both parts are saved, since the rows cover machine settings as well as user settings.
  ASSERT_EQ(CFG_SaveSettings(file.c_str(), CFG_MASK_MACHINE | CFG_MASK_USER), 0);

  // Builds a python list of (section, key) pairs in the order of the elements, so the n-th number
  // python prints belongs to the n-th element.
  std::ostringstream keys;
  keys << "[";
  for (const Element& e : elements) keys << "('" << e.row->section << "','" << e.key << "'),";
  keys << "]";
  // strict=False lets configparser accept repeated sections and keys, interpolation=None keeps
  // percent signs literal, and optionxform = str keeps the case of the keys, which it would
  // otherwise turn to lower case. Latin-1 decodes any byte.
  const std::string reader =
      "import configparser\n"
      "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read('" +
      file +
      "', encoding='latin-1')\n"
      "for s, k in " +
      keys.str() +
      ":\n"
      "    print(float(c[s][k]))\n";
  const std::vector<double> found = RunPythonForNumbers(reader);
  // Stops on a different count, because the loop below uses the same index in both lists.
  ASSERT_EQ(found.size(), elements.size());
  for (size_t i = 0; i < elements.size(); ++i)
    EXPECT_DOUBLE_EQ(found[i], written[i]) << elements[i].row->section << " " << elements[i].key;

  // python's edit: every value of the user part one less (within every limit); the machine part is
  // not loaded.
  const std::string editor =
      "import configparser\n"
      "c = configparser.ConfigParser(strict=False, interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read('" +
      file +
      "', encoding='latin-1')\n"
      "for s, k in " +
      keys.str() +
      ":\n"
      "    c[s][k] = str(int(float(c[s][k])) - 1)\n"
      "with open('" +
      file +
      "', 'w', encoding='latin-1') as f:\n"
      "    c.write(f, space_around_delimiters=False)\n"
      "print(1)\n";
  ASSERT_EQ(RunPythonForNumbers(editor), std::vector<double>{1.0});
  ASSERT_EQ(Run("cfg.load(\"roundtrip.usr\")"), 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    // SYSTEM holds the machine part, which cfg.load leaves alone, so its elements keep their
    // written values.
    if (std::string(elements[i].row->section) == "SYSTEM") continue;
    // The cast cuts towards zero just as python's int() does, so both sides compute the same
    // number.
    EXPECT_DOUBLE_EQ(read(elements[i]), static_cast<int>(written[i]) - 1) << elements[i].key;
  }
}

}  // namespace
