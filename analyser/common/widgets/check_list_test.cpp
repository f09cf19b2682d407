/*
 * Drives the check-list dialog through its real widgets and checks the bits and the answer it
 * gives back. Run() queues an action for the moment the form appears and then enters the modal
 * call, so the expectations inside an action run while the dialog is open. Each action has to end
 * with a click on OK or Cancel, or the call would not return.
 */
#include "analyser/common/widgets/check_list.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <vector>

#include "analyser/common/widgets/small_dialogs.h"
#include "analyser/common/widgets/widget_test_support.h"

namespace {

// The entry after the mask 0 has a valid mask and text, so it would show up if the table were read
// past its end.
const T_ChkListItem kItems[] = {{1, "only save the VISIBLE range, not the whole buffer"},
                                {2, "save MINUMUM values"},
                                {4, "save MAXMUM values"},
                                {8, "save AVERAGE values"},
                                {0, "ends the table"},
                                {16, "never shown"}};

class ChkList : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override { SmallDialogs_Create(&owner_); }
  static bool Run(const T_ChkListItem* items, int* bits, std::function<void(TChkListF*)> act,
                  int help = 0, const char* extra = nullptr, T_ChkListCallback callback = nullptr) {
    // Registered before the call below, because that call returns only once the dialog has closed.
    WhenShown("ChkListF", [act](QWidget* d) { act(static_cast<TChkListF*>(d)); });
    return ChkList_Run("Export plot data as text file", "Select export options :", help, items,
                       bits, extra, callback);
  }
  static void Tick(TChkListF* d, int row, bool on) {
    d->Clb->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  QWidget owner_;
};

TEST_F(ChkList, OkTakesTheTickedBitsAndKeepsTheOthers) {
  // 0x100 belongs to no item, while 4 makes the third row start ticked.
  int bits = 0x100 | 4;
  EXPECT_TRUE(Run(kItems, &bits, [](TChkListF* d) {
    EXPECT_EQ(d->windowTitle(), "Export plot data as text file");
    ASSERT_EQ(d->Clb->count(), 4);  // the table ends at mask 0
    EXPECT_EQ(d->Clb->item(1)->text(), "save MINUMUM values");
    EXPECT_EQ(d->Clb->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d->Clb->item(2)->checkState(), Qt::Checked);
    EXPECT_FALSE(d->Btn_Help->isEnabled());
    EXPECT_FALSE(d->Btn_Extra->isVisibleTo(d));
    Tick(d, 0, true);
    Tick(d, 2, false);
    d->Btn_OK->click();
  }));
  EXPECT_EQ(bits, 0x100 | 1);  // 0x100 is no item's bit and survives
}

TEST_F(ChkList, FortyItemsShowAndUpdateOnlyTheFirst33) {
  std::vector<T_ChkListItem> items(40);
  for (int i = 0; i < 40; ++i) {
    // The remainder makes items 30 to 32 repeat the masks of items 0 to 2, which keeps the shift
    // below the sign bit of an int.
    items[i].mask = i < 33 ? 1 << (i % 30) : 1 << 30;  // the items past 33 name bit 30
    std::snprintf(items[i].text, sizeof items[i].text, "item %d", i);
  }
  // Bit 30 is named only by the items past the limit. If those were evaluated as unticked, the bit
  // would be cleared.
  int bits = 1 << 30 | 4;
  int shown = 0;
  EXPECT_TRUE(Run(items.data(), &bits, [&](TChkListF* d) {
    shown = d->Clb->count();
    EXPECT_EQ(d->Clb->item(32)->checkState(), Qt::Checked);  // mask 4 as item 2
    // Both rows of bit 1 are ticked, since an unticked row 31 would clear what row 1 had set.
    for (int i = 0; i < d->Clb->count(); ++i) Tick(d, i, i == 1 || i == 31);
    d->Btn_OK->click();
  }));
  EXPECT_EQ(shown, 33);
  // Items 1 and 31 both stand for bit 1; bit 2 (items 2 and 32) is cleared; bit 30 stays.
  EXPECT_EQ(bits, 1 << 30 | 2);
}

TEST_F(ChkList, CancelLeavesTheBitsAndTheExtraButtonCallsBack) {
  // Static, because a lambda must capture nothing to convert to the plain function pointer of the
  // callback.
  static int calls = 0;
  static QObject* sender = nullptr;
  int bits = 15;
  EXPECT_FALSE(Run(
      kItems, &bits,
      [](TChkListF* d) {
        EXPECT_TRUE(d->Btn_Help->isEnabled());
        EXPECT_EQ(d->Btn_Extra->text(), "More");
        // This change stays in the list widget: Cancel returns before the ticks are read, so bits
        // is still 15 afterwards.
        Tick(d, 0, false);
        d->Btn_Extra->click();
        EXPECT_TRUE(d->isVisible());  // the extra button leaves the dialog open
        d->Btn_Cancel->click();
      },
      1810, "More",
      [](TChkListF* form, QObject* button) {
        ++calls;
        sender = button;
        EXPECT_EQ(form, ChkListF.data());
      }));
  EXPECT_EQ(bits, 15);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, ChkListF->Btn_Extra);
}

TEST_F(ChkList, AMissingFormOrBitSet) {
  int bits = 3;
  // Deleting the form resets the QPointer to null, which ChkList_Run takes as a missing form.
  delete ChkListF.data();
  EXPECT_FALSE(ChkList_Run("t", "l", 0, kItems, &bits, nullptr, nullptr));
  EXPECT_EQ(bits, 3);
  SmallDialogs_Create(&owner_);
  // Without a bit set nothing is ticked and OK still says true.
  EXPECT_TRUE(Run(kItems, nullptr, [](TChkListF* d) {
    EXPECT_EQ(d->Clb->item(0)->checkState(), Qt::Unchecked);
    Tick(d, 0, true);
    d->Btn_OK->click();
  }));
}

}  // namespace
