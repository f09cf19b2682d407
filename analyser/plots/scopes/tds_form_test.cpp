// The scope window rendered off-screen, its navigation and its presets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRubberBand>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <cstring>

#include "analyser/audio/engine/big_buffer.h"
#include "analyser/audio/engine/chain_sample_rates.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/plots/plot_axis.h"
#include "analyser/plots/plot_mapping.h"
#include "analyser/plots/plots_peers.h"
#include "analyser/plots/scopes/monitor_scope.h"
#include "analyser/plots/scopes/tds_acquisition.h"
#include "analyser/plots/scopes/tds_form.h"
#include "analyser/plots/scopes/tds_navigation.h"
#include "analyser/plots/scopes/tds_test_support.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/ring_stress.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

constexpr uint32_t kGreen = 0x00FF00;  // 0x00BBGGRR

uint32_t PixelAt(const T_Bitmap& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return static_cast<uint32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

class TdsForm : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    TdsTest_Reset(buffers, 0, 48000);
    T_TDScopeConfig& c = UConfig.TDScope;
    c.NrOfChannels = 1;
    c.Channels[0].PenColor = kGreen;
    c.Channels[0].ShowWhat = 4;
    c.Channels[0].DisplayStyle = 3;
    c.BkgndColor = 0;
    c.ScaleColor = 0xC0C0C0;
    c.TriggerMode = 2;
    c.TriggerSource = 1;
    c.TriggerLevel = 40;
    c.Active = 0;  // the test fills the display array itself
  }
  void TearDown() override {
    TDS_Release();
    BigBuf_Delete(&buffers[0]);
    BigBuf_Delete(&buffers[1]);
    TDS_SetBuffers(nullptr, nullptr);
  }
  T_BigBufferRef buffers[2] = {nullptr, nullptr};
};

TEST_F(TdsForm, YtCurveLiesWherePlotValueToYPutsItAndTheTriggerArrowAtItsLevel) {
  TTDS_Form form;
  form.resize(640, 480);
  form.show();
  form.Timer1Timer();  // lays the plot out: the display buffer takes the plot's width
  const int width = form.Plot().plotRight - form.Plot().plotLeft;
  ASSERT_GT(width, 200);
  TDS.displaySize = TDS_GetDisplayBufferSize();
  ASSERT_EQ(TDS.displaySize, width);
  TDS_ResetBuffers();
  T_PlotRecord r{};
  for (int row = 0; row < TDS.displaySize; ++row) {
    r.samples[0].kind = PLOT_SAMPLE_VALID;
    r.samples[0].min = r.samples[0].max = r.samples[0].avg = 80.0 * ((row % 100) / 50.0 - 1.0);
    TDS.displayArrays[TDS.front].PutRow(&r, row, 2);
  }
  form.RequestFullRedraw();
  form.Timer1Timer();
  const T_Bitmap& image = form.PlotImage();
  SavePicture(image, "tds_yt");
  const T_Plot& plot = form.Plot();
  int hits = 0;
  for (int row = 0; row < TDS.displaySize - 1; ++row) {
    const double v = 80.0 * ((row % 100) / 50.0 - 1.0);
    hits += PixelAt(image, plot.plotArea[0].left + row, Plot_ValueToY(&plot, 0, 0, v)) == kGreen;
  }
  EXPECT_GE(hits, TDS.displaySize - 2);
  const int y = Plot_ValueToY(&plot, 0, 0, 40.0);
  EXPECT_EQ(PixelAt(image, plot.plotLeft - 1, y), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(image, plot.plotLeft - 5, y + 4), 0xFFFFFFu);
  EXPECT_EQ(form.TriggerPanelText(), "STOPPED");
  // The read-out over row 40 (value 80 x (40 / 50 - 1) = -16) at 48 kS/s.
  const std::string text = TDS_CursorText(&plot, plot.plotLeft + 40, 30);
  EXPECT_EQ(text.substr(0, 10), "X:40 Y:30 ");
  EXPECT_NE(text.find("  T:833.33 us"), std::string::npos) << text;
  EXPECT_NE(text.find(" Ch1:-16.0"), std::string::npos) << text;
  EXPECT_EQ(TDS_HitTest(&plot, plot.plotLeft - 3, plot.plotTop[0] + 1).area, 2);
  EXPECT_EQ(TDS_HitTest(&plot, plot.plotLeft - 3, plot.plotTop[0] + 1).part, 2);
  EXPECT_EQ(TDS_HitTest(&plot, plot.plotLeft + 3, plot.plotBottom[0] + 4).area, 1);
}

TEST_F(TdsForm, TriggerFieldsAreExpressionsAndUnreadableTextKeepsTheStoredValue) {
  TTDS_Form form;
  form.show();
  form.EnterTriggerLevel("10 + 5");
  EXPECT_DOUBLE_EQ(UConfig.TDScope.TriggerLevel, 15.0);
  form.EnterTriggerLevel("nonsense(");
  EXPECT_DOUBLE_EQ(UConfig.TDScope.TriggerLevel, 15.0);
  form.SelectTriggerSource(0);
  EXPECT_EQ(UConfig.TDScope.TriggerSource, 0);
  EXPECT_EQ(form.DecimatedRateText(), "-> f_sample = 48000.0 Hz");
}

TEST_F(TdsForm, ChannelFieldsShowTheirUnitsAndApplyStoresThem) {
  UConfig.TDScope.Channels[1].LogScale = 1;
  UConfig.TDScope.Channels[0].UseFOCalib = 1;
  UConfig.TDScope.SameLoForPhaseMeters = 1;
  UConfig.TDScope.Channels[0].RefFrequency = 800;
  TTDS_Form form;
  form.show();
  EXPECT_EQ(form.ChannelLabel(0, 0), "L.O. Freq1(cal'd)");
  EXPECT_EQ(form.ChannelLabel(0, 1), "Ampl Min (%)");
  EXPECT_EQ(form.ChannelLabel(1, 2), "Ampl Max (dB)");
  EXPECT_EQ(form.ChannelLabel(1, 0), "L.O. f2=f1");
  form.EnterChannelFields(0, "1000 + 250", "-50", "oops(");
  EXPECT_DOUBLE_EQ(UConfig.TDScope.Channels[0].RefFrequency, 1250);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.Channels[0].AmplMin, -50);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.Channels[0].AmplMax, 100);  // unreadable: kept
  EXPECT_EQ(UConfig.TDScope.NrOfChannels, 2);                  // channel 2 has tap 2
}

TEST_F(TdsForm, VerticalPageMarksAChannelThatDrawsNothingAndNamesChannelTwosState) {
  TTDS_Form form;
  form.show();
  EXPECT_EQ(form.Channel2Title(), "Channel 2 [off]");  // one channel in use
  form.SelectDisplayStyle(0, 0);
  EXPECT_EQ(UConfig.TDScope.Channels[0].DisplayStyle, 0);
  EXPECT_EQ(form.StyleListColour(0), "background: #FFBFBF");
  form.SelectDisplayStyle(0, 3);
  EXPECT_EQ(UConfig.TDScope.Channels[0].DisplayStyle, 3);
  EXPECT_EQ(form.StyleListColour(0), "");
}

TEST_F(TdsForm, DisplayFieldsAreLimited) {
  TTDS_Form form;
  form.show();
  form.EnterDisplayFields("50", "300000", "0.5");
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 50);
  EXPECT_EQ(UConfig.TDScope.DispBufSamples, 200000);
  EXPECT_EQ(UConfig.TDScope.Persistance, 0);
  form.EnterDisplayFields("x(", "-5", "90000");
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 50);
  EXPECT_EQ(UConfig.TDScope.DispBufSamples, 0);
  EXPECT_EQ(UConfig.TDScope.Persistance, 20000);
}

TEST_F(TdsForm, UnreadablePhaseRangeBecomes360) {
  TTDS_Form form;
  form.show();
  form.EnterPhaseRange("720");
  EXPECT_DOUBLE_EQ(UConfig.TDScope.DispPhaseRange, 720);
  form.EnterPhaseRange("wide(");
  EXPECT_DOUBLE_EQ(UConfig.TDScope.DispPhaseRange, 360);
}

TEST(TdsNavigation, ZoomOutSnapsToRoundValuesAndStaysWithinTheBuffer) {
  struct Case {
    double from, to;
  };
  for (const Case c : {Case{130, 100}, Case{100, 75}, Case{2000, 1500}, Case{2.5, 2}}) {
    UConfig.TDScope.HorzScalePercent = c.from;
    TDS.displaySize = 100000;
    TDS_ZoomOut(500);
    EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, c.to) << c.from;
  }
  // The zoom ends where the whole buffer is on the screen.
  TDS.displaySize = 1000;
  UConfig.TDScope.HorzScalePercent = 60;
  TDS_ZoomOut(500);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 50);
  // A zoom in from a band; a band of width 0 zooms by 2 from the left edge.
  UConfig.TDScope.HorzScalePercent = 100;
  UConfig.TDScope.DispZoomedStart = 0;
  TDS_ZoomIn(500, 100, 250);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 200);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 100);
  TDS_ZoomIn(500, 100, 0);
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 400);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 100);
}

TEST(TdsNavigation, OverviewBarShowsTheScreenAndMovesItByPressAndDrag) {
  TDS.displaySize = 10000;
  UConfig.TDScope.HorzScalePercent = 100;
  UConfig.TDScope.DispZoomedStart = 0;
  int left = 0, right = 0;
  TDS_OverviewSpan(500, 202, &left, &right);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 11);                             // 500 of 10000 samples on 200 pixels
  EXPECT_EQ(TDS_OverviewPress(500, 202, 101), -1);  // outside: a jump
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 10000 * 101 / 202);
  TDS_OverviewSpan(500, 202, &left, &right);
  const int offset = TDS_OverviewPress(500, 202, left + 3);
  EXPECT_EQ(offset, 3);
  TDS_OverviewDrag(500, 202, 500, offset);  // far right: held at the last screen
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 9500);
  UConfig.TDScope.DispZoomedStart = 0;
  TDS.displaySize = 400;  // fits the screen: nothing moves
  EXPECT_EQ(TDS_OverviewPress(500, 202, 150), -1);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 0);
}

TEST(TdsPresets, EachPresetSetsItsFields) {
  UConfig.SoundThread.ADC_Channels = 1;
  UConfig.SoundThread.ChainBothChannels = 0;
  UConfig.SampleRate = 48000;
  struct Case {
    int preset;
    double f;
    int channels, mode, decimation, averages, trigger, source, log, style1;
    double scale, sync, min, max;
  };
  const Case cases[] = {
      {TDS_PRESET_TWO_CHANNEL, 0, 2, 0, 1, 1, 1, 1, 0, 1, 100, 0.1, -100, 100},
      {TDS_PRESET_PHASE_METER, 800, 1, 3, 4096, 1, 0, 1, 1, 1, 100, 0.1, -200, 0},
      {TDS_PRESET_PHASE_METER, 650, 1, 3, 9216, 1, 0, 1, 1, 1, 100, 0.1, -200, 0},
      {TDS_PRESET_LORAN, 0, 1, 0, 1, 64, 2, 0, 0, 2, 25, 0.07499, -100, 100},
      {TDS_PRESET_LISSAJOUS, 0, 2, 1, 1, 1, 0, 1, 0, 1, 100, 0.1, -100, 100},
  };
  for (const Case& c : cases) {
    std::memset(&UConfig.TDScope, 0, sizeof UConfig.TDScope);
    UConfig.TDScope.Channels[0].ConnectTo = 1;
    UConfig.TDScope.Channels[1].ConnectTo = 2;
    UConfig.TDScope.TriggerSyncTime = 0.1;  // the phase meter leaves it
    UConfig.TDScope.TriggerSource = 1;
    UConfig.TDScope.Averages = 9;
    TDS_ApplyPreset(c.preset, c.f);
    const T_TDScopeConfig& s = UConfig.TDScope;
    SCOPED_TRACE(c.preset);
    EXPECT_EQ(s.Active, 1);
    EXPECT_EQ(s.NrOfChannels, c.channels);
    EXPECT_EQ(s.Mode, c.mode);
    EXPECT_EQ(s.Decimation, c.decimation);
    EXPECT_EQ(s.Averages, c.averages);
    EXPECT_EQ(s.TriggerMode, c.trigger);
    EXPECT_EQ(s.TriggerSource, c.source);
    EXPECT_DOUBLE_EQ(s.HorzScalePercent, c.scale);
    EXPECT_DOUBLE_EQ(s.TriggerSyncTime, c.sync);
    for (const T_TDScopeChannel& ch : s.Channels) {
      EXPECT_EQ(ch.LogScale, c.log);
      EXPECT_DOUBLE_EQ(ch.AmplMin, c.min);
      EXPECT_DOUBLE_EQ(ch.AmplMax, c.max);
      EXPECT_EQ(ch.ShowWhat, 7);
    }
    EXPECT_EQ(s.Channels[0].DisplayStyle, c.style1);
    EXPECT_DOUBLE_EQ(s.Channels[0].ZeroDecibelValue, 100);
    if (c.preset == TDS_PRESET_PHASE_METER) EXPECT_DOUBLE_EQ(s.Channels[0].RefFrequency, c.f);
  }
}

// The help menu and each page's "Help" open their topics, and so does the monitor scope's
// "Help" (a browser stand-in records them).
TEST_F(TdsForm, HelpMenuAndPageButtonsOpenTheirTopics) {
  platform::files::TempFolder folder;
  const std::string record = folder.file("opened.txt");
  const std::string script = folder.file("browser.sh");
  WriteWholeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + record + "\n");
  chmod(script.c_str(), 0755);
  const int contexts[] = {950, 970, 954, 956, 958, 960, 400};
  static T_HelpTopic topics[8] = {};
  for (int i = 0; i < 7; ++i) {
    topics[i].context = contexts[i];
    std::snprintf(topics[i].page, sizeof topics[i].page, "tds.htm");
    std::snprintf(topics[i].anchor, sizeof topics[i].anchor, "t%d", contexts[i]);
  }
  HELP_SetHtmlBrowser(("\"" + script + "\"").c_str());
  HELP_Init(nullptr, folder.path().c_str(), "https://help.invalid/", topics, 1);
  TTDS_Form form;
  for (QAction* item : form.menuBar()->actions().last()->menu()->actions()) item->trigger();
  for (int context : {954, 956, 958, 960})
    form.findChild<QPushButton*>(QString("Btn_Help%1").arg(context))->click();
  TMonitorScope monitor(0);
  monitor.Popup()->actions().last()->trigger();  // the monitor scope's "Help"
  std::string opened;
  for (int i = 0; i < 200 && std::count(opened.begin(), opened.end(), '\n') < 7; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    opened = std::filesystem::exists(record) ? ReadWholeFile(record) : "";
  }
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
  for (int context : contexts)
    EXPECT_NE(opened.find("tds.htm#t" + std::to_string(context)), std::string::npos) << context;
}

// The wheel over a Y axis moves that channel's range by a tenth of its span a notch; over the
// time axis it scrolls a tenth of the screen, within the buffer; inside the plot it does nothing.
TEST(TdsNavigation, TheWheelMovesARangeOrTheView) {
  T_Plot plot{};
  plot.plotLeft = 50;
  plot.plotRight = 550;
  plot.plotTop[0] = 10;
  plot.plotBottom[0] = 310;
  T_TDScopeConfig& c = UConfig.TDScope;
  c.Channels[0].AmplMin = -100;
  c.Channels[0].AmplMax = 100;
  c.Channels[1].AmplMin = 0;
  c.Channels[1].AmplMax = 50;
  c.HorzScalePercent = 100;
  c.DispZoomedStart = 0;
  TDS.displaySize = 1000;
  EXPECT_TRUE(TDS_WheelStep(&plot, 20, 160, 1));  // left axis: channel 1
  EXPECT_DOUBLE_EQ(c.Channels[0].AmplMin, -80);
  EXPECT_DOUBLE_EQ(c.Channels[0].AmplMax, 120);
  EXPECT_TRUE(TDS_WheelStep(&plot, 580, 160, -2));  // right axis: channel 2, two notches down
  EXPECT_DOUBLE_EQ(c.Channels[1].AmplMin, -10);
  EXPECT_DOUBLE_EQ(c.Channels[1].AmplMax, 40);
  EXPECT_TRUE(TDS_WheelStep(&plot, 300, 330, 1));  // time axis: 500 samples shown, 50 a notch
  EXPECT_EQ(c.DispZoomedStart, 50);
  EXPECT_TRUE(TDS_WheelStep(&plot, 300, 330, 20));
  EXPECT_EQ(c.DispZoomedStart, 500) << "no further than the buffer's end";
  EXPECT_FALSE(TDS_WheelStep(&plot, 300, 330, 1));
  EXPECT_FALSE(TDS_WheelStep(&plot, 300, 160, 1)) << "inside the plot";
  EXPECT_DOUBLE_EQ(c.Channels[0].AmplMax, 120);
}

// The left button on the plot image: a drag inside shows the band, the release opens the zoom
// popup whose first item zooms into the band; a drag on a Y axis moves that channel's range and
// shows its page.
TEST_F(TdsForm, TheMouseOnThePlotDrawsTheBandZoomsIntoItAndDragsTheAxes) {
  TTDS_Form form;
  form.resize(640, 480);
  form.show();
  form.Timer1Timer();
  TDS.displaySize = 20000;
  auto* image = form.findChild<QLabel*>("PlotImage");
  auto* band = image->findChild<QRubberBand*>();
  auto* channelPages = form.findChild<QTabWidget*>("ChannelTabs");
  ASSERT_NE(band, nullptr);
  const T_Plot& plot = form.Plot();
  const int left = plot.plotLeft, width = plot.plotRight - plot.plotLeft;
  const int top = plot.plotTop[0], height = plot.plotBottom[0] - plot.plotTop[0];
  ASSERT_GT(width, 200);
  EXPECT_FALSE(band->isVisible());
  const QPoint from(left + 100, top + 20), to(left + 200, top + height - 20);
  QTest::mousePress(image, Qt::LeftButton, {}, from);
  QTest::mouseMove(image, to);
  EXPECT_TRUE(band->isVisible());
  EXPECT_EQ(band->geometry(), QRect(from, to));
  QTest::mouseRelease(image, Qt::LeftButton, {}, to);
  EXPECT_TRUE(form.ZoomPopup()->isVisible());
  form.ZoomPopup()->actions()[0]->trigger();
  EXPECT_FALSE(band->isVisible());
  EXPECT_DOUBLE_EQ(UConfig.TDScope.HorzScalePercent, 100.0 * width / 100);
  EXPECT_EQ(UConfig.TDScope.DispZoomedStart, 100);
  form.ZoomPopup()->hide();

  channelPages->setCurrentIndex(1);
  const int x = left - 4, y = top + 5;  // the left axis' upper quarter: channel 1's maximum
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(x, y));
  QTest::mouseMove(image, QPoint(x, y + height / 2));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(x, y + height / 2));
  EXPECT_EQ(channelPages->currentIndex(), 0);
  EXPECT_NEAR(UConfig.TDScope.Channels[0].AmplMax, 200, 1.0);  // half the span of 200
  EXPECT_DOUBLE_EQ(UConfig.TDScope.Channels[0].AmplMin, -100);
  EXPECT_FALSE(form.ZoomPopup()->isVisible());
  const int right = plot.plotRight + 4, middle = top + height / 2;
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(right, middle));
  QTest::mouseMove(image, QPoint(right, middle - height / 4));
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(right, middle - height / 4));
  EXPECT_EQ(channelPages->currentIndex(), 1);
  EXPECT_NEAR(UConfig.TDScope.Channels[1].AmplMin, -150, 1.0);  // both limits, a quarter down
  EXPECT_NEAR(UConfig.TDScope.Channels[1].AmplMax, 50, 1.0);
}

// Each colour panel opens the colour dialog with its caption and stores the chosen colour in its
// own setting; it then shows that colour with a contrasting text. Cancel changes nothing.
TEST_F(TdsForm, EachColourPanelChoosesItsOwnColour) {
  struct Case {
    const char* caption;
    const char* dialog;
    int32_t* colour;
  };
  T_TDScopeConfig& c = UConfig.TDScope;
  const Case cases[] = {
      {"Scales", "Scale Color", &c.ScaleColor},
      {"Bkgnd", "Background Color", &c.BkgndColor},
      {"Text", "Text Label Color", &c.LabelColor},
      {"Amplitude 1", "Channel 1 Amplitude Color", &c.Channels[0].PenColor},
      {"Phase 1", "Channel 1 Phase Color", &c.Channels[0].PhzColor},
      {"Amplitude 2", "Channel 2 Amplitude Color", &c.Channels[1].PenColor},
      {"Phase 2", "Channel 2 Phase Color", &c.Channels[1].PhzColor},
      {"Grid", "Grid (graticule) Color", &c.GridColor},
  };
  TTDS_Form form;
  form.resize(640, 480);
  form.show();
  std::vector<TColorButton*> panels;
  for (int i = 0; i < 8; ++i) {
    panels.push_back(
        static_cast<TColorButton*>(form.findChild<QPushButton*>(QString("Pnl_Colour%1").arg(i))));
    ASSERT_NE(panels.back(), nullptr);
  }
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(cases[i].caption);
    TColorButton* panel = panels[i];
    EXPECT_EQ(panel->text(), cases[i].caption);
    for (int k = 0; k < 8; ++k) *cases[k].colour = 0x101010 * k;
    QString title;
    WhenShown("QColorDialog", [&](QWidget* dialog) {
      title = dialog->windowTitle();
      static_cast<QColorDialog*>(dialog)->reject();
    });
    panel->click();
    EXPECT_EQ(title, cases[i].dialog);
    EXPECT_EQ(*cases[i].colour, 0x101010 * i) << "cancelled";
    WhenShown("QColorDialog", [](QWidget* dialog) {
      static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(0xF0, 0xE0, 0x20));
      static_cast<QColorDialog*>(dialog)->accept();
    });
    panel->click();
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(*cases[k].colour, k == i ? 0x20E0F0 : 0x101010 * k) << cases[k].caption;
    EXPECT_EQ(panel->BackColor(), 0x20E0F0u);
    EXPECT_EQ(panel->ForeColor(), 0u);  // black on a light colour
  }
  *cases[1].colour = 0x402000;  // a dark background, drawn at the next tick
  WhenShown("QColorDialog", [](QWidget* dialog) { static_cast<QColorDialog*>(dialog)->accept(); });
  panels[1]->click();
  EXPECT_EQ(panels[1]->ForeColor(), 0xFFFFFFu);
  form.Timer1Timer();
  EXPECT_EQ(PixelAt(form.PlotImage(), 2, 2), 0x402000u);
  form.findChild<QTabWidget*>()->setCurrentIndex(3);
  SavePicture(form.grab().toImage(), "tds_display_page");
  for (const std::string& fault : LayoutFaults(&form)) ADD_FAILURE() << fault;
}

// "Undo" brings back what the settings hold in a field typed into; "Apply" stores it.
TEST_F(TdsForm, UndoBringsBackTheStoredValueAndApplyStoresTheTypedOne) {
  T_TDScopeConfig& c = UConfig.TDScope;
  struct Case {
    int page;
    const char* field;
    double* setting;
  };
  const Case cases[] = {{956, "Ed_TriggerLevel", &c.TriggerLevel},
                        {958, "Ed_Scale", &c.HorzScalePercent},
                        {960, "Ed_PhaseRange", &c.DispPhaseRange}};
  TTDS_Form form;
  form.show();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field);
    auto* field = form.findChild<QLineEdit*>(k.field);
    const double stored = *k.setting;
    const QString shown = field->text();
    ASSERT_FALSE(shown.isEmpty());
    field->setText("12.5");
    form.findChild<QPushButton*>(QString("Btn_Undo%1").arg(k.page))->click();
    EXPECT_EQ(field->text(), shown);
    EXPECT_DOUBLE_EQ(*k.setting, stored);
    field->setText("12.5");
    form.findChild<QPushButton*>(QString("Btn_Apply%1").arg(k.page))->click();
    EXPECT_DOUBLE_EQ(*k.setting, 12.5);
  }
  // The vertical page has the three buttons too.
  for (const char* name : {"Btn_Apply954", "Btn_Undo954", "Btn_Help954"})
    EXPECT_NE(form.findChild<QPushButton*>(name), nullptr) << name;
}

// While the first black box's noise blanker is on, its level (in sample units) is marked just
// right of the left axis where channel 1 shows such a sample: in percent of the full scale of
// the samples read, or in dB with the log scale.
TEST_F(TdsForm, TheNoiseBlankersLevelIsMarkedOnChannelOnesScaleWhileItIsOn) {
  T_TDScopeConfig& c = UConfig.TDScope;
  c.DispBufSamples = 1000;
  c.Active = 1;
  c.TriggerMode = 0;
  c.TriggerSource = 0;  // no trigger marker
  ASSERT_EQ(TDS_ApplySettings(1), 1);
  std::vector<float> quiet(480, 0.0f);
  T_ChunkInfo info = StressBlockInfo(0, 480, 48000);
  info.FullScaleValue = 32768;
  for (T_BigBufferRef& b : buffers)
    BigBuf_WriteSamples(b.load(), BIGBUF_PART_FIRST, quiet.data(), 480, &info);
  TDS_Acquire();
  EXPECT_DOUBLE_EQ(TDS.valueScale, 100.0 / 32768);
  c.Active = 0;
  UConfig.Blackbox[0].EVE_NB_TrigLevel = 16384;  // half of full scale
  const int32_t types = UConfig.Blackbox[0].CompType;
  struct Case {
    bool on;
    int log;
    double value;
  };
  const Case cases[] = {{true, 0, 50.0}, {true, 1, 20 * std::log10(0.5)}, {false, 0, 50.0}};
  TTDS_Form form;
  form.resize(640, 480);
  form.show();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.log);
    UConfig.Blackbox[0].CompType = k.on ? 0x100 : 0;
    c.Channels[0].LogScale = k.log;
    form.RequestFullRedraw();
    form.Timer1Timer();
    const T_Plot& plot = form.Plot();
    const int y = Plot_ValueToY(&plot, 0, 0, k.value);
    EXPECT_EQ(PixelAt(form.PlotImage(), plot.plotLeft + 5, y) == 0xFFFFFFu, k.on);
    EXPECT_EQ(PixelAt(form.PlotImage(), plot.plotLeft + 1, y - 4) == 0xFFFFFFu, k.on);
    EXPECT_NE(PixelAt(form.PlotImage(), plot.plotLeft + 5, y + 8), 0xFFFFFFu);
  }
  UConfig.Blackbox[0].CompType = types;
}

// The navigation buttons are enabled only where they would move the view.
TEST(TdsNavigation, ButtonsAreEnabledOnlyWhereTheyMoveSomething) {
  struct Case {
    double scale;
    int start;
    bool zoomOut, reset, left, right, center;
  };
  const Case cases[] = {
      {100, 0, true, false, false, true, true},    // 500 of 1000 samples, trigger column 250
      {50, 0, false, true, false, false, false},   // the whole buffer on the screen
      {100, 500, true, false, true, false, true},  // at the end
      {100, 250, true, false, true, true, false},  // on the trigger column
  };
  TDS.displaySize = 1000;
  UConfig.TDScope.PretriggerPercent = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.start);
    UConfig.TDScope.HorzScalePercent = c.scale;
    UConfig.TDScope.DispZoomedStart = c.start;
    const T_TdsNavigationEnabled e = TDS_NavigationEnabled(500);
    EXPECT_EQ(e.zoomOut, c.zoomOut);
    EXPECT_EQ(e.reset, c.reset);
    EXPECT_EQ(e.scrollLeft, c.left);
    EXPECT_EQ(e.scrollRight, c.right);
    EXPECT_EQ(e.center, c.center);
  }
}

// A setting changed elsewhere shows in the controls at the next tick (not with auto ranging);
// a click on the trigger panel starts the scope; "&Controls" hides and shows the control box;
// "Clear" restarts the averages and shows the plot page.
TEST_F(TdsForm, ChangedSettingsReloadTheControlsAndTheControlBoxItemsWork) {
  T_TDScopeConfig& c = UConfig.TDScope;
  c.DispBufSamples = 1000;
  c.Averages = 4;
  TTDS_Form form;
  form.resize(640, 480);
  form.show();
  form.Timer1Timer();
  EXPECT_EQ(form.TriggerPanelText(), "STOPPED");
  QTest::mouseClick(form.findChild<QLabel*>("TriggerPanel"), Qt::LeftButton);
  EXPECT_EQ(c.Active, 1);
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::keyClick(&form, Qt::Key_F10);
  EXPECT_EQ(c.Active, 0) << "F10 stops";
  QTest::keyClick(&form, Qt::Key_F9);
  EXPECT_EQ(c.Active, 1) << "F9 runs";
  form.Timer1Timer();
  auto* level = form.findChild<QLineEdit*>("Ed_TriggerLevel");
  c.TriggerLevel = 25;
  form.Timer1Timer();
  EXPECT_EQ(level->text(), "25.0");
  c.AutoRanging = 1;
  c.TriggerLevel = 30;
  form.Timer1Timer();
  EXPECT_EQ(level->text(), "25.0") << "auto ranging leaves the controls";

  QAction* controls = nullptr;
  for (QAction* item : form.menuBar()->actions()[5]->menu()->actions()) {
    if (item->text() == "&Controls") controls = item;
  }
  ASSERT_NE(controls, nullptr);
  auto* channelPages = form.findChild<QTabWidget*>("ChannelTabs");
  EXPECT_TRUE(controls->isChecked());
  controls->trigger();
  form.Timer1Timer();
  EXPECT_FALSE(channelPages->isVisible());
  EXPECT_FALSE(controls->isChecked());
  controls->trigger();
  EXPECT_TRUE(channelPages->isVisible());
  for (QPushButton* b : form.findChildren<QPushButton*>()) {
    if (b->text() == "Hide Controls") b->click();
  }
  form.Timer1Timer();
  EXPECT_FALSE(channelPages->isVisible());
  EXPECT_FALSE(controls->isChecked());
  controls->trigger();
  EXPECT_TRUE(channelPages->isVisible());
  QAction* components = form.menuBar()->actions()[5]->menu()->actions()[1];
  ASSERT_EQ(components->text(), "Audalyx components");
  PLOTS_Peers.IsWindowVisible = [](int number) { return number == 5 ? 1 : 0; };
  form.Timer1Timer();
  EXPECT_TRUE(components->isChecked()) << "checked while the signal-path window is shown";
  PLOTS_Peers.IsWindowVisible = nullptr;
  form.Timer1Timer();
  EXPECT_FALSE(components->isChecked());
  static int switched = 0;
  PLOTS_Peers.ShowNextWindow = [] { ++switched; };
  QAction* next = form.menuBar()->actions()[5]->menu()->actions()[2];
  ASSERT_EQ(next->text(), "Switch between application's windows");
  next->trigger();
  EXPECT_EQ(switched, 1);
  PLOTS_Peers.ShowNextWindow = nullptr;

  ASSERT_GT(TDS.filterCount, 0);
  for (int k = 0; k < 3; ++k) TDS.filters[0].Process(10.0, 4);
  auto* pages = form.findChild<QTabWidget*>();
  pages->setCurrentIndex(2);
  QPushButton* clear = nullptr;
  for (QPushButton* b : form.findChildren<QPushButton*>()) {
    if (b->text() == "Clear") clear = b;
  }
  ASSERT_NE(clear, nullptr);
  clear->click();
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_NEAR(TDS.filters[0].Process(2.0, 4), 2.0, 1e-3);  // 8 with the old samples
}

// "Force Trigger" with the external source stamps a trigger a second after the newest block the
// sound thread delivered; with a channel source it forces the next sample.
TEST_F(TdsForm, ForceTriggerStampsASecondAfterTheNewestBlockOrForcesTheChannelTrigger) {
  TTDS_Form form;
  form.show();
  QPushButton* force = nullptr;
  for (QPushButton* b : form.findChildren<QPushButton*>()) {
    if (b->text() == "Force Trigger") force = b;
  }
  ASSERT_NE(force, nullptr);
  ClearSampleTimestamps();
  form.SelectTriggerSource(3);
  force->click();
  EXPECT_EQ(GetNewestSampleTimestamp(), -1.0L) << "no block yet: nothing stamped";
  const long double t = 1798000000.25L;
  SoundModule.Thread.PublishedUtc.Store(t);
  force->click();
  EXPECT_EQ(FindTimestampAfter(t), t + 1.0L);
  EXPECT_EQ(TDS.forceTrigger, 0);
  form.SelectTriggerSource(1);
  force->click();
  EXPECT_EQ(TDS.forceTrigger, 1);
  TDS.forceTrigger = 0;
  SoundModule.Thread.PublishedUtc.Store(-1.0L);
  ClearSampleTimestamps();
}

// F1 finds the window's topic, each page's own, the tSync field's; the monitor scope has its own.
TEST_F(TdsForm, TheWindowItsPagesAndTheSyncFieldCarryTheirHelpTopics) {
  TTDS_Form form;
  form.show();
  struct Case {
    const char* field;
    int context;
  };
  for (const Case c :
       {Case{"PlotImage", 950}, Case{"Ed_TriggerLevel", 956}, Case{"Ed_SyncTime", 957},
        Case{"Ed_Scale", 958}, Case{"Ed_PhaseRange", 960}, Case{"Btn_Apply954", 954}}) {
    EXPECT_EQ(HelpContext_For(form.findChild<QWidget*>(c.field)), c.context) << c.field;
  }
  TMonitorScope monitor(1);
  EXPECT_EQ(HelpContext_For(monitor.findChild<QLineEdit*>()), 400);
}

}  // namespace

namespace {

// The window's field (by its object name) as the user left it.
QString FieldText(const TTDS_Form& form, const char* name) {
  return form.findChild<QLineEdit*>(name)->text();
}

}  // namespace

// The timer sets the buffers up again (and reloads the controls) when the nominal rate of
// channel 1's tap changes; a new calibration of that rate leaves what the user is typing alone.
TEST_F(TdsForm, ANewRateCalibrationLeavesTheControlsANewNominalRateReloadsThem) {
  const std::vector<double> calibrations(std::begin(MConfig.CalibratedInputRates),
                                         std::end(MConfig.CalibratedInputRates));
  UConfig.TDScope.Active = 1;
  TTDS_Form form;
  form.show();
  form.Timer1Timer();
  auto* level = form.findChild<QLineEdit*>("Ed_TriggerLevel");
  level->setText("33");  // typed, not yet applied
  for (double measured : {48000.7, 47999.2}) {
    ASSERT_TRUE(SetSampleRateCorrection(48000, measured));
    form.Timer1Timer();
    EXPECT_EQ(FieldText(form, "Ed_TriggerLevel"), "33") << measured;
  }
  UConfig.SampleRate = 44100;
  form.Timer1Timer();
  EXPECT_EQ(FieldText(form, "Ed_TriggerLevel"), "40.0");
  std::copy(calibrations.begin(), calibrations.end(), MConfig.CalibratedInputRates);
}

// The zoom-out item and its button name the scale as "##0.#" writes it.
TEST_F(TdsForm, TheZoomOutItemNamesTheScale) {
  TTDS_Form form;
  form.show();
  struct Case {
    double scale;
    const char* text;
  };
  for (const Case c :
       {Case{130, "Zoom out (currently at 130 %)"}, Case{97.5, "Zoom out (currently at 97.5 %)"},
        Case{0.25, "Zoom out (currently at 0.3 %)"}}) {
    UConfig.TDScope.HorzScalePercent = c.scale;
    form.Timer1Timer();
    EXPECT_EQ(form.ZoomPopup()->actions()[1]->text(), c.text);
    for (const QToolButton* b : form.findChildren<QToolButton*>()) {
      if (b->text() == "-") EXPECT_EQ(b->toolTip(), c.text);
    }
  }
}

// In X/Y mode the axis below the plot carries channel 1's range: its labels stand where the
// curve puts those values.
TEST_F(TdsForm, TheXYAxisBelowThePlotShowsChannelOnesRange) {
  T_TDScopeConfig& c = UConfig.TDScope;
  c.Mode = 1;
  c.Channels[0].AmplMin = -40;
  c.Channels[0].AmplMax = 60;
  TTDS_Form form;
  form.resize(640, 480);
  form.show();
  form.Timer1Timer();
  const T_PlotAxis& across = form.Plot().axes[PLOT_AXIS_BOTTOM];
  EXPECT_DOUBLE_EQ(across.min, -40);
  EXPECT_DOUBLE_EQ(across.max, 60);
  for (double v : {-40.0, 10.0, 60.0}) {
    int pixel = -1;
    ASSERT_NE(PlotAxis_ValueToPixel(&across, v, &pixel), 0) << v;
    EXPECT_NEAR(pixel, Plot_ValueToX(&form.Plot(), 0, v), 1) << v;
  }
  char label[PLOT_LABEL_SIZE];
  PlotAxis_FormatValue(&across, 12.34, 0, label);
  EXPECT_STREQ(label, "12.3");
}

// The source lists offer the taps the chain has now; they follow a changed channel count.
TEST_F(TdsForm, TheSourceListsOfferTheTapsTheChainHasNow) {
  static std::vector<int> available;
  PLOTS_Peers.CheckTap = [](int tap) {
    return std::find(available.begin(), available.end(), tap) != available.end() ? 1 : 0;
  };
  PLOTS_Peers.TapShortName = [](int tap) {
    static const char* const kNames[] = {"-", "L1", "R1", "L5"};
    return tap < 4 ? kNames[tap] : tap == 16 ? "X0" : "??";
  };
  auto items = [](const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts.join(',');
  };
  available = {1, 2, 16};
  UConfig.TDScope.Active = 1;
  TTDS_Form form;
  form.show();
  auto* source1 = form.findChild<QComboBox*>("Cb_Source1");
  auto* source2 = form.findChild<QComboBox*>("Cb_Source2");
  EXPECT_EQ(items(source1), ",L1,R1,X0");
  EXPECT_EQ(source2->currentText(), "R1");
  available = {1, 3};
  UConfig.TDScope.TriggerLevel = 12;  // a changed setting reloads the controls at the next tick
  form.Timer1Timer();
  EXPECT_EQ(items(source2), ",L1,L5");
  EXPECT_EQ(source1->currentText(), "L1");
  PLOTS_Peers.CheckTap = nullptr;
  PLOTS_Peers.TapShortName = nullptr;
}

// A stored edge below -19 is unset: the window keeps that edge and takes the other.
TEST_F(TdsForm, AnUnsetEdgeOfThePlacementKeepsWhereTheWindowIs) {
  T_WindowPlacement& p = UConfig.TDScopeWindow;
  const T_WindowPlacement saved = p;
  p.Left = -9999;
  p.Top = 120;
  p.Width = 900;
  p.Height = 800;
  TTDS_Form form;
  form.move(60, 30);
  form.show();
  EXPECT_EQ(form.pos(), QPoint(60, 120));
  EXPECT_EQ(form.size(), QSize(900, 800));
  p = saved;
}

// A closed scope acquires nothing: its buffers rest and its arrays stay released until it is
// shown again, when the timer sets the buffers up anew.
TEST_F(TdsForm, AClosedScopeLetsItsBuffersRest) {
  UConfig.TDScope.Active = 1;
  UConfig.TDScope.NrOfChannels = 2;
  UConfig.TDScope.DispBufSamples = 500;
  TTDS_Form form;
  form.show();
  QTest::qWait(120);  // the timer's ticks
  ASSERT_NE(TDS_BufferRef(0)->load(), nullptr);
  EXPECT_EQ(BigBuf_IsEnabled(TDS_BufferRef(0)->load()), 1);
  EXPECT_EQ(BigBuf_IsEnabled(TDS_BufferRef(1)->load()), 1);
  form.close();
  QTest::qWait(120);
  EXPECT_EQ(BigBuf_IsEnabled(TDS_BufferRef(0)->load()), 0);
  EXPECT_EQ(BigBuf_IsEnabled(TDS_BufferRef(1)->load()), 0);
  EXPECT_EQ(TDS.displaySize, 0);
  EXPECT_EQ(TDS.displayArrays[0].nRows, 0);
  form.show();
  QTest::qWait(120);
  EXPECT_EQ(BigBuf_IsEnabled(TDS_BufferRef(0)->load()), 1);
  EXPECT_EQ(TDS.displaySize, 500);
}
