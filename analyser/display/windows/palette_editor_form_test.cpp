// The palette editor as the user drives it, off-screen: clicks and drags by QTest on the
// histogram image, the read-outs, and the buttons.
#include "analyser/display/windows/palette_editor_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/display/windows/palette_edit.h"
#include "analyser/display/display_peers.h"
#include "analyser/settings/user_config.h"

namespace {

// Base classes are constructed before members, so WidgetApplication is set up before form_, a
// widget, is made.
class PaletteEditorFormTest : public ::testing::Test, public WidgetApplication {
 protected:
  void SetUp() override {
    // Showing the form is what builds its histogram image; before that HistogramImage() is null
    // and Bar would have nothing to read.
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    image_ = form_.findChild<QLabel*>("Img_Histogram");
    ASSERT_NE(image_, nullptr);
  }
  // Checks the one box with this object name and clears the others. A name that fits none, such as
  // "none", clears all three.
  void Only(const char* component) {
    for (const char* name : {"CHK_Red", "CHK_Green", "CHK_Blue"})
      form_.findChild<QCheckBox*>(name)->setChecked(std::string(name) == component);
  }
  void Mode(const char* mode) { form_.findChild<QComboBox*>("CB_EditMode")->setCurrentText(mode); }
  QString Text(const char* name) { return form_.findChild<QLabel*>(name)->text(); }
  // The number of lit pixels of a column above the baseline.
  int Bar(int column) {
    // The height above the strip is 255 rows, so the count equals the level of the component that
    // owns the column.
    int lit = 0;
    for (int row = 0; row < PALEDIT_IMAGE_HEIGHT - 20; ++row)
      lit += (form_.HistogramImage().pixel(column, row) & 0xFFFFFF) != 0;
    return lit;
  }

  TPaletteEditorForm form_;
  QLabel* image_ = nullptr;
};

TEST_F(PaletteEditorFormTest, StartsWithAGreyRampInPointsMode) {
  EXPECT_EQ(form_.windowTitle(), "Color Palette Editor");
  EXPECT_EQ(form_.findChild<QComboBox*>("CB_EditMode")->currentText(), "Points");
  EXPECT_EQ(form_.HistogramImage().size(), QSize(768, 275));
  for (int i : {0, 77, 255}) {
    EXPECT_EQ(form_.Palette().palPalEntry[i], uint32_t(i | i << 8 | i << 16));
    EXPECT_EQ(Bar(3 * i), i);
  }
}

// Has no form member, so the test can install its hook before the constructor runs.
class PaletteEditorStartup : public ::testing::Test, public WidgetApplication {};

// Making the editor tells the start-up window what is made.
TEST_F(PaletteEditorStartup, TheStartUpWindowHearsOfTheEditor) {
  // Static, because a lambda converted to a plain function pointer cannot capture a local. It is
  // cleared in case the test runs more than once in a process.
  static std::vector<std::string> lines;
  lines.clear();
  SPECDISP_Peers.ShowStartupText = [](const char* text) { lines.push_back(text); };
  { TPaletteEditorForm form; }
  // The hook is global and would otherwise stay in place for the tests that follow.
  SPECDISP_Peers.ShowStartupText = nullptr;
  EXPECT_EQ(lines, (std::vector<std::string>{"creating color palette editor",
                                             "created color palette editor"}));
}

TEST_F(PaletteEditorFormTest, AClickWithRedCheckedSetsRedOfOneEntry) {
  Only("CHK_Red");
  // QImage shares its pixels until one copy is written to, so this stays a snapshot when the form
  // paints its own image.
  const QImage before = form_.HistogramImage();
  // Column 300 is the first of entry 100, and row 55 is level 255 - 55 = 200.
  QTest::mouseClick(image_, Qt::LeftButton, {}, QPoint(300, 55));
  EXPECT_EQ(PalEdit_Component(form_.Palette(), 100, 0), 200);
  EXPECT_EQ(PalEdit_Component(form_.Palette(), 100, 1), 100);
  EXPECT_EQ(Bar(300), 200);
  // Only entry 100's columns changed in the picture.
  for (int x = 0; x < 768; x += 1) {
    if (x >= 300 && x < 303) continue;
    // Steps of 17 rows reach 255 and 272 as well, so the colour strip is sampled along with the
    // bars.
    for (int row = 0; row < 275; row += 17)
      ASSERT_EQ(before.pixel(x, row), form_.HistogramImage().pixel(x, row)) << x << "," << row;
  }
}

TEST_F(PaletteEditorFormTest, NothingCheckedChangesNothing) {
  Only("none");
  const T_LogPalette before = form_.Palette();
  QTest::mouseClick(image_, Qt::LeftButton, {}, QPoint(300, 55));
  EXPECT_EQ(std::memcmp(&before, &form_.Palette(), sizeof before), 0);
}

TEST_F(PaletteEditorFormTest, ADragInLinesModeDrawsFromThePressPoint) {
  Mode("Lines");
  // entry 20 level 100 (x 60, y 155) back to entry 10 level 0 (x 30, y 255), through a detour
  QTest::mousePress(image_, Qt::LeftButton, {}, QPoint(60, 155));
  // The detour goes to entry 30, level 55. Its line from entry 20, level 100 sets entry 25 to 100
  // + (-45 * 5 / 10) = 78, since -22.5 truncates to -22.
  QTest::mouseMove(image_, QPoint(90, 200));
  QTest::mouseMove(image_, QPoint(30, 255));
  QTest::mouseRelease(image_, Qt::LeftButton, {}, QPoint(30, 255));
  // The last line runs from entry 20 back to entry 10, falling by 10 levels per entry, in all
  // three components because every box is checked.
  for (int i = 10; i <= 20; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(PalEdit_Component(form_.Palette(), i, k), (i - 10) * 10);
  // Column 45 is the red bar of entry 15, halfway along the line.
  EXPECT_EQ(Bar(45), 50);
  // the detour to entry 30 drew a line that a later move does not undo
  EXPECT_EQ(PalEdit_Component(form_.Palette(), 25, 0), 100 + (55 - 100) * 5 / 10);
  // The read-outs keep the values of the last move; the release does not write them.
  EXPECT_EQ(Text("LAB_MouseX"), "10");
  EXPECT_EQ(Text("LAB_MouseY"), "0");
}

TEST_F(PaletteEditorFormTest, TheReadOutsShowTheEntryUnderThePointer) {
  // The middle column of entry 128. Row 100 is level 155, and 128 * 100 / 255 truncates to 50.
  QTest::mouseMove(image_, QPoint(3 * 128 + 1, 100));
  EXPECT_EQ(Text("LAB_MouseX"), "128");
  EXPECT_EQ(Text("LAB_MouseY"), "155");
  EXPECT_EQ(Text("LAB_Red"), "50%");
  EXPECT_EQ(Text("LAB_Green"), "50%");
  EXPECT_EQ(Text("LAB_Blue"), "50%");
}

TEST_F(PaletteEditorFormTest, OkAndCancelEndTheDialogAndStoreItsPlace) {
  const struct {
    const char* button;
    int result;
  } cases[] = {{"Btn_OK", QDialog::Accepted}, {"Btn_Cancel", QDialog::Rejected}};
  for (const auto& c : cases) {
    TPaletteEditorForm form;
    form.show();
    form.move(40, 30);
    // Showing the form may write to the stored place, so it is reset after that; what is read
    // below was then stored by ending the dialog.
    UConfig.PaletteEditorForm = T_WindowPlacement{};
    QTest::mouseClick(form.findChild<QPushButton*>(c.button), Qt::LeftButton);
    EXPECT_EQ(form.result(), c.result) << c.button;
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(UConfig.PaletteEditorForm.Width, form.width());
    EXPECT_EQ(UConfig.PaletteEditorForm.Left, form.x());
  }
}

}  // namespace
