// Every page rendered off-screen at 800 x 600 and at the dialog's smallest size: no control
// leaves its group, no two overlap, no caption is cut. The pictures are kept beside the test
// program for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTabWidget>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/settings/user_config.h"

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

}  // namespace
