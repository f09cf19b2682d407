// The main window's read-out and waterfall mouse on spectra that it analysed itself from a sox
// file of two tones: the frequency read off a clicked line is numpy's, the line shows in the
// graph, a dragged frame spans frequency and time; the read-out's digits follow the bin width.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/units.h"
#include "analyser/common/widgets/memo_dialog.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/spectrum_point.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_peers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/main_window.h"
#include "analyser/main/readout_cursor.h"
#include "analyser/common/hit_list.h"
#include "analyser/spectrum/freq_list.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/main/window_numbers.h"
#include "analyser/common/date_time_format.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_peers.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFft = 4096;
constexpr double kToneOld = 1234.5;  // the first 3 s
constexpr double kToneNew = 3210.7;  // the last 3 s

// The first line of the cursor group as a frequency in Hz, and the width of its number.
double FirstLineHz(const QString& memo, int* digits) {
  std::istringstream line(memo.section('\n', 0, 0).toStdString());
  std::string number, unit;
  line >> number >> unit;
  *digits = 0;
  *digits = static_cast<int>(number.size());
  const double scale = unit.rfind("kHz", 0) == 0 ? 1e3 : unit.rfind("MHz", 0) == 0 ? 1e6 : 1;
  return std::stod(number) * scale;
}

class MouseWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    UConfig.SampleRate = kRate;
    UConfig.SampleRateDivisor = 1;
    T_FftParams& set = UConfig.Fft[0].Params[0];
    set.NrOfSamples = kFft;
    set.WindowFunc = 2;
    set.PhysicalUnit = UNIT_dBfs;
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumActive = 1;
    d.WaterScrollEnabled = 1;
    d.WaterScrollInterval = 0.1;
    d.WaterLineWidth = 1;
    d.SpectrumOrient = 0;
    d.SpectrumStyleNPos = 1;
    d.Channels[0].FreqMin = 0;
    d.Channels[0].FreqMax = 6000;
    d.Channels[0].AmplMin = -100;
    d.Channels[0].AmplMax = 0;
    UConfig.ReadCursorOpts = 0;
    UConfig.ReadCursorMode = 1;
    UConfig.PeakDetCursor = 0;
    UConfig.UserCursorExpr1[0] = '\0';
    Analysis_Reset();
    Analysis_RegisterPeers();
    MainObjects.SpectrumBuffer.Allocate(64 << 20, nullptr, 1, 8192, 0, 0);
    form->resize(1024, 700);
    QCoreApplication::processEvents();
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE | ARRANGE_CLEAR_WATERFALL);
    form->ShowDisplayImages();
    waterfall = form->Img_Waterfall;
    graph = form->Img_SpectrumPlot;
  }
  void TearDown() override {
    CloseAudioInputFile();
    Analysis_Free();
    MainObjects.SpectrumBuffer.Free();
    for (T_BigBufferRef& buffer : SoundModule.BigBuffers) BigBuf_Delete(&buffer);
    SoundModule.InputKind = SOUND_IN_NONE;
    MainWindowTest::TearDown();
  }
  // 3 s of one tone, then 3 s of the other, analysed into the spectrum buffer and the waterfall.
  void AnalyseTones() {
    wav = data.file("tones.wav");
    const std::string a = data.file("a.wav"), b = data.file("b.wav");
    for (auto [file, tone] : {std::pair{a, kToneOld}, std::pair{b, kToneNew}}) {
      ASSERT_EQ(RunCommand("sox -n -r 48000 -b 16 -c 1 " + ShellQuote(file) + " synth 3 sine " +
                           std::to_string(tone) + " vol 0.5")
                    .exitCode,
                0);
    }
    ASSERT_EQ(
        RunCommand("sox " + ShellQuote(a) + " " + ShellQuote(b) + " " + ShellQuote(wav)).exitCode,
        0);
    std::strcpy(AudioPlaylist.Entries[0], wav.c_str());
    AudioPlaylist.Count = 1;
    AudioPlaylist.CurrentIndex = 0;
    ASSERT_TRUE(OpenAudioInputForAnalysis(&AudioPlaylist, FILE_INPUT_ANALYSE, 1, 0));
    for (int ticks = 0; AnalyseAudioFileTick(&MainObjects.Display) && ticks < 20000; ++ticks) {
    }
    form->ShowDisplayImages();
    ASSERT_GT(MainObjects.SpectrumBuffer.GetLatestIndex(), 50);
  }
  // The time of the spectrum that waterfall row y shows (newest line on top).
  double RowTime(int y) {
    T_SPECTRUM* s = NewDefaultSpectrum();
    EXPECT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(
        MainObjects.SpectrumBuffer.GetLatestIndex() - y, &s));
    const double t = s->dblUnixTime;
    DeleteSpectrum(&s);
    return t;
  }
  // numpy's frequency of the block whose spectrum row y shows.
  double NumpyHz(int y) {
    T_SPECTRUM* s = NewDefaultSpectrum();
    EXPECT_TRUE(MainObjects.SpectrumBuffer.GetSpectrum(0, &s));
    const double first = s->dblUnixTime;
    DeleteSpectrum(&s);
    const long centre = std::lround((RowTime(y) - first) * kRate) + kFft / 2;
    const CommandResult r = RunCommand(
        "echo " + std::to_string(centre) + " | /usr/bin/python3 " +
        ShellQuote(std::string(STATION_SOURCE_DIR) + "/analyser/main/testdata/tone_peak.py") + " " +
        ShellQuote(wav) + " " + std::to_string(kFft));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return std::stod(r.output);
  }
  // The waterfall column whose frequency lies nearest to hz, in row y.
  QPoint PixelOf(int y, double hz) {
    int best = 0;
    double distance = 1e300;
    for (int x = 0; x < waterfall->width(); ++x) {
      int part = 0, border = 0;
      const double f = FreqScalePixelToAbsFrequency(waterfall->width(), waterfall->height(), x, y,
                                                    &part, &border);
      if (std::fabs(f - hz) < distance) distance = std::fabs(f - hz), best = x;
    }
    EXPECT_LT(distance, 10.0);
    return QPoint(best, y);
  }
  void Click(QWidget* image, QPoint at) {
    SendMouse(image, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  QLabel* waterfall = nullptr;
  QLabel* graph = nullptr;
  std::string wav;
};

// Answers the memo dialogs as they open, one answer each (MEMO_RESULT_...), and records what
// each showed: "caption|info|text|button 1|button 2" with "|ro" when read-only.
void AnswerMemos(std::vector<std::string>* shown, std::vector<int> answers) {
  if (answers.empty()) return;
  WhenShown("MemoForm", [shown, answers](QWidget* w) {
    auto* memo = static_cast<TMemoForm*>(w);
    shown->push_back((memo->windowTitle() + "|" + memo->Lab_InfoText->text() + "|" +
                      memo->Memo1->toPlainText() + "|" + memo->UBtn1->text() + "|" +
                      memo->UBtn2->text() + (memo->Memo1->isReadOnly() ? "|ro" : ""))
                         .toStdString());
    const std::vector<int> rest(answers.begin() + 1, answers.end());
    AnswerMemos(shown, rest);
    switch (answers.front()) {
      case MEMO_RESULT_OK:
        memo->BitBtn1->click();
        break;
      case MEMO_RESULT_BUTTON1:
        memo->UBtn1->click();
        break;
      case MEMO_RESULT_BUTTON2:
        memo->UBtn2->click();
        break;
      default:
        memo->BitBtn2->click();
    }
  });
}

TEST_F(MouseWindow, AClickedWaterfallLineReadsNumpysFrequencyAndShowsInTheGraph) {
  AnalyseTones();
  // A line of the first tone: 4.5 s before the newest line.
  int old = 5;
  while (old < waterfall->height() - 1 && RowTime(5) - RowTime(old) < 4.5) ++old;
  ASSERT_LT(old, waterfall->height() - 1) << MainObjects.SpectrumBuffer.GetLatestIndex();
  for (auto [row, tone] : {std::pair{5, kToneNew}, std::pair{old, kToneOld}}) {
    SCOPED_TRACE(row);
    const QPoint at = PixelOf(row, tone);
    Click(waterfall, at);
    int digits = 0;
    const double hz = FirstLineHz(form->Mem_Cursor->toPlainText(), &digits);
    EXPECT_NEAR(hz, NumpyHz(row), 0.5 * kRate / kFft)
        << form->Mem_Cursor->toPlainText().toStdString();
    EXPECT_EQ(digits, 8) << "a bin width of 11.7 Hz";
    EXPECT_EQ(form->Grp_Cursor->title(), QString("Cursor [N]"));
    // The clicked line is what the graph shows, and it stays there for 2 s.
    const T_SPECTRUM* shown = Analysis_CursorSpectrum(0);
    ASSERT_TRUE(SpectrumIsValid(shown));
    EXPECT_DOUBLE_EQ(shown->dblUnixTime, RowTime(row));
    EXPECT_EQ(MainTimer.iGraphHold_ms, 2000);
    T_Bitmap expected = MainObjects.Display.Img_SpectrumPlot.Bitmap.copy();
    DrawSpectrumGraph(&MainObjects.Display, &expected, shown, Analysis_CursorSpectrum(1), nullptr,
                      nullptr);
    EXPECT_EQ(expected, MainObjects.Display.Img_SpectrumPlot.Bitmap);
    EXPECT_NEAR(form->dblClickedTime, RowTime(row), 1e-6);
    // The label beside the pointer reads the same frequency.
    EXPECT_TRUE(form->MovingCursorText->isVisible());
  }
}

// The spectra the graph and the read-out take stay with the records that own them: once those
// are freed (the analysis at its end, the cursor copies when the form closes), none is read.
TEST_F(MouseWindow, TheCursorSpectraGoWithTheRecordsThatOwnThem) {
  MainTimer.iGraphHold_ms = 0;  // no line clicked before: the pump paints the graph
  AnalyseTones();
  ASSERT_TRUE(SpectrumIsValid(Analysis_CursorSpectrum(0))) << "the pump's last line";
  Analysis_Free();
  EXPECT_EQ(Analysis_CursorSpectrum(0), nullptr);
  EXPECT_EQ(Analysis_CursorSpectrum(1), nullptr);
  Click(waterfall, PixelOf(5, kToneNew));
  ASSERT_TRUE(SpectrumIsValid(Analysis_CursorSpectrum(0))) << "the clicked line";
  EXPECT_EQ(Analysis_CursorSpectrum(0), MainObjects.Spectra.UnderCursor[0]);
  DeleteWorkingSpectra();
  EXPECT_EQ(Analysis_CursorSpectrum(0), nullptr);
  EXPECT_EQ(Analysis_CursorSpectrum(1), nullptr);
  MainObjects.Display.fGraphOutdated = true;
  form->Timer1Timer();  // the graph painted again from no spectrum
  AllocateWorkingSpectra();
}

TEST_F(MouseWindow, AWaterfallDragMarksFrequencyAndTimeInEitherDirection) {
  AnalyseTones();
  const QPoint a(100, 5), b(300, 40);
  const QRect expected(waterfall->pos() + a, QSize(200, 35));
  for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
    form->Popup_MarkerFrame->hide();
    SendMouse(waterfall, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(waterfall, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(waterfall, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(form->Shp_SpectrumMarkerRect->isVisible());
    EXPECT_EQ(form->Shp_SpectrumMarkerRect->geometry(), expected);
    EXPECT_TRUE(form->Popup_MarkerFrame->isVisible());
    const std::string caption = form->PM_MarkerFrameInfo->text().toStdString();
    EXPECT_EQ(caption.rfind("Marked: f=", 0), 0u) << caption;
    EXPECT_NE(caption.find("; t="), std::string::npos) << "two lines 3.5 s apart: " << caption;
    const T_MarkerFrame& f = SpecDispState.MarkerFrame;
    EXPECT_LT(f.dblStart[0], f.dblEnd[0]);
    EXPECT_LT(f.dblStart[1], f.dblEnd[1]);
    form->UpdateSpectrumMarkerFrame(0x2);
  }
  // A drag of 10 pixels shows none.
  SendMouse(waterfall, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
  SendMouse(waterfall, QEvent::MouseMove, a + QPoint(6, 4), Qt::NoButton, Qt::LeftButton);
  SendMouse(waterfall, QEvent::MouseButtonRelease, a + QPoint(6, 4), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible());
  // Nor after a frame that was left marked: the press removed it.
  form->Popup_MarkerFrame->hide();
  SendMouse(waterfall, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
  SendMouse(waterfall, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
  SendMouse(waterfall, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(form->Popup_MarkerFrame->isVisible());
  form->Popup_MarkerFrame->hide();
  SendMouse(waterfall, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
  SendMouse(waterfall, QEvent::MouseMove, a + QPoint(2, 1), Qt::NoButton, Qt::LeftButton);
  SendMouse(waterfall, QEvent::MouseButtonRelease, a + QPoint(2, 1), Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible());
  EXPECT_FALSE(form->Popup_MarkerFrame->isVisible());
  EXPECT_EQ(form->Grp_Cursor->title(), QString("Cursor [N]"));
}

TEST_F(MouseWindow, InTheThreeDimensionalArrangementTheWaterfallIgnoresTheMouse) {
  AnalyseTones();
  UConfig.Display[0].SpectrumStyleNPos = 4;
  form->MovingCursorText->show();
  SendMouse(waterfall, QEvent::MouseButtonPress, QPoint(100, 5), Qt::LeftButton, Qt::LeftButton);
  SendMouse(waterfall, QEvent::MouseMove, QPoint(300, 40), Qt::NoButton, Qt::LeftButton);
  EXPECT_FALSE(form->MovingCursorText->isVisible());
  EXPECT_EQ(SpecDispState.MarkerFrame.iDragState, 0);
}

// The read-out over the graph: the pointer's frequency with 8, 9 or 10 digits by the bin width,
// the user's expression (or its error) as line 3, the title bar while the panel is hidden.
TEST_F(MouseWindow, TheReadoutTakesItsDigitsFromTheBinWidthAndShowsTheExpression) {
  UConfig.ReadCursorOpts = 0x08;  // cursor 1 follows the pointer
  const struct {
    double binWidth;
    int digits;
  } cases[] = {{2.0, 8}, {0.5, 9}, {0.05, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.binWidth);
    T_SPECTRUM* s = NewSpectrum(1, 1, static_cast<int>(6000 / c.binWidth) + 1);
    ASSERT_NE(s, nullptr);
    s->dblBinWidth_Hz = c.binWidth;
    s->iScaleUnit = UNIT_dBfs;
    s->dblUnixTime = 1e9;
    Analysis.pCursorSpectra[0] = &s;
    Analysis.pCursorSpectra[1] = nullptr;
    ++form->iTimerTicks;
    SendMouse(graph, QEvent::MouseMove, QPoint(333, 40), Qt::NoButton, Qt::NoButton);
    int digits = 0;
    int part = 0;
    double freq = 0, ampl = 0;
    PixelToSpectrumPoint(graph->width(), graph->height(), 333, 40, &part, &freq, &ampl);
    EXPECT_NEAR(FirstLineHz(form->Mem_Cursor->toPlainText(), &digits), freq, 1e-3);
    EXPECT_EQ(digits, c.digits) << form->Mem_Cursor->toPlainText().toStdString();
    EXPECT_DOUBLE_EQ(SpecDispState.Cursors[0].dblFrequency, freq) << "cursor 1 follows";
    Analysis.pCursorSpectra[0] = nullptr;
    DeleteSpectrum(&s);
  }
  std::strcpy(UConfig.UserCursorExpr1, "\"peak \"+undefined_thing");
  form->ShowControlPanel(false);
  ++form->iTimerTicks;
  SendMouse(graph, QEvent::MouseMove, QPoint(300, 40), Qt::NoButton, Qt::NoButton);
  const QStringList lines = form->Mem_Cursor->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_FALSE(lines[2].isEmpty()) << "the interpreter's error text";
  EXPECT_FALSE(lines[2].startsWith("peak")) << lines[2].toStdString();
  EXPECT_TRUE(form->windowTitle().contains(lines[0])) << form->windowTitle().toStdString();
  form->ShowControlPanel(true);
}

// The leading number of a read-out line.
double Leading(const QString& line) { return std::strtod(line.toLatin1().constData(), nullptr); }

// A spectrum of 0 .. 6000 Hz at -90 dB with the given (bin, dB) peaks, as the graph's spectrum
// under the cursor; the caller deletes it.
T_SPECTRUM* ShowFlatSpectrum(double binWidth, std::initializer_list<std::pair<int, float>> peaks) {
  T_SPECTRUM* s = NewSpectrum(1, 1, static_cast<int>(6000 / binWidth) + 1);
  if (s == nullptr) return nullptr;
  s->dblBinWidth_Hz = binWidth;
  s->iScaleUnit = UNIT_dBfs;
  s->dblUnixTime = 1e9;
  float* bins = SpectrumFloats(s);
  for (int i = 0; i < s->iNrOfBins; ++i) bins[i] = -90;
  for (auto [bin, level] : peaks) bins[bin] = level;
  static T_SPECTRUM* shown = nullptr;  // the place that holds it, as the analysis holds its own
  shown = s;
  Analysis.pCursorSpectra[0] = &shown;
  Analysis.pCursorSpectra[1] = nullptr;
  return s;
}

// A fixed cursor 1 reads the peak at its own frequency, marked "(f)"; the delta mode gives cursor
// 1 minus cursor 2; a pointer outside both displays leaves the group and the cursors alone.
TEST_F(MouseWindow, AFixedCursorTheDeltaModeAndAPointerOutsideTheDisplays) {
  constexpr double kBin = 2.0;
  T_SPECTRUM* s = ShowFlatSpectrum(kBin, {{500, -10}});  // 1000 Hz
  ASSERT_NE(s, nullptr);
  const QPoint at(graph->width() / 2, 40);  // about 3 kHz, far from the peak
  auto click = [&] {  // a click: the read-out at the release, the graph's popup closed again
    SendMouse(graph, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(graph, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    form->PopupSpectrum->hide();
    return form->Mem_Cursor->toPlainText().split('\n');
  };
  T_ReadoutCursor* cursors = SpecDispState.Cursors;
  cursors[0].iFlags = 0x1;
  PeakDetCursorFreq = 1000;
  QStringList lines = click();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith("(f)")) << lines[0].toStdString();
  EXPECT_NEAR(Leading(lines[1]), -10, 1e-3) << "the peak at the fixed frequency";
  cursors[0].iFlags = 0;
  lines = click();
  EXPECT_FALSE(lines[0].endsWith("(f)"));
  EXPECT_NEAR(Leading(lines[1]), -90, 1e-3) << "the bins under the pointer";

  UConfig.ReadCursorMode = 2;
  cursors[0].dblFrequency = 1500;
  cursors[0].dblAmplitude = -20;
  cursors[1].dblFrequency = 1000;
  cursors[1].dblAmplitude = -50;
  lines = click();
  EXPECT_EQ(form->Grp_Cursor->title(), QString("Cursor [delta]"));
  int digits = 0;
  EXPECT_NEAR(FirstLineHz(lines.join('\n'), &digits), 500, 1e-6) << lines[0].toStdString();
  EXPECT_NEAR(Leading(lines[1]), 30, 1e-6) << lines[1].toStdString();
  UConfig.ReadCursorMode = 1;

  form->Mem_Cursor->setPlainText("kept");
  const QPoint outside = form->Mem_Cursor->mapToGlobal(QPoint(2, 2));
  EXPECT_FALSE(SpecMain_UpdateReadoutCursor(form, outside.x(), outside.y()));
  EXPECT_EQ(form->Mem_Cursor->toPlainText(), QString("kept"));
  EXPECT_EQ(cursors[0].dblFrequency, 1500);
  Analysis.pCursorSpectra[0] = nullptr;
  DeleteSpectrum(&s);
}

// The read-out writes into the memo only the lines that changed; whatever changes, the memo shows
// the three lines of the read-out, and after another writer's text the read-out's whole text. No
// edit is kept for an undo (the read-out rewrites the memo many times a second, for months).
TEST_F(MouseWindow, TheMemoShowsTheReadoutsLinesWhicheverOfThemChange) {
  UConfig.ReadCursorOpts = 0x08;  // cursor 1 follows the pointer
  UConfig.PeakDetCursor = 0;
  T_SPECTRUM* s = ShowFlatSpectrum(2.0, {});
  ASSERT_NE(s, nullptr);
  const QPoint at(graph->width() / 3, 40);
  auto readout = [&](float level, const char* expr) {
    for (int i = 0; i < s->iNrOfBins; ++i) SpectrumFloats(s)[i] = level;
    std::strcpy(UConfig.UserCursorExpr1, expr);
    const QPoint screen = graph->mapToGlobal(at);
    SpecMain_UpdateReadoutCursor(form, screen.x(), screen.y());
    return form->Mem_Cursor->toPlainText().split('\n');
  };
  const QString frequency = readout(-90, "\"a\"").value(0);
  ASSERT_FALSE(frequency.isEmpty());
  const struct {
    float level;
    const char* expr;
    const char* otherWriter;  // the memo's text before the read-out, or null
    const char* third;
  } cases[] = {
      {-50, "\"a\"", nullptr, "a"},        // the level alone
      {-50, "\"b c\"", nullptr, "b c"},    // the expression's line alone
      {-70, "\"\"", nullptr, ""},          // both, the third line empty
      {-70, "\"d\"", nullptr, "d"},        // an empty line written again
      {-60, "\"d\"", "kept\nlines", "d"},  // another writer's two lines
      {-60, "\"e\"", "x\ny\nz", "e"},      // another writer's three lines
      {-60, "\"e\"", "", "e"},             // the memo emptied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    if (c.otherWriter != nullptr) form->Mem_Cursor->setPlainText(c.otherWriter);
    const QStringList lines = readout(c.level, c.expr);
    ASSERT_EQ(lines.size(), 3) << form->Mem_Cursor->toPlainText().toStdString();
    EXPECT_EQ(lines[0], frequency);
    EXPECT_NEAR(Leading(lines[1]), c.level, 1e-3) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QString(c.third));
    EXPECT_EQ(form->Mem_Cursor->document()->blockCount(), 3);
    EXPECT_EQ(form->Mem_Cursor->document()->availableUndoSteps(), 0);
  }
  UConfig.UserCursorExpr1[0] = '\0';
  Analysis.pCursorSpectra[0] = nullptr;
  DeleteSpectrum(&s);
}

// The graph column whose frequency lies nearest to hz.
QPoint GraphPixelOf(QLabel* graph, double hz) {
  int best = 0;
  double distance = 1e300;
  for (int x = 0; x < graph->width(); ++x) {
    int part = 0;
    double f = 0, ampl = 0;
    PixelToSpectrumPoint(graph->width(), graph->height(), x, 40, &part, &f, &ampl);
    if (std::fabs(f - hz) < distance) distance = std::fabs(f - hz), best = x;
  }
  return QPoint(best, 40);
}

// With the cursor options of a fresh station (cursor 1 follows the pointer, peak-detecting, its
// frequency still 0 Hz) the read-out reads the peak under the pointer and stays there when the
// pointer leaves the displays; "Set cursor #1" moves it to the clicked frequency at once, and the
// pointer no longer drags it away.
TEST_F(MouseWindow, WithTheDefaultOptionsTheReadoutFollowsThePointerAndSetCursorMovesIt) {
  UConfig.ReadCursorOpts = 40;
  UConfig.PeakDetCursor = 1;
  PeakDetCursorFreq = 0;
  constexpr double kBin = 2.0;
  T_SPECTRUM* s = ShowFlatSpectrum(kBin, {{500, -10}, {2000, -20}});  // 1000 and 4000 Hz
  ASSERT_NE(s, nullptr);
  auto readout = [&](double* hz) {
    const QStringList lines = form->Mem_Cursor->toPlainText().split('\n');
    int digits = 0;
    *hz = FirstLineHz(lines.join('\n'), &digits);
    return Leading(lines.value(1));
  };
  double hz = 0;
  const QPoint at4k = GraphPixelOf(graph, 4000), at1k = GraphPixelOf(graph, 1000);
  ++form->iTimerTicks;
  SendMouse(graph, QEvent::MouseMove, at4k, Qt::NoButton, Qt::NoButton);
  EXPECT_NEAR(readout(&hz), -20, 0.5);
  EXPECT_NEAR(hz, 4000, kBin) << form->Mem_Cursor->toPlainText().toStdString();

  const QPoint outside = form->Mem_Cursor->mapToGlobal(QPoint(2, 2));
  EXPECT_TRUE(SpecMain_UpdateReadoutCursor(form, outside.x(), outside.y())) << "as each spectrum";
  EXPECT_NEAR(readout(&hz), -20, 0.5);
  EXPECT_NEAR(hz, 4000, kBin) << "the peak where the pointer left";

  SendMouse(graph, QEvent::MouseButtonPress, at1k, Qt::RightButton, Qt::RightButton);
  SendMouse(graph, QEvent::MouseButtonRelease, at1k, Qt::RightButton, Qt::NoButton);
  form->PopupSpectrum->hide();
  ++form->iTimerTicks;
  SendMouse(graph, QEvent::MouseMove, at4k, Qt::NoButton, Qt::NoButton);
  readout(&hz);
  ASSERT_NEAR(hz, 4000, kBin) << "clicked at 1 kHz, pointer back at 4 kHz";
  Item("MI_Spc_SetCrs1")->trigger();
  EXPECT_EQ(UConfig.ReadCursorOpts & 0x08, 0);
  EXPECT_NEAR(readout(&hz), -10, 0.5);
  EXPECT_NEAR(hz, 1000, kBin) << form->Mem_Cursor->toPlainText().toStdString();
  ++form->iTimerTicks;
  SendMouse(graph, QEvent::MouseMove, at4k, Qt::NoButton, Qt::NoButton);
  const QPoint over4k = graph->mapToGlobal(at4k);
  SpecMain_UpdateReadoutCursor(form, over4k.x(), over4k.y());
  hz = 0;
  readout(&hz);
  EXPECT_NEAR(hz, 1000, kBin) << "cursor 1 stays where it was set";
  Analysis.pCursorSpectra[0] = nullptr;
  DeleteSpectrum(&s);
}

// A clicked line's nearest spectrogram note: shown when it lies within 8 line intervals, stepped
// with "< prev" and "next >", its time becoming the waterfall's jump time.
TEST_F(MouseWindow, TheNearestNoteOfAClickedLineShowsAndStepsThroughTheLog) {
  CSpecEventLog& log = MainObjects.SpecEventLog;
  log.ClearAll();
  const double t0 = 2e9;
  log.AddEvent(t0, 1500, 0, "first note");
  log.AddEvent(t0 + 10, 2500, 0, "second note");
  std::vector<std::string> shown;
  UConfig.Display[0].WaterScrollInterval = 0.1;
  AnswerMemos(&shown, {MEMO_RESULT_OK});
  SpecMain_ShowEventLogInfo(form, t0 + 0.5, 2);  // 5 intervals away
  ASSERT_EQ(shown.size(), 1u);
  char header[40];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss  ", t0, header);
  EXPECT_EQ(shown[0], std::string("Info from Spectrum Event Log|") + header +
                          "1.50000 kHz|first note|< prev|next >|ro");
  EXPECT_EQ(form->dblWaterfallJumpTime, t0);
  SpecMain_ShowEventLogInfo(form, t0 + 0.9, 2);  // 9 intervals: nothing
  EXPECT_EQ(shown.size(), 1u);
  AnswerMemos(&shown, {MEMO_RESULT_BUTTON2, MEMO_RESULT_OK});  // "next >", then OK
  SpecMain_ShowEventLogInfo(form, t0 + 0.9, 1);                // forced
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_NE(shown[2].find("second note"), std::string::npos) << shown[2];
  EXPECT_EQ(form->dblWaterfallJumpTime, t0 + 10);
  log.ClearAll();
}

// A left click on a station mark of the graph shows its database entry (empty fields left out);
// the graph's popup does not open then.
TEST_F(MouseWindow, AStationMarkInTheGraphShowsItsDatabaseEntry) {
  T_FreqListEntry station{};
  station.frequency = 7074000;
  std::strcpy(station.callsign, "DL0XX");
  std::strcpy(station.remarks, "Berlin");
  T_FreqListEntry* added = FreqList_AddEntry(&station);
  ASSERT_NE(added, nullptr);
  added->id = 5;
  HitList_Clear(&SpecDispState.HitLists[HITLIST_GRAPH_FREQ_LIST]);
  HitList_Add(&SpecDispState.HitLists[HITLIST_GRAPH_FREQ_LIST], 100, 20, 30, 10, 5);
  std::vector<std::string> shown;
  AnswerMemos(&shown, {MEMO_RESULT_OK});
  SendMouse(graph, QEvent::MouseButtonPress, QPoint(110, 25), Qt::LeftButton, Qt::LeftButton);
  SendMouse(graph, QEvent::MouseButtonRelease, QPoint(110, 25), Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].substr(0, shown[0].find('|')), "Info from frequency database");
  EXPECT_NE(
      shown[0].find("|Frequency    : 7.0740 MHz\nCallsign     : DL0XX\nRemarks/City : Berlin|"),
      std::string::npos)
      << shown[0];
  EXPECT_FALSE(form->PopupSpectrum->isVisible());
  HitList_Clear(&SpecDispState.HitLists[HITLIST_GRAPH_FREQ_LIST]);
  FreqList_Free();
}

// A decoder marker in the graph drags its channel's centre frequency; a double click on it opens
// the channel's terminal.
TEST_F(MouseWindow, ADecoderMarkerDragsItsChannelAndOpensItsTerminal) {
  HitList_Clear(&SpecDispState.HitLists[HITLIST_GRAPH_DECODERS]);
  HitList_Add(&SpecDispState.HitLists[HITLIST_GRAPH_DECODERS], 200, 10, 9, 30, 0);
  SendMouse(graph, QEvent::MouseButtonPress, QPoint(204, 20), Qt::LeftButton, Qt::LeftButton);
  ++form->iTimerTicks;
  SendMouse(graph, QEvent::MouseMove, QPoint(260, 60), Qt::NoButton, Qt::LeftButton);
  int part = 0;
  double freq = 0, ampl = 0;
  PixelToSpectrumPoint(graph->width(), graph->height(), 260, 60, &part, &freq, &ampl);
  EXPECT_NEAR(DigimodeConfig[0].fc_rx, freq, 0.5);
  SendMouse(graph, QEvent::MouseButtonRelease, QPoint(260, 60), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(form->iDraggedDecoder, -1);
  EXPECT_FALSE(form->Shp_SpectrumMarkerRect->isVisible()) << "no frame while a marker is dragged";
  SendMouse(graph, QEvent::MouseButtonDblClick, QPoint(204, 20), Qt::LeftButton, Qt::LeftButton);
  EXPECT_NE(GetWindowState(WINDOW_TERMINAL_FIRST) & WINDOW_VISIBLE, 0);
  HitList_Clear(&SpecDispState.HitLists[HITLIST_GRAPH_DECODERS]);
}

// The frequency fields from the settings: a channel out of range touches nothing, the radio gets
// the VFO only when it stands more than 1 Hz away, start/end style labels its fields.
TEST_F(MouseWindow, TheFrequencyFieldsFollowTheSettingsAndTheRadioOnlyWhenFarOff) {
  static std::vector<double> sent;
  static double reported = 0;
  sent.clear();
  SPECDISP_Peers.SerialPortsSetRigFrequency = [](double hz, int) {
    sent.push_back(hz);
    return 1;
  };
  SPEC_Peers.GetRigFrequency = [] { return reported; };
  UConfig.Sdr.NcoFreqHz = 7000000;
  UConfig.Sdr.Options = 0x20;
  UConfig.FreqInputFieldsMinMax = 0;
  UConfig.FreqInputFieldsNumDecimalPlaces = 0;
  form->Ed_VFO->setText("unchanged");
  const int nesting = form->iGuiUpdateNesting;
  UpdateFrequencyControls(form, 6, 0);
  EXPECT_EQ(form->Ed_VFO->text(), QString("unchanged"));
  EXPECT_EQ(form->iGuiUpdateNesting, nesting);
  reported = 7000000.5;
  UpdateFrequencyControls(form, 0, 0);
  EXPECT_TRUE(sent.empty()) << "half a hertz off";
  EXPECT_EQ(form->Ed_VFO->text(), QString(" 7 000 000"));
  reported = 7000002;
  UpdateFrequencyControls(form, 0, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], 7000000);
  EXPECT_EQ(form->Lab_fc_or_f1->text(), QString("fc"));
  EXPECT_EQ(form->iGuiUpdateNesting, nesting);
  UConfig.FreqInputFieldsMinMax = 1;
  UpdateFrequencyControls(form, 4, 0);
  EXPECT_EQ(form->Lab_fc_or_f1->text(), QString("t1"));
  EXPECT_EQ(form->Lab_sp_or_f2->text(), QString("t2"));
  EXPECT_EQ(form->PC_Controls->tabText(form->PC_Controls->indexOf(form->TS_Freq)),
            QString("Correl"));
  UConfig.Sdr.Options = 0;
  SPECDISP_Peers.SerialPortsSetRigFrequency = nullptr;
  SPEC_Peers.GetRigFrequency = nullptr;
}

}  // namespace
