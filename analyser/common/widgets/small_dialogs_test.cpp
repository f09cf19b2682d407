// The string-edit and list-box dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <string>

#include "analyser/common/widgets/list_box_dialog.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/widgets/widget_test_support.h"

namespace {

class SmallDialogs : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override {
    owner_.show();
    StringEdit_SetOwner(&owner_);
  }
  void TearDown() override {
    StringEdit_SetOwner(nullptr);
    delete ListBoxForm;
    ListBoxForm = nullptr;
  }
  // Types the text into the edit dialog and presses the button.
  static void Answer(const char* text, const char* button, int* width = nullptr,
                     bool* checkVisible = nullptr, bool check = false) {
    WhenShown("StringEditForm", [=](QWidget* form) {
      if (width != nullptr) *width = form->width();
      QCheckBox* box = form->findChild<QCheckBox*>("CheckBox1");
      if (checkVisible != nullptr) *checkVisible = box->isVisibleTo(form);
      if (check) box->setChecked(!box->isChecked());
      if (text != nullptr) form->findChild<QLineEdit*>("Edit")->setText(text);
      form->findChild<QPushButton*>(button)->click();
    });
  }
  QWidget owner_;
};

TEST_F(SmallDialogs, IntEditKeepsTheValueForText) {
  const struct {
    const char* typed;
    const char* button;
    bool result;
    int value;
  } cases[] = {{"41", "Btn_Ok", true, 41},
               {"abc", "Btn_Ok", true, 7},
               {" -3 ", "Btn_Ok", true, -3},
               {"12x", "Btn_Ok", true, 7},
               {"99", "Btn_Cancel", false, 7}};
  for (const auto& c : cases) {
    int value = 7;
    Answer(c.typed, c.button);
    EXPECT_EQ(RunIntEditDialog("Set", "(1..9)", &value, 900), c.result) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

TEST_F(SmallDialogs, StringEditWidensForLongTextsAndCutsToTheLength) {
  const struct { int maxLength, width; } cases[] = {{100, 620}, {21, 184}, {20, 180}};
  for (const auto& c : cases) {
    char text[128] = "old";
    int width = 0;
    Answer("0123456789012345678901234567890", "Btn_Ok", &width);
    EXPECT_TRUE(RunStringEditDialog("Edit", "name", text, c.maxLength, 0));
    EXPECT_EQ(width, c.width) << c.maxLength;
    EXPECT_EQ(std::strlen(text), std::min<size_t>(31, c.maxLength));
  }
}

TEST_F(SmallDialogs, StringEditExStoresTheCheckBox) {
  char text[17] = "1.5";
  int checked = 0;
  bool visible = false;
  Answer("2*x", "Btn_Ok", nullptr, &visible, true);
  EXPECT_TRUE(
      RunStringEditDialogEx("Edit", "gain [dB]", "Connect to Slider", &checked, text, 16, 900));
  EXPECT_TRUE(visible);
  EXPECT_EQ(checked, 1);
  EXPECT_STREQ(text, "2*x");
  Answer(nullptr, "Btn_Cancel", nullptr, &visible, true);
  EXPECT_FALSE(RunStringEditDialogEx("Edit", "gain", nullptr, &checked, text, 16, 900));
  EXPECT_FALSE(visible);
  EXPECT_EQ(checked, 1);
}

TEST_F(SmallDialogs, ListBoxGivesTheSelectedLineOnly) {
  char dest[256] = "unchanged";
  EXPECT_EQ(RunListBoxDialog("Source", "label", 900, dest), 0);  // no form
  ListBoxForm = new TListBoxForm(&owner_);
  const std::string longLine(300, 'a');
  ListBoxForm->SetItems({"L1=Left Input", "R1=Right Input", longLine}, -1);
  WhenShown("ListBoxForm", [](QWidget* f) { f->findChild<QPushButton*>("Btn_OK")->click(); });
  EXPECT_EQ(RunListBoxDialog("Source", "label", 900, dest), 0);
  EXPECT_STREQ(dest, "unchanged");
  QString caption;
  WhenShown("ListBoxForm", [&](QWidget* f) {
    caption = f->windowTitle();
    f->findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
    f->findChild<QPushButton*>("Btn_OK")->click();
  });
  EXPECT_EQ(RunListBoxDialog("Source for Analyser 1", "label", 900, dest), 1);
  EXPECT_STREQ(dest, "R1=Right Input");
  EXPECT_EQ(caption, "Source for Analyser 1");
  ListBoxForm->SetItems({"x", longLine}, 1);
  WhenShown("ListBoxForm", [](QWidget* f) { f->findChild<QPushButton*>("Btn_OK")->click(); });
  EXPECT_EQ(RunListBoxDialog("Source", "label", 900, dest), 1);
  EXPECT_EQ(std::string(dest), std::string(254, 'a'));
  WhenShown("ListBoxForm", [](QWidget* f) { f->findChild<QPushButton*>("Btn_Cancel")->click(); });
  EXPECT_EQ(RunListBoxDialog("Source", "label", 900, dest), 0);
}

}  // namespace
