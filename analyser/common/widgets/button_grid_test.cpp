#include "analyser/common/widgets/button_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyser/common/widgets/widget_test_support.h"

namespace {

// Counts the layout requests a widget gets.
struct LayoutRequests : QObject {
  explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::LayoutRequest;
    return false;
  }
  int count = 0;
};

// A button that counts how often it was measured.
struct CountingButton : QPushButton {
  using QPushButton::QPushButton;
  QSize sizeHint() const override {
    ++measured;
    return QPushButton::sizeHint();
  }
  mutable int measured = 0;
};

// A window of a label over a grid of five buttons in two columns.
class ButtonGrid : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("above"));
    grid = new TButtonGrid(2);
    for (const char* caption : {"One", "Two", "Button #10", "Four", "Five"}) {
      buttons.push_back(new CountingButton(caption));
      grid->AddButton(buttons.back());
    }
    layout->addWidget(grid);
    window.resize(300, 400);
    window.show();
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();  // each layer's request
  }
  // Events for up to `ms` milliseconds, until `done`.
  template <typename F>
  static bool SettleUntil(F done, int ms = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle();
    return done();
  }
  QWidget window;
  TButtonGrid* grid = nullptr;
  std::vector<CountingButton*> buttons;
};

TEST_F(ButtonGrid, PlacesTheButtonsInRowsOfEqualColumns) {
  const int height = buttons[2]->sizeHint().height();
  const QRect first = buttons[0]->geometry();
  EXPECT_EQ(first.topLeft(), QPoint(0, 0));
  EXPECT_EQ(first.height(), height);
  EXPECT_NEAR(first.width(), buttons[1]->width(), 1);
  EXPECT_GT(buttons[1]->x(), first.right()) << "the second button beside the first";
  EXPECT_EQ(buttons[1]->y(), 0);
  EXPECT_EQ(buttons[1]->geometry().right(), grid->width() - 1);
  EXPECT_EQ(buttons[2]->x(), 0);
  EXPECT_GE(buttons[2]->y(), height) << "the third button starts the next row";
  EXPECT_EQ(buttons[4]->pos(), QPoint(0, 2 * buttons[2]->y())) << "the fifth the third row";
  EXPECT_EQ(grid->height(), buttons[4]->geometry().bottom() + 1);
  EXPECT_GE(buttons[2]->width(), buttons[2]->sizeHint().width());
}

TEST_F(ButtonGrid, ACaptionAsWideAsTheOthersAsksTheWindowForNoLayout) {
  LayoutRequests requests(&window);
  buttons[0]->setText("Uno");
  buttons[3]->setText("Vier");
  Settle();
  EXPECT_EQ(requests.count, 0);
  EXPECT_EQ(buttons[0]->text(), "Uno");

  // A caption wider than a column widens every column, and so the window's minimum.
  const int before = window.minimumSizeHint().width();
  buttons[1]->setText("A caption much wider than any other caption of the grid");
  EXPECT_TRUE(SettleUntil([&] { return requests.count > 0; }));
  EXPECT_GE(grid->minimumSizeHint().width(), 2 * buttons[1]->sizeHint().width());
  EXPECT_GT(window.minimumSizeHint().width(), before);
  EXPECT_GE(buttons[0]->width(), buttons[1]->sizeHint().width());
}

// A clock's caption changes many times a second: measured at once, then at most four times a
// second, and the last caption's size is taken.
TEST_F(ButtonGrid, CaptionsChangingInQuickSuccessionAreMeasuredAtMostFourTimesASecond) {
  SettleUntil([] { return false; }, 700);  // past the quiet times after the start
  CountingButton* clock = buttons[3];
  clock->measured = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  for (int i = 0; i < 40; ++i) {
    clock->setText(QString("Time: 12:00:%1.%2").arg(i / 10, 2, 10, QChar('0')).arg(i % 10));
    Settle();
  }
  const qint64 ms = elapsed.elapsed();
  EXPECT_GE(clock->measured, 1) << "the first change is measured at once";
  EXPECT_LE(clock->measured, 2 + ms / 250) << "in " << ms << " ms";
  clock->setText("A caption much wider than any other caption of the grid");
  Settle();
  EXPECT_TRUE(SettleUntil([&] { return buttons[0]->width() >= clock->sizeHint().width(); }))
      << "the last caption is measured within the quiet time";
}

TEST_F(ButtonGrid, AHiddenGridMeasuresItsCaptionsWhenItShows) {
  grid->hide();
  Settle();
  buttons[4]->setText("A caption much wider than any other caption of the grid");
  Settle();
  grid->show();
  Settle();
  EXPECT_GE(buttons[4]->width(), buttons[4]->sizeHint().width());
  EXPECT_GE(grid->width(), 2 * buttons[4]->sizeHint().width());
}

}  // namespace
