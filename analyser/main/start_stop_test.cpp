// The File and Start/Stop menus of the off-screen main window: a sox tone analysed from the file
// selector peaks at its frequency, a list of headerless files and a SETI I/Q recording chosen
// there are read in their formats, a file that does not open is reported; a recording started
// and stopped from the menu while the sound thread captures a tone through ALSA's file PCM is a
// WAV that soxi reads; a start time that does not parse starts nothing, one that does stamps the
// thread's blocks.
#include "analyser/main/start_stop.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QMessageBox>
#include <QTimer>
#include <QMenu>
#include <QProcess>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "alsa_file_pcm.h"
#include "analyser/audio/engine/chain_taps.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/audio/engine/sound_thread.h"
#include "analyser/common/clock.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/display_state.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_peers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/frequency_entry.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/scripting/cli_spectrum_measures.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/main/command_line.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/streams/files/audio_file_types.h"
#include "analyser/streams/net/inet_sockets.h"
#include "analyser/streams/windows/stream_windows_peers.h"
#include "analyser/testing/test_tools.h"

namespace {

constexpr int kRate = 48000;

// Accepts the next file selector with `file` (in its filter `filter`, 1 .., when given), or
// closes the next message box.
void AnswerNextDialog(const std::string& file, int filter = 0) {
  QTimer::singleShot(0, [file, filter] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
        if (filter > 0) dialog->selectNameFilter(dialog->nameFilters().value(filter - 1));
        dialog->selectFile(QString::fromStdString(file));
        QMetaObject::invokeMethod(dialog, "accept");
      } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
        box->accept();
      }
    }
  });
}

// Confirms the properties dialog that an interactive open of a wave file shows.
void ConfirmPropertiesDialog() {
  WhenShown("AudioFilePropFrm", [](QWidget* w) {
    w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  bool result = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    result = done();
    if (result || clock.elapsed() > timeoutMs) loop.quit();
  });
  poll.start(20);
  loop.exec();
  return result;
}

class StartStopMenus : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    UConfig.SampleRate = kRate;
    UConfig.SampleRateDivisor = 1;
    T_FftParams& set = UConfig.Fft[0].Params[0];
    set.NrOfSamples = 4096;
    set.WindowFunc = 2;
    set.PhysicalUnit = 9;
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumActive = 1;
    d.WaterScrollEnabled = 1;
    d.WaterScrollInterval = 0.1;
    d.Channels[0].FreqMin = 0;
    d.Channels[0].FreqMax = 6000;
    Analysis_Reset();
    Analysis_RegisterPeers();
    MainObjects.SpectrumBuffer.Allocate(16 << 20, nullptr, 1, 8192, 0, 0);
  }
  void TearDown() override {
    form->Timer1->stop();
    SOUND_TerminateAndDeleteThread();
    CloseAudioInputFile();
    Analysis_Free();
    MainObjects.SpectrumBuffer.Free();
    MainWindowTest::TearDown();
  }
  void Trigger(const char* name) {
    QAction* item = form->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }
  std::string Sox(const std::string& name, const std::string& effects) {
    const std::string wav = data.file(name);
    EXPECT_EQ(RunCommand("sox -n -r 48000 -b 16 -c 1 " + ShellQuote(wav) + " " + effects).exitCode,
              0);
    return wav;
  }
};

TEST_F(StartStopMenus, AToneAnalysedFromTheMenuPeaksAtItsFrequency) {
  const std::string wav = Sox("tone.wav", "synth 3 sine 1500 vol 0.5");
  // The start-up ends before the user chooses the menu item (its countdown starts the thread).
  for (int ticks = 0; form->iStartupCountdown > 0 && ticks < 40; ++ticks) form->Timer1Timer();
  ASSERT_EQ(form->iStartupCountdown, 0);
  // Scrolled back into the history before: the opened file is shown from its newest line.
  Analysis.iViewOffset = 10;
  SpecMain_UpdateTimeSlider(form);
  ASSERT_EQ(form->TBR_Time->value(), 10);
  AnswerNextDialog(wav);
  ConfirmPropertiesDialog();
  Trigger("AnalyseInputFile");
  EXPECT_EQ(Analysis.iViewOffset, 0);
  EXPECT_EQ(form->TBR_Time->value(), 0) << "the time slider follows";
  EXPECT_EQ(Analysis.iFileInputMode, FILE_INPUT_ANALYSE);
  EXPECT_EQ(SoundModule.SoundThread, nullptr) << "the main timer analyses the file";
  form->MI_FileClick();
  EXPECT_TRUE(form->findChild<QAction*>("MI_StopFileAnalysis")->isEnabled());
  EXPECT_EQ(form->findChild<QAction*>("MI_StopFileAnalysis")->text(),
            QString::fromStdString("Stop analysing \"" + wav + "\""));
  EXPECT_TRUE(form->findChild<QAction*>("AnalyseInputFile")->isChecked());
  // The main timer analyses the file, as in the running program.
  const int64_t before = MainObjects.SpectrumBuffer.GetLatestIndex();
  for (int ticks = 0; SoundModule.InputFile.IsInputOpen() && ticks < 20000; ++ticks)
    form->Timer1Timer();
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen()) << "the file was read to its end";
  EXPECT_GT(MainObjects.SpectrumBuffer.GetLatestIndex(), before) << "spectra were added";
  T_SPECTRUM* s = NewDefaultSpectrum();
  ASSERT_TRUE(
      MainObjects.SpectrumBuffer.GetSpectrum(MainObjects.SpectrumBuffer.GetLatestIndex(), &s));
  double level = 0, freq = 0;
  CLI_FindPeakInBins(s, 0, s->iNrOfBins - 1, &level, &freq);
  EXPECT_NEAR(freq, 1500, s->dblBinWidth_Hz);
  DeleteSpectrum(&s);
  form->MI_FileClick();
  EXPECT_FALSE(form->findChild<QAction*>("MI_StopFileAnalysis")->isEnabled());
  EXPECT_EQ(form->findChild<QAction*>("MI_StopFileAnalysis")->text(),
            QString("Stop file analysis"));
}

// A file analysed from the menu stops the sound thread for a while; the next start of the program
// starts it again as before. A thread the user stopped stays stopped.
TEST_F(StartStopMenus, AMenuAnalysisDoesNotChangeWhatTheNextStartDoes) {
  SPECMAIN_Peers.SoundThreadExists = [] { return SoundModule.SoundThread != nullptr ? 1 : 0; };
  const std::string wav = Sox("tone.wav", "synth 0.5 sine 700 vol 0.5");
  SpecMain_StartProcessing(form);
  ASSERT_NE(SoundModule.SoundThread, nullptr);
  AnswerNextDialog(wav);
  ConfirmPropertiesDialog();
  Trigger("AnalyseInputFile");
  ASSERT_EQ(SoundModule.SoundThread, nullptr);
  EXPECT_EQ(SpecMain_SoundThreadWantedAtNextStart(), 1);
  CloseAudioInputFile();

  SpecMain_StartProcessing(form);
  Trigger("Stop1");
  EXPECT_EQ(SpecMain_SoundThreadWantedAtNextStart(), 0);
  AnswerNextDialog(wav);
  ConfirmPropertiesDialog();
  Trigger("AnalyseInputFile");
  EXPECT_EQ(SpecMain_SoundThreadWantedAtNextStart(), 0) << "no thread ran before the analysis";
}

TEST_F(StartStopMenus, AFileThatDoesNotOpenIsReportedAndNothingRuns) {
  const std::string bad = data.file("bad.wav");
  WriteWholeFile(bad, "this is no RIFF file at all, only text");
  AnswerNextDialog(bad);
  Trigger("AnalyseWaveWithDSP_NoPlayback");
  EXPECT_STREQ(SpecDispState.StatusTexts[4], "File-Open-error");
  EXPECT_EQ(SoundModule.SoundThread, nullptr);
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen());
  const QMessageBox* box = form->findChild<QMessageBox*>("OpenProblem");
  ASSERT_NE(box, nullptr) << "the problem is shown";
  const std::string text = box->text().toStdString();
  const std::string head =
      "Problem:\nCould not open \"" + bad + "\"\n for analysis. Possibly wrong file format ?\n (";
  EXPECT_EQ(text.substr(0, head.size()), head) << text;
  EXPECT_GT(text.size(), head.size() + 1) << "the reader's error";
  EXPECT_EQ(text.back(), ')');
}

// A list of two headerless files chosen in the File menu's selector (a chosen .m3u loads its
// entries): the first is confirmed in the properties dialog with the format remembered for such
// files, the next one follows it unasked in the same format (float samples, which read as
// anything else give no tone).
TEST_F(StartStopMenus, TheNextHeaderlessFileOfAListIsReadInTheFormatOfTheFirst) {
  const auto raw = [this](const char* name, int hz) {
    const std::string file = data.file(name);
    EXPECT_EQ(RunCommand("sox -n -r 8000 -e floating-point -b 32 -c 1 -t raw " + ShellQuote(file) +
                         " synth 2 sine " + std::to_string(hz) + " vol 0.5")
                  .exitCode,
              0);
    return file;
  };
  const std::string first = raw("first.raw", 1000), second = raw("second.raw", 2500);
  const std::string list = data.file("list.m3u");
  WriteWholeFile(list, first + "\n" + second + "\n");
  T_AudioFileParams& remembered = Analysis.HeaderlessParams;
  remembered.BytesPerSample = 4;
  remembered.DataTypeFlags = SAMPLE_TYPE_FLOAT;
  remembered.Channels = 1;
  remembered.FileSampleRate = 8000;
  remembered.FullScaleValue = 1.0;
  UConfig.Fft[0].Params[0].NrOfSamples = 1024;
  AnswerNextDialog(list);
  ConfirmPropertiesDialog();
  Trigger("AnalyseInputFile");
  ASSERT_EQ(AudioPlaylist.Count, 2) << "the list's entries, not the list";
  ASSERT_EQ(Analysis.iFileInputMode, FILE_INPUT_ANALYSE);
  const auto peak = [](int64_t index, double* level) {
    T_SPECTRUM* s = NewDefaultSpectrum();
    double freq = 0;
    EXPECT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(index, &s));
    CLI_FindPeakInBins(s, 0, s->iNrOfBins - 1, level, &freq);
    DeleteSpectrum(&s);
    return freq;
  };
  int64_t lastOfFirst = -1;
  for (int ticks = 0; AnalyseAudioFileTick(&MainObjects.Display) && ticks < 20000; ++ticks) {
    if (AudioPlaylist.CurrentIndex == 0) lastOfFirst = MainObjects.SpectrumBuffer.GetLatestIndex();
  }
  EXPECT_EQ(AudioPlaylist.CurrentIndex, 1) << "both entries were analysed";
  ASSERT_GE(lastOfFirst, 0);
  const double binWidth = 8000.0 / 1024;
  for (const auto& [index, hz] : {std::pair{lastOfFirst, 1000.0},
                                  std::pair{MainObjects.SpectrumBuffer.GetLatestIndex(), 2500.0}}) {
    SCOPED_TRACE(hz);
    double level = 0;
    EXPECT_NEAR(peak(index, &level), hz, binWidth);
    EXPECT_NEAR(level, -6.02, 1.5) << "half full scale";
  }
  EXPECT_DOUBLE_EQ(Analysis.dblFileSampleRate, 8000);
  Analysis.HeaderlessParams = T_AudioFileParams{};
}

// A SETI recording chosen in the selector under its filter is read as 8-bit I/Q pairs: a
// complex tone at +1 MHz peaks there, and with "invert Q" at -1 MHz.
TEST_F(StartStopMenus, ASetiFileChosenByItsFilterIsAnalysedAsIqPairs) {
  const std::string seti = data.file("capture.dat");
  const CommandResult made = RunCommand(
      "/usr/bin/python3 -c 'import numpy as n,sys; t=n.arange(200000)/8738133.0; "
      "z=100*n.exp(2j*n.pi*1e6*t); p=n.empty(2*t.size,n.int8); p[0::2]=n.round(z.real); "
      "p[1::2]=n.round(z.imag); p.tofile(sys.argv[1])' " +
      ShellQuote(seti));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  T_SpectrumChannelDisplay& channel = UConfig.Display[0].Channels[0];
  channel.FreqMin = -4e6;
  channel.FreqMax = 4e6;
  for (const auto& [invert, hz] : {std::pair{0, 1e6}, std::pair{1, -1e6}}) {
    SCOPED_TRACE(invert);
    UConfig.Fft[0].Params[0].ComplexFFT = 0;
    UConfig.WaveAnalysis.WaveAnalysisOptions = invert ? 0x2 : 0;
    AnswerNextDialog(seti, 7);
    ConfirmPropertiesDialog();
    Trigger("AnalyseInputFile");
    ASSERT_EQ(AudioPlaylist.Values[0], 6) << "the SETI filter's type";
    ASSERT_EQ(Analysis.iFileInputMode, FILE_INPUT_ANALYSE);
    EXPECT_EQ(UConfig.Fft[0].Params[0].ComplexFFT, 2) << "I/Q pairs make the FFT complex";
    for (int ticks = 0; AnalyseAudioFileTick(&MainObjects.Display) && ticks < 20000; ++ticks) {
    }
    T_SPECTRUM* s = NewDefaultSpectrum();
    ASSERT_TRUE(
        MainObjects.SpectrumBuffer.GetSpectrum(MainObjects.SpectrumBuffer.GetLatestIndex(), &s));
    double level = 0, freq = 0;
    CLI_FindPeakInBins(s, 0, s->iNrOfBins - 1, &level, &freq);
    EXPECT_NEAR(freq, hz, 2 * s->dblBinWidth_Hz);
    DeleteSpectrum(&s);
  }
  UConfig.WaveAnalysis.WaveAnalysisOptions = 0;
  UConfig.Fft[0].Params[0].ComplexFFT = 0;
}

// A list of three tones analysed with the playlist's repeat on starts again at its first entry
// when the third ends; with repeat off the analysis ends there and says so.
TEST_F(StartStopMenus, ARepeatedListOfThreeFilesStartsAgainAtItsFirst) {
  const int tones[] = {500, 1000, 1500};
  std::string list;
  for (int hz : tones)
    list += Sox("tone" + std::to_string(hz) + ".wav",
                "synth 1 sine " + std::to_string(hz) + " vol 0.5") +
            "\n";
  WriteWholeFile(data.file("tones.m3u"), list);
  AnswerNextDialog(data.file("tones.m3u"));
  ConfirmPropertiesDialog();
  Trigger("AnalyseInputFile");
  ASSERT_EQ(AudioPlaylist.Count, 3);
  Analysis.fRepeat = 1;
  const auto newestPeak = [] {
    T_SPECTRUM* s = NewDefaultSpectrum();
    double level = 0, freq = 0;
    if (MainObjects.SpectrumBuffer.GetSpectrum(MainObjects.SpectrumBuffer.GetLatestIndex(), &s))
      CLI_FindPeakInBins(s, 0, s->iNrOfBins - 1, &level, &freq);
    DeleteSpectrum(&s);
    return freq;
  };
  std::vector<int> entries{AudioPlaylist.CurrentIndex};
  std::vector<double> peaks;
  for (int ticks = 0; entries.size() < 5 && ticks < 20000; ++ticks) {
    ASSERT_EQ(AnalyseAudioFileTick(&MainObjects.Display), 1) << "the analysis goes on";
    if (AudioPlaylist.CurrentIndex != entries.back()) {
      peaks.push_back(newestPeak());  // the last line of the entry before
      entries.push_back(AudioPlaylist.CurrentIndex);
    }
  }
  EXPECT_EQ(entries, (std::vector<int>{0, 1, 2, 0, 1}));
  ASSERT_EQ(peaks.size(), 4u);
  for (size_t i = 0; i < peaks.size(); ++i)
    EXPECT_NEAR(peaks[i], tones[entries[i]], 12) << "entry " << entries[i];
  Analysis.fRepeat = 0;
  int ticks = 0;
  while (AnalyseAudioFileTick(&MainObjects.Display) && ++ticks < 20000) {
  }
  EXPECT_EQ(AudioPlaylist.CurrentIndex, 2);
  EXPECT_EQ(Analysis.iFileInputMode, FILE_INPUT_NONE);
  EXPECT_STREQ(SpecDispState.StatusTexts[4], "File analysis done");
}

TEST_F(StartStopMenus, ACancelledOrUnreadableStartTimeStartsNothing) {
  // The dialog shows the stored time in the template; Cancel starts nothing and keeps it.
  static std::string shown[3];
  StartStop.RunStringEdit = [](const char* caption, const char* prompt, char* text, int size) {
    shown[0] = caption;
    shown[1] = prompt;
    shown[2] = text;
    EXPECT_EQ(size, 39);
    return false;
  };
  double stored = 0;
  const char* at = "2030-01-02 03:04:05";
  ASSERT_TRUE(UTL_ParseDateAndTime("YYYY-MM-DD hh:mm:ss", &stored, &at));
  UConfig.SoundThread.ManualAnalysisStartTime = stored;
  Trigger("MI_StartWithArbitraryTimestamp");
  EXPECT_EQ(shown[0], "Start processing with arbitrary date & time");
  EXPECT_EQ(shown[1], "Enter start time (YYYY-MM-DD hh:mm:ss)");
  EXPECT_EQ(shown[2], "2030-01-02 03:04:05");
  EXPECT_EQ(SoundModule.SoundThread, nullptr) << "cancelled";
  EXPECT_EQ(UConfig.SoundThread.ManualAnalysisStartTime, stored);
  UConfig.SoundThread.ManualAnalysisStartTime = 0;  // none yet: the dialog proposes now
  Trigger("MI_StartWithArbitraryTimestamp");
  EXPECT_NEAR(UConfig.SoundThread.ManualAnalysisStartTime, TIM_GetCurrentUnixDateAndTime(), 5);

  static const char* answer;
  StartStop.RunStringEdit = [](const char*, const char*, char* text, int size) {
    SafeStrCopy(text, answer, size);
    return true;
  };
  UConfig.SoundThread.ManualAnalysisStartTime = 1e9;
  answer = "2031-13-45 07:05:33";  // no 13th month
  AnswerNextDialog("");
  Trigger("MI_StartWithArbitraryTimestamp");
  EXPECT_EQ(SoundModule.SoundThread, nullptr);
  EXPECT_EQ(UConfig.SoundThread.ManualAnalysisStartTime, 1e9) << "the stored time stays";
  answer = "2031-03-09 07:05:33";
  Trigger("MI_StartWithArbitraryTimestamp");
  ASSERT_NE(SoundModule.SoundThread, nullptr);
  double expected = 0;
  const char* cursor = answer;
  ASSERT_TRUE(UTL_ParseDateAndTime("YYYY-MM-DD hh:mm:ss", &expected, &cursor));
  EXPECT_EQ(UConfig.SoundThread.ManualAnalysisStartTime, expected);
  EXPECT_EQ(static_cast<double>(SoundModule.Thread.StartTime), expected);
  EXPECT_EQ(SoundModule.Thread.UseStartTime.load(), 1);
}

TEST_F(StartStopMenus, ThePlaylistPlaysAnEntryThroughTheSoundThreadAndStopsIt) {
  ASSERT_NE(StreamWindows_Peers.PlaylistCommand, nullptr) << "the playlist window's peer";
  const std::string wav = Sox("entry.wav", "synth 4 sine 700 vol 0.5");
  SafeStrCopy(AudioPlaylist.Entries[1], wav.c_str(), sizeof AudioPlaylist.Entries[1]);
  SafeStrCopy(AudioPlaylist.Entries[0], data.file("missing.wav").c_str(),
              sizeof AudioPlaylist.Entries[0]);
  AudioPlaylist.Count = 2;
  EXPECT_EQ(PlaylistCommand(&AudioPlaylist, 1, 0), 0) << "an entry that does not open";
  EXPECT_EQ(form->findChild<QMessageBox*>("OpenProblem"), nullptr) << "no box unasked";
  EXPECT_EQ(SoundModule.SoundThread, nullptr);
  ASSERT_EQ(PlaylistCommand(&AudioPlaylist, 1, 1), 1);
  EXPECT_EQ(PlaylistCommand(&AudioPlaylist, 11, 0), 1);
  EXPECT_EQ(Analysis.iFileLength_s, 4);
  EXPECT_NE(SoundModule.SoundThread, nullptr) << "made to play the entry";
  EXPECT_EQ(UConfig.SoundThread.StartSoundOutput, 1);
  EXPECT_EQ(PlaylistCommand(&AudioPlaylist, 10, 0), 1);
  EXPECT_EQ(PlaylistCommand(&AudioPlaylist, 2, 0), 0);
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen());
  EXPECT_EQ(PlaylistCommand(&AudioPlaylist, 10, 0), 0);
  EXPECT_EQ(PlaylistCommand(&AudioPlaylist, 99, 0), 0);
}

// The sound thread captures a tone from ALSA's file PCM; the recording from the File menu is
// started and stopped while it runs, and a second Start only asks for re-initialisation (the
// output tried again at once, the thread's count of input time kept; a new thread's starts at 0).
TEST_F(StartStopMenus, ARecordingStartedAndStoppedDuringALiveRunIsAWavThatSoxiReads) {
  std::vector<int16_t> tone(kRate * 20);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000.0 * i / kRate));
  std::vector<uint8_t> bytes(tone.size() * 2);
  std::memcpy(bytes.data(), tone.data(), bytes.size());
  platform::testing::TAlsaFilePcm alsa(bytes);
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "default", sizeof MConfig.AudioInputDeviceOrDriver);
  MConfig.AudioChunkSize_ms = 50;
  T_SoundThreadConfig& st = UConfig.SoundThread;
  st.ADC_Channels = 1;
  st.StartSoundThread = 1;
  st.StartSoundInput = 1;
  st.StartSoundOutput = 0;
  st.PrimaryTimeSource = 0;  // the sample clock
  T_WaveSaveConfig& w = UConfig.WaveSave;
  w.Source = TAP_L1;  // the input, unchanged
  w.Downsampled = 0;
  w.Flags = 0;
  w.BitsPerSample = 16;
  w.InfoInHeader = 1;
  SafeStrCopy(w.TrigRecorderFile, data.file("rec.wav").c_str(), sizeof w.TrigRecorderFile);
  // Started with an arbitrary time: the thread stamps its blocks from it on.
  StartStop.RunStringEdit = [](const char*, const char*, char* text, int size) {
    SafeStrCopy(text, "2031-03-09 07:05:33", size);
    return true;
  };
  SoundModule.Thread.StreamTime.store(1e6);  // left over from an earlier run
  Trigger("MI_StartWithArbitraryTimestamp");
  EXPECT_EQ(SoundModule.Thread.StreamTime.load(), 0) << "a new thread counts its input from 0";
  form->Timer1->start();
  ASSERT_TRUE(RunUntil(
      [] { return SoundModule.SoundThread != nullptr && !SoundModule.SoundThread->IsSuspended(); },
      10000));
  TSoundThread* thread = SoundModule.SoundThread;
  ASSERT_TRUE(RunUntil([] { return SoundModule.Thread.StreamTime.load() >= 0.2; }, 10000));
  emit form->MI_StartStop->aboutToShow();
  EXPECT_TRUE(Item("Menu_StartSoundThd")->isChecked());
  EXPECT_TRUE(Item("Menu_AudioInputActive")->text().endsWith(", active"))
      << Item("Menu_AudioInputActive")->text().toStdString();
  EXPECT_TRUE(Item("Menu_AudioOutputActive")->text().endsWith(", waiting"))
      << Item("Menu_AudioOutputActive")->text().toStdString();
  SoundModule.Audio.OutputOpenFailed.store(500);  // an output that failed to open just now
  const double counted = SoundModule.Thread.StreamTime.load();
  Trigger("Menu_StartSoundThd");
  EXPECT_EQ(SoundModule.SoundThread, thread) << "no second thread";
  EXPECT_GE(SoundModule.Thread.StreamTime.load(), counted) << "the running thread's count stays";
  EXPECT_EQ(SoundModule.Audio.OutputOpenFailed.load(), 0) << "the output is tried again at once";
  form->MI_FileClick();
  const QString caption = form->findChild<QAction*>("MI_File_StartRecording")->text();
  EXPECT_TRUE(caption.startsWith("Start recording ")) << caption.toStdString();
  Trigger("MI_File_StartRecording");
  ASSERT_TRUE(SoundModule.OutputFile.IsOutputOpen());
  const std::string file = SoundModule.Rec.FileName;
  EXPECT_TRUE(caption.endsWith(QString::fromStdString(file))) << "the name it will use";
  EXPECT_TRUE(
      RunUntil([] { return SoundModule.OutputFile.GetNrSamplesWritten() >= kRate; }, 10000));
  form->MI_FileClick();
  EXPECT_TRUE(
      form->findChild<QAction*>("MI_File_StartRecording")->text().startsWith("Stop recording "));
  Trigger("MI_File_StartRecording");
  EXPECT_FALSE(SoundModule.OutputFile.IsOutputOpen());
  const int64_t written = SoundModule.OutputFile.GetNrSamplesWritten();
  form->Timer1->stop();
  ASSERT_EQ(SOUND_TerminateAndDeleteThread(), 1);
  const CommandResult rate = RunCommand("soxi -r " + ShellQuote(file));
  const CommandResult channels = RunCommand("soxi -c " + ShellQuote(file));
  const CommandResult samples = RunCommand("soxi -s " + ShellQuote(file));
  ASSERT_EQ(rate.exitCode, 0) << rate.output;
  EXPECT_EQ(std::stoi(rate.output), kRate);
  EXPECT_EQ(std::stoi(channels.output), 1);
  EXPECT_GE(std::stol(samples.output), kRate);
  EXPECT_EQ(std::stol(samples.output), written) << "every sample written is in the file";
  // The thread was made to stamp its blocks from the chosen time on.
  double start = 0;
  const char* text = "2031-03-09 07:05:33";
  ASSERT_TRUE(UTL_ParseDateAndTime("YYYY-MM-DD hh:mm:ss", &start, &text));
  EXPECT_EQ(static_cast<double>(SoundModule.Thread.StartTime), start);
}

// The File menu's captions, checks and the reference item, by the settings as it drops down.
TEST_F(StartStopMenus, TheFileMenuShowsTheSettingsItIsAbout) {
  QMenu* file = form->MI_File;
  const struct {
    int oneFile, timer, schedule, conditions, fftExport, calcExport;
    const char* save;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, "Save User Settings &As .."},
      {1, 1, 0, 1, 1, 0, "Save Settings (User+Machine) &As .."},
      {0, 0, 1, 0, 0, 1, "Save User Settings &As .."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save);
    UConfig.UserConfigAndMachineConfigInOneFile = c.oneFile;
    UConfig.PeriodicActions.TimerActive = c.timer;
    UConfig.Schedule.Enabled = c.schedule;
    UConfig.ConditionalActions.Active = c.conditions;
    UConfig.FftExport.FftExportOptions = c.fftExport;
    UConfig.ExpressionExport.Active = c.calcExport;
    emit file->aboutToShow();
    EXPECT_EQ(Item("Menu_SaveSettings")->text(), QString(c.save));
    EXPECT_EQ(Item("Menu_PeriodicActions")->isChecked(), c.timer != 0);
    EXPECT_EQ(Item("Menu_ScheduledActions")->isChecked(), c.schedule != 0);
    EXPECT_EQ(Item("Menu_CondActions")->isChecked(), c.conditions != 0);
    EXPECT_EQ(Item("MI_FftExpt")->isChecked(), c.fftExport != 0);
    EXPECT_EQ(Item("MI_CalcExpt")->isChecked(), c.calcExport != 0);
    EXPECT_FALSE(Item("MI_AudioStreamOutClient")->isChecked()) << "no stream is sent";
  }
  UConfig.UserConfigAndMachineConfigInOneFile = 0;
  UConfig.PeriodicActions.TimerActive = UConfig.Schedule.Enabled = 0;
  UConfig.ConditionalActions.Active = UConfig.ExpressionExport.Active = 0;
  UConfig.FftExport.FftExportOptions = 0;

  const T_ScreenCaptureConfig kept = UConfig.Capture;
  SafeStrCopy(UConfig.Capture.SequenceName, "/data/shots/meteor", 256);
  for (auto [type, sequence, caption] :
       {std::tuple{1, 7, "Capture screen NOW (as /data/shots/meteor07.jpg, no fileselector)"},
        std::tuple{2, 123, "Capture screen NOW (as /data/shots/meteor123.png, no fileselector)"}}) {
    UConfig.Capture.UseJpegFormat = type;
    UConfig.Capture.SequenceNr = sequence;
    emit file->aboutToShow();
    EXPECT_EQ(Item("Menu_CaptureScreenNow")->text(), QString(caption));
  }
  UConfig.Capture = kept;

  // The playlist's position is brought into its entries before the captions use it.
  AudioPlaylist.Count = 2;
  AudioPlaylist.CurrentIndex = 9;
  emit file->aboutToShow();
  EXPECT_EQ(AudioPlaylist.CurrentIndex, 1);

  // Saving a reference needs one with a bin width.
  T_SPECTRUM*& reference = SpecDispState.pRefSpectrum;
  T_SPECTRUM* before = reference;
  T_SPECTRUM* made = NewDefaultSpectrum();
  reference = made;
  made->dblBinWidth_Hz = 0;
  emit file->aboutToShow();
  EXPECT_FALSE(Item("Menu_SaveReference")->isEnabled());
  made->dblBinWidth_Hz = 11.71875;
  emit file->aboutToShow();
  EXPECT_TRUE(Item("Menu_SaveReference")->isEnabled());
  reference = before;
  DeleteSpectrum(&made);
}

// When the File menu opens, the analysis item of the open input is checked: the stream item for
// a web stream, otherwise the item of the file-analysis mode.
TEST_F(StartStopMenus, TheFileMenuChecksTheItemOfTheOpenInput) {
  const std::string wav = Sox("tone8k.wav", "synth 2 sine 500 vol 0.5");
  const std::string ogg = data.file("tone.ogg");
  ASSERT_EQ(RunCommand("oggenc -Q -o " + ShellQuote(ogg) + " " + ShellQuote(wav)).exitCode, 0);
  QProcess server;
  server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server.start("/usr/bin/python3",
               {QString(STATION_SOURCE_DIR "/analyser/main/testdata/stream_server.py"),
                QString::fromStdString(data.path())});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  const std::string port = server.readLine().trimmed().toStdString();
  INET_Init();
  const int kind = SoundModule.InputKind.load();  // the input the window was left with
  const char* items[] = {"AnalyseInputFile", "AnalyseWaveWithDSP_NoPlayback", "AnalyseAndPlayWAV",
                         "AnalyseAndPlayURL"};
  const struct {
    std::string entry;
    int mode;
    const char* checked;
  } cases[] = {
      {wav, FILE_INPUT_ANALYSE, "AnalyseInputFile"},
      {wav, FILE_INPUT_CHAIN_NO_PLAYBACK, "AnalyseWaveWithDSP_NoPlayback"},
      {"http://127.0.0.1:" + port + "/tone.ogg", FILE_INPUT_ANALYSE, "AnalyseAndPlayURL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checked);
    SafeStrCopy(AudioPlaylist.Entries[0], c.entry.c_str(), sizeof AudioPlaylist.Entries[0]);
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, c.mode, 0, 0));
    emit form->MI_File->aboutToShow();
    for (const char* name : items)
      EXPECT_EQ(Item(name)->isChecked(), std::strcmp(name, c.checked) == 0) << name;
    CloseAudioInputFile();
  }
  emit form->MI_File->aboutToShow();
  for (const char* name : items) EXPECT_FALSE(Item(name)->isChecked()) << name;
  SoundModule.InputKind = kind;
  SoundModule.InputReselectRequested = 0;
  server.kill();
  server.waitForFinished(5000);
}

// After a file analysis the next start selects the input again: the FFT inputs fill anew, the
// file-open wait ends; stops the user saw are not reported again.
TEST_F(StartStopMenus, AStartAfterAFileAnalysisSelectsTheInputAgain) {
  // A plain start leaves the inputs alone.
  SoundModule.InputReselectRequested = 0;
  Analysis.iAcquisitionPercent = -1;
  SpecMain_StartProcessing(form);
  ASSERT_NE(SoundModule.SoundThread, nullptr);
  EXPECT_EQ(Analysis.iAcquisitionPercent, -1);

  const std::string wav = Sox("short.wav", "synth 0.5 sine 700 vol 0.5");
  SafeStrCopy(AudioPlaylist.Entries[0], wav.c_str(), sizeof AudioPlaylist.Entries[0]);
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
  CloseAudioInputFile();
  EXPECT_EQ(SoundModule.InputReselectRequested.load(), 1) << "a closed file analysis";
  Analysis.iAcquisitionPercent = -1;
  SoundModule.Thread.Paused = 1;
  SpecMain_StartProcessing(form);
  EXPECT_EQ(SoundModule.InputReselectRequested.load(), 0);
  EXPECT_EQ(Analysis.iAcquisitionPercent, 0) << "the FFT inputs fill anew";
  EXPECT_EQ(SoundModule.Thread.Paused.load(), 0);
  SOUND_TerminateAndDeleteThread();

  // The stop count seen is taken when a file analysis starts and when the errors are shown.
  static int stops = 3;
  SPECMAIN_Peers.SoundThreadStopIndicator = [] { return stops; };
  MainTimer.iStopIndicatorSeen = 0;
  AnswerNextDialog(wav);
  ConfirmPropertiesDialog();
  Trigger("AnalyseInputFile");
  ASSERT_EQ(Analysis.iFileInputMode, FILE_INPUT_ANALYSE);
  EXPECT_EQ(MainTimer.iStopIndicatorSeen, 3);
  CloseAudioInputFile();
  stops = 5;
  StartStop.pendingProgressCode = 12;
  form->ProgressButtonClick();
  EXPECT_EQ(MainTimer.iStopIndicatorSeen, 5);
  EXPECT_EQ(StartStop.pendingProgressCode, 0);
}

// The Start/Stop menu names the rig control's state on the item that holds its Start and Stop
// items; choosing them changes what the item reads the next time the menu opens.
TEST_F(StartStopMenus, TheRigControlItemShowsTheStateItsItemsChange) {
  const int enabled = RigControl.enabled, kind = RigControl.connectionKind;
  RigControl.enabled = RIG_ENABLED;
  RigControl.connectionKind = RIG_CONN_OFF;
  QAction* rig = Item("MI_StartStopRigControl");
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(rig->menu(), nullptr);
  EXPECT_EQ(rig->menu()->findChild<QAction*>("MI_RigControl_Stop"), Item("MI_RigControl_Stop"));
  emit form->MI_StartStop->aboutToShow();
  EXPECT_EQ(rig->text(), "Rig Control : off");
  Trigger("MI_RigControl_Stop");
  emit form->MI_StartStop->aboutToShow();
  EXPECT_EQ(rig->text(), "Rig Control : Stopped");
  Trigger("MI_RigControl_Start");
  emit form->MI_StartStop->aboutToShow();
  EXPECT_EQ(rig->text(), "Rig Control : off");
  RigControl.enabled = RIG_NOT_INITIALISED;
  emit form->MI_StartStop->aboutToShow();
  EXPECT_EQ(rig->text(), "Rig Control : NoInit");
  RigControl.enabled = enabled;
  RigControl.connectionKind = kind;
}

// The progress button acts on the activity whose status text it shows: it stops the file
// analysis or the recording, resumes the paused analyser, opens the periodic actions on the page
// of the active kind; the slot the rotation stands on counts as one chosen to be shown.
TEST_F(StartStopMenus, TheProgressButtonActsOnTheActivityItShows) {
  auto click = [this] { QTest::mouseClick(form->ProgressButton, Qt::LeftButton); };
  const std::string wav = Sox("button.wav", "synth 2 sine 500 vol 0.5");
  SafeStrCopy(AudioPlaylist.Entries[0], wav.c_str(), sizeof AudioPlaylist.Entries[0]);
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 0, 0));
  Analysis.fPaused = 0;
  ShowStatusText(0x10 | 4, "Read 1 sec");
  click();
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen()) << "the file analysis is stopped";
  EXPECT_EQ(Analysis.fPaused, 1);

  ShowStatusText(0x10 | 8, "Analyzer paused");
  click();
  EXPECT_EQ(Analysis.fPaused, 0) << "the analyser resumes";
  EXPECT_STREQ(SpecDispState.StatusTexts[8], "");

  ASSERT_EQ(StartAudioRecording(form, data.file("button_rec.wav").c_str(), 0), 1);
  ShowStatusText(0x10 | 6, "Recording");
  click();
  EXPECT_FALSE(SoundModule.OutputFile.IsOutputOpen()) << "the recording is stopped";

  static const char* page;
  SPECMAIN_Peers.ShowPeriodicActionForm = [](const char* p) { page = p; };
  SpecDispState.iStatusSlotShown = 0;  // the button rotates through the slots
  for (auto [timer, expected] : {std::pair{1, "TS_Periodic"}, std::pair{0, "TS_Schedule"}}) {
    page = nullptr;
    UConfig.PeriodicActions.TimerActive = timer;
    ShowStatusText(3, "Event in 5 sec");
    MainTimer.iRotationIndex = 3;
    click();
    EXPECT_STREQ(page, expected) << timer;
    EXPECT_STREQ(SpecDispState.StatusTexts[3], "");
  }
  UConfig.PeriodicActions.TimerActive = 0;
  page = nullptr;
  click();
  EXPECT_EQ(page, nullptr) << "a button that shows nothing does nothing";
}

// The File menu's stop item ends the analysis and pauses the analyser; its stream item ends it
// too and hands over to the web-stream panel.
TEST_F(StartStopMenus, TheFileMenusStopAndStreamItemsEndTheAnalysis) {
  const std::string wav = Sox("stop.wav", "synth 2 sine 500 vol 0.5");
  SafeStrCopy(AudioPlaylist.Entries[0], wav.c_str(), sizeof AudioPlaylist.Entries[0]);
  AudioPlaylist.Count = 1;
  AudioPlaylist.CurrentIndex = 0;
  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 0, 0));
  Analysis.fPaused = 0;
  Trigger("MI_StopFileAnalysis");
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen()) << "the File menu's stop";
  EXPECT_EQ(Analysis.fPaused, 1);

  ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 0, 0));
  Analysis.fPlaybackPaused = 0;
  Trigger("AnalyseAndPlayURL");
  EXPECT_FALSE(SoundModule.InputFile.IsInputOpen());
  EXPECT_EQ(Analysis.fPlaybackPaused, 1);
  QWidget* panel = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "WebstreamForm" && w->isVisible()) panel = w;
  ASSERT_NE(panel, nullptr) << "the web-stream panel";
  panel->close();
}

// The Start/Stop menu as it drops down: the thread's check, the input and output captions with
// their checks, the analysers' checks and pause; the first analyser's item pauses it and, turned
// on again, brings the waterfall back to the newest line; the second's enables with two channels.
TEST_F(StartStopMenus, TheStartStopMenuShowsTheThreadAndTheAnalysers) {
  QMenu* menu = form->MI_StartStop;
  T_SoundThreadConfig& st = UConfig.SoundThread;
  st.StartSoundInput = 1;
  st.StartSoundOutput = 0;
  Analysis.fPaused = 0;
  T_SpectrumDisplayConfig* d = UConfig.Display;
  d[0].SpectrumActive = 1;
  emit menu->aboutToShow();
  EXPECT_FALSE(Item("Menu_StartSoundThd")->isChecked());
  const QString input = Item("Menu_AudioInputActive")->text();
  const QString output = Item("Menu_AudioOutputActive")->text();
  EXPECT_TRUE(input.startsWith("Audio input: ")) << input.toStdString();
  EXPECT_TRUE(input.endsWith(", waiting, thread NOT ACTIVE")) << input.toStdString();
  EXPECT_TRUE(output.startsWith("Audio output: ")) << output.toStdString();
  EXPECT_TRUE(output.endsWith(", waiting, thread NOT ACTIVE")) << output.toStdString();
  EXPECT_TRUE(Item("Menu_AudioInputActive")->isChecked());
  EXPECT_FALSE(Item("Menu_AudioOutputActive")->isChecked());
  EXPECT_EQ(Item("Menu_MainSpectrumActive")->text(), QString("Spectrum Analyser  #1"));
  EXPECT_TRUE(Item("Menu_MainSpectrumActive")->isChecked());

  Trigger("Menu_AudioOutputActive");
  EXPECT_EQ(st.StartSoundOutput, 1);
  Trigger("Menu_AudioInputActive");
  EXPECT_EQ(st.StartSoundInput, 0);
  emit menu->aboutToShow();
  EXPECT_FALSE(Item("Menu_AudioInputActive")->isChecked());
  EXPECT_TRUE(Item("Menu_AudioOutputActive")->isChecked());
  EXPECT_TRUE(Item("Menu_AudioOutputActive")->text().endsWith(", waiting, thread NOT ACTIVE"))
      << "chosen, but no device is open: " << Item("Menu_AudioOutputActive")->text().toStdString();
  st.StartSoundInput = 1;
  st.StartSoundOutput = 0;

  SpecMain_SetWaterfallScrollOffset(form, 30);
  Trigger("Menu_MainSpectrumActive");
  EXPECT_EQ(d[0].SpectrumActive, 0);
  EXPECT_EQ(Analysis.fPaused, 1);
  EXPECT_EQ(Analysis.iViewOffset, 30) << "switched off, the waterfall stays where it was";
  emit menu->aboutToShow();
  EXPECT_EQ(Item("Menu_MainSpectrumActive")->text(), QString("Spectrum Analyser  #1 (PAUSED!)"));
  EXPECT_FALSE(Item("Menu_MainSpectrumActive")->isChecked());
  Trigger("Menu_MainSpectrumActive");
  EXPECT_EQ(d[0].SpectrumActive, 1);
  EXPECT_EQ(Analysis.fPaused, 0);
  EXPECT_EQ(Analysis.iViewOffset, 0) << "the newest lines again";
  EXPECT_EQ(form->TBR_Time->value(), 0);

  const struct {
    int channels, chainBoth;
    bool enabled;
  } cases[] = {{1, 0, false}, {2, 0, true}, {1, 1, true}};
  for (const auto& c : cases) {
    st.ADC_Channels = c.channels;
    st.ChainBothChannels = c.chainBoth;
    emit menu->aboutToShow();
    EXPECT_EQ(Item("Menu_RightSpectrumActive")->isEnabled(), c.enabled)
        << c.channels << " " << c.chainBoth;
  }
  st.ADC_Channels = 1;
  st.ChainBothChannels = 0;
  d[1].SpectrumActive = 0;
  form->iGuiUpdateNesting = 1;
  Trigger("Menu_RightSpectrumActive");
  EXPECT_EQ(d[1].SpectrumActive, 0) << "not while the controls are being written";
  form->iGuiUpdateNesting = 0;
  Trigger("Menu_RightSpectrumActive");
  EXPECT_EQ(d[1].SpectrumActive, 1);
  emit menu->aboutToShow();
  EXPECT_TRUE(Item("Menu_RightSpectrumActive")->isChecked());
  d[1].SpectrumActive = 0;

  Trigger("Menu_StartSoundThd");
  ASSERT_NE(SoundModule.SoundThread, nullptr);
  Trigger("Stop1");
  EXPECT_EQ(SoundModule.SoundThread, nullptr) << "Stop Sound Thread";
}

}  // namespace
