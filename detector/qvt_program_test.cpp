// The qvt program itself, started as a user starts it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "alsa_file_pcm.h"

namespace qvt {
namespace {

// Without a capture device the program says why and stays up.
TEST(QvtProgram, ReportsAMissingCaptureDeviceAndStaysUp) {
  platform::testing::TAlsaFilePcm noDevice;  // a configuration without a "default" device
  QProcess qvt;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ALSA_CONFIG_PATH", QString::fromStdString(noDevice.Folder() + "/asound.conf"));
  qvt.setProcessEnvironment(env);
  qvt.start(QVT_BINARY, {});
  ASSERT_TRUE(qvt.waitForStarted(10000));
  EXPECT_FALSE(qvt.waitForFinished(1500))
      << "qvt ended: " << qvt.readAllStandardError().toStdString();
  EXPECT_EQ(qvt.state(), QProcess::Running);
  const std::string errors = qvt.readAllStandardError().toStdString();
  EXPECT_NE(errors.find("qvt: Audio input could not be started: Cannot open capture device "
                        "\"default\": No such file or directory"),
            std::string::npos)
      << errors;
  qvt.terminate();
  EXPECT_TRUE(qvt.waitForFinished(10000));
}

}  // namespace
}  // namespace qvt
