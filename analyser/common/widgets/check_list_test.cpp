#include "analyser/common/widgets/check_list.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "analyser/common/widgets/widget_test_support.h"

namespace {

const T_ChkListItem kItems[] = {{1, "only save the VISIBLE range, not the whole buffer"},
                                {2, "save MINUMUM values"},
                                {4, "save MAXMUM values"},
                                {8, "save AVERAGE values"},
                                {0, ""},
                                {16, "never shown"}};

class ChkList : public ::testing::Test, WidgetApplication {
 protected:
  bool Run(uint32_t* bits, std::function<void(QWidget*)> act, int help = 0,
           const char* extra = nullptr, void (*callback)() = nullptr) {
    WhenShown("ChkList", act);
    return ChkList_Run(nullptr, "Export plot data as text file", "Select export options :", help,
                       kItems, bits, extra, callback);
  }
};

TEST_F(ChkList, OkTakesTheTickedBitsAndKeepsTheOthers) {
  uint32_t bits = 0x100 | 4;
  EXPECT_TRUE(Run(&bits, [](QWidget* d) {
    const auto boxes = d->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 4);  // the table ends at bit value 0
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_TRUE(boxes[2]->isChecked());
    EXPECT_FALSE(d->findChild<QPushButton*>("Help")->isEnabled());
    EXPECT_EQ(d->findChild<QPushButton*>("Extra"), nullptr);
    boxes[0]->setChecked(true);
    boxes[2]->setChecked(false);
    d->findChild<QPushButton*>("Ok")->click();
  }));
  EXPECT_EQ(bits, 0x100u | 1u);
}

TEST_F(ChkList, CancelLeavesTheBitsAndTheExtraButtonCallsBack) {
  static int calls = 0;
  uint32_t bits = 15;
  EXPECT_FALSE(Run(
      &bits,
      [](QWidget* d) {
        EXPECT_TRUE(d->findChild<QPushButton*>("Help")->isEnabled());
        d->findChild<QCheckBox*>()->setChecked(false);
        d->findChild<QPushButton*>("Extra")->click();
        d->findChild<QPushButton*>("Cancel")->click();
      },
      1810, "More", [] { ++calls; }));
  EXPECT_EQ(bits, 15u);
  EXPECT_EQ(calls, 1);
}

}  // namespace
