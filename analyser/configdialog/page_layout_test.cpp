// Every page rendered off-screen at 800 x 600 and at the dialog's smallest size: no control
// leaves its group, no two overlap, no caption is cut. The pictures are kept beside the test
// program for a look.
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
