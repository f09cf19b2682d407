// The paced capture of the test support: arecord (alsa-utils) records ALSA's "default" device of
// a TAlsaJackPcm while a TJackFilePlayer plays a sox-made tone into the JACK dummy server; the
// recording takes its real time and holds the tone once, whole, at its frequency.
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "alsa_jack_pcm.h"
#include "jack_dummy_server.h"
#include "jack_file_player.h"

namespace platform::testing {
namespace {

TEST(AlsaJackPcm, TheDefaultCaptureRecordsWhatThePlayerPlaysAtTheServersPace) {
  if (access("/usr/bin/jackd", X_OK) != 0)
    GTEST_SKIP() << "jackd (Debian jackd2) is not installed: no paced capture to run";
  QTemporaryDir dir;
  const std::string tone = dir.filePath("tone.wav").toStdString();
  const std::string recording = dir.filePath("rec.raw").toStdString();
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "48000", "-b", "16", QString::fromStdString(tone),
                                      "synth", "1", "sine", "1000", "vol", "0.5"}),
            0);
  TJackDummyServer server(48000, 1024, 0, 0);
  TJackFilePlayer player("tone_player", tone);
  TAlsaJackPcm alsa({player.Port()});
  // A loaded machine can make the server miss a cycle (an xrun): such a recording was not paced
  // and is taken again, three times at most.
  int xruns = -1;
  for (int attempt = 0; attempt < 3 && xruns != 0; ++attempt) {
    QProcess arecord;
    arecord.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    arecord.start("arecord", {"-q", "-D", "default", "-t", "raw", "-f", "S16_LE", "-r", "48000",
                              "-c", "1", "-d", "3", QString::fromStdString(recording)});
    ASSERT_TRUE(arecord.waitForStarted(5000));
    QThread::msleep(700);
    player.Play();
    xruns = player.WaitUntilPlayed(5000);
    ASSERT_TRUE(arecord.waitForFinished(10000));
    EXPECT_EQ(arecord.exitCode(), 0);
    EXPECT_GE(clock.elapsed(), 2900) << "three seconds of capture took their time";
  }
  EXPECT_EQ(xruns, 0) << "the server lost cycles";
  // numpy: 3 s recorded; one run of tone of 48000 samples (a period's worth either way) at 1 kHz.
  QProcess check;
  check.start("/usr/bin/python3",
              {"-c",
               "import sys, numpy as np\n"
               "x = np.fromfile(sys.argv[1], dtype='<i2') / 32768.0\n"
               "loud = np.flatnonzero(np.abs(x) > 0.25)\n"
               "run = x[loud[0]:loud[-1] + 1]\n"
               "k = np.argmax(np.abs(np.fft.rfft(run * np.hanning(len(run)))))\n"
               "print(len(x), loud[-1] - loud[0] + 1, round(k * 48000 / len(run)))\n",
               QString::fromStdString(recording)});
  ASSERT_TRUE(check.waitForFinished(20000));
  const QStringList numbers = QString(check.readAllStandardOutput()).split(' ');
  ASSERT_EQ(numbers.size(), 3) << check.readAllStandardError().toStdString();
  EXPECT_EQ(numbers[0].toInt(), 3 * 48000);
  EXPECT_NEAR(numbers[1].toInt(), 48000, 1024);
  EXPECT_NEAR(numbers[2].toInt(), 1000, 2);
}

}  // namespace
}  // namespace platform::testing
