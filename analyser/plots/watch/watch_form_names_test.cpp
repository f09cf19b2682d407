// The watch window's controls and menu items by their object names: each is there with its
// caption, and the labels, items and fields found by name do their work.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdio>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/plots/plot_history.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/plots/watch/watch_test_support.h"
#include "analyser/settings/user_config.h"

namespace {

// Fixture for the named-control tests: it fixes the plot settings before a form is built, then
// looks controls up by object name and drives them through real Qt signals and events. The tests
// read the results back from the Watch state, from UConfig or from the control itself. Time is
// simulated: Step() advances clock_ns by one second and hands it to the form, so a test decides
// when a plotter step falls due.
class WatchFormNamesTest : public WatchTest, public WidgetApplication {
 protected:
  void SetUp() override {
    // The base set-up comes first, so the values below override whatever it leaves in UConfig.
    // They must be in place before a form is constructed, because its edits are expected to show
    // them, for example "2000" in Ed_MaxSamples.
    WatchTest::SetUp();
    UConfig.Watch.PlotMaxChannels = 6;
    UConfig.Watch.PlotMaxSamples = 2000;
    std::snprintf(UConfig.Watch.PlotFileName, 255, "%s", "names.plt");
  }

  // Looks up a child by object name and type T, and reports a missing one under its name. It uses
  // EXPECT because ASSERT_* cannot be used in a function that returns a value. The test therefore
  // goes on with a null pointer, and a caller that needs the object must check it before use.
  template <typename T = QObject>
  T* Named(const TWatchForm& form, const char* name) {
    T* object = form.findChild<T*>(name);
    EXPECT_NE(object, nullptr) << name;
    return object;
  }

  // A left click (its release) on a widget.
  static void Click(QWidget* widget) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2),
                        widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers synchronously, so the effect of the click can be checked on the very next
    // line.
    QApplication::sendEvent(widget, &release);
  }

  // One plotter step a second from now on.
  void Step(TWatchForm& form) {
    clock_ns += 1000000000;
    // The clock is kept in integer nanoseconds, so repeated steps add no rounding error; it
    // becomes seconds only for this call.
    form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  }
};

// Returns the caption of whichever class the object turns out to be. Push buttons, radio buttons
// and check boxes share QAbstractButton, so one cast covers them. A type with no branch here, such
// as a scroll bar, gives an empty string, which is why the table leaves such captions as nullptr.
QString TextOf(const QObject* object) {
  if (const auto* a = qobject_cast<const QAction*>(object)) return a->text();
  if (const auto* l = qobject_cast<const QLabel*>(object)) return l->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(object)) return e->text();
  if (const auto* b = qobject_cast<const QAbstractButton*>(object)) return b->text();
  return QString();
}

TEST_F(WatchFormNamesTest, EveryNamedControlAndItemIsThereWithItsCaption) {
  SetEntry(0, "Level", "3");
  TWatchForm form;
  form.resize(700, 500);
  form.show();
  const struct {
    const char* name;
    const char* type;
    const char* text;  // nullptr: not checked
  } kNamed[] = {
      {"Menu_ExportToTextFile", "QAction", "&Export to text file"},
      {"Menu_ImportTextFile", "QAction", "&Import from text file"},
      {"MI_CapturePlotScreen", "QAction", "&Capture plot screen"},
      {"Menu_ChangePlotFileName", "QAction", "Change plot file &name"},
      {"Menu_Exit", "QAction", "E&xit"},
      {"Menu_RunStop", "QAction", nullptr},
      {"Menu_RefreshDisplay", "QAction", "Refresh &Display"},
      {"Menu_EraseData", "QAction", "&Erase data memory"},
      {"MI_BorderAndMenusVisible", "QAction", "&Hide menu and title (press ESC to restore)"},
      {"MI_ShowMainWindow", "QAction", "Show &main window"},
      {"PM_HideBordersAndMenus", "QAction", "Hide window menu, title, and tabs"},
      {"MI_CursorOff", "QAction", "off (show plotter controls and time-slider instead)"},
      {"MI_CursorNormal", "QAction", "normal (non-tracking, just mouse pointer position)"},
      {"MI_CursorTracking", "QAction", "tracking (measured value from selected channel)"},
      {"MI_CursorGradient", "QAction",
       "measure gradient (delta y / delta x;  click to set 1st point)"},
      {"TS_Plotter", "QWidget", nullptr},
      {"SCB_Time", "QScrollBar", nullptr},
      {"Lab_past", "QLabel", "past"},
      {"Lab_present", "QLabel", "present"},
      {"Pnl_Measure1", "QPushButton", nullptr},
      {"Lab_Measure1", "QLabel", nullptr},
      {"Ed_HorzZoom", "QLineEdit", "100"},
      {"Ed_MaxSamples", "QLineEdit", "2000"},
      {"Ed_MaxChannels", "QLineEdit", "6"},
      {"Ed_PlotFileName", "QLineEdit", "names.plt"},
      {"Lab_ChannelsInUse", "QLabel", "( 6 used in file)"},
      {"Ed_ExportFileName", "QLineEdit", nullptr},
      {"Ed_ExportTimeColumn", "QLineEdit", "0"},
      {"Ed_ExportTimeFormat", "QLineEdit", nullptr},
      {"RB_SepComma", "QRadioButton",
       "Comma as column separator,  point as decimal separator (international CSV)"},
      {"RB_SepSemicolon", "QRadioButton",
       "Semicolon as column separator, comma as decimal  point (ugly german \"CSV\")"},
      {"RB_SepTab", "QRadioButton",
       "TAB character as column separator, decimal point (best to view with text editor)"},
      {"RB_SepSpace", "QRadioButton",
       "SPACE character(s) to separate fixed-width columns, decimal point"},
      {"Chk_PeriodicExport", "QCheckBox",
       "Periodically export the 'plotted' data into the text file specified above"},
      {"Ed_CmdsAfterScrollStep", "QLineEdit", nullptr},
  };
  for (const auto& n : kNamed) {
    const QObject* object = Named(form, n.name);
    // Named() has already reported the missing object; going on to the next entry lets one run
    // list further missing names too.
    if (object == nullptr) continue;
    // inherits() also accepts subclasses, so "QWidget" for TS_Plotter holds whatever kind of
    // widget the page is.
    EXPECT_TRUE(object->inherits(n.type)) << n.name;
    if (n.text != nullptr) EXPECT_EQ(TextOf(object), n.text) << n.name;
    // findChild returns a single match and would hide a second object with the same name, hence
    // the separate count.
    EXPECT_EQ(form.findChildren<QObject*>(n.name).size(), 1) << n.name;  // one of each
  }
  form.close();
}

// The "past" and "present" labels scroll to their ends (not while the window is busy, not while
// the history fits the chart); the end in view is underlined; the scroll bar follows.
TEST_F(WatchFormNamesTest, PastAndPresentLabelsScrollToTheirEnds) {
  SetEntry(0, "Level", "3");
  TWatchForm form;
  form.resize(700, 500);
  form.show();
  auto* past = Named<QLabel>(form, "Lab_past");
  auto* present = Named<QLabel>(form, "Lab_present");
  auto* scroll = Named<QScrollBar>(form, "SCB_Time");
  ASSERT_TRUE(past && present && scroll);
  Step(form);
  EXPECT_FALSE(past->isEnabled());  // one record: nothing to scroll
  // With a single record the label is disabled, and the click must leave pastPercent at 0.
  Click(past);
  EXPECT_EQ(Watch.pastPercent, 0);
  // These records go straight into the history without OnNewData(). With the one from the first
  // Step() and the one from the next, they make 1 + 998 + 1 = 1000. Their times run from clock to
  // clock + 997 s, and the clock then moves on by 998 s, so the last step lands at 999 s and the
  // times stay in order.
  for (int i = 0; i < 998; ++i) Watch_AppendRecord(static_cast<double>(clock_ns) / 1e9 + i);
  clock_ns += int64_t{998} * 1000000000;
  Step(form);
  ASSERT_EQ(PlotHistory_RecordCount(&Watch.history), 1000);
  const int w = Watch.curveWidth;
  // The bounds keep the rest meaningful: the chart must be narrower than the 1000 records, or
  // there would be nothing to scroll and 1000 - w would not be a valid first slot.
  ASSERT_GT(w, 100);
  ASSERT_LT(w, 1000);
  EXPECT_TRUE(past->isEnabled());
  EXPECT_TRUE(scroll->isEnabled());
  EXPECT_TRUE(present->font().underline());
  EXPECT_FALSE(past->font().underline());
  // One record takes one pixel column here, so with the newest record at the right edge the first
  // visible slot is 1000 - w; a 600 pixel curve would start at slot 400.
  EXPECT_EQ(Watch_FirstVisibleSlot(), 1000 - w);

  Click(past);
  EXPECT_EQ(Watch.pastPercent, 100);
  // The bar runs opposite to pastPercent: 100 percent past is value 0 at the left end, and 0
  // percent is value 100.
  EXPECT_EQ(scroll->value(), 0);
  EXPECT_EQ(Watch_FirstVisibleSlot(), 0);  // the oldest record leads
  EXPECT_TRUE(past->font().underline());
  EXPECT_FALSE(present->font().underline());

  // A non-zero busy count must make the label ignore the click; the same click works once the
  // count is back to zero.
  ++Watch.busy;
  Click(present);
  EXPECT_EQ(Watch.pastPercent, 100);
  --Watch.busy;
  Click(present);
  EXPECT_EQ(Watch.pastPercent, 0);
  EXPECT_EQ(scroll->value(), 100);
  EXPECT_EQ(Watch_FirstVisibleSlot(), 1000 - w);
  EXPECT_TRUE(present->font().underline());

  scroll->setValue(50);  // the bar itself: half-way, and neither end underlined as "present"
  EXPECT_EQ(Watch.pastPercent, 50);
  EXPECT_TRUE(past->font().underline());
  EXPECT_FALSE(present->font().underline());
  form.close();
}

// A resized chart is laid out at once for its new size (the read-outs and the scroll use it)
// and drawn at the next update, not before.
TEST_F(WatchFormNamesTest, ResizedChartIsLaidOutAtOnceAndDrawnAtTheNextUpdate) {
  SetEntry(0, "Level", "3");
  TWatchForm form;
  form.resize(600, 450);
  form.show();
  Step(form);
  auto* chart = Named<QWidget>(form, "Img_Plotter");
  ASSERT_NE(chart, nullptr);
  // The flag has to be clear before the resize, otherwise finding it set afterwards would prove
  // nothing.
  ASSERT_FALSE(Watch.redrawNeeded);
  const int before = Watch.curveWidth;
  const int drawnWidth = Watch.chart.width();
  form.resize(900, 600);
  // Delivers the pending layout and resize events now, so the chart widget has its new size before
  // the checks below.
  QApplication::sendPostedEvents();
  ASSERT_GT(chart->width(), drawnWidth);
  EXPECT_TRUE(Watch.redrawNeeded);
  EXPECT_GT(Watch.curveWidth, before);
  EXPECT_EQ(Watch.chart.size(), chart->size());
  clock_ns += 100000000;  // 0.1 s: no step due, the redraw request is served
  form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  EXPECT_FALSE(Watch.redrawNeeded);
  EXPECT_EQ(Watch.chart.size(), chart->size());
  form.close();
}

// Items and fields found by name do what their captions say.
TEST_F(WatchFormNamesTest, NamedItemsAndFieldsDoTheirWork) {
  SetEntry(0, "Level", "3");
  SetEntry(2, "Other", "7");
  TWatchForm form;
  form.resize(700, 500);
  form.show();
  Step(form);

  auto* runStop = Named<QAction>(form, "Menu_RunStop");
  ASSERT_NE(runStop, nullptr);
  // The setting changes with the trigger itself, but the item's caption is checked only after the
  // next Step().
  runStop->trigger();
  EXPECT_EQ(UConfig.Watch.Running, 0);
  Step(form);
  EXPECT_EQ(runStop->text(), "Run (now stopped)");
  EXPECT_FALSE(runStop->isChecked());
  runStop->trigger();
  Step(form);
  EXPECT_EQ(runStop->text(), "Stop (now running)");

  // Refresh Display takes an edited expression and shows the plotter.
  form.ShowPage(0);
  // The text is set on the cell without any step, so the result "5.0" can only come from the
  // refresh item.
  form.Grid()->item(0, WATCH_COL_EXPR)->setText("5");
  Named<QAction>(form, "Menu_RefreshDisplay")->trigger();
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_EQ(form.Grid()->item(0, WATCH_COL_RESULT)->text(), "5.0");

  // The measure panel steps to the next channel with an expression.
  auto* measure = Named<QAbstractButton>(form, "Pnl_Measure1");
  auto* value = Named<QLabel>(form, "Lab_Measure1");
  ASSERT_TRUE(measure && value);
  // Channels 0 and 2 have expressions and channel 1 has none, so a click starting at 0 must skip 1
  // and land on 2.
  form.SelectChannel(0);
  measure->click();
  EXPECT_EQ(Watch.selectedChannel, 2);
  EXPECT_EQ(measure->text(), "Other");
  EXPECT_EQ(value->text(), "7.0");

  Named<QAction>(form, "MI_CursorTracking")->trigger();
  EXPECT_EQ(Watch.cursorMode, 2);
  EXPECT_TRUE(Named<QWidget>(form, "SCB_Cursor")->isVisible());
  Named<QAction>(form, "MI_CursorOff")->trigger();
  EXPECT_EQ(Watch.cursorMode, 0);
  EXPECT_TRUE(Named<QWidget>(form, "SCB_PlotControls")->isVisible());

  auto* hide = Named<QAction>(form, "PM_HideBordersAndMenus");
  hide->trigger();
  EXPECT_EQ(UConfig.Watch.HideBorderAndMenus, 1);
  hide->trigger();
  EXPECT_EQ(UConfig.Watch.HideBorderAndMenus, 0);
  // Despite its object name this item hides: its caption says so, and the setting goes to 1.
  Named<QAction>(form, "MI_BorderAndMenusVisible")->trigger();
  EXPECT_EQ(UConfig.Watch.HideBorderAndMenus, 1);
  Watch_RestoreBorders();

  // The export tab's fields into the settings.
  Named<QAbstractButton>(form, "RB_SepSpace")->click();
  EXPECT_EQ(UConfig.Watch.ColumnSeparator, 32);
  Named<QAbstractButton>(form, "RB_SepSemicolon")->click();
  EXPECT_EQ(UConfig.Watch.ColumnSeparator, 59);
  Named<QAbstractButton>(form, "Chk_PeriodicExport")->click();
  EXPECT_EQ(UConfig.Watch.PlotExportPeriodic, 1);
  Named<QLineEdit>(form, "Ed_ExportFileName")->setText("named.txt");
  EXPECT_STREQ(UConfig.Watch.PlotExportName, "named.txt");
  Named<QLineEdit>(form, "Ed_CmdsAfterScrollStep")->setText("wv.Level=9");
  EXPECT_STREQ(UConfig.Watch.CmdsAfterScrollStep, "wv.Level=9");
  Named<QLineEdit>(form, "Ed_ExportTimeFormat")->setText("hh:mm");
  // The time format is read back only after SaveSettings(), whereas the file name and the commands
  // above are checked straight after setText().
  form.SaveSettings();
  EXPECT_STREQ(UConfig.Watch.PlotExportTimeFormat, "hh:mm");

  // Memory tab: too many slots turn the field red; erasing empties the history.
  auto* samples = Named<QLineEdit>(form, "Ed_MaxSamples");
  samples->setText("2000000");
  // The colour is compared without regard to case, so the style sheet may write its hex digits
  // either way.
  EXPECT_TRUE(samples->styleSheet().contains("FFBFBF", Qt::CaseInsensitive));
  samples->setText("2000");
  EXPECT_TRUE(samples->styleSheet().isEmpty());
  // Makes sure there is something to erase, so that the zero count afterwards means something.
  ASSERT_GT(PlotHistory_RecordCount(&Watch.history), 0);
  Named<QAction>(form, "Menu_EraseData")->trigger();
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 0);
  EXPECT_FALSE(Named<QWidget>(form, "SCB_Time")->isEnabled());
  // Erasing drops the records but leaves the channel count of 6 as it was.
  EXPECT_EQ(Named<QLabel>(form, "Lab_ChannelsInUse")->text(), "( 6 used in file)");

  Named<QAction>(form, "Menu_Exit")->trigger();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(Watch.windowClosed);
}

// The form lives on the heap because WA_DeleteOnClose makes close() delete it; a stack object
// would be destroyed twice. It is also a child of the owner, so if the deferred deletion has not
// run by the end of the test, the owner's destructor removes it.
TEST_F(WatchFormNamesTest, ShowMainWindowItemBringsTheOwnerUp) {
  QWidget owner;
  TWatchForm* form = new TWatchForm(&owner);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
  owner.hide();
  auto* item = form->findChild<QAction*>("MI_ShowMainWindow");
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(owner.isVisible());
  form->close();
}

}  // namespace
