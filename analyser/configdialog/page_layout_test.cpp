// Every page rendered off-screen at 800 x 600 and at the dialog's smallest size: no control
// leaves its group, no two overlap, no caption is cut. The pictures are kept beside the test
// program for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTabWidget>
#include <string>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog_test_support.h"

namespace {

struct PageLayoutTest : ::testing::Test, ConfigDialogFixture {
  std::string Faults(const std::string& size) {
    auto* pages = Find<QTabWidget>("PC_Config");
    std::string faults;
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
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

TEST_F(PageLayoutTest, EveryPageFitsTheSmallestSize) {
  dialog->resize(dialog->minimumSizeHint());
  const QSize smallest = dialog->size();
  EXPECT_LE(smallest.width(), 800);
  EXPECT_LE(smallest.height(), 600);
  EXPECT_EQ(Faults("smallest"), "");
}

}  // namespace
