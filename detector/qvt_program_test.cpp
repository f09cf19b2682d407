// The qvt program itself, started as a user starts it, from a program folder of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <regex>

#include "alsa_file_pcm.h"
#include "detector_scenario.h"
#include "echo_recording.h"
#include "event_wait.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"
#include "platform/jpeg/testing/jpeg_facts.h"

namespace qvt {
namespace {

using testing::GoldenFile;

// A copy of the program in a fresh folder, which becomes its program folder. The copy has a
// name of its own, so that a data tool that runs on the machine does not take it for the station's
// detector; its settings file is named after it.
struct TInstalledQvt {
  platform::files::TempFolder Folder;
  std::string Binary = Folder.file("qvt-under-test");
  std::string SettingsFile = Folder.file("qvt-under-test.ini");
  TInstalledQvt() { std::filesystem::copy_file(QVT_BINARY, Binary); }
  // The file's bytes; empty while it does not exist.
  std::string Read(const std::string& Relative) const {
    const std::string path = Folder.file(Relative);
    return std::filesystem::exists(path) ? platform::files::read_whole_file(path) : "";
  }
};

QProcessEnvironment Environment(const platform::testing::TAlsaFilePcm& Alsa) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ALSA_CONFIG_PATH", QString::fromStdString(Alsa.Folder() + "/asound.conf"));
  return env;
}

// faketime's library loaded into qvt itself (its wrapper would stand between the test and the
// program); it reads the start in local time, so Tokyo's 16:59:57 is 07:59:57 UTC.
void FakeTime(QProcessEnvironment& Env, const std::string& TokyoTime) {
  Env.insert("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
  Env.insert("FAKETIME", QString::fromStdString("@" + TokyoTime));
  Env.insert("TZ", "Asia/Tokyo");  // the detector keeps to UTC whatever the time zone
}

// A clock that stands where the test sets it, for qvt (faketime's library loaded into it, as
// above), so that a period ends when the test says and not after a window of real time that a
// loaded machine can miss. The program's timers keep the real monotonic time.
class TStandingClock {
 public:
  explicit TStandingClock(const std::string& TokyoTime) { Set(TokyoTime); }
  void Set(const std::string& TokyoTime) {
    platform::files::write_file_atomically(File, TokyoTime + "\n");  // never read half-written
  }
  void Apply(QProcessEnvironment& Env) const {
    Env.insert("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
    Env.insert("FAKETIME_TIMESTAMP_FILE", QString::fromStdString(File));
    Env.insert("FAKETIME_NO_CACHE", "1");  // the file read at every clock call
    Env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    Env.insert("TZ", "Asia/Tokyo");
  }

 private:
  platform::files::TempFolder Folder;
  std::string File = Folder.file("faketime");
};

// What qvt has written to its standard error so far, gathered while the test waits.
struct TErrorOutput {
  QProcess& Qvt;
  std::string Text;
  const std::string& Read() {
    Text += Qvt.readAllStandardError().toStdString();
    return Text;
  }
};

void Stop(QProcess& Qvt) {
  Qvt.terminate();
  EXPECT_TRUE(Qvt.waitForFinished(10000));
}

// Without a capture device the program says why, stays up, and has made its folders and files.
TEST(QvtProgram, ReportsAMissingCaptureDeviceAndStaysUp) {
  platform::testing::TAlsaFilePcm noDevice;  // a configuration without a "default" device
  TInstalledQvt installed;
  QProcess qvt;
  qvt.setProcessEnvironment(Environment(noDevice));
  qvt.start(QString::fromStdString(installed.Binary), {});
  ASSERT_TRUE(qvt.waitForStarted(10000));
  // The reason told, the files made, and the program still running after that: it quits only
  // when asked.
  TErrorOutput errors{qvt};
  const std::string reason =
      "qvt: Audio input could not be started: Cannot open capture device \"default\": No such "
      "file or directory";
  EXPECT_TRUE(platform::testing::RunEventsUntil(
      [&] {
        return errors.Read().find(reason) != std::string::npos &&
               installed.Read("debug.csv") == GoldenFile("header_debug.csv");
      },
      60000))
      << errors.Read();
  EXPECT_EQ(qvt.state(), QProcess::Running) << errors.Read();
  EXPECT_EQ(installed.Read("data/Hourly.dat"), GoldenFile("header_hourly.dat"));
  EXPECT_EQ(installed.Read("debug.csv"), GoldenFile("header_debug.csv"));
  EXPECT_TRUE(std::filesystem::is_directory(installed.Folder.file("images")));
  Stop(qvt);
}

// At a set time (faketime) with real audio through ALSA: the hour that ends gets its line, and
// the detection files carry the date.
TEST(QvtProgram, WritesTheHourLineWhenTheHourEnds) {
  platform::testing::TAlsaFilePcm pcm(testing::EchoRecording(30, {}));
  TInstalledQvt installed;
  QProcess qvt;
  QProcessEnvironment env = Environment(pcm);
  TStandingClock clock("2031-03-09 16:59:57");
  clock.Apply(env);
  qvt.setProcessEnvironment(env);
  qvt.start(QString::fromStdString(installed.Binary), {});
  ASSERT_TRUE(qvt.waitForStarted(10000));
  // The detection files are made once the program has taken the time: then the hour ends.
  TErrorOutput errors{qvt};
  ASSERT_TRUE(platform::testing::RunEventsUntil(
      [&] { return installed.Read("data/20310309.dat") == GoldenFile("header_detection.dat"); },
      60000))
      << errors.Read();
  clock.Set("2031-03-09 17:00:01");
  const std::string expected = GoldenFile("header_hourly.dat") + "2031-03-09\t07\t  0\r\n";
  EXPECT_TRUE(platform::testing::RunEventsUntil(
      [&] { return installed.Read("data/Hourly.dat") == expected; }, 60000))
      << installed.Read("data/Hourly.dat") << errors.Read();
  EXPECT_EQ(installed.Read("data/20310309.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(installed.Read("data/203103.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(installed.Read("data/2031.dat"), GoldenFile("header_detection.dat"));
  Stop(qvt);
}

// The whole detector from the sound input to the files the data tool reads: echoes in the audio
// become detection records and the hour's line, and the spectrogram is captured. The clock runs
// 40 times faster (monotonic time too, so that the timers keep pace): the ten minutes of the
// capture take 15 s. The hour ends four and a half minutes after the start: a second of
// processing lag is 40 s of the clock, and the echoes (the last ends 27 s into the audio) must
// have ended before the hour's line counts them.
TEST(QvtProgram, DetectsEchoesAndWritesTheFilesAndPicturesTheDataToolReads) {
  platform::testing::TAlsaFilePcm pcm(testing::EchoRecording(40, {{8, 4}, {20, 7}}));
  TInstalledQvt installed;
  platform::files::write_file_atomically(
      installed.SettingsFile,
      "[Audio]\r\nWaveDevice=0\r\n[ImageSaveSettings]\r\nSaveSpectrograms=True\r\n");
  QProcess qvt;
  QProcessEnvironment env = Environment(pcm);
  FakeTime(env, "2031-03-09 16:55:30 x40");
  qvt.setProcessEnvironment(env);
  qvt.start(QString::fromStdString(installed.Binary), {});
  ASSERT_TRUE(qvt.waitForStarted(10000));
  // The captures in the images folder (not a picture still being written under its temporary
  // name).
  const auto captures = [&] {
    std::vector<std::string> names;
    std::error_code none;  // until the program has made the folder
    for (const auto& entry :
         std::filesystem::directory_iterator(installed.Folder.file("images"), none)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with("QVT.jpg") && !name.starts_with(".")) names.push_back(name);
    }
    return names;
  };
  EXPECT_TRUE(platform::testing::RunEventsUntil(
      [&] { return !captures().empty() && !installed.Read("Last_Spectrogram.jpg").empty(); },
      40000))
      << qvt.readAllStandardError().toStdString();
  Stop(qvt);

  const std::string records = installed.Read("data/20310309.dat");
  const std::regex record(R"(2031-03-09 07:5\d:\d\d\t[ \d]{2}\d\.\d\d\t(6|7)\d\d\.\d)"
                          R"(\t[ \d]{2}\d\.\d\t[ \d]\d\.\d\r\n)");
  const std::string header = GoldenFile("header_detection.dat");
  ASSERT_EQ(records.substr(0, header.size()), header);
  const std::string lines = records.substr(header.size());
  EXPECT_EQ(std::distance(std::sregex_iterator(lines.begin(), lines.end(), record),
                          std::sregex_iterator()),
            2)
      << records;
  EXPECT_EQ(installed.Read("data/203103.dat"), records);
  EXPECT_EQ(installed.Read("data/2031.dat"), records);
  EXPECT_EQ(installed.Read("data/Hourly.dat"),
            GoldenFile("header_hourly.dat") + "2031-03-09\t07\t  2\r\n");
  const std::vector<std::string> names = captures();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(2031030908\d\dQVT\.jpg)"))) << names[0];
  for (const auto& [name, size] :
       {std::pair{"images/" + names[0], QSize(646, 361)},
        std::pair{std::string("Last_Spectrogram.jpg"), QSize(638, 361)}}) {
    const platform::jpeg::testing::JpegFacts facts =
        platform::jpeg::testing::inspect_jpeg(installed.Folder.file(name));
    EXPECT_TRUE(facts.decoded) << name << facts.messages;
    EXPECT_EQ(facts.frame, "0xc0") << name;
    EXPECT_EQ(facts.quality, 90) << name;
    EXPECT_EQ(facts.picture.size(), size) << name;
  }
}

}  // namespace
}  // namespace qvt
