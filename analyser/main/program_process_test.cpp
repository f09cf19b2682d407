// The audalyx program as real processes on the off-screen platform: instance numbers, the
// hand-over of "/si", a Python client written from the protocol text, and the shutdown.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "analyser/testing/test_tools.h"
#include "program_test_support.h"

namespace {

// F_OK asks only whether the path resolves, not whether it may be read, so a file that is still
// being written counts as present.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The "section.key" names of a settings file whose value is `value`, as Python's configparser
// reads the file.
std::string KeysWithValue(const std::string& file, const std::string& value) {
  // configparser lower-cases option names, which is why the tests search for "sinfreq" in small
  // letters. strict=False accepts repeated sections and keys, and latin-1 can decode any byte.
  // Values are compared as text, so "1234.50" would not match "1234.5". No match, or a missing
  // file, prints an empty list "[]".
  return RunCommand(
             "/usr/bin/python3 -c \"import configparser,sys; "
             "c=configparser.ConfigParser(strict=False); c.read(sys.argv[1], encoding='latin-1'); "
             "print([s+'.'+k for s in c.sections() for k,v in c[s].items() if v==sys.argv[2]])\" " +
             ShellQuote(file) + " " + ShellQuote(value))
      .output;
}

// A process that holds instance locks until the test ends.
struct LockHolder {
  // Forks a Python script that takes the locks and reports through its standard output, which the
  // child redirects into locks.out. The parent returns once the word "held" is in that file, so a
  // program started after the constructor meets locks that are already taken.
  explicit LockHolder(const TestStation& station, const std::string& numbers = "") {
    const std::string out = station.file("locks.out");
    pid = fork();
    if (pid == 0) {
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
      const std::string script =
          std::string(STATION_SOURCE_DIR) + "/analyser/main/testdata/hold_locks.py";
      const std::string folder = station.ipc();
      // With no number list the script gets the folder alone, as in the test of the forty numbers;
      // "0" names the single number that the "/si" test wants held.
      if (numbers.empty()) {
        execl("/usr/bin/python3", "python3", script.c_str(), folder.c_str(), nullptr);
      } else {
        execl("/usr/bin/python3", "python3", script.c_str(), folder.c_str(), numbers.c_str(),
              nullptr);
      }
      // Reached only when execl fails. _exit ends the child without running the exit handlers or
      // flushing the buffered output it inherited from the test process.
      _exit(127);
    }
    // At most 400 polls of 25 ms, so about 10 s.
    for (int i = 0; i < 400; ++i) {
      if (Exists(out) && ReadWholeFile(out).find("held") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~LockHolder() {
    // The kernel drops a process's locks when it dies, so the kill releases the numbers; waitpid
    // then removes the zombie.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  pid_t pid;
};

// The process of the list that holds the lock of instance number n; -1 when none does.
pid_t HolderOf(const std::vector<pid_t>& pids, int n) {
  // Looks for the lock among each process's open files. The links in /proc name full paths, so
  // only the end is compared: n = 0 matches any path that ends in "Audalyx0.lock". Lock numbers
  // count from 0 while endpoint names count from 1, so the holder of number 0 answers as
  // "Audalyx1".
  const std::string lock = "Audalyx" + std::to_string(n) + ".lock";
  for (const pid_t pid : pids) {
    std::error_code error;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    // With the error argument, the folder of a process that has already gone gives an empty
    // listing instead of an exception; the search goes on with the next pid.
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
      if (target.size() >= lock.size() &&
          target.compare(target.size() - lock.size(), lock.size(), lock) == 0) {
        return pid;
      }
    }
  }
  return -1;
}

TEST(Program, InstanceNumbersComeFromLocksThatACrashFrees) {
  TestStation station;
  // Three starts at once take the numbers 0, 1 and 2.
  const std::vector<pid_t> pids = {station.start({}), station.start({}), station.start({})};
  // All three must be up before the lock holders are looked up below, since a process still
  // starting may not have its number yet.
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  ASSERT_TRUE(station.waitUntilRunning("Audalyx2"));
  ASSERT_TRUE(station.waitUntilRunning("Audalyx3"));
  EXPECT_EQ(Evaluate(station, "Audalyx3", "1+1"), "2");
  // The three starts race for the numbers, so the order of pids says nothing about who got which.
  // The open lock files tell.
  const pid_t first = HolderOf(pids, 0), second = HolderOf(pids, 1), third = HolderOf(pids, 2);
  // These must be assertions that stop the test: kill(-1, ...) would signal every process the test
  // may signal.
  ASSERT_NE(first, -1);
  ASSERT_NE(second, -1);
  ASSERT_NE(third, -1);

  // The third instance keeps its own files.
  kill(third, SIGTERM);
  // Status 0 means the program caught SIGTERM and ended by itself; dying from the signal would
  // give 128 + 15 = 143.
  EXPECT_EQ(station.wait(third), 0);
  EXPECT_TRUE(Exists(station.file("SETTING3.INI")));
  EXPECT_FALSE(Exists(station.file("SETTINGS.INI"))) << "instance 0 still runs";

  // A crash of instance 0 frees its number for the next start.
  kill(first, SIGKILL);
  // SIGKILL cannot be caught, so no code of the program runs to release the lock. The expected
  // value is 128 + 9 = 137.
  EXPECT_EQ(station.wait(first), 128 + SIGKILL);
  const pid_t next = station.start({});
  EXPECT_TRUE(station.waitUntilRunning("Audalyx1"));

  // "/inst=5" takes number 4; a second start with it is refused.
  const pid_t fifth = station.start({"/inst=5"});
  // The number on the command line counts from 1 as the endpoint name does: "/inst=5" holds lock
  // number 4 and answers as "Audalyx5".
  EXPECT_TRUE(station.waitUntilRunning("Audalyx5"));
  const pid_t again = station.start({"/inst=5x"});  // the number at the start counts
  // The refused start has to end before its error text is read, so that the text is complete.
  EXPECT_EQ(station.wait(again), 1);
  EXPECT_NE(station.errors(again).find("Instance 5 of Audalyx is already running"),
            std::string::npos)
      << station.errors(again);
  // These are the three still running: first was killed and third ended above, and again never got
  // a number.
  for (const pid_t pid : {second, next, fifth}) {
    kill(pid, SIGTERM);
    EXPECT_EQ(station.wait(pid), 0);
  }
}

TEST(Program, FortyHeldNumbersRefuseTheStart) {
  TestStation station;
  // Declared after the station, so it is destroyed first: the holder is dead before the station
  // and its folders go.
  LockHolder all(station);
  const pid_t start = station.start({});
  EXPECT_EQ(station.wait(start), 1);
  EXPECT_NE(station.errors(start).find("Too many instances already running"), std::string::npos)
      << station.errors(start);
}

TEST(Program, SiHandsTheCommandLineToTheRunningInstance) {
  TestStation station;
  // As the only instance, "/si" runs the rest itself.
  const pid_t first = station.start({"/si", "/v=5"});
  // The first instance must be answering before the next "/si" start, which otherwise would have
  // nobody to hand its command line to.
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  EXPECT_EQ(Evaluate(station, "Audalyx1", "v"), "5");
  // A later start hands "/v=7" to it and ends.
  const pid_t forwarder = station.start({"/si", "/v=7"});
  // The forwarder's status 0 reports the hand-over; only the value read from the first instance
  // afterwards shows that "/v=7" was carried out there.
  EXPECT_EQ(station.wait(forwarder), 0);
  EXPECT_EQ(Evaluate(station, "Audalyx1", "v"), "7");
  kill(first, SIGTERM);
  // The instance has to be gone before the holder below is started, because it keeps number 0
  // until it exits.
  EXPECT_EQ(station.wait(first), 0);

  // Number 0 held by a process that is no instance: nobody takes the command line.
  LockHolder zero(station, "0");
  const pid_t orphan = station.start({"/si", "/v=9"});
  EXPECT_EQ(station.wait(orphan), 1);
  EXPECT_NE(station.errors(orphan).find("no running instance took the command line"),
            std::string::npos);
}

TEST(Program, APythonClientOfTheProtocolText) {
  TestStation station;
  const pid_t program = station.start({});
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  // The script gets the program's pid as well as the endpoint name, so it can check against the
  // real process.
  const std::string out =
      station.python("protocol_check.py", "Audalyx1 " + std::to_string(program));
  // Each expected piece ends in a newline, so that "clcf_queued 1" does not also match a line such
  // as "clcf_queued 10". On a failure the whole output is printed.
  EXPECT_NE(out.find("clcf_queued 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("clcf_type CLCF\n"), std::string::npos) << out;
  // This is Python's notation for bytes: the character 3 followed by a zero byte, so the result
  // travels with its terminating zero.
  EXPECT_NE(out.find("clcf_data b'3\\x00'\n"), std::string::npos) << out;
  EXPECT_NE(out.find("oversized 0x83000001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("largest 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("count_query 0x82000000 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("version 0x82000001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("words 124\n"), std::string::npos) << out;
  EXPECT_NE(out.find("burst 20 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("after_processing 1\n"), std::string::npos) << out;
  kill(program, SIGTERM);
  EXPECT_EQ(station.wait(program), 0);
}

TEST(Program, ConnectionsOfAnotherUserAreRefused) {
  // Only root may switch to another user id, so without it the test is skipped, not failed.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  TestStation station;
  const pid_t program = station.start({});
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  // The folder is opened for the test so that the other user can reach the socket at all.
  chmod(station.runtime().c_str(), 0755);
  chmod(station.ipc().c_str(), 0777);
  // Connecting to a Unix socket needs write permission on its file. With the file modes out of the
  // way, a refusal has to come from the program itself. This has to follow waitUntilRunning, as
  // the file exists only once the program has made its endpoint.
  chmod((station.ipc() + "/Audalyx1").c_str(), 0777);
  // The other user may not enter the checkout (a clone in a folder only its owner may enter), so
  // its client runs from copies beside the socket, from a current folder it may enter.
  const std::string scripts = station.runtime() + "/other_user";
  std::filesystem::create_directory(scripts);
  for (const char* name : {"other_user.py", "audalyx_ipc.py"}) {
    std::filesystem::copy_file(std::string(STATION_SOURCE_DIR) + "/analyser/main/testdata/" + name,
                               scripts + "/" + name);
    // The copy takes over the mode of its source file, so the mode is set explicitly to let the
    // other user read it.
    chmod((scripts + "/" + name).c_str(), 0644);
  }
  // Also set explicitly, because the umask of the test process may have taken rights from the new
  // folder.
  chmod(scripts.c_str(), 0755);
  // The client is not run through station.python(), which would use the test's own user and the
  // scripts in the checkout. --clear-groups matters because root's supplementary groups would
  // otherwise stay with the process.
  const CommandResult other =
      RunCommand("cd " + ShellQuote(scripts) +
                 " && setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 "
                 "other_user.py " +
                 ShellQuote(station.ipc()) + " Audalyx1");
  // Compared as a whole, so any further output of the client fails the test too.
  EXPECT_EQ(other.output, "refused\n");
  EXPECT_EQ(Evaluate(station, "Audalyx1", "1+2"), "3") << "the own user is still served";
  kill(program, SIGTERM);
  EXPECT_EQ(station.wait(program), 0);
}

TEST(Program, RegistrationsShowTheirEffect) {
  TestStation station;
  const pid_t program = station.start({});
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  // The script timers are registered with the interpreter.
  EXPECT_TRUE(Execute(station, "Audalyx1", "timer0.start(5)"));
  // Execute only says that the line was queued. The timer's value depends on the moment, so the
  // test checks just that reading it gives no error text.
  const std::string value = Evaluate(station, "Audalyx1", "timer0.value");
  EXPECT_EQ(value.find("ERROR"), std::string::npos) << value;
  kill(program, SIGTERM);
  EXPECT_EQ(station.wait(program), 0);
}

TEST(Program, SigtermSavesAChangeAndClosesInOrder) {
  TestStation station;
  // Written before the start, so the program loads this file and has a machine part to compare at
  // the shutdown.
  WriteWholeFile(station.file("MCONFIG.INI"), "[ABOUT]\r\nInfo1=kept as it is\r\n");
  struct stat before;
  stat(station.file("MCONFIG.INI").c_str(), &before);
  // File times advance in coarse steps; the pause makes sure that a rewrite would get a time
  // different from the one noted.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const pid_t program = station.start({"/debug"});
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  ASSERT_TRUE(Execute(station, "Audalyx1", "gen[0].freq=1234.5"));
  // Reading the value back shows that the queued command has been carried out before SIGTERM
  // arrives.
  EXPECT_EQ(Evaluate(station, "Audalyx1", "gen[0].freq"), "1234.5");
  kill(program, SIGTERM);
  EXPECT_EQ(station.wait(program), 0);

  // The file is read only after the program has ended, because it saves the settings during the
  // shutdown.
  const std::string keys = KeysWithValue(station.file("SETTINGS.INI"), "1234.5");
  EXPECT_NE(keys.find("sinfreq"), std::string::npos) << keys;

  struct stat after;
  stat(station.file("MCONFIG.INI").c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "an unchanged machine part stays";
  EXPECT_EQ(ReadWholeFile(station.file("MCONFIG.INI")), "[ABOUT]\r\nInfo1=kept as it is\r\n");

  const std::string log = ReadWholeFile(station.file("debug_run_log.txt"));
  size_t at = 0;
  // Each search starts where the last stage was found, so the five stages must be logged in rising
  // order. A missing stage stops the test, since "at" would no longer be a usable position.
  for (int stage = 1; stage <= 5; ++stage) {
    const size_t found = log.find("TERMINATING " + std::to_string(stage), at);
    ASSERT_NE(found, std::string::npos) << "stage " << stage;
    at = found;
  }
  // Searched from stage 5 onwards, so an earlier occurrence would not count.
  EXPECT_NE(log.find("FormClose done", at), std::string::npos);
}

// A conditional action on "terminating" runs in the shutdown before the settings are saved, so
// the value it sets is the one the settings file keeps.
TEST(Program, AConditionalActionReactsToTheExitBeforeTheSettingsAreSaved) {
  TestStation station;
  // The action sets 777.5 and the test itself sets 1234.5 later. The two differ, so the saved file
  // shows which assignment came last.
  WriteWholeFile(station.file("SETTINGS.INI"),
                 "[CONDITIONAL_ACTIONS]\r\nActive=1\r\nEvalIntv=50\r\n"
                 "IF0=terminating\r\nTHEN0=gen[0].freq=777.5\r\n");
  const pid_t program = station.start({});
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  ASSERT_TRUE(Execute(station, "Audalyx1", "gen[0].freq=1234.5"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several runs of the table
  EXPECT_EQ(Evaluate(station, "Audalyx1", "gen[0].freq"), "1234.5") << "not before the exit";
  kill(program, SIGTERM);
  EXPECT_EQ(station.wait(program), 0);
  // If the action ran after the saving or not at all, the file would hold 1234.5 and this list
  // would be "[]".
  const std::string keys = KeysWithValue(station.file("SETTINGS.INI"), "777.5");
  EXPECT_NE(keys.find("sinfreq0"), std::string::npos) << keys;
}

TEST(Program, DdeConversationsAndTheSpectraVueControl) {
  TestStation station;
  // DDE is switched on in the settings before the start, so the program comes up with it.
  WriteWholeFile(station.file("SETTINGS.INI"), "[GENERAL]\r\nEnableDDE=1\r\n");
  const pid_t program = station.start({});
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  const std::string out = station.python("dde_svc_check.py", "Audalyx1");
  // The script prints bytes in Python's notation, hence the doubled backslashes. In the "request"
  // line the 6 bytes after the item name are 00 30 01 00 00 00: Python shows 0x30 as the character
  // 0. Read as little-endian words, that is 0x3000 for the two flags, then 1 for CF_TEXT.
  const char* expected[] = {
      "initiate_audalyx b'audalyx\\x00system\\x00' 1\n",
      "initiate_other None 0\n",
      // DDEDATA: fResponse and fRelease, CF_TEXT, no item bytes, 6 bytes in all.
      "request 0x3e5 b'status\\x00\\x000\\x01\\x00\\x00\\x00'\n",
      "request_unconnected 0x3e4 0 b'status\\x00'\n",
      "eleventh False\n",
      "after_terminate True\n",
      "after_close True\n",
      "svc_post SpectraVueExtMsg 80 7100000\n",
      "svc_fc 7100000\n",
      "svc_fs 2000000\n",
      "svc_fs_without_bit31 2000000\n",
      "svc_rfgain 12\n",
      "svc_foo ERROR: 'svc.foo' is unknown\n",
      "svc_pause 48 0\n",
  };
  // Each line is searched from the start of the output, so their order is not checked.
  for (const char* line : expected) EXPECT_NE(out.find(line), std::string::npos) << line << out;
  kill(program, SIGTERM);
  EXPECT_EQ(station.wait(program), 0);
}

// A free TCP port of the loopback interface (bound and released).
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the zeroed address is 0, which asks the kernel to pick a free one; getsockname
  // then tells which it was.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST(Program, TheHttpServerStartsWithTheProgramOnlyWhenItsSettingsEnableIt) {
  TestStation station;
  const std::string pages = station.file("pages");
  mkdir(pages.c_str(), 0700);
  WriteWholeFile(pages + "/index.html", "<html>served by audalyx</html>");
  // Both rounds use the same station. The program of the first must have exited before the second
  // starts, so that the new one becomes "Audalyx1" again.
  for (const int enabled : {1, 0}) {
    SCOPED_TRACE(enabled);
    const int port = FreePort();
    WriteWholeFile(station.file("MCONFIG.INI"),
                   "[HTTP_SERVER]\r\nOptions=" + std::to_string(enabled) +
                       "\r\nPortNr=" + std::to_string(port) + "\r\nWebPageDir=" + pages + "\r\n");
    const pid_t program = station.start({});
    ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
    const CommandResult page = RunCommand(
        "curl -s --max-time 10 http://127.0.0.1:" + std::to_string(port) + "/index.html");
    if (enabled) {
      // Without its -f option curl also ends with 0 for an HTTP error page, so the body is
      // compared as well.
      EXPECT_EQ(page.exitCode, 0);
      EXPECT_EQ(page.output, "<html>served by audalyx</html>");
    } else {
      // 7 is curl's status for a failed connection, which tells a closed port from a server that
      // answers with an error.
      EXPECT_EQ(page.exitCode, 7) << "nothing listens: " << page.output;
    }
    kill(program, SIGTERM);
    EXPECT_EQ(station.wait(program), 0);
  }
}

TEST(Program, AFileOnTheCommandLineIsAnalysedThroughTheSoundThreadAndQuitWaitsForItsEnd) {
  TestStation station;
  const std::string wav = station.file("sweep.wav");
  // sox makes 3 s of a sine sweeping from 200 to 3000 Hz: 144000 samples of 16 bits at 48 kHz.
  ASSERT_EQ(
      RunCommand("sox -n -r 48000 -b 16 " + ShellQuote(wav) + " synth 3 sine 200:3000").exitCode,
      0);
  WriteWholeFile(station.file("SETTINGS.INI"),
                 "[SOUND_THREAD]\r\nStartSoundThread=1\r\nStartSoundInput=1\r\n"
                 "StartSoundOutput=0\r\n");
  const auto started = std::chrono::steady_clock::now();
  const pid_t program = station.start({wav, "/q", "/debug"});
  // No signal is sent here: "/q" has to end the program. It gets 30 s instead of the usual 20.
  EXPECT_EQ(station.wait(program, 30000), 0) << station.errors(program);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The file lasts 3 s, so 2.5 leaves half a second of margin, while a reader that does not keep
  // to real time would need only a fraction of it.
  EXPECT_GE(seconds, 2.5) << "the sound thread reads the file in its real time";
  const std::string log = ReadWholeFile(station.file("debug_run_log.txt"));
  EXPECT_NE(log.find("Opened audio file for input: \"" + wav + "\""), std::string::npos) << log;
  EXPECT_NE(log.find("Audio thread finished reading '" + wav + "'"), std::string::npos) << log;
}

// The width and height of a JPEG file as djpeg decodes it; 0 x 0 when it does not decode.
std::pair<int, int> JpegSize(const std::string& path) {
  // djpeg writes a header such as "P6", "64 40", "255", so 20 bytes are enough. %*d skips the 6
  // without counting it, and 64 and 40 make the two conversions. The shell reports the status of
  // head, not of djpeg, so a failed decoding shows up as output that sscanf cannot read.
  const CommandResult r = RunCommand("djpeg -pnm " + ShellQuote(path) + " | head -c 20");
  int width = 0;
  int height = 0;
  if (r.exitCode != 0 || std::sscanf(r.output.c_str(), "P%*d %d %d", &width, &height) != 2)
    return {0, 0};
  return {width, height};
}

TEST(Program, TheWebPagesShowTheMainWindowsImagesAndAWebClientTunesTheVfo) {
  TestStation station;
  const std::string pages = station.file("pages");
  mkdir(pages.c_str(), 0700);
  // The page template is made before the start, in the folder that WebPageDir names.
  WriteWholeFile(pages + "/index.wrx", "<title>%[RX_TITLE]</title> %[CLIENT_ID]\n");
  const int port = FreePort();
  // Enabled (0x1), remote clients may tune the radio (0x1000).
  WriteWholeFile(station.file("MCONFIG.INI"),
                 "[HTTP_SERVER]\r\nOptions=4097\r\nPortNr=" + std::to_string(port) +
                     "\r\nWebPageDir=" + pages + "\r\n");
  const pid_t program = station.start({});
  ASSERT_TRUE(station.waitUntilRunning("Audalyx1"));
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  const struct {
    const char* request;
    const char* file;
    bool square;
  } kPages[] = {
      {"_spectrum.jpg", "_spectrum.jpg", false},
      {"_rdfcircle.jpg", "_rdfcircle.jpg", true},
      {"_watercolours.jpg", "_watercolours.jpg", false},
  };
  for (const auto& page : kPages) {
    SCOPED_TRACE(page.request);
    // Saved as "got_spectrum.jpg" and so on in the station folder, apart from the files the server
    // writes into its page folder.
    const std::string fetched = station.file(std::string("got") + page.file);
    // -o sends the body to a file, so the output holds nothing but the status code from -w.
    const CommandResult r = RunCommand("curl -s --max-time 10 -o " + ShellQuote(fetched) +
                                       " -w '%{http_code}' " + base + page.request);
    EXPECT_EQ(r.output, "200");
    const auto [width, height] = JpegSize(fetched);
    // JpegSize gives 0 x 0 for a file that does not decode, so this also checks that it is a real
    // image.
    EXPECT_GT(width, 1);
    EXPECT_GT(height, 1);
    if (page.square) {
      EXPECT_EQ(width, height);
    }
    EXPECT_TRUE(Exists(pages + "/" + page.file)) << "written into the server's folder";
  }
  // A legend of the size asked for, drawn from the main window's palette.
  const std::string legend = station.file("legend.jpg");
  // The address is in quotes because the shell would take the & for the end of the command.
  RunCommand("curl -s --max-time 10 -o " + ShellQuote(legend) + " '" + base +
             "_watercolours.jpg?w=64&h=40'");
  EXPECT_EQ(JpegSize(legend), std::make_pair(64, 40));

  const std::string client = station.python("web_vfo_client.py", std::to_string(port) + " 7050000");
  EXPECT_NE(client.find("sent"), std::string::npos) << client;
  // Read through the endpoint and not from the web server, so it shows that the client's tuning
  // reached the program.
  EXPECT_EQ(Evaluate(station, "Audalyx1", "sdr.freq"), "7050000");
  kill(program, SIGTERM);
  EXPECT_EQ(station.wait(program), 0);
}

}  // namespace
