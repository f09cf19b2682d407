// The layout check that the window tests share: it names each kind of fault it looks for, and
// finds nothing in a window laid out by its layouts.
#include "analyser/common/widgets/widget_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The application must exist before the first QWidget is built; the WidgetApplication base makes
// it when the fixture is constructed, ahead of the test body.
struct LayoutFaultsTest : ::testing::Test, WidgetApplication {};

TEST_F(LayoutFaultsTest, ALaidOutWindowHasNone) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("a caption that needs its room"));
  layout->addWidget(new QPushButton("Apply"));
  auto* combo = new QComboBox;
  combo->addItems({"one", "two"});
  layout->addWidget(combo);
  window.show();
  EXPECT_TRUE(LayoutFaults(&window).empty());
}

TEST_F(LayoutFaultsTest, NamesEachFault) {
  QWidget window;
  window.resize(100 + 80, 100);
  auto* label = new QLabel("a caption that needs its room", &window);
  label->setObjectName("Lab_Cut");
  label->setGeometry(0, 0, 30, 20);
  auto* a = new QPushButton("A", &window);
  a->setObjectName("Btn_A");
  const int wide = a->sizeHint().width();
  // With a hint of 80, A covers x 100 to 179 and just fits the window's 180; B then starts at 140,
  // over A, and ends at 219, outside the window.
  a->setGeometry(100, 0, wide, 30);
  auto* b = new QPushButton("B", &window);
  b->setObjectName("Btn_B");
  b->setGeometry(100 + wide / 2, 10, wide, 30);  // on A, and out of the window on the right
  window.show();
  const std::vector<std::string> faults = LayoutFaults(&window);
  // The order counts: children are visited as created, and for each one leaving the parent is
  // looked at first, then overlaps with later siblings, then the width. The window has no object
  // name, so its class name appears.
  const std::vector<std::string> expected = {
      "Lab_Cut is narrower than its size hint (30 < " + std::to_string(label->sizeHint().width()) +
          ")",
      "Btn_A overlaps Btn_B",
      "Btn_B leaves QWidget",
  };
  EXPECT_EQ(faults, expected);
}

TEST_F(LayoutFaultsTest, CutCaptionsAreNamedByTheirText) {
  QWidget window;
  window.resize(300, 100);
  auto* box = new QCheckBox("a check box with a long caption", &window);
  box->setGeometry(0, 0, 40, 20);
  auto* whole = new QCheckBox("short", &window);
  whole->setGeometry(0, 30, whole->sizeHint().width(), 20);
  auto* wrapped = new QLabel("a word-wrapped label may break its lines", &window);
  // Word wrap makes NeededForCaption return no caption, so this label is skipped.
  wrapped->setWordWrap(true);
  wrapped->setGeometry(0, 60, 50, 40);
  auto* squeezed = new QLabel("squeezed", &window);
  // Wide enough for its text, so the height gets reported; it is compared only when the width
  // suffices.
  squeezed->setGeometry(100, 0, 150, 4);
  auto* button = new QPushButton("clear debug messages", &window);
  button->setGeometry(100, 30, 60, 24);
  auto* fits = new QPushButton("&Ok", &window);  // narrower than its hint, wide enough for "Ok"
  // The mnemonic & is dropped before measuring, so the need is the width of "Ok" plus 6, and the 8
  // given here leaves 2 to spare.
  fits->setGeometry(100, 60, fits->fontMetrics().horizontalAdvance("Ok") + 8, 24);
  window.show();
  const int text = button->fontMetrics().horizontalAdvance("clear debug messages") + 6;
  EXPECT_EQ(
      CutCaptions(&window),
      (std::vector<std::string>{
          "a check box with a long caption (40 < " + std::to_string(box->sizeHint().width()) + ")",
          "squeezed (height 4 < " + std::to_string(squeezed->fontMetrics().height()) + ")",
          "clear debug messages (60 < " + std::to_string(text) + ")"}));
}

}  // namespace
