/*
 * Checks which help context a widget resolves to and that F1 opens the matching page. The fixture
 * nests its fields so that field, panel and window each decide for one of them; the F1 test then
 * sends key presses and reads the command line that the help launcher recorded.
 */
#include "analyser/common/widgets/help_context.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <string>

#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/widget_test_support.h"

namespace {

// A window of 1500 with a panel of 1600 holding a field of 1650 and a field of none, and a
// field of none directly in the window.
class HelpContextTest : public ::testing::Test, WidgetApplication {
 protected:
  HelpContextTest() {
    auto* layout = new QVBoxLayout(&window_);
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->addWidget(own_);
    panelLayout->addWidget(inPanel_);
    layout->addWidget(panel_);
    layout->addWidget(plain_);
    HelpContext_SetWindow(&window_, 1500);
    HelpContext_Set(panel_, 1600);
    HelpContext_Set(own_, 1650);
  }
  // The launcher is set up through free functions, not fixture members, so its settings are
  // cleared here rather than left for the next test.
  void TearDown() override {
    HELP_SetHtmlBrowser("");
    HELP_Init(nullptr, nullptr, nullptr, nullptr, 0);
  }
  QWidget window_;
  // window_ is declared first because these are built as its descendants; Qt deletes them with it,
  // so the fixture does not.
  QWidget* panel_ = new QWidget(&window_);
  QLineEdit* own_ = new QLineEdit(panel_);
  QLineEdit* inPanel_ = new QLineEdit(panel_);
  QLineEdit* plain_ = new QLineEdit(&window_);
};

TEST_F(HelpContextTest, TheFieldsOwnContextElseTheNearestContainersElseTheWindows) {
  EXPECT_EQ(HelpContext_For(own_), 1650);
  EXPECT_EQ(HelpContext_For(inPanel_), 1600);
  EXPECT_EQ(HelpContext_For(plain_), 1500);
  EXPECT_EQ(HelpContext_For(&window_), 1500);
  EXPECT_EQ(HelpContext_For(nullptr), 0);
  HelpContext_Set(own_, 0);
  EXPECT_EQ(HelpContext_For(own_), 1600) << "0 takes the field's own away";
  // The search ends at the window: a window inside another has only its own.
  QWidget inner(&window_, Qt::Window);
  auto* field = new QLineEdit(&inner);
  // Qt::Window makes inner a window although window_ is its parent, so the climb stops there and
  // 1500 is not found.
  EXPECT_EQ(HelpContext_For(field), 0);
  HelpContext_SetWindow(&window_, 1510);
  EXPECT_EQ(HelpContext_For(plain_), 1510);
  // The constructor already called HelpContext_SetWindow; the second call changes only the number.
  EXPECT_EQ(window_.findChildren<QShortcut*>().size(), 1) << "one F1 a window";
}

TEST_F(HelpContextTest, F1OpensTheTopicOfTheFocusedField) {
  static T_HelpTopic topics[] = {{1500, "export.htm", "window"},
                                 {1600, "export.htm", "panel"},
                                 {1650, "interpr.htm", "cmds"},
                                 {0, "", ""}};
  // The command true ends at once, so no browser opens.
  HELP_SetHtmlBrowser("true");
  HELP_Init(nullptr, "/nonexistent-help-folder", "https://help.invalid/", topics, 1);
  window_.show();
  // Keyboard focus and shortcuts need the window to be active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  const std::pair<QWidget*, const char*> cases[] = {
      {own_, "interpr.htm#cmds"}, {inPanel_, "export.htm#panel"}, {plain_, "export.htm#window"}};
  for (const auto& [field, page] : cases) {
    SCOPED_TRACE(page);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_F1);
    const std::string line = HELP_GetLastCommandLine();
    EXPECT_NE(line.find(std::string("help.invalid/") + page), std::string::npos) << line;
  }
}

}  // namespace
