// The handlers of stream, system, counter., edit, rct, sdr and ptt_port against fakes of their
// peers; rct.send through a real pseudo-terminal pair made by socat.
#include "analyser/scripting/cli_component_handlers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/scripting/cli_command_test_support.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_peers.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

// POSIX leaves this declaration to the program; posix_spawnp hands the environment on to socat.
extern char** environ;

namespace {

// What the fakes were asked.
struct T_Calls {
  std::vector<std::string> log;
  // Indexed by the line number the handlers pass, up to 6: the cases below expect 4 for dtr and 6
  // for txd.
  int pttLines[7] = {};
  // SetRigFrequency leaves this alone, so rct.freq still reads 14.2e6 after a case has set 7.05
  // MHz.
  double rigFrequency = 14.2e6;
  // What SetRigFrequency answers; 0 plays a rig that does not accept the frequency.
  int rigAccepts = 1;
  std::string sent;
  // Below 0 there is no port and RadioPortWrite claims to have written everything.
  int writeFd = -1;
};
// Global because the fakes are lambdas without captures; SetUp resets it for each test.
T_Calls calls;

class ComponentHandlers : public CommandTest {
 protected:
  void SetUp() override {
    // Has to come first: it empties CLI_Peers, which would wipe out the fakes, and it saves the
    // UConfig that is changed below.
    CommandTest::SetUp();
    // The base fixture does not keep MConfig, so it is saved here before the device name and the
    // server options change.
    std::memcpy(savedMachine_.get(), &MConfig, sizeof MConfig);
    calls = T_Calls{};
    CLI_Peers.SetWebStreamStatus = [](int s) {
      calls.log.push_back("stream " + std::to_string(s));
    };
    CLI_Peers.GetRigFrequency = [] { return calls.rigFrequency; };
    CLI_Peers.SetRigFrequency = [](double hz) {
      calls.log.push_back("rig " + std::to_string(static_cast<long long>(hz)));
      return calls.rigAccepts;
    };
    CLI_Peers.RadioPortWrite = [](const char* data, int length) {
      calls.log.push_back("send");
      // Taken with its length, so that a zero byte would not cut the record short.
      calls.sent.assign(data, length);
      return calls.writeFd >= 0 ? static_cast<int>(write(calls.writeFd, data, length)) : length;
    };
    CLI_Peers.RigModeName = [] { return "USB"; };
    CLI_Peers.GetPttPortLine = [](int line) { return calls.pttLines[line]; };
    CLI_Peers.SetPttPortLine = [](int line, int on) {
      calls.log.push_back("ptt " + std::to_string(line) + "=" + std::to_string(on));
      // Kept so that a later read sees the line as set: after ptt_port.dtr = 2 the read gives 1.
      calls.pttLines[line] = on;
    };
    CLI_Peers.TuneReceiver = [](int deviceClass, double hz) {
      calls.log.push_back("tune " + std::to_string(deviceClass) + " " +
                          std::to_string(static_cast<long long>(hz)));
    };
    CLI_Peers.NoteVfoFrequency = [](double) { calls.log.push_back("note"); };
    CLI_Peers.ProgramFolder = [] { return "/opt/station/Audalyx/"; };
    std::snprintf(MConfig.AudioInputDeviceOrDriver, 256, "%s", "SDR-IQ / SDR-14");
    MConfig.HttpServerOptions = 0;
    UConfig.Sdr.NcoFreqHz = 7000000;
  }
  void TearDown() override {
    std::memcpy(&MConfig, savedMachine_.get(), sizeof MConfig);
    CommandTest::TearDown();
  }
  EvalResult Eval(const char* text, int slot = 12) { return Evaluate(text, slot); }

 private:
  std::unique_ptr<T_MachineConfig> savedMachine_ = std::make_unique<T_MachineConfig>();
};

// The cases run in order on one state, so their order matters: the second sdr.freq makes no call
// because the first has already stored 7050123, and the reads further down rely on what the
// commands left behind.
TEST_F(ComponentHandlers, ScriptsPerObject) {
  struct Case {
    const char* line;  // run as a command
    int error;
    const char* calls;  // what the fakes saw, joined by ';'
  } cases[] = {
      {"stream.start_input", 0, "stream 1"},
      {"stream.stop_input", 0, "stream 2"},
      {"stream.pause", CLI_ERR_CMD_UNKNOWN, ""},
      {"system.xyz", CLI_ERR_CMD_UNKNOWN, ""},
      {"system.bogus", CLI_ERR_SYNTAX, ""},
      {"system.9", CLI_ERR_SYNTAX, ""},
      {"system.exe_dir", 0, ""},
      {"rct.freq", 0, ""},
      {"rct.freq = 7.05 MHz", 0, "rig 7050000"},
      {"rct.send(\"FA;\")", 0, "send"},
      {"rct.mode_string", CLI_ERR_SYNTAX, ""},
      {"rct.power=1", CLI_ERR_SYNTAX, ""},
      {"sdr.freq = 7.0501234 MHz", 0, "tune -2 7050123;note"},
      {"sdr.freq = 7050123", 0, ""},  // unchanged: the receiver is not tuned again
      {"sdr.vfo = 1", CLI_ERR_SYNTAX, ""},
      {"ptt_port.dtr = 0.7", 0, "ptt 4=0"},
      {"ptt_port.dtr = 2", 0, "ptt 4=1"},
      {"ptt_port.txd = 1", 0, "ptt 6=1"},
      {"ptt_port.cts", 0, ""},
      {"ptt_port.gnd", CLI_ERR_SYNTAX, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case is compared with its own calls alone.
    calls.log.clear();
    EXPECT_EQ(Run(c.line), c.error);
    std::string seen;
    for (const std::string& s : calls.log) seen += (seen.empty() ? "" : ";") + s;
    EXPECT_EQ(seen, c.calls);
  }
  // 7.0501234 MHz is 7050123.4 Hz; the stored frequency has lost the fraction, not just the log
  // entry.
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7050123.0);
  EXPECT_EQ(calls.sent, "FA;");

  // The same kind of command that passed above now fails, because the fake rig answers 0.
  calls.rigAccepts = 0;
  EXPECT_EQ(Run("rct.freq=3.5e6"), CLI_ERR_COMM_FAILURE);

  struct Read {
    const char* text;
    int error;
    uint32_t type;
    double number;
    const char* string;
  } reads[] = {
      {"counter.xyz", CLI_ERR_CMD_UNKNOWN, 0, 0, nullptr},
      {"rct.freq", 0, CLI_TYPE_FLOAT, 14.2e6, nullptr},
      {"rct.mode_string", 0, CLI_TYPE_STRING, 0, "USB"},
      {"rct.send(\"x\")", CLI_ERR_SYNTAX, 0, 0, nullptr},
      {"sdr.freq", 0, CLI_TYPE_FLOAT, 7050123, nullptr},
      {"ptt_port.dtr", 0, CLI_TYPE_INT, 1, nullptr},
      {"ptt_port.rts", 0, CLI_TYPE_INT, 0, nullptr},
      {"system.exe_dir", 0, CLI_TYPE_STRING, 0, "/opt/station/Audalyx/"},
      {"stream.start_input", 0, CLI_TYPE_FLOAT, 0, nullptr},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.text);
    const EvalResult e = Eval(r.text);
    EXPECT_EQ(e.error, r.error);
    // Checked for the failing reads too, since an error must not keep a pool string either.
    EXPECT_EQ(e.leakedStrings, 0);
    if (r.error != 0) continue;
    EXPECT_EQ(e.type, r.type);
    if (r.string != nullptr) EXPECT_EQ(e.text, r.string);
    if (r.type == CLI_TYPE_INT) EXPECT_EQ(e.integer, r.number);
    if (r.type == CLI_TYPE_FLOAT) EXPECT_DOUBLE_EQ(e.number, r.number);
  }
  // The number of free variables may vary: in "250 free vars, " both searches give 3, the place
  // where the digits end.
  const EvalResult info = Eval("system.info");
  EXPECT_EQ(info.text.find(" free vars, "), info.text.find_first_not_of("0123456789"));
}

// Requests of the HTTP server may not reach outside the program; the fakes see no call.
TEST_F(ComponentHandlers, RemoteRequestsAreRefusedBeforeAnythingIsCalled) {
  const char* lines[] = {"rct.send(\"FA;\")",
                         "ptt_port.dtr=1",
                         "ptt_port.rts=1",
                         "ptt_port.txd=1",
                         "rct.freq=7e6",
                         "sdr.freq=7.1e6",
                         "system.browse(\"http://localhost/\")",
                         "edit(v)"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(line, CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED);
  }
  // The error code alone would not show whether a peer was called before the refusal; the empty
  // log does.
  EXPECT_TRUE(calls.log.empty());
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7000000.0);
  // Reading stays allowed; tuning only with the server's remote-tuning option.
  EXPECT_EQ(Eval("ptt_port.dcd", CLI_SLOT_REMOTE).error, 0);
  // SetUp leaves the options at 0, which is why the same two tuning lines were refused above.
  MConfig.HttpServerOptions = CLI_HTTP_OPTION_REMOTE_TUNING;
  EXPECT_EQ(Run("rct.freq=7e6", CLI_SLOT_REMOTE), 0);
  EXPECT_EQ(Run("sdr.freq=7.1e6", CLI_SLOT_REMOTE), 0);
  // Nothing was logged before these two lines, so the list shows exactly what they caused, with
  // the note following the tuning.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"rig 7000000", "tune -2 7100000", "note"}));
}

TEST_F(ComponentHandlers, ModeStringWithoutAFreePoolSlotFails) {
  // One string per slot fills the pool, so the handler finds no room for the mode's name.
  std::vector<T_CLI_Value> hog(CLI_STRING_POOL_SLOTS);
  for (T_CLI_Value& v : hog) CLI_SetStringValue(&v, "x");
  EXPECT_EQ(Eval("rct.mode_string").error, CLI_ERR_OUT_OF_MEMORY);
  // Gives the slots back, as the pool is not part of this test alone.
  for (T_CLI_Value& v : hog) CLI_ReleaseValueString(&v);
}

// rct.send's bytes through a pseudo-terminal pair: what the port's far end reads.
TEST_F(ComponentHandlers, SentBytesReachTheFarEndOfAPseudoTerminal) {
  // The links lie in the test's own temporary folder, so test runs side by side do not meet.
  const std::string a = data.path() + "/ptyA", b = data.path() + "/ptyB";
  // Raw mode without echo passes control bytes such as 0x01 unchanged and sends nothing back.
  const std::string endA = "pty,raw,echo=0,link=" + a, endB = "pty,raw,echo=0,link=" + b;
  char* argv[] = {const_cast<char*>("socat"), const_cast<char*>(endA.c_str()),
                  const_cast<char*>(endB.c_str()), nullptr};
  pid_t socat = 0;
  ASSERT_EQ(posix_spawnp(&socat, "socat", nullptr, nullptr, argv, environ), 0);
  int readFd = -1;
  // socat needs a moment to create the links, so both ends are tried again for up to 200 * 25 ms,
  // 5 seconds.
  for (int i = 0; i < 200 && (calls.writeFd < 0 || readFd < 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (calls.writeFd < 0) calls.writeFd = open(a.c_str(), O_WRONLY | O_NOCTTY);
    // Non-blocking, so that a read without data returns at once and the loop below can run out.
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test.
    if (readFd < 0) readFd = open(b.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  }
  ASSERT_GE(calls.writeFd, 0);
  ASSERT_GE(readFd, 0);
  // The doubled backslashes leave the \x escapes for the script to read.
  EXPECT_EQ(Run("rct.send(\"FA00007050000;\" + \"\\x01\\xFE\")"), 0);
  std::string received;
  // The bytes may arrive in pieces, so they are gathered until the count fits or about 2 seconds
  // have passed.
  for (int i = 0; i < 200 && received.size() < calls.sent.size(); ++i) {
    char buffer[64];
    const ssize_t n = read(readFd, buffer, sizeof buffer);
    if (n > 0)
      received.append(buffer, n);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(received, calls.sent);
  // Compared with a literal as well, since calls.sent is itself only what the fake was given.
  EXPECT_EQ(received.substr(0, 14), "FA00007050000;");
  close(readFd);
  close(calls.writeFd);
  kill(socat, SIGTERM);
  // Collects the ended process, which would otherwise stay behind as a zombie.
  waitpid(socat, nullptr, 0);
}

class EditStatement : public ComponentHandlers, WidgetApplication {
 protected:
  void SetUp() override {
    ComponentHandlers::SetUp();
    owner_.show();
    // The lambda below cannot capture this, so the owner goes through a static pointer.
    ownerOf = &owner_;
    CLI_Peers.InputBoxOwner = [] { return ownerOf; };
  }
  // Runs the line while the box, once shown, gets the text and Ok.
  int RunAnswered(const char* line, const char* answer) {
    // Arranged before the line runs, because Run comes back only after the box is closed.
    WhenShown("InputBox", [answer](QWidget* box) {
      box->findChild<QLineEdit*>("field")->setText(answer);
      box->findChild<QPushButton*>("Ok")->click();
    });
    return Run(line);
  }
  static QWidget* ownerOf;

 private:
  QWidget owner_;
};
QWidget* EditStatement::ownerOf = nullptr;

TEST_F(EditStatement, TheBoxAnswersIntoTheVariable) {
  EXPECT_EQ(RunAnswered("edit(count:int, \"Count\", \"How many?\")", "12"), 0);
  EXPECT_EQ(Variable("count").type, CLI_TYPE_INT);
  EXPECT_EQ(Variable("count").integer, 12);
  // The variable stays an int without the type being repeated, and text that is no number gives 0.
  EXPECT_EQ(RunAnswered("edit(count)", "abc"), 0);
  EXPECT_EQ(Variable("count").integer, 0);
  EXPECT_EQ(RunAnswered("edit(level)", "2.5"), 0);
  EXPECT_EQ(Variable("level").number, 2.5);
  EXPECT_EQ(RunAnswered("edit(name:string)", "meteor"), 0);
  EXPECT_EQ(Variable("name").text, "meteor");
}

// The field starts with a float's value in "#0.##" and with a string's text; an int's is empty.
TEST_F(EditStatement, TheFieldStartsWithTheVariablesValue) {
  ASSERT_EQ(RunAnswered("edit(level)", "1234.5678"), 0);
  ASSERT_EQ(RunAnswered("edit(name:string)", "meteor"), 0);
  ASSERT_EQ(RunAnswered("edit(count:int)", "12"), 0);
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {{"edit(level)", "1234.57"}, {"edit(name)", "meteor"}, {"edit(count)", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Stays in place if the box never opens, which the empty field expected for count would
    // otherwise hide.
    std::string shown = "<not shown>";
    WhenShown("InputBox", [&shown](QWidget* box) {
      shown = box->findChild<QLineEdit*>("field")->text().toStdString();
      box->findChild<QPushButton*>("Cancel")->click();
    });
    EXPECT_EQ(Run(c.line), 0);
    EXPECT_EQ(shown, c.shown);
  }
  EXPECT_EQ(Variable("level").number, 1234.5678);  // cancelled: nothing stored
}

TEST_F(EditStatement, ANestedEditIsRefused) {
  // Starts as 0, so the check below also fails if the inner line never ran.
  int nested = 0;
  std::string caption;
  WhenShown("InputBox", [&](QWidget* box) {
    caption = box->windowTitle().toStdString();
    // Runs in another slot while the first box is open, so the refusal does not depend on the
    // slot. The outer edit is then cancelled and still gives 0.
    nested = Run("edit(other)", 15);
    box->findChild<QPushButton*>("Cancel")->click();
  });
  EXPECT_EQ(Run("edit(v)"), 0);
  EXPECT_EQ(nested, CLI_ERR_RECURSION);
  EXPECT_EQ(caption, "Audalyx-script: Edit v");
}

}  // namespace
