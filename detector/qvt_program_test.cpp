// The qvt program itself, started as a user starts it, from a program folder of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>

#include "alsa_file_pcm.h"
#include "detector_scenario.h"
#include "echo_recording.h"
#include "event_wait.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace qvt {
namespace {

using testing::GoldenFile;

// A copy of the program in a fresh folder, which becomes its program folder.
struct TInstalledQvt {
  platform::files::TempFolder Folder;
  std::string Binary = Folder.file("qvt");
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
  EXPECT_FALSE(qvt.waitForFinished(1500))
      << "qvt ended: " << qvt.readAllStandardError().toStdString();
  EXPECT_EQ(qvt.state(), QProcess::Running);
  const std::string errors = qvt.readAllStandardError().toStdString();
  EXPECT_NE(errors.find("qvt: Audio input could not be started: Cannot open capture device "
                        "\"default\": No such file or directory"),
            std::string::npos)
      << errors;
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
  // faketime's library loaded into qvt itself (its wrapper would stand between the test and the
  // program); it reads the start in local time: 16:59:57 in Tokyo is 07:59:57 UTC.
  env.insert("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1");
  env.insert("FAKETIME", "@2031-03-09 16:59:57");
  env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
  env.insert("TZ", "Asia/Tokyo");  // the detector keeps to UTC whatever the time zone
  qvt.setProcessEnvironment(env);
  qvt.start(QString::fromStdString(installed.Binary), {});
  ASSERT_TRUE(qvt.waitForStarted(10000));
  const std::string expected = GoldenFile("header_hourly.dat") + "2031-03-09\t07\t  0\r\n";
  EXPECT_TRUE(platform::testing::RunEventsUntil(
      [&] { return installed.Read("data/Hourly.dat") == expected; }, 15000))
      << installed.Read("data/Hourly.dat") << qvt.readAllStandardError().toStdString();
  EXPECT_EQ(installed.Read("data/20310309.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(installed.Read("data/203103.dat"), GoldenFile("header_detection.dat"));
  EXPECT_EQ(installed.Read("data/2031.dat"), GoldenFile("header_detection.dat"));
  Stop(qvt);
}

}  // namespace
}  // namespace qvt
