/*
 * Runs the input box for real and acts on it from a callback while RunInputBox blocks in its event
 * loop. Run registers the callback first, and the callback has to end by closing the box, or the
 * call would not return. What is seen inside the box is kept in locals of the test and checked
 * after the run, when the box no longer exists.
 */
#include "analyser/common/widgets/input_box.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "analyser/common/widgets/widget_test_support.h"

namespace {

class InputBox : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override { owner_.show(); }
  int Run(const char* initial, int flags, int helpContext, std::function<void(QWidget*)> act,
          int size = sizeof(result_)) {
    WhenShown("InputBox", act);
    return RunInputBox(&owner_, "Caption", "first label", "second label", initial, flags, result_,
                       size, helpContext);
  }
  // Finds the field by its object name, so renaming it in the box breaks these tests; Button
  // depends on the captions in the same way.
  static QLineEdit* Field(QWidget* box) { return box->findChild<QLineEdit*>("field"); }
  static QPushButton* Button(QWidget* box, const char* name) {
    return box->findChild<QPushButton*>(name);
  }

  QWidget owner_;
  // The starting text shows whether a run wrote to the buffer.
  char result_[INPUT_BOX_TEXT_SIZE] = "unchanged";
};

TEST_F(InputBox, OkGivesTheTypedText) {
  QImage picture;
  int x[3] = {};
  EXPECT_EQ(Run("12", 0, 0,
                [&](QWidget* box) {
                  picture = box->grab().toImage();
                  x[0] = Button(box, "Ok")->x();
                  x[1] = Button(box, "Cancel")->x();
                  EXPECT_EQ(Button(box, "Help"), nullptr);
                  EXPECT_EQ(Field(box)->text(), "12");
                  EXPECT_EQ(Field(box)->geometry(), QRect(16, 88, 460, 24));
                  Field(box)->setText("hello");
                  Button(box, "Ok")->click();
                }),
            1);
  EXPECT_STREQ(result_, "hello");
  EXPECT_EQ(x[0], 154);
  EXPECT_EQ(x[1], 282);
  SavePicture(picture, "input_box");
  EXPECT_EQ(picture.size(), QSize(500, 200));
  // Both points lie on bare background: one to the right of the first label, the other below the
  // buttons, which end at y = 144.
  EXPECT_EQ(picture.pixel(300, 20), qRgb(224, 224, 240));
  EXPECT_EQ(picture.pixel(300, 150), qRgb(224, 224, 240));

  EXPECT_EQ(Run(
                "", 0, 0,
                [](QWidget* box) {
                  Field(box)->setText("longer text");
                  Button(box, "Ok")->click();
                },
                5),
            1);
  EXPECT_STREQ(result_, "long");  // at most size - 1 characters
}

TEST_F(InputBox, DigitsOnlyAndTheHelpButton) {
  int x[3] = {};
  EXPECT_EQ(Run("12", INPUT_BOX_DIGITS_ONLY, 2015,
                [&](QWidget* box) {
                  // Moves the cursor to the end without selecting, so that the insertions add to
                  // "12" instead of replacing it.
                  Field(box)->end(false);
                  Field(box)->insert("x");  // refused by the validator
                  Field(box)->insert("3");
                  x[0] = Button(box, "Ok")->x();
                  x[1] = Button(box, "Cancel")->x();
                  x[2] = Button(box, "Help")->x();
                  Button(box, "Ok")->click();
                }),
            1);
  EXPECT_STREQ(result_, "123");
  EXPECT_EQ(x[0], 122);
  EXPECT_EQ(x[1], 218);
  EXPECT_EQ(x[2], 314);
}

TEST_F(InputBox, CancelCloseAndOneBoxAtATime) {
  int second = -1;
  EXPECT_EQ(Run("text", 0, 0,
                [&](QWidget* box) {
                  char other[8];
                  // Called from inside the first box's event loop, so it must return at once; it
                  // gives 2 and opens nothing.
                  second = RunInputBox(&owner_, "again", nullptr, nullptr, "", 0, other, 8, 0);
                  Button(box, "Cancel")->click();
                }),
            2);
  EXPECT_EQ(second, 2);
  EXPECT_STREQ(result_, "unchanged");
  // Getting 0 here and not 2 also shows that the cancelled run before it cleared the running flag.
  EXPECT_EQ(Run("text", 0, 0, [](QWidget* box) { box->close(); }), 0);
  EXPECT_EQ(RunInputBox(nullptr, "no owner", nullptr, nullptr, "", 0, result_, 8, 0), 2);
  EXPECT_STREQ(result_, "unchanged");
}

}  // namespace
