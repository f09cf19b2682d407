// The string-edit, yes/no, list-box and memo dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <string>

#include <QPlainTextEdit>

#include "analyser/common/widgets/list_box_dialog.h"
#include "analyser/common/widgets/memo_dialog.h"
#include "analyser/common/widgets/small_dialogs.h"
#include "analyser/common/widgets/string_edit_dialog.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/common/widgets/yes_no_dialog.h"

namespace {

// Every test gets a new owner window and the shared dialogs made on it. The list-box form is not
// among them, so a test that needs it makes its own.
class SmallDialogs : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override {
    owner_.show();
    SmallDialogs_Create(&owner_);
  }
  void TearDown() override {
    // Runs before owner_ is destroyed, so that the string-edit dialog does not keep a pointer to a
    // dead window for the next test.
    StringEdit_SetOwner(nullptr);
    // Most tests never make this form; deleting a null pointer does nothing.
    delete ListBoxForm;
    ListBoxForm = nullptr;
  }
  // Types the text into the edit dialog and presses the button.
  static void Answer(const char* text, const char* button, int* width = nullptr,
                     bool* checkVisible = nullptr, bool check = false) {
    // Captures by value because Answer returns before the form is shown. The variables behind
    // width and checkVisible must live until the caller's run has ended.
    WhenShown("StringEditForm", [=](QWidget* form) {
      if (width != nullptr) *width = form->width();
      QCheckBox* box = form->findChild<QCheckBox*>("CheckBox1");
      if (checkVisible != nullptr) *checkVisible = box->isVisibleTo(form);
      // Toggles the box instead of setting it, so the outcome depends on the state the dialog
      // opened with.
      if (check) box->setChecked(!box->isChecked());
      // A null text leaves the field as the dialog filled it.
      if (text != nullptr) form->findChild<QLineEdit*>("Edit")->setText(text);
      form->findChild<QPushButton*>(button)->click();
    });
  }
  QWidget owner_;
};

TEST_F(SmallDialogs, IntEditTakesOnlyWholeNumbers) {
  const struct {
    const char* typed;
    const char* button;
    bool result;
    // The range in the label is only text: -3 and 12 are accepted although it says 1..9. Spaces
    // around the number and a plus sign are allowed, and Cancel keeps the 7.
    int value;
  } cases[] = {{"41", "Btn_Ok", true, 41},
               {" -3 ", "Btn_Ok", true, -3},
               {"+12", "Btn_Ok", true, 12},
               {"99", "Btn_Cancel", false, 7}};
  for (const auto& c : cases) {
    int value = 7;
    Answer(c.typed, c.button);
    EXPECT_EQ(RunIntEditDialog("Set", "(1..9)", &value, 900), c.result) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

TEST_F(SmallDialogs, IntEditKeepsTheDialogOpenOnTextThatIsNoNumber) {
  // The last text is all digits but too large for a 32-bit int, so it is refused like the others.
  for (const char* typed : {"abc", "12x", "", "99999999999"}) {
    int value = 7;
    bool stayed = false;
    QString style;
    WhenShown("StringEditForm", [&](QWidget* form) {
      auto* edit = form->findChild<QLineEdit*>("Edit");
      edit->setText(typed);
      form->findChild<QPushButton*>("Btn_Ok")->click();
      // Read right after the first click: the form must still be open. The "5" typed next is what
      // lets the run end, since a refused OK does not close the form.
      stayed = form->isVisible();
      style = edit->styleSheet();
      edit->setText("5");
      form->findChild<QPushButton*>("Btn_Ok")->click();
    });
    EXPECT_TRUE(RunIntEditDialog("Set", "(1..9)", &value, 0)) << typed;
    EXPECT_TRUE(stayed) << typed;
    EXPECT_TRUE(style.contains("#FFC0C0")) << typed;  // the field turns light red
    EXPECT_EQ(value, 5) << typed;
  }
}

TEST_F(SmallDialogs, StringEditWidensForLongTextsAndCutsToTheLength) {
  // The typed text has 31 characters, so a limit of 100 keeps it whole while 21 and 20 cut it. The
  // widths show that the form starts to grow between 20 and 21.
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

// A label or a check-box caption longer than the designed width widens the form so that it can be
// read whole; the edit and the check box take the same width.
TEST_F(SmallDialogs, StringEditWidensForALongLabelOrCheckBoxCaption) {
  const struct {
    const char *label, *check;
  } cases[] = {{"Enter AUDIO center frequency [Hz]", "Remember this answer"},
               {"gain", "Remember this answer, and do not ask again next time"}};
  // In the first case the label is the long text, in the second the check-box caption, so each has
  // to widen the form on its own. Sizes are taken while the form is shown, and sizeHint gives the
  // width the text needs.
  for (const auto& c : cases) {
    int labelRoom = 0, labelNeeds = 0, checkRoom = 0, checkNeeds = 0, edit = 0, width = 0;
    WhenShown("StringEditForm", [&](QWidget* form) {
      auto* label = form->findChild<QLabel*>("Label");
      auto* box = form->findChild<QCheckBox*>("CheckBox1");
      labelRoom = label->width(), labelNeeds = label->sizeHint().width();
      checkRoom = box->width(), checkNeeds = box->sizeHint().width();
      edit = form->findChild<QLineEdit*>("Edit")->width(), width = form->width();
      form->findChild<QPushButton*>("Btn_Cancel")->click();
    });
    char text[20] = "2200";
    int checked = 0;
    RunStringEditDialogEx("Audalyx", c.label, c.check, &checked, text, 19, 0);
    EXPECT_GE(labelRoom, labelNeeds) << c.label;
    EXPECT_GE(checkRoom, checkNeeds) << c.check;
    // The edit follows the form's final width, 16 pixels narrower.
    EXPECT_EQ(edit, width - 16) << c.label;
    EXPECT_GT(width, 180) << c.label;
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
  // The box is toggled here as well, but Cancel must not store it, so checked stays 1 from the run
  // before. A null caption hides the check box.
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
  // With -1 no line is selected, so even OK gives 0 and leaves dest alone.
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
  // The line is still selected from the run before, yet Cancel gives 0.
  WhenShown("ListBoxForm", [](QWidget* f) { f->findChild<QPushButton*>("Btn_Cancel")->click(); });
  EXPECT_EQ(RunListBoxDialog("Source", "label", 900, dest), 0);
}

TEST_F(SmallDialogs, StringEditFormIsMadeAgainAfterARunDeletedIt) {
  EXPECT_NE(StringEditForm, nullptr);  // made at start-up
  char text[9] = "x";
  Answer("y", "Btn_Ok");
  EXPECT_TRUE(RunStringEditDialog("Edit", "name", text, 8, 0));
  EXPECT_EQ(StringEditForm, nullptr);  // deleted after the run
  // A window that calls the form directly makes it first.
  std::string direct = "cursor %f";
  Answer("cursor %t", "Btn_Ok");
  // Unlike RunStringEditDialog, a direct call leaves the form alive afterwards, which is why its
  // parent can be read below. That parent is the owner set in SetUp, though this form was made
  // later.
  EXPECT_TRUE(StringEdit_EnsureForm()->SetupForString("Cursor", "text", 0, 60, direct));
  EXPECT_EQ(direct, "cursor %t");
  EXPECT_EQ(StringEditForm->parent(), &owner_);
}

TEST_F(SmallDialogs, YesNoKeepsTheRememberedBits) {
  const struct {
    int value, mask;
    bool tick;
    const char* button;
    bool shownChecked;
    // With a mask the box stands for that bit: 0x1 with mask 0x4 opens unticked, and ticking it
    // gives 0x5. With mask 0 the whole value counts: 0 becomes 1, and 7 opens ticked and becomes
    // 0.
    int answer, after;
  } cases[] = {{0x1, 0x4, true, "BtnNo", false, YESNO_NO, 0x5},
               {0x5, 0x4, true, "BtnYes", true, YESNO_YES, 0x1},
               {0x5, 0x4, false, "BitBtn1", true, YESNO_CANCEL, 0x5},
               {0, 0, true, "BtnYes", false, YESNO_YES, 1},
               {7, 0, true, "BtnNo", true, YESNO_NO, 0}};
  for (const auto& c : cases) {
    int value = c.value;
    bool checked = false;
    QString caption;
    WhenShown("YesNoForm", [&](QWidget* w) {
      auto* form = static_cast<TYesNoForm*>(w);
      checked = form->CheckBox->isChecked();
      caption = form->CheckBox->text();
      if (c.tick) form->CheckBox->setChecked(!checked);
      form->findChild<QPushButton*>(c.button)->click();
    });
    EXPECT_EQ(YesNo_Run("Question", "Really ?", nullptr, &value, c.mask), c.answer) << c.button;
    EXPECT_EQ(checked, c.shownChecked) << c.value;
    // The caption passed was null, so the dialog's default text appears.
    EXPECT_EQ(caption, "remember this answer");
    EXPECT_EQ(value, c.after) << c.value;
  }
  bool visible = true;
  QString memo;
  WhenShown("YesNoForm", [&](QWidget* w) {
    auto* form = static_cast<TYesNoForm*>(w);
    visible = form->CheckBox->isVisibleTo(form);
    memo = form->Memo->toPlainText();
    form->close();  // the close box
  });
  // Without a value to store in, the check box stays hidden even though a caption is given. The
  // memo holds the text with LF line ends.
  EXPECT_EQ(YesNo_Run("Question", "line 1\r\nline 2", "ask again", nullptr, 0), YESNO_CANCEL);
  EXPECT_FALSE(visible);
  EXPECT_EQ(memo, "line 1\nline 2");
  // With the form gone the run cannot ask anything and answers as if cancelled.
  delete YesNoForm.data();
  EXPECT_EQ(YesNo_Run("Question", nullptr, nullptr, nullptr, 0), YESNO_CANCEL);
}

TEST_F(SmallDialogs, MemoResultCodesAndTheTextCopiedBack) {
  const struct {
    const char* button;
    int code;
    bool copied;
  } cases[] = {{"BitBtn1", MEMO_RESULT_OK, true},
               {"BitBtn2", MEMO_RESULT_CANCEL, false},
               {"UBtn1", MEMO_RESULT_BUTTON1, true},
               {"UBtn2", MEMO_RESULT_BUTTON2, true},
               {nullptr, MEMO_RESULT_CANCEL, false}};  // the close box
  for (const auto& c : cases) {
    // The 12 bytes hold 11 characters and the NUL: "first" is 5, CR LF 2, which leaves 4 of
    // "second line".
    char text[12] = "old\r\nnote";
    WhenShown("MemoForm", [&](QWidget* w) {
      auto* form = static_cast<TMemoForm*>(w);
      // The text is replaced before every way of closing, so the cases that are not copied show
      // that the edit is dropped.
      form->Memo1->setPlainText("first\nsecond line");
      if (c.button == nullptr) {
        form->close();
      } else {
        form->findChild<QPushButton*>(c.button)->click();
      }
    });
    EXPECT_EQ(RunMemoDialog("Event", "info", 0, "< prev", "next >", text, sizeof text), c.code);
    // At most size - 1 characters, with the CR LF line ends the text came with.
    EXPECT_STREQ(text, c.copied ? "first\r\nseco" : "old\r\nnote") << c.code;
    // Each run deletes its form, so the next case starts with a new one.
    EXPECT_EQ(MemoForm, nullptr);
  }
}

TEST_F(SmallDialogs, MemoButtonsShareTheWidth) {
  char text[32] = "read only";
  int widths[4] = {};
  int lefts[4] = {};
  bool readOnly = false;
  WhenShown("MemoForm", [&](QWidget* w) {
    auto* form = static_cast<TMemoForm*>(w);
    // The form is already shown, so the resize lays the buttons out at once and they can be
    // measured in the next lines.
    form->resize(412, 300);
    QPushButton* const buttons[] = {form->BitBtn1, form->BitBtn2, form->UBtn1, form->UBtn2};
    for (int i = 0; i < 4; ++i) {
      // Hidden buttons are recorded as 0, since the layout skips them and their width means
      // nothing.
      widths[i] = buttons[i]->isVisibleTo(form) ? buttons[i]->width() : 0;
      lefts[i] = buttons[i]->x();
    }
    readOnly = form->Memo1->isReadOnly();
    form->BitBtn1->click();
  });
  EXPECT_EQ(RunMemoDialog("Info", "", MEMO_READ_ONLY, nullptr, nullptr, text, sizeof text),
            MEMO_RESULT_OK);
  EXPECT_TRUE(readOnly);
  EXPECT_STREQ(text, "read only");  // copied back unchanged
  // Only OK and Cancel are visible: 4 pixels for each button and 4 more are taken off, (412 - 8 -
  // 4) / 2 = 200.
  EXPECT_EQ(widths[0], (412 - 12) / 2);
  EXPECT_EQ(widths[1], (412 - 12) / 2);
  EXPECT_EQ(widths[2], 0);
  EXPECT_EQ(lefts[0], 2);
  EXPECT_EQ(lefts[1], 2 + 200 + 4);
}

}  // namespace
