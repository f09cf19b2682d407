// Every page rendered off-screen at 800 x 600 and at the dialog's smallest size: no control
// leaves its group, no two overlap, no caption is cut; the tab bar shows every caption whole
// at its own width and scrolls below it. The pictures are kept beside the test program for a
// look.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstring>
#include <filesystem>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

struct PageLayoutTest : ::testing::Test, ConfigDialogFixture {
  // With `ticked`, each page as the status timer left it.
  std::string Faults(const std::string& size, bool ticked = false) {
    auto* pages = Find<QTabWidget>("PC_Config");
    std::string faults;
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      if (ticked) dialog->Timer1Timer();
      dialog->layout()->activate();
      QApplication::sendPostedEvents();
      const std::string page = pages->widget(i)->objectName().toStdString();
      SavePicture(dialog->grab().toImage(), "configdialog_" + page + "_" + size);
      for (const std::string& fault : LayoutFaults(dialog.get())) {
        faults += page + ": " + fault + "\n";
      }
    }
    return faults;
  }
};

// The tabs that lie wholly in the visible part of the bar, and what is wrong with any tab: a
// caption shortened, a tab smaller than the caption needs.
struct T_TabView {
  int wholeTabs = 0;
  bool scrolls = false;
  std::string faults;
};

T_TabView ViewOfTabs(const QTabBar* bar) {
  T_TabView view;
  int visibleRight = bar->width();
  for (const QToolButton* arrow : bar->findChildren<QToolButton*>()) {
    if (!arrow->isVisible()) continue;
    view.scrolls = true;
    visibleRight = std::min(visibleRight, arrow->x());
  }
  for (int i = 0; i < bar->count(); ++i) {
    const QRect tab = bar->tabRect(i);
    if (tab.left() >= 0 && tab.right() < visibleRight) ++view.wholeTabs;
    // A tab holds its caption and the style's space on both sides of it.
    const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(i)) +
                       bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    if (tab.width() < needed) {
      view.faults += bar->tabText(i).toStdString() + " is cut\n";
    }
  }
  return view;
}

QTabBar* PagesBar(const ConfigDialogFixture& fixture) {
  return fixture.Find<QTabWidget>("PC_Config")->tabBar();
}

void LayOut(QWidget* dialog, int width) {
  dialog->resize(width, 600);
  dialog->layout()->activate();
  QApplication::sendPostedEvents();
}

TEST_F(PageLayoutTest, AtItsWidthTheTabBarShowsEveryCaptionWhole) {
  const int whole = dialog->WidthForWholeTabs();
  EXPECT_GT(whole, 800) << "fifteen captions do not fit 800 pixels";
  LayOut(dialog.get(), whole);
  const T_TabView view = ViewOfTabs(PagesBar(*this));
  EXPECT_EQ(view.faults, "");
  EXPECT_FALSE(view.scrolls);
  EXPECT_EQ(view.wholeTabs, 15);
  SavePicture(dialog->grab().toImage(), "configdialog_tabs_whole");
}

// Narrower, the bar scrolls: whichever page is chosen, its tab comes into view whole, and no
// caption is shortened to make room.
TEST_F(PageLayoutTest, NarrowerTheTabBarScrollsEveryTabIntoViewWhole) {
  auto* pages = Find<QTabWidget>("PC_Config");
  for (const int width : {800, dialog->minimumSizeHint().width()}) {
    LayOut(dialog.get(), width);
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QApplication::sendPostedEvents();
      const T_TabView view = ViewOfTabs(pages->tabBar());
      EXPECT_TRUE(view.scrolls) << width;
      EXPECT_EQ(view.faults, "") << width;
      const QRect tab = pages->tabBar()->tabRect(i);
      EXPECT_GE(tab.left(), 0) << width << " " << i;
      EXPECT_GT(view.wholeTabs, 1) << width << " " << i;
    }
  }
}

// With no stored size the dialog opens with its whole tab bar, as far as the screen allows (the
// off-screen desktop is 800 pixels wide).
TEST_F(PageLayoutTest, TheDialogOpensNoWiderThanItsScreen) {
  TConfigDlg fresh;
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  EXPECT_EQ(fresh.width(), std::min(fresh.WidthForWholeTabs(), screen.width()));
  EXPECT_EQ(fresh.height(), std::min(600, screen.height()));
}

// Every text of the marker table shows whole, its headings as well as a long name, a procedure
// and a value that the status timer writes when the marker moves.
TEST_F(PageLayoutTest, TheMarkerTableShowsEveryTextWhole) {
  std::strcpy(UConfig.FreqMarkers[2].Name, "meteor scatter beacon GRAVES");
  std::strcpy(UConfig.FreqMarkers[2].SetProc, "rig.frequency = x - 1500; digimode.decode = 1");
  dialog->UpdateControls(0, 0);
  FreqMarkerState[2].CurrentPosition = -143050000.125;
  Find<QTabWidget>("PC_Config")->setCurrentWidget(Find<QWidget>("Ts_Markers"));
  dialog->Timer1Timer();
  auto* grid = Find<QTableWidget>("Sg_Markers");
  ASSERT_EQ(grid->item(3, 2)->text(), "-143050000.125");
  // A cell draws its text inside a focus margin on both sides.
  const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  std::string cut;
  for (int row = 0; row < grid->rowCount(); ++row) {
    for (int column = 0; column < grid->columnCount(); ++column) {
      const QTableWidgetItem* item = grid->item(row, column);
      if (item == nullptr || item->text().isEmpty()) continue;
      if (grid->columnWidth(column) < grid->fontMetrics().horizontalAdvance(item->text()) + margins)
        cut += item->text().toStdString() + "\n";
    }
  }
  EXPECT_EQ(cut, "");
  FreqMarkerState[2].CurrentPosition = 0.0;
}

// The time label field shows its default text whole.
TEST_F(PageLayoutTest, TheTimeLabelFieldShowsItsDefaultWhole) {
  auto* label = Find<QLineEdit>("Ed_TimeLabelUsedDefd");
  label->setText("YYYY-MM-DD hh:mm:ss");
  EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width() - 12);
}

TEST_F(PageLayoutTest, EveryPageFits800x600) {
  dialog->resize(800, 600);
  EXPECT_EQ(dialog->size(), QSize(800, 600));
  EXPECT_EQ(Faults("800x600"), "");
}

// The status timer's longer texts fit too: the stream that holds the recorder's buffer, four
// connected channels, the clock and counter fields, a long audio-file error.
TEST_F(PageLayoutTest, EveryPageFitsWithTheStatusTimersTexts) {
  UConfig.WebStreams.Options = 0x400;
  UConfig.Fft[0].ConnectSpectrumTo = 1;
  UConfig.Fft[0].ConnectSpectrumCh2To = 2;
  UConfig.Fft[0].ConnectSpectrumCh3To = 3;
  UConfig.Fft[0].ConnectSpectrumCh4To = 4;
  ConfigDlg_Peers.AudioFileLastError = [] { return 2169; };
  dialog->resize(800, 600);
  EXPECT_EQ(Faults("800x600_ticked", true), "");
}

TEST_F(PageLayoutTest, EveryPageFitsTheSmallestSize) {
  dialog->resize(dialog->minimumSizeHint());
  const QSize smallest = dialog->size();
  EXPECT_LE(smallest.width(), 800);
  EXPECT_LE(smallest.height(), 600);
  EXPECT_EQ(Faults("smallest"), "");
}

T_SPECTRUM* layoutReference = nullptr;

// The pages again, with the captions, texts and enabling the handlers leave: the counter test
// running, the last marker shown with a long name, a saved reference's path, another output
// unit, the output's own rate, the manual time grid, a triple null pattern and the system's
// time zone.
TEST_F(PageLayoutTest, EveryPageFitsWithWhatTheHandlersLeaveOnIt) {
  std::strcpy(UConfig.FreqMarkers[39].Name, "meteor scatter beacon GRAVES");
  FreqMarkerState[39].CurrentPosition = 143050000.25;
  dialog->UpdateControls(0, 0);
  Find<QPushButton>("Btn_RunStopQPFTest")->click();
  Find<QTableWidget>("Sg_Markers")->setCurrentCell(40, 1);

  layoutReference = NewSpectrum(SPEC_DT_FLOAT_ARRAY, 1, 64);
  ConfigDlg_Peers.ReferenceSpectrum = [] { return &layoutReference; };
  std::filesystem::create_directories(settings.File("references/2026/december"));
  const std::string file =
      settings.File("references/2026/december/reference_of_the_antenna_at_night.ref");
  WhenShown("SaveDialog1", [file](QWidget* picker) {
    static_cast<QFileDialog*>(picker)->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(picker)->accept();
  });
  Find<QPushButton>("Btn_SaveSpectrumRef")->click();
  auto* label = Find<QLabel>("Lab_SpecRefFilename");
  ASSERT_EQ(label->toolTip().toStdString(), file);

  WhenShown("UnitQuestion", [](QWidget* box) {
    static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
  });
  auto* unit = Find<QComboBox>("CB_FftOutUnit");
  const int dBuV = unit->findText(QString::fromUtf8("dBµV  (dB / 1 µV rms)"));
  unit->setCurrentIndex(dBuV);
  emit unit->activated(dBuV);

  for (const char* box : {"Chk_UseDifferentOutputSR", "Chk_TimeGridAuto", "Chk_GetTimeZoneFromOS"})
    Find<QAbstractButton>(box)->click();
  Find<QComboBox>("CB_CDF_NullingPattern")->setCurrentIndex(3);

  dialog->resize(800, 600);
  EXPECT_EQ(Faults("handled"), "");
  EXPECT_EQ(dialog->size(), QSize(800, 600)) << "no page widens the dialog";
  Find<QTabWidget>("PC_Config")->setCurrentWidget(Find<QWidget>("TS_FreqResp"));
  EXPECT_TRUE(label->text().endsWith("/reference_of_the_antenna_at_night.ref"))
      << "the file's own name stays readable: " << label->text().toStdString();
  Find<QPushButton>("Btn_RunStopQPFTest")->click();
  DeleteSpectrum(&layoutReference);
}

}  // namespace
