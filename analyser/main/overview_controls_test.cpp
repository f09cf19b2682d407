// The spectrum buffer's overview controls: screens back and forward, the zoom buttons, dragging
// on the overview and the buffer menu.
#include "analyser/main/overview_controls.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <vector>

#include <gtest/gtest.h>

#include "analyser/display/windows/spectrum_buffer_preview.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"

namespace {

// At file scope because the hook that fills it captures nothing.
std::vector<int> followed;  // the offsets the main waterfall was told to show

class OverviewControls : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Emptied for each test, so that the counts and lists below start from nothing.
    followed.clear();
    SPECMAIN_Peers.SetWaterfallScrollOffset = [](TAudalyx*, int lines) {
      followed.push_back(lines);
    };
    // One screen is 100 lines, from which the offsets expected below follow.
    SpectrumBufferPreview.SetWaterfallLineCount(100);
    SpectrumBufferPreview.SetScrollOffset(0);
    SpectrumBufferPreview.SetZoom(1);
  }
  void TearDown() override {
    // The preview is a global object: its offset and zoom would carry over into the next test.
    SpectrumBufferPreview.SetScrollOffset(0);
    SpectrumBufferPreview.SetZoom(1);
    MainWindowTest::TearDown();
  }
  void Click(const char* name) {
    auto* b = form->findChild<QToolButton*>(name);
    // A failed assertion leaves only Click; the calling test goes on.
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
};

TEST_F(OverviewControls, ScreensMoveByTheWaterfallsHeightAndStopAtTheNewest) {
  // The offset would be -100 and is held at 0, but the waterfall is told all the same: this is the
  // first 0 in the list at the end.
  Click("Btn_FastFwd");
  EXPECT_EQ(SpectrumBufferPreview.GetScrollOffset(), 0) << "already at the newest";
  Click("Btn_FastRewnd");
  Click("Btn_FastRewnd");
  EXPECT_EQ(SpectrumBufferPreview.GetScrollOffset(), 200);
  // Set directly on the preview, which does not tell the waterfall; so 150 is missing from the
  // list and 50 follows 200.
  SpectrumBufferPreview.SetScrollOffset(150);
  Click("Btn_FastFwd");
  EXPECT_EQ(SpectrumBufferPreview.GetScrollOffset(), 50);
  Click("Btn_FastFwd");
  EXPECT_EQ(SpectrumBufferPreview.GetScrollOffset(), 0);
  EXPECT_EQ(followed, (std::vector<int>{0, 100, 200, 50, 0})) << "the waterfall follows";
}

TEST_F(OverviewControls, TheZoomButtonsDoubleAndHalveWithinTheLimits) {
  const int nesting = form->iGuiUpdateNesting;
  EXPECT_TRUE(form->Btn_ZoomIn->isEnabled());
  // SetUp changed the zoom without touching the buttons, so they are updated by hand before the
  // check.
  SpecMain_UpdateOverviewZoomButtons(form);
  EXPECT_FALSE(form->Btn_ZoomOut->isEnabled()) << "zoom 1";
  Click("Btn_ZoomIn");
  EXPECT_EQ(SpectrumBufferPreview.GetZoom(), 2);
  EXPECT_TRUE(form->Btn_ZoomOut->isEnabled());
  // Doubling asks for 1200 and the preview holds it at PREVIEW_MAX_ZOOM. The click works because
  // the button is still enabled from zoom 2; a disabled button would ignore it.
  SpectrumBufferPreview.SetZoom(600);
  Click("Btn_ZoomIn");
  EXPECT_EQ(SpectrumBufferPreview.GetZoom(), PREVIEW_MAX_ZOOM);
  EXPECT_FALSE(form->Btn_ZoomIn->isEnabled());
  EXPECT_TRUE(form->Btn_ZoomOut->isEnabled());
  SpectrumBufferPreview.SetZoom(3);
  Click("Btn_ZoomOut");
  EXPECT_EQ(SpectrumBufferPreview.GetZoom(), 1) << "integer division";
  // Each update has to lower the counter as often as it raised it.
  EXPECT_EQ(form->iGuiUpdateNesting, nesting);
}

TEST_F(OverviewControls, OnlyMovesToAnotherXWhileTheButtonIsHeldScroll) {
  QWidget* overview = form->Img_Timescale;
  const QPoint start = overview->mapToGlobal(QPoint(40, 5));
  auto event = [&](QEvent::Type type, QPoint at) {
    // The real cursor is moved because the handlers read the pointer's screen position, not the
    // event's. The check after it stops the event if the platform did not move the cursor.
    QCursor::setPos(at);
    ASSERT_EQ(QCursor::pos(), at);
    QMouseEvent e(type, overview->mapFromGlobal(at), at, Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(overview, &e);
  };
  event(QEvent::MouseMove, start + QPoint(9, 0));
  EXPECT_TRUE(followed.empty()) << "no drag without a press";
  event(QEvent::MouseButtonPress, start);
  event(QEvent::MouseMove, start);
  EXPECT_TRUE(followed.empty()) << "the same x";
  event(QEvent::MouseMove, start + QPoint(5, 0));
  // Only y differs from the move before, so the count stays at 1.
  event(QEvent::MouseMove, start + QPoint(5, 2));
  EXPECT_EQ(followed.size(), 1u);
  // Back at the x of the press, but 5 pixels from the last move: the comparison is with the last
  // x, so this scrolls again.
  event(QEvent::MouseMove, start);
  EXPECT_EQ(followed.size(), 2u);
  event(QEvent::MouseButtonRelease, start);
  event(QEvent::MouseMove, start + QPoint(20, 0));
  EXPECT_EQ(followed.size(), 2u) << "released";
}

TEST_F(OverviewControls, TheBufferMenuClearsTheBufferAndClosesTheBar) {
  // Cleared first, so that the bit can only come from the action that follows; the same is done
  // again after the bar is opened, as opening it may set bits too.
  form->fLayoutChanged = 0;
  Item("Pop_BufferClear")->trigger();
  EXPECT_EQ(form->fLayoutChanged & 0x2, 0x2);
  // The bar must be open before closing it proves anything.
  Item("Menu_ViewBottomControls")->trigger();
  ASSERT_TRUE(form->BottomControls->isVisible());
  form->fLayoutChanged = 0;
  Item("Pop_CloseBottomControls")->trigger();
  EXPECT_EQ(form->fLayoutChanged & 0x1, 0x1) << "the layout is arranged again";
  EXPECT_FALSE(form->BottomControls->isVisible());
  EXPECT_FALSE(form->Img_Timescale->isVisible()) << "the overview goes with its bar";
}

TEST_F(OverviewControls, TheOverviewSitsInTheBottomBarBesideItsButtons) {
  QWidget* bar = form->BottomControls;
  QWidget* overview = form->Img_Timescale;
  ASSERT_TRUE(bar->isAncestorOf(overview));
  ASSERT_FALSE(bar->isVisible()) << "hidden by the default settings";
  EXPECT_FALSE(overview->isVisible());
  Item("Menu_ViewBottomControls")->trigger();
  ASSERT_TRUE(overview->isVisible());
  // Showing the bar only posts the layout request; it is handled here so that the positions
  // measured below are final.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Image and buttons are both mapped to the form's coordinates, otherwise the rectangles could
  // not be compared.
  const QRect image(overview->mapTo(form, QPoint(0, 0)), overview->size());
  for (const char* name :
       {"Btn_ZoomIn", "Btn_ZoomOut", "Btn_FastRewnd", "Btn_FastFwd", "Btn_BufferMenu"}) {
    auto* b = form->findChild<QToolButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(b->isVisible()) << name;
    const QRect button(b->mapTo(form, QPoint(0, 0)), b->size());
    EXPECT_FALSE(button.intersects(image)) << name;
    // Two vertical ranges overlap when each begins before the other ends; together with the check
    // above, the button stands left or right of the image.
    EXPECT_TRUE(button.top() <= image.bottom() && image.top() <= button.bottom())
        << name << " is beside the overview";
  }
  EXPECT_GT(overview->width(), form->width() / 2) << "the overview takes the bar's width";
  // The same menu item closes the bar again.
  Item("Menu_ViewBottomControls")->trigger();
  EXPECT_FALSE(overview->isVisible());
}

}  // namespace
