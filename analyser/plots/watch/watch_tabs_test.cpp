// The watch plotter's settings tabs off-screen: what they show of the settings, what Apply
// stores, and what the chart draws with them (by its pixels).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/plots/plot_test_support.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/plots/watch/watch_test_support.h"
#include "analyser/settings/settings_file.h"
#include "analyser/settings/settings_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

class WatchTabsTest : public WatchTest, public WidgetApplication {
 protected:
  void SetUp() override {
    WatchTest::SetUp();
    // The plotter's display settings as a fresh settings file gives them, with an empty list.
    ASSERT_EQ(LoadUserText(settings, ""), CFG_LOAD_DONE);
    for (T_WatchChannel& c : UConfig.Watch.Channels) c.Title[0] = c.Expr[0] = '\0';
    UConfig.Watch.Running = 1;
    UConfig.Watch.PlotMaxSamples = 2000;
    std::snprintf(UConfig.Watch.PlotFileName, 255, "%s", "tabs.plt");
  }
  template <class T>
  T* Find(TWatchForm& form, const char* name) {
    T* w = form.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Records of 1 s from a time that is a multiple of 10 s, with the entries' live values.
  void AppendRecords(int count) {
    for (int i = 0; i < count; ++i) Watch_AppendRecord(1.7e9 + i);
  }
};

// Every control of the three tabs shows its setting, and Apply stores what was changed.
TEST_F(WatchTabsTest, TheTabsShowTheSettingsAndApplyStoresTheirChanges) {
  T_WatchConfig& w = UConfig.Watch;
  w.SmallMarker = 4;
  std::strcpy(w.SmallInterval, "10");
  w.LargeMarker = 2;
  std::strcpy(w.LargeInterval, "5*60");
  std::strcpy(w.TimeLabelFormat, "hh:mm:ss");
  std::strcpy(w.DateLabelFormat, "YYYY-MM-DD");
  w.VertScalePenStyle = 1;
  w.VerticalSplit = 1;
  w.VSplitUpperChannels = 3;
  w.LegendPos = 2;
  w.LegendDetails = 2;
  w.AxisAssign[0] = w.AxisAssign[2] = 1;
  w.AxisAssign[1] = 4;
  std::strcpy(w.AxisLabel[2], "dB");
  w.Flags = 2;
  SetEntry(3, "Noise", "1");
  TWatchForm form;
  form.show();
  struct ComboCase {
    const char* name;
    int shown;  // from the settings
    int chosen;
  };
  const ComboCase combos[] = {{"Cb_SmallMarkerStyle", 4, 5}, {"Cb_LargeMarkerStyle", 2, 6},
                              {"Cb_GridStyle", 1, 3},        {"Cb_LegendPosition", 2, 3},
                              {"Cb_LegendStyle", 2, 0},      {"Cb_LowerLeftVertAxis", 5, 1},
                              {"Cb_RightVertAxis", 2, 0},    {"Cb_LeftVertAxis", 2, 0}};
  for (const ComboCase& c : combos) {
    QComboBox* box = Find<QComboBox>(form, c.name);
    EXPECT_EQ(box->currentIndex(), c.shown) << c.name;
    box->setCurrentIndex(c.chosen);
  }
  struct EditCase {
    const char* name;
    const char* shown;
    const char* typed;
  };
  const EditCase edits[] = {
      {"Ed_SmallInterval", "10", "2*5"},        {"Ed_LargeInterval", "5*60", "600"},
      {"Ed_TimeLabelFormat", "hh:mm:ss", "hh"}, {"Ed_DateLabelFormat", "YYYY-MM-DD", "DD.MM."},
      {"Ed_VSplitUpperChannels", "3", "many"},  {"Ed_RightAxisLabel", "dB", "Hz"}};
  for (const EditCase& e : edits) {
    QLineEdit* edit = Find<QLineEdit>(form, e.name);
    EXPECT_EQ(edit->text().toStdString(), e.shown) << e.name;
    edit->setText(e.typed);
  }
  QCheckBox* split = Find<QCheckBox>(form, "Chk_VerticalSplit");
  EXPECT_TRUE(split->isChecked());
  EXPECT_TRUE(Find<QComboBox>(form, "Cb_LowerRightVertAxis")->isEnabled());
  split->setChecked(false);  // the lower diagram's axes are off without a split
  EXPECT_FALSE(Find<QComboBox>(form, "Cb_LowerRightVertAxis")->isEnabled());
  split->setChecked(true);
  Find<QCheckBox>(form, "Chk_StopWithMainAnalyser")->setChecked(false);
  Find<QPushButton>(form, "Btn_Apply")->click();
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_EQ(w.SmallMarker, 5);
  EXPECT_EQ(w.LargeMarker, 6);
  EXPECT_EQ(w.VertScalePenStyle, 3);
  EXPECT_EQ(w.LegendPos, 3);
  EXPECT_EQ(w.LegendDetails, 0);
  EXPECT_EQ(w.AxisAssign[0], -1);
  EXPECT_EQ(w.AxisAssign[1], 0);  // "Percent"
  EXPECT_EQ(w.AxisAssign[2], -1);
  EXPECT_STREQ(w.SmallInterval, "2*5");
  EXPECT_STREQ(w.LargeInterval, "600");
  EXPECT_STREQ(w.TimeLabelFormat, "hh");
  EXPECT_STREQ(w.DateLabelFormat, "DD.MM.");
  EXPECT_STREQ(w.AxisLabel[2], "Hz");
  EXPECT_EQ(w.VerticalSplit, 1);
  EXPECT_EQ(w.VSplitUpperChannels, 10);  // not a number
  EXPECT_EQ(w.Flags & 7, 0);
  EXPECT_DOUBLE_EQ(Watch.plot.minorMarkerInterval, 10.0);  // evaluated
  EXPECT_DOUBLE_EQ(Watch.plot.majorMarkerInterval, 600.0);
  // A request to refresh the controls is served at the next update: the step rate in its format.
  Watch.stepInterval = 2.5;
  Watch.plot.minorMarkerStyle = 2;
  Watch.refreshControls = true;
  form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  EXPECT_FALSE(Watch.refreshControls);
  EXPECT_EQ(Find<QLineEdit>(form, "Ed_ScrollRate")->text(), "2.5");
  EXPECT_EQ(Find<QComboBox>(form, "Cb_SmallMarkerStyle")->currentIndex(), 2);
}

// The axis lists name the channel they link; the fonts reach the plot only with Apply.
TEST_F(WatchTabsTest, AxisNamesAndFontsChosenInTheirDialogs) {
  SetEntry(3, "Noise", "1");
  TWatchForm form;
  form.show();
  Find<QComboBox>(form, "Cb_LeftVertAxis")->setCurrentIndex(5);  // "Watch Nr. 3"
  bool named = false;
  for (QLabel* label : form.findChildren<QLabel*>()) named |= label->text() == "= Noise";
  EXPECT_TRUE(named);
  WhenShown("QFontDialog", [](QWidget* w) {
    auto* d = static_cast<QFontDialog*>(w);
    QFont font = d->currentFont();
    font.setPointSize(14);
    d->setCurrentFont(font);
    d->accept();
  });
  Find<QPushButton>(form, "Pnl_VertAxisFont")->click();
  EXPECT_EQ(Watch.plot.axes[0].fontSize, 8);  // not yet
  Find<QPushButton>(form, "Btn_Apply")->click();
  EXPECT_EQ(Watch.plot.axes[0].fontSize, 14);
  EXPECT_EQ(Watch.plot.axes[3].fontSize, 14);
  EXPECT_EQ(Watch.plot.axes[7].fontSize, 8);
  EXPECT_EQ(UConfig.Watch.VertAxisFontSize, 14);
  EXPECT_EQ(UConfig.Watch.HorzAxisFontSize, 8);
}

// Minor markers every 2*5 s as thin lines; with the grid "(off)" no horizontal lines.
TEST_F(WatchTabsTest, MarkersFollowTheirStyleAndEvaluatedInterval) {
  T_WatchConfig& w = UConfig.Watch;
  w.SmallMarker = 1;
  std::strcpy(w.SmallInterval, "2*5");
  w.LargeMarker = 0;
  w.VertScalePenStyle = 0;
  TWatchForm form;
  form.resize(700, 500);
  form.show();
  AppendRecords(800);
  form.RedrawPlotter();
  SaveTestPicture(Watch.chart, "watch_marker_chart");
  const T_PlotRect area = Watch.plot.plotArea[0];
  const uint32_t grid = static_cast<uint32_t>(w.GridColor);
  const int y = (area.top + area.bottom) / 2;
  std::set<int> xs;
  for (int x = area.left; x < area.right; ++x)
    if (PixelColour(Watch.chart, x, y) == grid) xs.insert(x);
  ASSERT_GT(xs.size(), 20u);
  for (auto it = std::next(xs.begin()); it != xs.end(); ++it)
    EXPECT_EQ(*it - *std::prev(it), 10) << *it;
  int widestRow = 0;
  for (int row = area.top + 1; row < area.bottom - 1; ++row)
    widestRow =
        std::max(widestRow, CountColour(Watch.chart, {area.left, row, area.right, row + 1}, grid));
  EXPECT_LT(widestRow, (area.right - area.left) / 4);
  Find<QComboBox>(form, "Cb_GridStyle")->setCurrentIndex(1);
  Find<QPushButton>(form, "Btn_Apply")->click();
  widestRow = 0;
  for (int row = area.top + 1; row < area.bottom - 1; ++row)
    widestRow =
        std::max(widestRow, CountColour(Watch.chart, {area.left, row, area.right, row + 1}, grid));
  EXPECT_GT(widestRow, (area.right - area.left) / 2);
}

// Split after channel 0: channel 0 in the upper diagram, channel 1 in the lower; a channel's
// style "[off]" takes its curve away; the background panel changes the chart at once.
TEST_F(WatchTabsTest, SplitChannelStylesAndBackgroundReachTheChart) {
  SetEntry(0, "Up", "50");
  SetEntry(1, "Down", "50");
  UConfig.Watch.Channels[0].PenColor = 0x0000FF;
  UConfig.Watch.Channels[1].PenColor = 0xFF0000;
  UConfig.Watch.VerticalSplit = 1;
  UConfig.Watch.VSplitUpperChannels = 1;
  TWatchForm form;
  form.resize(700, 600);
  form.show();
  for (int i = 0; i < 800; ++i) {
    Watch.liveValues[0] = Watch.liveValues[1] = (i % 40) - 20.0;
    Watch_AppendRecord(1.7e9 + i);
  }
  form.RedrawPlotter();
  SaveTestPicture(Watch.chart, "watch_split_chart");
  const T_PlotRect upper = Watch.plot.plotArea[0], lower = Watch.plot.plotArea[1];
  ASSERT_GT(lower.top, upper.bottom - 1);
  EXPECT_GT(CountColour(Watch.chart, upper, 0x0000FF), 100);
  EXPECT_EQ(CountColour(Watch.chart, upper, 0xFF0000), 0);
  EXPECT_GT(CountColour(Watch.chart, lower, 0xFF0000), 100);
  EXPECT_EQ(CountColour(Watch.chart, lower, 0x0000FF), 0);

  Find<QSpinBox>(form, "Ed_ModifyPenNr")->setValue(2);  // channel 1
  EXPECT_EQ(Watch.selectedChannel, 1);
  EXPECT_EQ(Find<QGroupBox>(form, "Grp_ChannelSettings")->title(), "Channel Settings for 'Down'");
  QComboBox* style = Find<QComboBox>(form, "Cb_MinMaxDisplayStyle");
  style->setCurrentIndex(0);
  emit style->activated(0);
  EXPECT_EQ(Watch.plot.channels[1].lineStyle, 0);
  EXPECT_EQ(UConfig.Watch.Channels[1].PenDisplayStyle, 0);
  form.RedrawPlotter();
  EXPECT_EQ(CountColour(Watch.chart, lower, 0xFF0000), 0);
  EXPECT_GT(CountColour(Watch.chart, upper, 0x0000FF), 100);
  // The plotter tab's "avrg" box toggles the selected channel's average at once.
  Find<QSpinBox>(form, "Ed_ModifyPenNr")->setValue(1);
  Find<QCheckBox>(form, "Chk_ShowAvrg2")->click();
  EXPECT_EQ(Watch.plot.channels[0].show, 3);
  EXPECT_FALSE(Find<QCheckBox>(form, "Chk_ShowAvrg")->isChecked());

  constexpr uint32_t kBackground = 0x204060;
  WhenShown("QColorDialog", [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), "Plotter Background Color");
    static_cast<QColorDialog*>(d)->setCurrentColor(QColor(0x60, 0x40, 0x20));
    static_cast<QColorDialog*>(d)->accept();
  });
  Find<QPushButton>(form, "Pnl_BkgndColor")->click();
  EXPECT_EQ(UConfig.Watch.BkgndColor, static_cast<int32_t>(kBackground));
  EXPECT_GT(CountColour(Watch.chart, upper, kBackground), (upper.right - upper.left) * 10);
}

// A right click on a row's "Nr" opens that channel's pen colour; the cell and the pen take it.
TEST_F(WatchTabsTest, RightClickOnNrChoosesThePenColourOfThatRow) {
  SetEntry(0, "A", "1");
  SetEntry(1, "B", "2");
  TWatchForm form;
  form.resize(800, 600);
  form.show();
  form.ShowPage(0);
  QTableWidget* grid = form.Grid();
  const int row = grid->verticalHeader()->logicalIndex(1);
  const QRect cell = grid->visualRect(grid->model()->index(row, 0));
  QString caption;
  WhenShown("QColorDialog", [&](QWidget* d) {
    caption = d->windowTitle();
    static_cast<QColorDialog*>(d)->setCurrentColor(QColor(0, 200, 0));
    static_cast<QColorDialog*>(d)->accept();
  });
  form.GridMouseUp(Qt::RightButton, cell.center());
  EXPECT_EQ(caption, "Plotter Pen Color #1");
  EXPECT_EQ(Watch.selectedChannel, 1);
  EXPECT_EQ(Watch.plot.channels[1].colour, 0x00C800u);
  const QImage image = grid->viewport()->grab().toImage();
  EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(1, 1)), QColor(0, 200, 0));
  form.GridMouseUp(Qt::LeftButton, cell.center());  // only the right button
  form.close();
  EXPECT_EQ(UConfig.Watch.Channels[1].PenColor, 0x00C800);
}

}  // namespace
