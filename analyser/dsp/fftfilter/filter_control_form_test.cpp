// The filter control window rendered off-screen and driven by the mouse (QTest).
#include "analyser/dsp/fftfilter/filter_control_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QSlider>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/dsp/fftfilter/fft_filter.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_spectrum_display.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Fixture that gives each test a freshly built, shown window over two filters of its own. The
// window, the filter control and the tests share the globals UConfig, FftFilterCurves and the two
// peer tables, so these are set before the window is built and put back after it is deleted. A
// test changes settings through the controls, the mouse or UConfig directly, calls Timer1Timer by
// hand where the window has to follow, and then checks settings, curve values, captions or
// rendered pixels.
class FilterWindow : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<T_UserConfig>(UConfig);
    savedCurves_ = std::make_unique<std::array<T_FilterCurve, 2>>();
    // Both curves are copied as raw bytes, before the loop below initialises them; TearDown copies
    // them back the same way.
    std::memcpy(savedCurves_->data(), FftFilterCurves, sizeof FftFilterCurves);
    // Zeroing every setting makes a test independent of the defaults; the loop then fills in the
    // fields that need another value. Filter type, special ranges and plug-in name therefore start
    // as zero.
    std::memset(UConfig.FftFilter, 0, sizeof UConfig.FftFilter);
    for (int i = 0; i < 2; ++i) {
      // At the 48 kHz rate set below, 4096 points give bins 48000 / 4096 = 11.72 Hz apart and 4096
      // / 2 + 1 = 2049 response values.
      UConfig.FftFilter[i].FilterFftSize = 4096;
      UConfig.FftFilter[i].DecimateOutputSRateBy = 1;
      UConfig.FftFilter[i].GraphMinLevel = -100;
      UConfig.FftFilter[i].GraphMaxLevel = 0;
      FftFilter_InitCurve(&FftFilterCurves[i], i);
    }
    UConfig.FftEditSel = 0;
    UConfig.FftLogScale = 1;
    UConfig.FilterDisplayOptions = 0;
    // Starting from an empty table drops entries an earlier user left; the filters and the rate
    // have to be in place before the window is constructed.
    FilterCtrl_Peers = T_FilterCtrlPeers{};
    FilterCtrl_Peers.Filters[0] = &filters_[0];
    FilterCtrl_Peers.Filters[1] = &filters_[1];
    // This rate fixes the top of the graph: 48000 / 2 = 24000 Hz.
    FilterCtrl_Peers.MixerNominalRate = [] { return 48000.0; };
    form_ = new TFilterControlForm();
    form_->show();
    // The timer handler is called directly, so the first updates do not depend on the event loop
    // or on elapsed time.
    for (int i = 0; i < 3; ++i) form_->Timer1Timer();
  }
  // The window goes first, while the peers and filters it works with still exist. The peers are
  // cleared next, so that no pointer to filters_ outlives the fixture, and the saved globals come
  // back last. A test that replaces the window must leave the new one in form_, because it is
  // deleted here.
  void TearDown() override {
    delete form_;
    FilterCtrl_Peers = T_FilterCtrlPeers{};
    FilterWindow_Peers = T_FilterWindowPeers{};
    for (CFftFilter& f : filters_) f.Stop();
    UConfig = *saved_;
    std::memcpy(FftFilterCurves, savedCurves_->data(), sizeof FftFilterCurves);
  }
  // Looks a control up by its object name. EXPECT_NE records a missing name but does not end the
  // test, and the null pointer is still returned, so callers that use the result at once need a
  // name that exists.
  template <typename T = QWidget>
  T* Child(const char* name) {
    T* w = form_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QWidget* Graph() { return Child("Img_FreqResp"); }
  // The column of a frequency in the graph.
  int Column(double f) { return static_cast<int>(form_->Axes().X(f)); }

  // FilterCtrl_Peers holds the addresses of these two, so they must stay in place until TearDown
  // has cleared it.
  CFftFilter filters_[2];
  TFilterControlForm* form_ = nullptr;
  std::unique_ptr<T_UserConfig> saved_;
  std::unique_ptr<std::array<T_FilterCurve, 2>> savedCurves_;
};

TEST_F(FilterWindow, CreationIsReportedAndHelpLinksOpenTheirTopics) {
  // Static because the hook is a plain function pointer, which only a lambda without captures
  // converts to; cleared because a static keeps its contents when the test is repeated in one
  // process.
  static std::vector<std::string> texts;
  texts.clear();
  FilterWindow_Peers.ShowStartupText = [](const char* text) { texts.push_back(text); };
  // SetUp built its window before the hook was set, so a second one is built to have its start-up
  // lines recorded.
  delete form_;
  form_ = new TFilterControlForm();
  form_->show();
  EXPECT_EQ(texts, (std::vector<std::string>{"creating filter control form",
                                             "created filter control form"}));
  static T_HelpTopic topics[] = {
      {805, "fftfilt.htm", "special"}, {865, "fftfilt.htm", "notch"}, {0, "", ""}};
  // The command "true" just exits, so the clicks open no real browser; the test reads the command
  // line instead.
  HELP_SetHtmlBrowser("true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  form_->findChild<QTabWidget*>()->setCurrentIndex(2);  // "Special"
  const struct {
    const char* label;
    const char* page;
  } links[] = {{"Lab_HelpOnSpecialFreqRanges", "fftfilt.htm#special"},
               {"Lab_HelpOnNotchFilterParams", "fftfilt.htm#notch"}};
  for (const auto& link : links) {
    QLabel* label = Child<QLabel>(link.label);
    // Clicks near the left edge, where the text starts, rather than at the label's centre, which
    // mouseClick takes when no position is given.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(8, label->height() / 2));
    EXPECT_NE(std::string(HELP_GetLastCommandLine()).find(link.page), std::string::npos)
        << link.label << ": " << HELP_GetLastCommandLine();
  }
  // The help settings are globals that TearDown does not restore, so the test resets them itself.
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(HelpContext_For(Child("Ed_FftFC")), 800);
}

// Every page shows its captions whole; the decimation choice shows its longest entry.
TEST_F(FilterWindow, EveryPageShowsItsCaptionsWhole) {
  auto* pages = form_->findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(Child<QLabel>("Lab_DecimationInfo")->text(),
            "-> output sample rate = input sample rate");
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    // The tick lets the page just selected update its contents before it is pictured and measured.
    form_->Timer1Timer();
    const std::string page = pages->tabText(i).toStdString();
    SavePicture(form_->grab().toImage(), "filter_control_page_" + std::to_string(i));
    // ADD_FAILURE does not stop the loop, so one run lists every cut caption with the page it was
    // found on.
    for (const std::string& cut : CutCaptions(form_)) ADD_FAILURE() << page << ": " << cut;
  }
  auto* decimate = Child<QComboBox>("CB_DecimateBy");
  EXPECT_GE(decimate->width(), decimate->sizeHint().width());
}

TEST_F(FilterWindow, CaptionAndDisplayedFilter) {
  EXPECT_EQ(form_->windowTitle(), "Filter Control Window (Left Channel)");
  FilterCtrl_SetDisplayedFilter(1);
  form_->Timer1Timer();
  EXPECT_EQ(form_->windowTitle(), "Filter Control Window (Right Channel)");
  EXPECT_EQ(FilterCtrl_VisibleFilter(), 1);
  // The flag is set in filter 0 while filter 1 is displayed, and the title still changes to "Dual
  // Channel".
  UConfig.FftFilter[0].FftSame4All = 1;
  form_->Timer1Timer();
  EXPECT_EQ(form_->windowTitle(), "Filter Control Window (Dual Channel)");
  form_->hide();
  // The displayed filter is still 1; hiding the window alone turns the answer into -1.
  EXPECT_EQ(FilterCtrl_VisibleFilter(), -1);
  EXPECT_EQ(form_->Range().FullMax, 24000.0);
}

TEST_F(FilterWindow, BandpassTypedIntoTheControlsIsDrawn) {
  Child<QComboBox>("CB_FftFilterType")->setCurrentIndex(3);
  Child<QLineEdit>("Ed_FftFC")->setText("6000");
  Child<QLineEdit>("Ed_FftBW")->setText("4000");
  Child<QLineEdit>("Ed_FftSW")->setText("10");
  // setText and setCurrentIndex do not emit editingFinished or activated, the signals of a user's
  // entry, so the click on Apply is what brings the values into the settings.
  QTest::mouseClick(Child("Btn_Apply"), Qt::LeftButton);
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterType, 3);
  EXPECT_EQ(FftFilterCurves[0].FcHz, 6000.0);
  const QImage picture = Graph()->grab().toImage();
  // The graph's upper level is 0 dB, so a pass-band gain of 1 runs along the top edge. Black in
  // the top two rows of a column means the curve passes that frequency; elsewhere the curve lies
  // lower.
  auto black = [&](int x) {
    for (int y = 0; y < 2; ++y)
      if (picture.pixelColor(x, y) == QColor(Qt::black)) return true;
    return false;
  };
  // Centre 6000 Hz and width 4000 Hz give a pass band of 4000 to 8000 Hz. The probes keep 500 Hz
  // away from both edges, so the slope does not decide the result.
  for (double f : {4500.0, 6000.0, 7500.0}) EXPECT_TRUE(black(Column(f))) << f;
  for (double f : {2000.0, 3500.0, 8500.0, 15000.0}) EXPECT_FALSE(black(Column(f))) << f;
  EXPECT_EQ(filters_[0].GetFftSize(), 4096);  // applied to the running filter
  SavePicture(form_->grab().toImage(), "filter_control_window");
}

// With a spectrum shown the timer repaints the graph when the hook published a new spectrum, and
// only then.
TEST_F(FilterWindow, ShownSpectraRepaintTheGraphWhenNewOnesArrive) {
  UConfig.FilterDisplayOptions = 2;  // the output spectrum
  form_->Timer1Timer();
  // Counted after one tick, so that the repaint for the changed display option is not taken for
  // one caused by a spectrum.
  const int painted = form_->Repaints();
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), painted) << "nothing new";
  // 2049 values match the 4096-point FFT: 4096 / 2 + 1 bins from 0 Hz to half the sample rate.
  std::vector<float> re(2049, 1.0f), im(2049, 0.0f);
  FilterCtrl_InputSpectrumHook(re.data(), im.data(), 2049, 1.0f);  // not shown
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), painted);
  FilterCtrl_OutputSpectrumHook(re.data(), im.data(), 2049, 1.0f);
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), painted + 1);
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), painted + 1);
}

// While the main window shows radio frequencies the frequency labels and the mouse read-out add
// the receiver's NCO frequency; the grid and the curve stay where they are.
TEST_F(FilterWindow, RadioFrequenciesAddTheNcoToTheLabels) {
  static bool radio = false;
  // The static would keep true from an earlier run in the same process, and the audio picture has
  // to be taken first.
  radio = false;
  FilterWindow_Peers.ShowRadioFrequencies = [] { return radio; };
  FilterWindow_Peers.GetSdrNcoFrequency = [] { return 7100000.0; };
  form_->PaintGraph();
  const QImage audio = Graph()->grab().toImage();
  const int x = Column(3000.0), y = 50;
  form_->GraphMouse(FILTER_MOUSE_MOVE, Qt::NoButton, QPoint(x, y));
  // Column cuts to a whole pixel, so the pointer is not exactly at 3000 Hz; the expected text is
  // built from the frequency of that pixel.
  const double fm = form_->Axes().Frequency(x);
  // The read-out holds more after the first comma; only the frequency part is compared.
  EXPECT_EQ(Child<QLabel>("Lab_FftResp")->text().section(',', 0, 0),
            QString::number(static_cast<int>(fm)) + "  Hz ");

  radio = true;
  // The labels were painted with offset 0, and the next tick finds 7100000 Hz. Painting stores the
  // new offset, so the second tick sees no difference.
  const int painted = form_->Repaints();
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), painted + 1) << "a new radio frequency repaints the labels";
  form_->Timer1Timer();
  EXPECT_EQ(form_->Repaints(), painted + 1) << "and only once";
  const QImage rf = Graph()->grab().toImage();
  form_->GraphMouse(FILTER_MOUSE_MOVE, Qt::NoButton, QPoint(x, y));
  EXPECT_EQ(Child<QLabel>("Lab_FftResp")->text().section(',', 0, 0),
            QString::number(static_cast<qint64>(fm + 7100000.0)) + "  Hz(RF)");
  ASSERT_EQ(rf.size(), audio.size());
  const int plotHeight = form_->Axes().PlotHeight;
  // Compares whole pixel rows from the first up to but not including the last, so the plot and the
  // label area below it can be tested apart.
  auto rowsDiffer = [&](int from, int to) {
    for (int row = from; row < to; ++row)
      for (int column = 0; column < rf.width(); ++column)
        if (rf.pixel(column, row) != audio.pixel(column, row)) return true;
    return false;
  };
  EXPECT_FALSE(rowsDiffer(0, plotHeight)) << "the plot is the same";
  EXPECT_TRUE(rowsDiffer(plotHeight, rf.height())) << "the labels read radio frequencies";
}

TEST_F(FilterWindow, ClickOnALowpassMovesItsCutoff) {
  UConfig.FftFilter[0].FftFilterType = 1;
  FftFilterCurves[0].FcHz = 3000;
  // The type and cutoff were written behind the window's back; without this call its controls
  // would still hold the old values.
  form_->ShowSettings();
  form_->PaintGraph();
  const int x = Column(12000.0);
  QTest::mouseClick(Graph(), Qt::LeftButton, {}, QPoint(x, 100));
  // Allows one pixel column in Hz, because Column cuts off the fraction, plus 1 Hz. With a graph
  // 600 pixels wide that would be 24000 / 600 + 1 = 41 Hz.
  EXPECT_NEAR(FftFilterCurves[0].FcHz, 12000.0, 48000.0 / 2 / Graph()->width() + 1);
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterFC, FftFilterCurves[0].FcHz);
}

TEST_F(FilterWindow, DragToTheTopInLogModeWritesOne) {
  form_->PaintGraph();
  const int x0 = Column(2000.0), x1 = Column(4000.0);
  // Row 0 is the graph's upper level, 0 dB, which is a gain of exactly 1.
  QTest::mousePress(Graph(), Qt::LeftButton, {}, QPoint(x0, 0));
  QTest::mouseMove(Graph(), QPoint(x1, 3));
  QTest::mouseRelease(Graph(), Qt::LeftButton, {}, QPoint(x1, 3));
  const double spacing = 48000.0 / 4096;
  // The response index is the frequency divided by the bin spacing, cut to a whole number: 2000 /
  // 11.72 gives 170, and 4000 / 11.72 gives 341.
  const int k0 = static_cast<int>(form_->Axes().Frequency(x0) / spacing);
  EXPECT_EQ(FftFilterCurves[0].Response[k0], 1.0f);
  const int k1 = static_cast<int>(form_->Axes().Frequency(x1) / spacing);
  // Only two mouse positions are sent, yet every bin between them must be written, so a fast drag
  // leaves no gaps. The limit 0.9 is about -0.9 dB and leaves room for the end of the drag being 3
  // pixels lower.
  for (int k = k0; k <= k1; ++k) EXPECT_GT(FftFilterCurves[0].Response[k], 0.9f) << k;
}

TEST_F(FilterWindow, SmoothingTrackBarsStartAtFiftyAndTwentyEight) {
  QComboBox* method = Child<QComboBox>("CB_EditMethod");
  QSlider* g1 = Child<QSlider>("TBar_G1");
  QSlider* g2 = Child<QSlider>("TBar_G2");
  // setCurrentIndex alone does not emit activated, which Qt sends for a choice made by the user,
  // so the signal is emitted by hand.
  auto choose = [&](int index) {
    method->setCurrentIndex(index);
    emit method->activated(index);
  };
  choose(2);
  EXPECT_TRUE(g1->isVisible());
  EXPECT_EQ(g1->value(), 50);
  EXPECT_EQ(g2->value(), 28);
  g1->setValue(70);
  EXPECT_EQ(Child<QLabel>("TB1_Info")->text(), "Smoothing LP Cutoff : 0.490");
  choose(2);
  EXPECT_EQ(g1->value(), 70);  // chosen again: kept
  choose(0);
  EXPECT_FALSE(g1->isVisible());
  // The start values return only when smoothing is entered from another method, here from index 0;
  // the 70 set before is gone.
  choose(2);
  EXPECT_EQ(g1->value(), 50);
}

// Another FFT size resamples the custom curve over the same frequencies.
TEST_F(FilterWindow, AnotherFftSizeKeepsTheCustomCurvesShape) {
  T_FilterCurve& c = FftFilterCurves[0];
  ASSERT_EQ(c.ResponseLength, 2049);  // 4096 points, 11.72 Hz apart at 48 kS/s
  for (int k = 0; k < c.ResponseLength; ++k) c.Response[k] = k < 1024 ? 1.0f : 0.0f;  // 12 kHz
  QComboBox* size = Child<QComboBox>("Cb_FilterFftSize");
  // Old bin 1024 and new bin 2048 both lie at 12000 Hz. Bins 2040 and 2060 correspond to old bins
  // 1020 and 1030, on either side of the step. Copying by index instead would put old bin 2040,
  // which is 0, where 1 is expected.
  size->setCurrentText("8192");
  emit size->activated(size->currentIndex());
  ASSERT_EQ(c.ResponseLength, 4097);
  EXPECT_EQ(c.Response[2040], 1.0f);  // 11953 Hz
  EXPECT_EQ(c.Response[2060], 0.0f);  // 12070 Hz
}

// The smoother works from the copy taken when "Smooth" was chosen; another control's change does
// not take a new one.
TEST_F(FilterWindow, SmoothingStartsFromTheCopyTakenWhenChosen) {
  T_FilterCurve& c = FftFilterCurves[0];
  for (int k = 0; k < c.ResponseLength; ++k) c.Response[k] = k < 1024 ? 1.0f : 0.0f;
  QComboBox* method = Child<QComboBox>("CB_EditMethod");
  method->setCurrentIndex(2);
  emit method->activated(2);
  QSlider* g1 = Child<QSlider>("TBar_G1");
  g1->setValue(70);
  const std::vector<float> once(c.Response, c.Response + c.ResponseLength);
  // Stands for an edit of another control. If it took a new reference copy, the steps below would
  // smooth an already smoothed curve and the result would differ from the one kept in once.
  emit Child<QLineEdit>("Ed_FftSW")->editingFinished();
  // A slider reports a value only when it changes; going through 69 makes the second 70 run the
  // smoother again.
  g1->setValue(69);
  g1->setValue(70);
  EXPECT_EQ(std::vector<float>(c.Response, c.Response + c.ResponseLength), once);
}

// The special-ranges grid is read back at Enter: the type by its first letter, a row numbered
// outside 0 .. 7 is skipped; moving a row makes the grid's order the order of the ranges.
TEST_F(FilterWindow, SpecialRangesComeFromTheGridInItsOrder) {
  // Grid row 0 holds the headings, so range 7 is shown in row 8.
  UConfig.FftFilter[0].SpecialRanges[7] = {FFTFILT_RANGE_AMPLIFIER, 3000.0, 3500.0, {2, 0, 0, 0}};
  form_->ShowSettings();
  auto* grid = Child<QTableWidget>("SG_SpecialRanges");
  EXPECT_EQ(grid->item(8, 1)->text(), "Amp");
  // Column 0 is the range number, 1 the type, 2 and 3 the two frequencies and 4 the first
  // parameter. "amplify" gives type 2, "S" type 1 and the unknown "x" type 0. Row 4 is renumbered
  // 9, so its 7777 is dropped and range 3 stays at 0.
  const struct {
    int row, column;
    const char* text;
  } typed[] = {{1, 1, "amplify"}, {1, 2, "900"}, {1, 3, "1100"}, {1, 4, "0.5"}, {2, 1, "S"},
               {2, 2, "150"},     {3, 1, "x"},   {3, 2, "5000"}, {4, 0, "9"},   {4, 2, "7777"}};
  for (const auto& t : typed) grid->item(t.row, t.column)->setText(t.text);
  QTest::keyClick(grid, Qt::Key_Return);
  // Points into the live settings, so the checks after the row move see the new order without
  // fetching it again.
  const T_FftFilterRangeConfig* r = UConfig.FftFilter[0].SpecialRanges;
  const struct {
    int range, type;
    double f1;
  } expected[] = {{0, 2, 900.0}, {1, 1, 150.0}, {2, 0, 5000.0}, {3, 0, 0.0}};
  for (const auto& e : expected) {
    EXPECT_EQ(r[e.range].Type, e.type) << e.range;
    EXPECT_EQ(r[e.range].F1, e.f1) << e.range;
  }
  EXPECT_EQ(r[0].F2, 1100.0);
  EXPECT_EQ(r[0].P[0], 0.5);
  EXPECT_EQ(grid->item(4, 0)->text(), "3");   // shown again
  grid->verticalHeader()->moveSection(8, 1);  // the last range's row to the top
  // The visual order is now row 8, 1, 2, 3 and so on: old range 7 becomes range 0, old range 0
  // becomes 1, and old range 2 with its 5000 Hz becomes 3.
  EXPECT_EQ(r[0].Type, FFTFILT_RANGE_AMPLIFIER);
  EXPECT_EQ(r[0].F1, 3000.0);
  EXPECT_EQ(r[1].F1, 900.0);
  EXPECT_EQ(r[3].F1, 5000.0);
  // Once the order is in the settings, the header returns to its natural order and the cells are
  // rewritten. Left moved, the same shift would be applied again at the next read.
  EXPECT_EQ(grid->verticalHeader()->visualIndex(8), 8);
  EXPECT_EQ(grid->item(1, 2)->text(), "3000");
}

// The plug-in page with a real plug-in: its load messages, its parameter grid, the slider of the
// selected parameter, values typed into the grid, and commands typed into the message list.
TEST_F(FilterWindow, PluginPageShowsAndSetsThePluginsParameters) {
  T_FftFilterConfig& s = UConfig.FftFilter[0];
  SafeStrCopy(s.FftFilterPlugin, "missing.so", sizeof s.FftFilterPlugin);
  FilterCtrl_ApplyConfig();
  auto* messages = Child<QPlainTextEdit>("Mem_FFPMessages");
  EXPECT_EQ(messages->toPlainText(), "Error loading missing.so");
  const std::string full = std::string(FFP_TEST_PLUGIN_DIR) + "/ffp_test_full.so";
  SafeStrCopy(s.FftFilterPlugin, full.c_str(), sizeof s.FftFilterPlugin);
  FilterCtrl_ApplyConfig();
  // An ASSERT, since the rest of the test reads the plug-in's context and its one parameter.
  ASSERT_TRUE(filters_[0].IsPluginUsable());
  EXPECT_EQ(messages->toPlainText(),
            "Error loading missing.so\nPlugin Info: FFT filter test plug-in")
      << "a load that works does not clear the list";
  form_->findChild<QTabWidget*>()->setCurrentIndex(3);  // "Plugin"
  form_->Timer1Timer();
  auto* grid = Child<QTableWidget>("SG_FFPParams");
  ASSERT_EQ(grid->rowCount(), 1);
  // Number, name, lowest value, highest value and present value of the parameter.
  const char* cells[] = {"0", "Gain", "0", "4", "1"};
  for (int col = 0; col < 5; ++col) EXPECT_EQ(grid->item(0, col)->text(), cells[col]) << col;
  auto* slider = Child<QSlider>("TB_PluginParamSlider");
  const QRect gain = grid->visualItemRect(grid->item(0, 1));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, gain.center());
  EXPECT_EQ(grid->item(0, 0)->text(), "0*");
  EXPECT_TRUE(slider->isEnabled());
  // The value 1 in the range 0 to 4 is a quarter of the way, shown as 2500; position 5000 is then
  // half way, the value 2.
  EXPECT_EQ(slider->value(), 2500);
  slider->setValue(5000);
  // A reference into the plug-in's context, so later checks read the present value; it must not be
  // used once the plug-in has been changed.
  const T_FFP_Param& p = filters_[0].GetPluginContext()->Params[0];
  EXPECT_EQ(p.Value, 2.0);
  EXPECT_EQ(s.FFPluginParam[0], 2.0);
  grid->item(0, 4)->setText("3");
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(p.Value, 3.0);
  grid->item(0, 4)->setText("");
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(p.Value, 3.0) << "an empty cell leaves the value";
  messages->clear();
  messages->setFocus();
  QTest::keyClicks(messages, "gain=1.5");
  QTest::keyClick(messages, Qt::Key_Return);
  QTest::keyClicks(messages, "fail");
  QTest::keyClick(messages, Qt::Key_Return);
  // A typed command stays in the list and its reply follows on a line of its own, for a failed
  // command as well.
  EXPECT_EQ(messages->toPlainText(), "gain=1.5\ngain set to 1.5\nfail\nExecCmd: ERROR code 5 !\n");
  EXPECT_EQ(p.Value, 1.5);
  s.FftFilterPlugin[0] = '\0';
  FilterCtrl_ApplyConfig();
}

// The filter file through the window's dialogs: saved with the displayed filter's type, loaded
// back into the settings and the fields.
TEST_F(FilterWindow, FilterFileIsSavedAndLoadedThroughTheDialogs) {
  platform::files::TempFolder folder;
  const QString file = QString::fromStdString(folder.file("band.frs"));
  Child<QComboBox>("CB_FftFilterType")->setCurrentIndex(3);
  Child<QLineEdit>("Ed_FftFC")->setText("6000");
  Child<QLineEdit>("Ed_FftBW")->setText("4000");
  QTest::mouseClick(Child("Btn_Apply"), Qt::LeftButton);
  QString title;
  // The dialog blocks the click that opens it, so the answer has to be registered before that
  // click and runs while the dialog is up.
  auto answer = [&](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    title = dialog->windowTitle();
    dialog->selectFile(file);
    // accept is protected in QFileDialog but public in QDialog; being virtual, the call through
    // the base still runs the file dialog's version.
    static_cast<QDialog*>(dialog)->accept();
  };
  WhenShown("QFileDialog", answer);
  QTest::mouseClick(Child("Btn_FftFilterSave"), Qt::LeftButton);
  EXPECT_EQ(title, "Save FFT filter parameters");
  ASSERT_TRUE(QFileInfo::exists(file));
  // Other values are applied first, so that the later checks can only succeed with what the file
  // brought back.
  Child<QComboBox>("CB_FftFilterType")->setCurrentIndex(1);
  Child<QLineEdit>("Ed_FftFC")->setText("1000");
  QTest::mouseClick(Child("Btn_Apply"), Qt::LeftButton);
  ASSERT_EQ(UConfig.FftFilter[0].FftFilterType, 1);
  WhenShown("QFileDialog", answer);
  QTest::mouseClick(Child("Btn_FftFilterLoad"), Qt::LeftButton);
  EXPECT_EQ(title, "Load FFT filter parameters");
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterType, 3);
  EXPECT_EQ(UConfig.FftFilter[0].FftFilterFC, 6000.0);
  EXPECT_EQ(Child<QComboBox>("CB_FftFilterType")->currentText(), "bandpass");
  EXPECT_EQ(Child<QLineEdit>("Ed_FftFC")->text(), "6000");
  EXPECT_EQ(Child<QLineEdit>("Ed_FftFilterName")->text(), file);
}

TEST_F(FilterWindow, ZoomButtonsFollowTheRange) {
  EXPECT_FALSE(Child("Btn_ZoomOut")->isEnabled());
  EXPECT_TRUE(Child("Btn_ZoomIn")->isEnabled());
  QTest::mouseClick(Child("Btn_ZoomIn"), Qt::LeftButton);
  EXPECT_EQ(form_->Range().Fmax - form_->Range().Fmin, 12000.0);
  EXPECT_TRUE(Child("Btn_ZoomOut")->isEnabled());
  QTest::mouseClick(Child("Btn_ScrollRight"), Qt::LeftButton);
  EXPECT_EQ(form_->Range().Fmin, 9000.0);
  // Twice the 12000 Hz span is the full 24000 Hz, which fits only from 0 Hz, so the scrolled start
  // of 9000 Hz does not remain.
  QTest::mouseClick(Child("Btn_ZoomOut"), Qt::LeftButton);
  EXPECT_EQ(form_->Range().Fmin, 0.0);
  EXPECT_EQ(form_->Range().Fmax, 24000.0);
  // Zooming out widens the level range to at least -100 .. 0 dB, or 0 .. 1 on a linear axis.
  const struct {
    const char* axis;
    double min, max, widenedMin, widenedMax;
  } levels[] = {{"RB_FftLog", -60, -10, -100, 0},
                {"RB_FftLin", 0.2, 0.5, 0, 1},
                {"RB_FftLin", -0.5, 2, -0.5, 2}};
  for (const auto& l : levels) {
    QTest::mouseClick(Child(l.axis), Qt::LeftButton);
    UConfig.FftFilter[0].GraphMinLevel = l.min;
    UConfig.FftFilter[0].GraphMaxLevel = l.max;
    // Zooming in first gives the zoom-out button something to undo; it is disabled while the full
    // range is shown.
    QTest::mouseClick(Child("Btn_ZoomIn"), Qt::LeftButton);
    QTest::mouseClick(Child("Btn_ZoomOut"), Qt::LeftButton);
    EXPECT_EQ(UConfig.FftFilter[0].GraphMinLevel, l.widenedMin) << l.axis << l.min;
    EXPECT_EQ(UConfig.FftFilter[0].GraphMaxLevel, l.widenedMax) << l.axis << l.max;
    EXPECT_EQ(Child<QLineEdit>("Ed_GraphYMin")->text().toDouble(), l.widenedMin);
  }
}

TEST_F(FilterWindow, StartAndBypassToggleTheirBits) {
  UConfig.SoundThread.StartDigitalFilter = 0;
  UConfig.SoundThread.DigitalFilterBypass = 0;
  QTest::mouseClick(Child("Btn_StartStop"), Qt::LeftButton);
  EXPECT_EQ(UConfig.SoundThread.StartDigitalFilter, 1);
  EXPECT_EQ(Child<QPushButton>("Btn_StartStop")->text(), "Started");
  QTest::mouseClick(Child("Btn_Bypass"), Qt::LeftButton);
  EXPECT_EQ(UConfig.SoundThread.DigitalFilterBypass, 1);
  EXPECT_EQ(Child<QPushButton>("Btn_Bypass")->text(), "Bypassed");
  UConfig.FftFilter[0].FftSame4All = 1;
  QTest::mouseClick(Child("Btn_StartStop"), Qt::LeftButton);
  EXPECT_EQ(UConfig.SoundThread.StartDigitalFilter, 0);
  QTest::mouseClick(Child("Btn_StartStop"), Qt::LeftButton);
  // Shared settings make the button act on both filters: the bits went from 0 to 1 for the left
  // alone, then to 0, and now to 3, one bit for each.
  EXPECT_EQ(UConfig.SoundThread.StartDigitalFilter, 3);
}

// The automatic notch's layers come from a copy the window takes between two blocks, while a
// stand-in sound thread runs the filter on a tone at 3 kHz in noise: its averaged spectrum (red)
// peaks at the tone, the thresholds (orange) lie above it, and a pin (orange) stands at the tone.
class FilterWindowThreads : public FilterWindow {};

TEST_F(FilterWindowThreads, NotchLayersComeFromACopyOfTheRunningFilter) {
  T_FftFilterConfig& s = UConfig.FftFilter[0];
  s.FftFilterOptions = FFTFILT_OPT_AUTO_NOTCH | FFTFILT_OPT_SHOW_NOTCH_AVERAGE |
                       FFTFILT_OPT_SHOW_NOTCH_THRESHOLDS | FFTFILT_OPT_SHOW_NOTCH_CENTRES;
  s.FftANotchSpeed = 0.1;
  s.FftANotchWidth = 50.0;
  s.FftANRegionWidth = 200.0;
  s.FftANotchThrsh = 9.0;
  s.FftANotchBurstReject = 3.0;
  // The first value switches the range on; the tone at 3000 Hz lies inside it.
  s.NotchRanges[0] = {1, 1000.0, 5000.0};
  FilterCtrl_ApplyToFilter(0);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread sound([&] {
    // The fixed seed repeats the same noise in every run; its deviation of 1e-4 is far below the
    // tone's amplitude of 0.5.
    std::mt19937 generator(5);
    std::normal_distribution<float> noise(0.0f, 1e-4f);
    std::vector<float> in(2048), out(2048);
    // The sample position runs on across blocks, so the tone has no phase jumps. 3000 Hz is 16
    // samples a cycle and falls exactly on bin 256 of the 4096-point FFT.
    for (int64_t at = 0; !stop.load(); at += 2048) {
      for (int k = 0; k < 2048; ++k)
        in[k] = 0.5f * std::sin(2.0 * M_PI * 3000.0 * (at + k) / 48000.0) + noise(generator);
      T_ChunkInfo ci;
      ChunkInfo_Init(&ci);
      ci.PrecSamplingRate = 48000.0;
      ci.ValidityFlags = CHUNK_INFO_RATE_VALID;
      ci.NrSamplePoints = 2048;
      ci.SampleIndex = at;
      filters_[0].Process(in.data(), nullptr, out.data(), nullptr, &ci);
      // Counted after Process returns, so the loop below waits for finished blocks. It also waits
      // for 40 repaints, which makes painting and filtering overlap.
      blocks.fetch_add(1);
    }
  });
  const int painted = form_->Repaints();
  while (blocks.load() < 40 || form_->Repaints() < painted + 40) form_->Timer1Timer();
  stop = true;
  // The thread uses locals by reference and has to end before they do; the picture checked below
  // is painted after it has stopped.
  sound.join();
  form_->PaintGraph();
  const QImage picture = Graph()->grab().toImage();
  const int x = Column(3000.0);
  bool red = false, orange = false;
  for (int y = 0; y < form_->Axes().PlotHeight; ++y) {
    // Two columns either way absorb the cut to whole pixels in Column and the thickness of the
    // drawn lines.
    for (int dx = -2; dx <= 2; ++dx) {
      const QColor c = picture.pixelColor(x + dx, y);
      red = red || c == QColor(255, 0, 0);
      orange = orange || c == QColor(255, 128, 0);
    }
  }
  EXPECT_TRUE(red) << "no averaged spectrum at the tone";
  EXPECT_TRUE(orange) << "no threshold or pin at the tone";
  // The active range is a red line below the plot, from 1 to 5 kHz.
  const int below = form_->Axes().PlotHeight + 4;
  // 2000 Hz is inside the range of 1000 to 5000 Hz and 6000 Hz outside, so the line must be there
  // for the first and missing for the second.
  EXPECT_EQ(picture.pixelColor(Column(2000.0), below), QColor(255, 0, 0));
  EXPECT_NE(picture.pixelColor(Column(6000.0), below), QColor(255, 0, 0));
}

}  // namespace
