// The watch window off-screen: grid, chart, cursor read-out in the title, export tab, the
// window members of "plot" and the refusal of a foreign plot file.
#include <gtest/gtest.h>

#include <QTabBar>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QWindow>
#include <QDir>
#include <QFileDialog>
#include <QTabWidget>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "analyser/common/widgets/check_list.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/widgets/small_dialogs.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/plots/plot_test_support.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/plots/watch/watch_plotter.h"
#include "analyser/plots/watch/watch_test_support.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

class WatchFormTest : public WatchTest, public WidgetApplication {
 protected:
  int Run(const std::string& line) { return CLI_ExecuteLine(CLI_GetContext(13, line.c_str())); }
};

// However narrow it is made, the window shows every tab of its tab bar whole (at its first width
// of 640 px the desktop's font left the last tab behind scroll buttons).
TEST_F(WatchFormTest, EveryTabIsInView) {
  TWatchForm form;
  form.resize(400, 480);
  form.show();
  QTabBar* bar = form.findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < bar->count(); ++i)
    EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
}

TEST_F(WatchFormTest, GridShowsResultsAndTheChartAndTitleFollowTheCursor) {
  SetEntry(0, "Level", "wv.Src", "##0.0##");
  SetEntry(5, "Src", "");
  UConfig.Watch.PlotMaxChannels = 6;
  UConfig.Watch.PlotMaxSamples = 300;
  UConfig.Watch.SecPerStep = 1;
  std::snprintf(UConfig.Watch.PlotFileName, 255, "%s", "form.plt");
  TWatchForm form;
  form.resize(700, 500);
  form.show();
  for (int i = 0; i < 30; ++i) {
    Watch.liveValues[5] = i % 7;
    clock_ns += 1000000000;
    form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  }
  EXPECT_EQ(form.Grid()->item(0, 3)->text(), "1.0");  // 29 % 7
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 30);
  ASSERT_FALSE(Watch.chart.isNull());
  SavePicture(Watch.chart, "watch_form_chart");
  const T_PlotRect& area = Watch.plot.plotArea[0];
  form.SetCursorMode(0);
  form.ShowCursorInfo(area.left + 3, (area.top + area.bottom) / 2, false);
  form.ShowCursorInfo(area.right - 3, (area.top + area.bottom) / 2, false);
  EXPECT_TRUE(form.CursorInfo().contains(": Level=")) << form.CursorInfo().toStdString();
  EXPECT_TRUE(form.windowTitle().startsWith("QX Watch List and Plotter   "));
  EXPECT_TRUE(form.windowTitle().endsWith(form.CursorInfo()));
  EXPECT_EQ(Evaluate("wv.Level").number, 1.0);
  form.SelectChannel(5);
  EXPECT_EQ(form.MeasureName(), "Src");
  form.SelectNextChannel();  // only channel 0 has an expression
  EXPECT_EQ(Watch.selectedChannel, 0);
  EXPECT_EQ(form.MeasureName(), "Level");
  EXPECT_EQ(form.MeasureValue(), "1.0");

  // The window members of "plot": an out-of-range width is ignored, reads give the geometry.
  const int width = form.width();
  EXPECT_EQ(Run("plot.window.width=50"), 0);
  EXPECT_EQ(form.width(), width);
  EXPECT_EQ(Evaluate("plot.window.width").integer, width);
  EXPECT_EQ(Run("plot.window.width=640"), 0);
  EXPECT_EQ(Evaluate("plot.window.width").integer, 640);

  form.EnterScrollRate("2.5");
  EXPECT_DOUBLE_EQ(Watch.stepInterval, 2.5);
  form.EnterScrollRate("soon");
  EXPECT_DOUBLE_EQ(Watch.stepInterval, 2.5);

  // The separator radio buttons store their character and stay checked after a refill.
  form.SetSeparator(32);
  EXPECT_EQ(UConfig.Watch.ColumnSeparator, 32);
  form.RefreshExportControls();
  EXPECT_TRUE(form.SeparatorChecked(32));
  EXPECT_EQ(Run("plot.export_file=\"renamed.txt\""), 0);
  form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  EXPECT_EQ(form.ExportFileNameText(), "renamed.txt");

  const std::string foreign = settings.File("foreign.plt");
  WriteWholeFile(foreign, std::string(5000, 'x'));
  const std::string sha = RunCommand("sha256sum " + ShellQuote(foreign)).output;
  EXPECT_FALSE(form.ChangePlotFileName("foreign.plt"));
  EXPECT_EQ(RunCommand("sha256sum " + ShellQuote(foreign)).output, sha);
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 30);  // the old history stays open
  // The menu export: the option list starts with all four ticked on a first export.
  UConfig.Watch.TextExportFlags = 0;
  SmallDialogs_Create(&form);
  WhenShown("ChkListF", [](QWidget* w) {
    auto* d = static_cast<TChkListF*>(w);
    for (int i = 0; i < d->Clb->count(); ++i) EXPECT_EQ(d->Clb->item(i)->checkState(), Qt::Checked);
    d->Clb->item(0)->setCheckState(Qt::Unchecked);
    d->Btn_OK->click();
  });
  form.ExportToTextFile("menu.txt");
  EXPECT_EQ(UConfig.Watch.TextExportFlags, 14);
  const std::string table = ReadWholeFile(settings.File("menu.txt"));
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 31);  // the title and 30 records
  // Level and Src match their channels; the unnamed channels' columns do not.
  EXPECT_EQ(form.ImportTextFile("menu.txt"),
            "2 columns could be decoded from the import file.\nIgnored data columns:\n  Chn1\n"
            "  Chn2\n  Chn3\n  Chn4");
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 60);
  // Axis lists: "Percent" links the 0 .. 100 % scale, watch channel 3 the link 4.
  form.SelectAxisItem(0, 1);
  form.SelectAxisItem(2, 5);
  int messages = 0;
  form.EnterMaxChannels("8");
  WhenShown("QMessageBox", [&](QWidget* box) {
    ++messages;
    box->close();
  });
  form.ApplyPlotterControls();
  EXPECT_EQ(Watch.plot.axes[0].channelLink, 0);
  EXPECT_EQ(Watch.plot.axes[2].channelLink, 4);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 60);  // the history stays as it was
  EXPECT_EQ(Watch.history.header.nChannels, 6u);

  form.close();
  EXPECT_TRUE(Watch.windowClosed);
  EXPECT_EQ(Evaluate("plot.window.width").integer, 0);
}

TEST_F(WatchFormTest, MovedRowsCarryTheirTextsAndTheNumbersStartFromTheTopAgain) {
  SetEntry(0, "A", "1");
  SetEntry(1, "B", "2");
  TWatchForm form;
  form.show();
  form.Grid()->verticalHeader()->moveSection(0, 1);
  EXPECT_EQ(Watch.rows[1].cells[WATCH_COL_TITLE], "B");
  EXPECT_EQ(Watch.rows[2].cells[WATCH_COL_TITLE], "A");
  QHeaderView* rows = form.Grid()->verticalHeader();
  for (int visual = 0; visual < 3; ++visual) {
    EXPECT_EQ(form.Grid()->item(rows->logicalIndex(visual), 0)->text(), QString::number(visual));
  }
  EXPECT_EQ(form.Grid()->item(rows->logicalIndex(0), 3)->text(), "2.0");
  form.close();
}

// After the main window adapted changed settings it asks for a redraw: a visible window draws
// the chart in them at once, a hidden one keeps the request for later.
TEST_F(WatchFormTest, RedrawPlotterDrawsAVisibleWindowInTheChangedSettings) {
  SetEntry(0, "A", "1");
  UConfig.Watch.PlotMaxSamples = 200;
  std::snprintf(UConfig.Watch.PlotFileName, 255, "%s", "redraw.plt");
  UConfig.Watch.BkgndColor = 0;
  TWatchForm form;
  form.resize(600, 400);
  form.show();
  ASSERT_FALSE(Watch.chart.isNull());
  const T_PlotRect all{0, 0, Watch.chart.width(), Watch.chart.height()};
  const int pixels = all.right * all.bottom;
  EXPECT_GT(CountColour(Watch.chart, all, 0x000000), pixels / 2);
  constexpr uint32_t kGreen = 0x00FF00;
  UConfig.Watch.BkgndColor = kGreen;
  form.hide();
  Watch.redrawNeeded = true;
  form.RedrawPlotter();
  EXPECT_TRUE(Watch.redrawNeeded);
  EXPECT_EQ(CountColour(Watch.chart, all, kGreen), 0);
  form.show();
  Watch.redrawNeeded = true;
  form.RedrawPlotter();
  EXPECT_FALSE(Watch.redrawNeeded);
  EXPECT_GT(CountColour(Watch.chart, all, kGreen), pixels / 2);
  form.close();
}

// The mouse over the chart in gradient mode: the press sets the first point, the moves draw the
// line to the mouse, at most every 50 ms.
TEST_F(WatchFormTest, GradientLineFollowsTheMouseAtMostEveryFiftyMilliseconds) {
  SetEntry(0, "A", "-100");
  UConfig.Watch.Channels[0].PenColor = 0x0000FF;
  UConfig.Watch.PlotMaxSamples = 2000;
  std::snprintf(UConfig.Watch.PlotFileName, 255, "%s", "gradient.plt");
  UConfig.Watch.CursorMode = 3;  // the window is laid out with its cursor box from the start
  TWatchForm form;
  form.resize(700, 500);
  form.show();
  for (int i = 0; i < 800; ++i) Watch_AppendRecord(1.7e9 + i);
  form.RedrawPlotter();
  form.SetCursorMode(3);
  const T_PlotRect area = Watch.plot.plotArea[0];
  const int x1 = area.left + 30, y = (area.top + area.bottom) / 2, x2 = area.left + 230;
  const T_PlotRect between{x1 + 10, y - 1, x2 - 10, y + 2};
  clock_ns += 100000000;
  form.ChartMouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x1, y);
  form.ChartMouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x1, y);
  form.ChartMouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, x2, y);
  EXPECT_EQ(CountColour(Watch.chart, between, 0x0000FF), 0);  // drawn just before
  clock_ns += 60000000;
  form.ChartMouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, x2, y);
  EXPECT_GT(CountColour(Watch.chart, between, 0x0000FF), x2 - x1 - 30);
  EXPECT_TRUE(form.CursorInfo().contains(": delta A / delta T ="))
      << form.CursorInfo().toStdString();
  form.close();
}

// The list's cells: "Nr" in each channel's pen colour by the row's place on screen, a selected
// cell highlighted, and with a split plot a line in the text colour where the lower diagram's
// channels begin.
TEST_F(WatchFormTest, GridCellsShowPenColoursSelectionAndTheSplit) {
  SetEntry(0, "A", "1");
  SetEntry(1, "B", "2");
  UConfig.Watch.Channels[0].PenColor = 0x0000FF;
  UConfig.Watch.Channels[1].PenColor = 0xFF0000;
  UConfig.Watch.Channels[2].PenColor = 0x00FF00;
  TWatchForm form;
  form.resize(800, 600);
  form.show();
  form.ShowPage(0);
  QTableWidget* grid = form.Grid();
  grid->setCurrentCell(2, WATCH_COL_EXPR);
  auto picture = [&] { return grid->viewport()->grab().toImage(); };
  auto cell = [&](int visualRow, int column) {
    return grid->visualRect(
        grid->model()->index(grid->verticalHeader()->logicalIndex(visualRow), column));
  };
  auto at = [](const QImage& image, QPoint p) { return image.pixelColor(p); };
  QImage image = picture();
  EXPECT_EQ(at(image, cell(0, 0).topLeft() + QPoint(1, 1)), QColor(255, 0, 0));
  EXPECT_EQ(at(image, cell(1, 0).topLeft() + QPoint(1, 1)), QColor(0, 0, 255));
  EXPECT_EQ(at(image, cell(2, 1).topLeft() + QPoint(1, 1)), grid->palette().color(QPalette::Base));
  EXPECT_EQ(at(image, cell(2, 2).topLeft() + QPoint(1, 1)),
            grid->palette().color(QPalette::Highlight));
  const QColor text = grid->palette().color(QPalette::Text);
  const int x = cell(0, WATCH_COL_TITLE).center().x();
  EXPECT_NE(at(image, QPoint(x, cell(1, 1).bottom())), text);
  Watch.plot.split = 1;
  Watch.plot.firstChannelOfDiagram2 = 2;  // channels 0 and 1 above, 2 on below
  grid->viewport()->repaint();
  image = picture();
  EXPECT_EQ(at(image, QPoint(x, cell(1, 1).bottom())), text);
  EXPECT_EQ(at(image, QPoint(x, cell(2, 1).top())), text);
  EXPECT_NE(at(image, QPoint(x, cell(0, 1).bottom())), text);
  // Moved rows keep the pen colours in place: the colour belongs to the place, not the text.
  grid->verticalHeader()->moveSection(0, 1);
  image = picture();
  EXPECT_EQ(at(image, cell(0, 0).topLeft() + QPoint(1, 1)), QColor(255, 0, 0));
  EXPECT_EQ(grid->item(grid->verticalHeader()->logicalIndex(0), WATCH_COL_TITLE)->text(), "B");
  form.close();
}

// "ShowWindowsInTaskBar" set: a window of its own with a task-bar entry; clear: a tool window
// of the main window. Either way it goes with the main window.
TEST_F(WatchFormTest, ShowWindowsInTaskBarDecidesWhetherTheMainWindowOwnsTheWindow) {
  for (const int inTaskBar : {0, 1}) {
    UConfig.ShowWindowsInTaskBar = inTaskBar;
    auto owner = std::make_unique<QWidget>();
    owner->show();
    QPointer<TWatchForm> form = new TWatchForm(owner.get());
    form->show();
    ASSERT_NE(form->windowHandle(), nullptr);
    EXPECT_EQ(form->parentWidget(), inTaskBar ? nullptr : owner.get()) << inTaskBar;
    EXPECT_EQ(form->windowType(), inTaskBar ? Qt::Window : Qt::Tool) << inTaskBar;
    EXPECT_EQ(form->windowHandle()->transientParent(), inTaskBar ? nullptr : owner->windowHandle());
    form->close();
    owner.reset();
    EXPECT_TRUE(form.isNull()) << inTaskBar;
  }
  UConfig.ShowWindowsInTaskBar = 0;
}

// The Cursor menu checks the current mode; mode 0 shows the plot controls, the others the
// cursor box. Hidden borders and menus come back by Escape or by the main window's hook.
TEST_F(WatchFormTest, CursorMenuBottomControlsAndBorderlessMode) {
  TWatchForm form;
  form.show();
  QMenu* cursor = form.findChild<QMenu*>("Menu_Cursor");
  ASSERT_NE(cursor, nullptr);
  ASSERT_EQ(cursor->actions().size(), 4);
  EXPECT_EQ(cursor->actions()[2]->text(), "tracking (measured value from selected channel)");
  QWidget* plotControls = form.findChild<QWidget*>("SCB_PlotControls");
  QWidget* cursorBox = form.findChild<QWidget*>("SCB_Cursor");
  for (int mode = 0; mode < 4; ++mode) {
    cursor->actions()[mode]->trigger();
    emit cursor->aboutToShow();
    for (int m = 0; m < 4; ++m) EXPECT_EQ(cursor->actions()[m]->isChecked(), m == mode) << mode;
    EXPECT_EQ(plotControls->isVisible(), mode == 0) << mode;
    EXPECT_EQ(cursorBox->isVisible(), mode != 0) << mode;
  }
  form.ShowPage(0);
  QMenu* view = form.menuBar()->actions()[2]->menu();
  view->actions()[0]->trigger();  // "&Hide menu and title (press ESC to restore)"
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(form.menuBar()->isVisible());
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_TRUE(cursorBox->isVisible());  // mode 3 keeps its read-out
  EXPECT_EQ(UConfig.Watch.HideBorderAndMenus, 1);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&form, &escape);
  EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.menuBar()->isVisible());
  EXPECT_EQ(UConfig.Watch.HideBorderAndMenus, 0);
  form.SetCursorMode(0);
  form.ShowBordersAndMenus(false);
  EXPECT_FALSE(plotControls->isVisible());  // borderless: no plot controls in mode 0
  EXPECT_FALSE(cursorBox->isVisible());
  Watch_RestoreBorders();
  EXPECT_TRUE(form.menuBar()->isVisible());
  EXPECT_TRUE(plotControls->isVisible());
  EXPECT_EQ(UConfig.Watch.HideBorderAndMenus, 0);
  form.close();
}

// The cell read-out below the grid: place and text, and for '@' titles and formats what they
// gave.
TEST_F(WatchFormTest, CellInfoShowsComputedTitlesAndFormats) {
  SetEntry(0, "A", "1");
  SetEntry(1, "@\"Lev\"+\"el\"", "2", "@\"##0.\"+\"00\"");
  TWatchForm form;
  form.show();
  form.ShowPage(0);
  QTableWidget* grid = form.Grid();
  const int row = grid->verticalHeader()->logicalIndex(1);
  grid->setCurrentCell(row, WATCH_COL_TITLE);
  EXPECT_EQ(form.CellInfo(), "2:2 Title=@\"Lev\"+\"el\" = Level");
  grid->setCurrentCell(row, WATCH_COL_FORMAT);
  EXPECT_EQ(form.CellInfo(), "2:5 FormatString=@\"##0.\"+\"00\" = ##0.00");
  EXPECT_EQ(grid->item(row, WATCH_COL_RESULT)->text(), "2.00");
  grid->setCurrentCell(grid->verticalHeader()->logicalIndex(0), WATCH_COL_EXPR);
  EXPECT_EQ(form.CellInfo(), "1:3 Expression=1");
  form.close();
}

// "LockWindows" keeps the user from resizing the window, not the program; clearing it frees the
// size at the next update.
TEST_F(WatchFormTest, LockedWindowsKeepTheirSizeForTheUserOnly) {
  UConfig.LockWindows = 1;
  TWatchForm form;
  form.resize(660, 400);
  form.show();
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  form.resize(700, 500);  // as a user's drag would
  EXPECT_EQ(form.width(), 660);
  EXPECT_EQ(CLI_ExecuteLine(CLI_GetContext(13, "plot.window.width=640")), 0);
  EXPECT_EQ(form.width(), 640);
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  UConfig.LockWindows = 0;
  form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  form.resize(700, 500);
  EXPECT_EQ(form.width(), 700);
  form.close();
}

// The help items open their topics (a browser stand-in records them).
TEST_F(WatchFormTest, TheHelpItemsOpenTheirTopics) {
  platform::files::TempFolder folder;
  const std::string record = folder.file("opened.txt");
  const std::string script = folder.file("browser.sh");
  WriteWholeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + record + "\n");
  chmod(script.c_str(), 0755);
  const int contexts[] = {1810, 1812, 1814, 1652, 1650, 1820};
  static T_HelpTopic topics[7] = {};
  for (int i = 0; i < 6; ++i) {
    topics[i].context = contexts[i];
    std::snprintf(topics[i].page, sizeof topics[i].page, "watch.htm");
    std::snprintf(topics[i].anchor, sizeof topics[i].anchor, "t%d", contexts[i]);
  }
  HELP_SetHtmlBrowser(("\"" + script + "\"").c_str());
  HELP_Init(nullptr, folder.path().c_str(), "https://help.invalid/", topics, 1);
  TWatchForm form;
  QMenu* help = form.menuBar()->actions().last()->menu();
  ASSERT_EQ(help->actions().size(), 6);
  for (QAction* item : help->actions()) item->trigger();
  std::string opened;
  for (int i = 0; i < 200 && std::count(opened.begin(), opened.end(), '\n') < 6; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    opened = std::filesystem::exists(record) ? ReadWholeFile(record) : "";
  }
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
  for (int context : contexts)
    EXPECT_NE(opened.find("watch.htm#t" + std::to_string(context)), std::string::npos) << context;
}

// Each file dialog of the File menu opens the index topic on F1, from any of its fields.
TEST_F(WatchFormTest, TheFileDialogsOpenTheIndexTopicOnF1) {
  static T_HelpTopic topics[] = {{1810, "watch.htm", "index"}, {0, "", ""}};
  HELP_SetHtmlBrowser("true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  TWatchForm form;
  QMenu* file = form.menuBar()->actions().first()->menu();
  const char* captions[] = {"Export plot data as text file", "Import plot data from text file",
                            "Capture plot screen as image file", "Change plot data file"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(captions[i]);
    std::string title, opened;
    int fieldContext = -1;
    WhenShown("QFileDialog", [&](QWidget* dialog) {
      title = dialog->windowTitle().toStdString();
      auto* name = dialog->findChild<QLineEdit*>();
      fieldContext = HelpContext_For(name);
      auto* f1 = dialog->findChild<QShortcut*>("HelpF1");
      if (f1 != nullptr) emit f1->activated();
      opened = HELP_GetLastCommandLine();
      static_cast<QDialog*>(dialog)->reject();
    });
    file->actions()[i]->trigger();
    EXPECT_EQ(title, captions[i]);
    EXPECT_EQ(fieldContext, 1810);
    EXPECT_NE(opened.find("help.invalid/watch.htm#index"), std::string::npos) << opened;
  }
  HELP_SetHtmlBrowser("");
  HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
}

// The run state shows from the first update on: the menu item and the tab say whether the
// plotter runs.
TEST_F(WatchFormTest, TheRunStateShowsFromTheFirstUpdate) {
  UConfig.Watch.Running = 0;
  TWatchForm form;
  form.show();
  auto* tabs = form.findChild<QTabWidget*>();
  QAction* runStop = form.findChild<QAction*>("Menu_RunStop");
  for (int running : {0, 1, 0}) {
    SCOPED_TRACE(running);
    if (running != UConfig.Watch.Running) runStop->trigger();
    clock_ns += 10000000;
    form.OnNewData(static_cast<double>(clock_ns) / 1e9);
    EXPECT_EQ(tabs->tabText(1), running ? "Plotter" : "Plotter (stopped)");
    EXPECT_EQ(runStop->text(), running ? "Stop (now running)" : "Run (now stopped)");
    EXPECT_EQ(runStop->isChecked(), running != 0);
  }
}

// A plot file name left blank becomes the instance's own when the window is shown, and the
// history lives in that file of the data-files folder.
TEST_F(WatchFormTest, ABlankPlotFileNameBecomesTheInstancesOwn) {
  const int instance = InstanceNumber;
  InstanceNumber = 2;
  {
    TWatchForm form;
    auto* name = form.findChild<QLineEdit*>("Ed_PlotFileName");
    name->clear();
    form.show();
    EXPECT_EQ(name->text(), "plotter2.tmp");
    struct stat st;
    EXPECT_EQ(::stat(settings.File("plotter2.tmp").c_str(), &st), 0);
  }
  InstanceNumber = instance;
}

// The plot file of a window that was only opened (no record in it) goes when the window closes
// or is destroyed; one that holds records stays for the next run.
TEST_F(WatchFormTest, AnEmptyPlotFileGoesAtCloseAFileWithRecordsStays) {
  const std::string file = settings.File("plotter.tmp");
  struct stat st;
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed);
    auto form = std::make_unique<TWatchForm>();
    form->findChild<QLineEdit*>("Ed_PlotFileName")->setText("plotter.tmp");
    form->show();
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    if (destroyed) {
      form.reset();
    } else {
      form->close();
    }
    EXPECT_NE(::stat(file.c_str(), &st), 0) << "no record: no file left";
  }
  TWatchForm form;
  form.findChild<QLineEdit*>("Ed_PlotFileName")->setText("plotter.tmp");
  form.show();
  Watch_AppendRecord(1.7e9);
  form.close();
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << "the record stays for the next run";
}

// The File menu's dialogs start in their folders with the names the window proposes and the
// extension a bare name gets; the plot-file dialog shows the memory tab while it is open.
TEST_F(WatchFormTest, TheFileDialogsProposeTheirNamesAndExtensions) {
  std::snprintf(UConfig.Watch.CaptureFileName, 255, "%s", "shot.jpg");
  std::snprintf(UConfig.Watch.PlotFileName, 255, "%s", "mine.plt");
  std::snprintf(UConfig.Watch.PlotExportName, 255, "%s", "table.txt");
  ::mkdir(settings.File("screenshots").c_str(), 0755);
  TWatchForm form;
  form.show();
  form.ShowPage(0);
  auto* tabs = form.findChild<QTabWidget*>();
  QMenu* file = form.menuBar()->actions().first()->menu();
  struct Case {
    const char* folder;
    const char* name;
    const char* suffix;
    int page;  // shown while the dialog is open
  };
  const Case cases[4] = {{"", "table.txt", "txt", 0},
                         {"", "table.txt", "txt", 0},
                         {"screenshots", "shot.jpg", "jpg", 1},
                         {"", "mine.plt", "plt", 6}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    QString folder, name, suffix;
    int page = -1;
    WhenShown("QFileDialog", [&](QWidget* w) {
      auto* dialog = static_cast<QFileDialog*>(w);
      folder = QDir(dialog->directory()).absolutePath();
      name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      suffix = dialog->defaultSuffix();
      page = tabs->currentIndex();
      dialog->reject();
    });
    form.ShowPage(0);
    file->actions()[i]->trigger();
    const std::string expected =
        *cases[i].folder ? settings.File(cases[i].folder) : settings.File("");
    EXPECT_EQ(folder.toStdString(),
              QDir(QString::fromStdString(expected)).absolutePath().toStdString());
    EXPECT_EQ(name, cases[i].name);
    EXPECT_EQ(suffix, cases[i].suffix);
    EXPECT_EQ(page, cases[i].page);
    EXPECT_EQ(tabs->currentIndex(), i == 2 ? 1 : 0) << "the tab shown before, or the plotter";
  }
}

// The list shows a row for each plotter channel; a data memory of more channels shows more.
TEST_F(WatchFormTest, TheListHasARowForEachPlotterChannel) {
  UConfig.Watch.PlotMaxChannels = 3;
  TWatchForm form;
  form.show();
  auto shown = [&form] {
    int n = 0;
    while (n < WATCH_CHANNELS && !form.Grid()->isRowHidden(n)) ++n;
    for (int r = n; r < WATCH_CHANNELS; ++r) EXPECT_TRUE(form.Grid()->isRowHidden(r)) << r;
    return n;
  };
  EXPECT_EQ(shown(), 3);
  form.EnterMaxChannels("5");
  form.EraseData();  // the new channel count takes effect with a new data memory
  EXPECT_EQ(shown(), 5);
  UConfig.Watch.PlotMaxChannels = 4;
  form.LoadWatchListToGrid();  // settings loaded anew: rows as the next evaluation finds them
  clock_ns += 2000000000;
  form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  EXPECT_EQ(shown(), 4);
}

// The periodic export writes its time in the format the export tab shows as it is typed.
TEST_F(WatchFormTest, ThePeriodicExportTakesTheTimeFormatAsTyped) {
  SetEntry(0, "A", "2");
  std::snprintf(UConfig.Watch.PlotExportName, 255, "%s", "typed.txt");
  std::snprintf(UConfig.Watch.PlotExportTimeFormat, 255, "%s", "YYYY-MM-DD hh:mm:ss");
  UConfig.Watch.PlotExportPeriodic = 1;
  UConfig.Watch.Running = 1;
  TWatchForm form;
  form.show();
  form.findChild<QLineEdit*>("Ed_ExportTimeFormat")->setText("hh:mm");
  for (int i = 0; i < 2; ++i) {
    clock_ns += 1000000000;
    form.OnNewData(static_cast<double>(clock_ns) / 1e9);
  }
  const std::string text = ReadWholeFile(settings.File("typed.txt"));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(0, 8), "hh:mm\tA\t");
  const std::string line = text.substr(text.find("\r\n") + 2);
  ASSERT_GE(line.size(), 6u);
  EXPECT_EQ(line[2], ':');
  EXPECT_EQ(line[5], '\t') << line;
}

// Another plot file shows at once what it holds: its channels, its records on the chart and a
// time scroll that fits their number.
TEST_F(WatchFormTest, AnotherPlotFileShowsWhatItHolds) {
  SetEntry(0, "A", "1");
  Watch_OpenHistory("long.plt", "2000", "4");
  for (int i = 0; i < 1500; ++i) Watch_AppendRecord(1.7e9 + i);
  Watch_ReleaseHistory();
  std::snprintf(UConfig.Watch.PlotFileName, 255, "%s", "short.plt");
  TWatchForm form;
  form.resize(700, 500);
  form.show();
  auto* scroll = form.findChild<QWidget*>("SCB_Time");
  auto* inUse = form.findChild<QLabel*>("Lab_ChannelsInUse");
  EXPECT_FALSE(scroll->isEnabled()) << "an empty file";
  ASSERT_TRUE(form.ChangePlotFileName("long.plt"));
  EXPECT_EQ(PlotHistory_RecordCount(&Watch.history), 1500);
  EXPECT_TRUE(scroll->isEnabled());
  EXPECT_EQ(inUse->text(), "( 4 used in file)");
}
}  // namespace
