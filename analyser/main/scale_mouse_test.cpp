// The frequency scale under the mouse in the off-screen main window: click and drag, the split
// borders, the resize across the scale, the filter edges and a dragged frequency marker.
#include "analyser/main/scale_mouse.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cstring>

#include <gtest/gtest.h>

#include "analyser/common/hit_list.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/units.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/display/freq_marker_images.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/dsp/fftfilter/fft_filter_options.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_curve.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/main/window_numbers.h"
#include "analyser/scripting/cli_variables.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/temp_folder.h"

namespace {

// Drives the handlers with synthetic mouse events on real widgets and checks the settings, popups
// and images that result. The fixture starts each test from one unsplit scale of 1000..5000 Hz
// with a fresh ScaleMouse; Layout() then arranges and draws, which also fills the layout and the
// hit lists the handlers search. A test that alters the display settings therefore calls Layout()
// before it sends events. Positions are checked against FreqAt(), the scale's own conversion. The
// settings are global, so splits and filter options are switched off again at the end of the tests
// that use them.
class ScaleMouseWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The state is global; a grab left over from an earlier test would steer the first move of
    // this one.
    ScaleMouse = T_ScaleMouseState();
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumStyleNPos = 1;
    d.SpectrumOrient = 0;
    d.SpectrumMirror = 0;
    d.FreqScaleOptions = 0;
    d.SplitFreqScale = 0;
    d.Channels[0].FreqMin = 1000;
    d.Channels[0].FreqMax = 5000;
    // With no offset from the receiver, absolute frequencies equal those on the scale, so FreqAt()
    // can be compared with marker positions and filter edges directly.
    UConfig.Sdr.NcoFreqHz = 0;
    UConfig.Sdr.Options = 0;
    Layout();
    scale = form->Img_FreqScale1;
  }
  // The order matters: pending resize events first, so the widgets have their final sizes, then
  // the arrangement, then the drawing, then the display.
  void Layout() {
    form->resize(1024, 700);
    QCoreApplication::processEvents();
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE);
    UpdateFreqScaleImage(&MainObjects.Display, 0);
    form->ShowDisplayImages();
  }
  // Read at half height, the same line the tests use for the pointer.
  double FreqAt(int x) {
    int part = 0, border = 0;
    return FreqScalePixelToAbsFrequency(scale->width(), scale->height(), x, scale->height() / 2,
                                        &part, &border);
  }
  // One move carries the whole distance. With from equal to to it is a click, because the position
  // along the scale doesn't change.
  void Drag(QPoint from, QPoint to) {
    SendMouse(scale, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(scale, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(scale, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  QLabel* scale = nullptr;
};

TEST_F(ScaleMouseWindow, AClickOpensThePopupADragOfOnePixelScrollsTheRange) {
  const int y = scale->height() / 2;
  Drag(QPoint(300, y), QPoint(300, y));
  EXPECT_TRUE(form->Popup_FreqScale->isVisible());
  EXPECT_NEAR(form->dblClickedFreq, FreqAt(300), 1e-9);
  // Left open, it would make the checks for no popup below fail.
  form->Popup_FreqScale->hide();
  const double span = 4000;
  const int length = scale->width();  // one part: the whole scale
  const struct {
    int mirror;
    // One pixel must already count as a drag; the negative step and the mirrored scale check the
    // sign.
    int dx;
  } cases[] = {{0, 1}, {0, 37}, {0, -50}, {1, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    UConfig.Display[0].SpectrumMirror = c.mirror;
    // The drag before has moved the range, so every case starts from 1000..5000 again.
    UConfig.Display[0].Channels[0].FreqMin = 1000;
    UConfig.Display[0].Channels[0].FreqMax = 5000;
    Layout();
    const double grabbed = FreqAt(400);
    Drag(QPoint(400, y), QPoint(400 + c.dx, y));
    EXPECT_FALSE(form->Popup_FreqScale->isVisible()) << "a drag opens no popup";
    // On a scale of 1000 pixels, 37 pixels give 148 Hz: the range becomes 852..4852, or 1148..5148
    // when mirrored.
    const double df = (c.mirror ? -1 : 1) * c.dx * span / length;
    EXPECT_NEAR(UConfig.Display[0].Channels[0].FreqMin, 1000 - df, 1e-6);
    EXPECT_NEAR(UConfig.Display[0].Channels[0].FreqMax, 5000 - df, 1e-6);
    // The frequency grabbed at 400 must now be found at the pointer, to within the width of one
    // pixel.
    if (!c.mirror) EXPECT_NEAR(FreqAt(400 + c.dx), grabbed, span / length) << "the tick follows";
  }
}

TEST_F(ScaleMouseWindow, ADragAcrossResizesOnlyWhenAllowedAndBothDisplaysShow) {
  const struct {
    // The sizes start from 200: 16 pixels give 216, 15 leave it at 200, and -40 in the last case
    // gives 160.
    int options, style, dy;
    bool resized;
  } cases[] = {
      {0x100, 1, 16, true},  {0x100, 1, 15, false},  // 16 pixels or more
      {0, 1, 40, false},                             // not allowed
      {0x100, 3, 40, false},                         // the graph alone
      {0x100, 2, -40, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dy);
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.FreqScaleOptions = c.options;
    d.SpectrumStyleNPos = c.style;
    // Set back for each case, since a resize changes it.
    d.SpecGraphArea = 200;
    Layout();
    const QPoint from(400, scale->height() / 2);
    // Straight down or up, so the range does not scroll along with the resize.
    Drag(from, from + QPoint(0, c.dy));
    EXPECT_EQ(d.SpecGraphArea, c.resized ? 200 + c.dy : 200);
  }
  // Never nearer than 20 pixels to the panel's edges.
  UConfig.Display[0].SpectrumStyleNPos = 1;
  UConfig.Display[0].FreqScaleOptions = 0x100;
  Layout();
  // Some 2000 pixels down is far beyond the panel, so the upper limit decides the size.
  Drag(QPoint(400, 2), QPoint(400, 2000));
  EXPECT_EQ(UConfig.Display[0].SpecGraphArea, form->Grp_Spectra->height() - 20);
}

TEST_F(ScaleMouseWindow, ASplitBorderStopsAtTenAndNinetyPercent) {
  // The second channel has to be connected as well as the split switched on for the scale to get a
  // second part.
  UConfig.Fft[0].ConnectSpectrumCh2To = 1;
  UConfig.Display[0].SplitFreqScale = 1;
  UConfig.Display[0].SplitFreqPercent[0] = 50;
  Layout();
  // Find the border by hovering along the scale.
  const int y = scale->height() / 2;
  int border = -1;
  // Searches pixel by pixel and stops at the first one that the move handler reports as a border,
  // so the test needs no knowledge of where it lies.
  for (int x = 0; x < scale->width() && border < 0; ++x) {
    SendMouse(scale, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
    if (ScaleMouse.hoveredBorder >= 0) border = x;
  }
  ASSERT_GE(border, 0) << "a split scale has a border";
  EXPECT_EQ(scale->cursor().shape(), Qt::SplitHCursor);
  // Near the left end the raw value is about 0 percent and at the right end about 99, on a scale
  // of 1000 pixels; the limits turn them into 10 and 90.
  for (auto [to, percent] : {std::pair{5, 10}, std::pair{scale->width() - 1, 90}}) {
    // The press grabs whatever border the last move found, so the pointer has to hover there
    // first.
    SendMouse(scale, QEvent::MouseMove, QPoint(border, y), Qt::NoButton, Qt::NoButton);
    SendMouse(scale, QEvent::MouseButtonPress, QPoint(border, y), Qt::LeftButton, Qt::LeftButton);
    SendMouse(scale, QEvent::MouseMove, QPoint(to, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(UConfig.Display[0].SplitFreqPercent[0], percent);
    SendMouse(scale, QEvent::MouseButtonRelease, QPoint(to, y), Qt::LeftButton, Qt::NoButton);
    // A border's release is not a click on the scale.
    EXPECT_FALSE(form->Popup_FreqScale->isVisible());
    // The border has moved with its percentage and must be looked for again at its new place.
    Layout();
    for (border = -1; border < 0;) {
      for (int x = 0; x < scale->width() && border < 0; ++x) {
        // The first move inside a part clears the hoveredBorder left from the drag, so the old
        // find is not mistaken for a new one.
        SendMouse(scale, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::NoButton);
        if (ScaleMouse.hoveredBorder >= 0) border = x;
      }
      // Ends the search when no border was found; without it the outer loop would never stop.
      if (border < 0) break;
    }
  }
  UConfig.Fft[0].ConnectSpectrumCh2To = 0;
  UConfig.Display[0].SplitFreqScale = 0;
}

// A press on a part of the split graph, scale or waterfall selects that part's channel with its
// own range (the waterfall even where it has no spectrum to read).
TEST_F(ScaleMouseWindow, APressSelectsTheChannelOfThePartUnderThePointer) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  UConfig.Fft[0].ConnectSpectrumCh2To = 1;
  d.SplitFreqScale = 1;
  d.SplitFreqPercent[0] = d.SplitFreqPercent[1] = 50;  // the parts' weights
  // A range unlike channel 0's, so a mix-up of the two would show in the checks at the end.
  d.Channels[1].FreqMin = 2000;
  d.Channels[1].FreqMax = 4000;
  Layout();
  QLabel* const images[] = {form->Img_SpectrumPlot, scale, form->Img_Waterfall};
  for (QLabel* image : images) {
    ASSERT_TRUE(image->isVisible()) << image->objectName().toStdString();
    const int y = image->height() / 2;
    // The right part comes first and the left press brings channel 0 back, so on the next image
    // the right press has to change the selection again.
    for (auto [x, channel] : {std::pair{image->width() - 20, 1}, std::pair{20, 0}}) {
      SCOPED_TRACE(image->objectName().toStdString() + " " + std::to_string(channel));
      SendMouse(image, QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, Qt::LeftButton);
      EXPECT_EQ(MainObjects.Display.iSelectedChannel, channel);
      SendMouse(image, QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton);
      // The release opens a popup, which must be gone before the next image is pressed.
      for (QMenu* popup : {form->PopupSpectrum, form->Popup_FreqScale, form->Popup_MarkerFrame})
        popup->hide();
    }
  }
  // Selecting a channel passes its range through the display's range setter; it has to come out
  // unchanged.
  EXPECT_EQ(d.Channels[1].FreqMin, 2000);
  EXPECT_EQ(d.Channels[1].FreqMax, 4000);
  UConfig.Fft[0].ConnectSpectrumCh2To = 0;
  d.SplitFreqScale = 0;
}

// A part of 20 pixels or less does not scroll; a drag in it reads the frequency under the
// pointer as a plain move does.
TEST_F(ScaleMouseWindow, APartOfTwentyPixelsOrLessDoesNotScrollButReadsThePointer) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  UConfig.Fft[0].ConnectSpectrumCh2To = 1;
  d.SplitFreqScale = 1;
  // The weights 99 and 1 leave the second part about a hundredth of the scale, roughly 10 pixels
  // of 1000.
  d.SplitFreqPercent[0] = 99;
  d.SplitFreqPercent[1] = 1;  // the second part a few pixels wide
  d.Channels[1].FreqMin = 2000;
  d.Channels[1].FreqMax = 4000;
  Layout();
  T_FreqScaleLayout layout;
  GetFreqScaleLayout(0, scale->width(), scale->height(), -1, &layout);
  // More than 2 pixels, so that both ends of the small drag below lie inside the part; at most 20,
  // so that it does not scroll.
  ASSERT_GT(layout.PartSize[1], 2);
  ASSERT_LE(layout.PartSize[1], 20);
  const int y = scale->height() / 2;
  const QPoint from(layout.PartStart[1], y), to = from + QPoint(2, 0);
  SendMouse(scale, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(MainObjects.Display.iSelectedChannel, 1);
  // Emptied after the press, so the text compared below can come from the move alone.
  form->Mem_Cursor->clear();
  SendMouse(scale, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(d.Channels[1].FreqMin, 2000);
  EXPECT_EQ(d.Channels[1].FreqMax, 4000);
  int part = 0, border = 0;
  // The expected text is made from the same conversion and the same width of 8 as in the handler,
  // then compared without the padding blanks.
  const double f =
      FreqScalePixelToAbsFrequency(scale->width(), scale->height(), to.x(), to.y(), &part, &border);
  char text[48];
  UTL_FormatValueWithUnit(text, 40, 8 | UNIT_FORMAT_BLANK, UNIT_Hz, f);
  EXPECT_EQ(form->Mem_Cursor->toPlainText(), QString(text).trimmed());
  // As nothing was scrolled, dragged is still false, and the release opens the popup despite the 2
  // pixels.
  SendMouse(scale, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(form->Popup_FreqScale->isVisible()) << "not dragged: a click";
  form->Popup_FreqScale->hide();
  UConfig.Fft[0].ConnectSpectrumCh2To = 0;
  d.SplitFreqScale = 0;
  // Channel 1 was selected by the press and loses its part when the split ends.
  MainObjects.Display.iSelectedChannel = 0;
}

TEST_F(ScaleMouseWindow, FilterEdgesOpenTheirMenuDragTheirPassbandAndTwicePressedTheWindow) {
  T_FilterCurve& f = FftFilterCurves[0];
  f.FilterType = FILTER_TYPE_BANDPASS;
  // A centre of 3000 and a width of 1000 put the edges at 2500 and 3500 Hz.
  f.FcHz = 3000;
  f.BwHz = 1000;
  f.Options = FFTFILT_OPT_SHOW_PASSBAND;
  UConfig.FftFilter[0].FftFilterOptions = FFTFILT_OPT_SHOW_PASSBAND;
  // The edges enter the hit list when the scale is drawn, so the options must be set before this.
  Layout();
  const T_HitList& edges = SpecDispState.HitLists[HITLIST_FILTER_EDGES];
  ASSERT_GT(edges.count, 0);
  const T_HitListEntry* lower = nullptr;
  // The id is filter x 256 + mark kind, so 1 is kind 1 of filter 0, which the menu calls Filter
  // #1.
  for (int i = 0; i < edges.count; ++i)
    if (edges.entries[i].id == 1) lower = &edges.entries[i];
  ASSERT_NE(lower, nullptr) << "filter 1's lower edge";
  const QPoint at(lower->x + lower->w / 2, lower->y + lower->h / 2);
  // A click: the filter menu with its edges.
  SendMouse(scale, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(scale, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(form->Popup_FilterCtrl->isVisible());
  EXPECT_FALSE(form->Popup_FreqScale->isVisible());
  EXPECT_EQ(form->Popup_FilterCtrl->findChild<QAction*>("PM_FilterF1")->text(),
            QString("f1=2500.0 Hz"));
  EXPECT_EQ(form->Popup_FilterCtrl->findChild<QAction*>("PM_FilterControl")->text(),
            QString("Filter #1 : BANDPASS, bw=1000 Hz"));
  form->Popup_FilterCtrl->hide();
  // The click above left this edge as the previous one, so the time alone decides; set back to the
  // clock's start, it lies too far away to count.
  ScaleMouse.previousPress = {};  // no double click
  // A drag: a new passband and no menu.
  Drag(at, at + QPoint(-40, 0));
  double lo = 0, hi = 0, zero = 0;
  ASSERT_TRUE(FilterCtrl_GetPassband(0, &lo, &hi, &zero));
  // Allows four pixels' worth of frequency around the pointer.
  EXPECT_NEAR(lo, FreqAt(at.x() - 40), 4 * 4000.0 / scale->width());
  EXPECT_NEAR(hi, 3500, 1e-6);
  EXPECT_FALSE(form->Popup_FilterCtrl->isVisible());
  // Two presses on the same edge within 500 ms: the filter window.
  Layout();
  for (int i = 0; i < edges.count; ++i)
    if (edges.entries[i].id == 1) lower = &edges.entries[i];
  const QPoint again(lower->x + lower->w / 2, lower->y + lower->h / 2);
  ScaleMouse.previousPress = {};
  SendMouse(scale, QEvent::MouseButtonPress, again, Qt::LeftButton, Qt::LeftButton);
  SendMouse(scale, QEvent::MouseButtonRelease, again, Qt::LeftButton, Qt::NoButton);
  // The single click has opened the filter menu, as in the first step of this test.
  form->Popup_FilterCtrl->hide();
  EXPECT_EQ(GetWindowState(WINDOW_FILTER_CONTROL) & WINDOW_VISIBLE, 0) << "one press opens none";
  // Follows the press before at once, well inside the 500 ms. It is never released here; the
  // fixture's fresh state drops the grabbed edge before the next test.
  SendMouse(scale, QEvent::MouseButtonPress, again, Qt::LeftButton, Qt::LeftButton);
  EXPECT_NE(GetWindowState(WINDOW_FILTER_CONTROL) & WINDOW_VISIBLE, 0);
  f.Options = 0;
  UConfig.FftFilter[0].FftFilterOptions = 0;
}

TEST_F(ScaleMouseWindow, ADraggedMarkerRunsItsSetProcWithTheNewFrequencyAndItsNumber) {
  std::strcpy(UConfig.FreqMarkers[2].Name, "beacon");
  // Two statements that copy the procedure's arguments into variables, which the test can then
  // look up.
  std::strcpy(UConfig.FreqMarkers[2].SetProc, "seen_x = x : seen_y = y");
  UConfig.FreqMarkers[2].FreqIncludesVFO = 0;
  // The second set's image of marker 2: the number found must be the marker's, not the set's.
  auto* image = form->Grp_Spectra->findChild<QLabel*>("Img_FreqMarker2_1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(SpecMain_FindFreqMarkerImage(form, image), 2);
  EXPECT_EQ(SpecMain_FindFreqMarkerImage(form, form->Img_Waterfall), -1);
  // The marker handlers take screen positions, so the goal is converted from the scale's
  // coordinates.
  const QPoint to = scale->mapToGlobal(QPoint(500, scale->height() / 2));
  // Pressed 30 pixels to the left of the goal. The marker must end at the pointer's frequency and
  // not be moved by the distance.
  form->Img_FreqMarkerMouseDown(image, Qt::LeftButton, to - QPoint(30, 0));
  form->Img_FreqMarkerMouseMove(image, to);
  form->Img_FreqMarkerMouseUp();
  EXPECT_NEAR(FreqMarkerState[2].CurrentPosition, FreqAt(500), 1e-9);
  const T_CLI_Variable* x = CLI_FindVariable("seen_x", nullptr);
  const T_CLI_Variable* y = CLI_FindVariable("seen_y", nullptr);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_NEAR(x->value.dbl, FreqAt(500), 1e-6);
  // The procedure's y is the marker's number, counted from 0.
  EXPECT_EQ(y->value.dbl, 2);
  EXPECT_TRUE(form->Mem_Cursor->toPlainText().startsWith("Marker \"beacon\":\n"))
      << form->Mem_Cursor->toPlainText().toStdString();
}

// The markers' images stand over the scale at their frequencies in their colours, see-through
// around the triangle; hovered they describe their marker, dragged they move it along the scale.
TEST_F(ScaleMouseWindow, AMarkerImageShowsItsColourAtItsFrequencyAndDragsItsMarker) {
  T_FreqMarker& marker = UConfig.FreqMarkers[3];
  // A copy of the whole entry, put back at the end, because the configuration outlives the test.
  const T_FreqMarker kept = marker;
  std::strcpy(marker.Name, "meteor");
  std::strcpy(marker.Type, "s");
  // Without a procedure or a position function, nothing but the mouse moves this marker.
  marker.SetProc[0] = marker.GetFunc[0] = '\0';
  marker.Color = 0x0000FF;  // Windows' red
  marker.FreqIncludesVFO = 0;
  UConfig.FreqMarkersHidden = 0;
  FreqMarkerState[3].CurrentPosition = 3000;
  // Tells the next update that the position is new, so Layout() below places the image.
  FreqMarkerState[3].Changed = 1;
  Layout();
  auto* image = form->Grp_Spectra->findChild<QLabel*>("Img_FreqMarker3_0");
  ASSERT_NE(image, nullptr);
  // 40 markers in 4 sets make 160 images; the pattern counts them by name.
  EXPECT_EQ(form->Grp_Spectra->findChildren<QLabel*>(QRegularExpression("^Img_FreqMarker\\d+_\\d$"))
                .size(),
            160);
  ASSERT_TRUE(image->isVisibleTo(form->Grp_Spectra));
  EXPECT_EQ(image->toolTip(), QString("meteor"));
  EXPECT_FALSE(
      form->Grp_Spectra->findChild<QLabel*>("Img_FreqMarker4_0")->isVisibleTo(form->Grp_Spectra))
      << "a marker without a name";
  // The image's place is in the panel's coordinates; taking off the scale's position gives a pixel
  // FreqAt() can read.
  const int centre = image->geometry().center().x() - scale->x();
  EXPECT_NEAR(FreqAt(centre), 3000, 2 * 4000.0 / scale->width());
  EXPECT_GE(image->y(), scale->y());
  EXPECT_LE(image->geometry().bottom(), scale->geometry().bottom());

  // In the panel's picture: red inside the triangle, the scale itself at the image's corner.
  const QImage shot = form->Grp_Spectra->grab().toImage();
  const QPoint top = image->pos();
  // The mask drops the alpha byte. The marker's 0x0000FF has red in its low byte, while the
  // picture has it in the high one, hence 0xFF0000.
  EXPECT_EQ(shot.pixel(top + QPoint(5, 1)) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shot.pixel(top + QPoint(5, 8)) & 0xFFFFFF, 0xFF0000u) << "near the tip";
  const T_Bitmap& scaleImage = MainObjects.Display.Img_FreqScale1.Bitmap;
  // The same point is read from the panel's picture and, less the scale's position, from the
  // scale's bitmap; equal colours mean the image is transparent there.
  for (QPoint corner : {QPoint(0, 0), QPoint(10, 0), QPoint(0, 10)})
    EXPECT_EQ(shot.pixel(top + corner) & 0xFFFFFF,
              scaleImage.pixel(top + corner - scale->pos()) & 0xFFFFFF)
        << corner.x() << "," << corner.y();

  // Hovered: its description; dragged: the marker follows the pointer.
  form->Mem_Cursor->clear();
  SendMouse(image, QEvent::MouseMove, QPoint(5, 3), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(form->Mem_Cursor->toPlainText().startsWith("Marker \"meteor\":\n"));
  SendMouse(image, QEvent::MouseButtonPress, QPoint(5, 3), Qt::LeftButton, Qt::LeftButton);
  // Events carry positions in the image's own coordinates, so the goal on the scale goes by way of
  // the screen.
  const QPoint to = image->mapFromGlobal(scale->mapToGlobal(QPoint(600, scale->height() / 2)));
  SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(image, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  EXPECT_NEAR(FreqMarkerState[3].CurrentPosition, FreqAt(600), 1e-9);
  EXPECT_EQ(MainObjects.Display.iDraggedMarker, -1) << "released";
  // The image itself must have followed, to within a pixel of rounding.
  EXPECT_NEAR(image->geometry().center().x() - scale->x(), 600, 1);
  marker = kept;
  // Makes the last Layout() bring the image in line with the restored entry.
  FreqMarkerState[3].Changed = 1;
  Layout();
}

// A marker whose position function would move it stays under the pointer while it is dragged
// (busy); given its value at the release, the function places it again.
TEST_F(ScaleMouseWindow, ADraggedMarkerIsBusyAndItsPositionFunctionWaitsForTheRelease) {
  T_FreqMarker& marker = UConfig.FreqMarkers[6];
  const T_FreqMarker kept = marker;
  std::strcpy(marker.Name, "follower");
  std::strcpy(marker.Type, "s");
  marker.SetProc[0] = '\0';
  std::strcpy(marker.GetFunc, "home");
  marker.FreqIncludesVFO = 0;
  UConfig.FreqMarkersHidden = 0;
  // The variable has to exist before the marker's function "home" is evaluated for the first time.
  ASSERT_EQ(Execute("home = 2000"), 0);
  // Starts without a leftover busy flag or position, so 2000 below can come from the function
  // alone.
  FreqMarkerState[6] = T_MarkerState{};
  Layout();
  FollowFreqMarkerFunctions(&MainObjects.Display);  // the main timer's marker step
  ASSERT_DOUBLE_EQ(FreqMarkerState[6].CurrentPosition, 2000) << "placed by its function";
  auto* image = form->Grp_Spectra->findChild<QLabel*>("Img_FreqMarker6_0");
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->isVisibleTo(form->Grp_Spectra));

  SendMouse(image, QEvent::MouseButtonPress, QPoint(5, 3), Qt::LeftButton, Qt::LeftButton);
  const QPoint to = image->mapFromGlobal(scale->mapToGlobal(QPoint(700, scale->height() / 2)));
  SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(FreqMarkerState[6].Busy, 1) << "moved by the mouse";
  // Changes the function's value in mid-drag: were the marker not busy, the next step would pull
  // it to 4000.
  ASSERT_EQ(Execute("home = 4000"), 0);
  FollowFreqMarkerFunctions(&MainObjects.Display);
  Layout();  // the scale redrawn, the markers updated while the drag goes on
  EXPECT_NEAR(FreqMarkerState[6].CurrentPosition, FreqAt(700), 1e-9) << "still under the pointer";

  SendMouse(image, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(FreqMarkerState[6].Busy, 0);
  // The release clears the busy flag but keeps the position; the function takes over with the step
  // after it.
  EXPECT_NEAR(FreqMarkerState[6].CurrentPosition, FreqAt(700), 1e-9) << "given its value";
  FollowFreqMarkerFunctions(&MainObjects.Display);  // the next tick's marker step
  EXPECT_DOUBLE_EQ(FreqMarkerState[6].CurrentPosition, 4000) << "its function moves it again";
  form->ShowDisplayImages();  // as the main timer's next tick does
  EXPECT_NEAR(FreqAt(image->geometry().center().x() - scale->x()), 4000,
              2 * 4000.0 / scale->width())
      << "its image too";
  marker = kept;
  FreqMarkerState[6] = T_MarkerState{};
  Layout();
}

// The filter edge under the pointer is drawn thicker; leaving it, the scale is as before.
TEST_F(ScaleMouseWindow, TheFilterEdgeUnderThePointerIsDrawnThicker) {
  T_FilterCurve& f = FftFilterCurves[0];
  f.FilterType = FILTER_TYPE_BANDPASS;
  f.FcHz = 3000;
  f.BwHz = 1000;
  f.Options = FFTFILT_OPT_SHOW_PASSBAND;
  UConfig.FftFilter[0].FftFilterOptions = FFTFILT_OPT_SHOW_PASSBAND;
  Layout();
  // A copy of its own, since the scale's bitmap is drawn over below.
  const T_Bitmap plain = MainObjects.Display.Img_FreqScale1.Bitmap.copy();
  const T_HitList& edges = SpecDispState.HitLists[HITLIST_FILTER_EDGES];
  QRect upper;
  for (int i = 0; i < edges.count; ++i)
    if (edges.entries[i].id == 2)
      upper = QRect(edges.entries[i].x, edges.entries[i].y, edges.entries[i].w, edges.entries[i].h);
  ASSERT_FALSE(upper.isEmpty()) << "filter 1's upper edge";
  SendMouse(scale, QEvent::MouseMove, upper.center(), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(SpecDispState.iHotFilterMark, 2);
  EXPECT_TRUE(MainObjects.Display.fScaleOutdated) << "a repaint is asked for";
  // The move has merely set the flag, so the test draws the scale itself.
  UpdateFreqScaleImage(&MainObjects.Display, 0);
  const T_Bitmap& hot = MainObjects.Display.Img_FreqScale1.Bitmap;
  int changed = 0, outside = 0;
  for (int y = 0; y < hot.height(); ++y)
    for (int x = 0; x < hot.width(); ++x)
      if (hot.pixel(x, y) != plain.pixel(x, y)) {
        ++changed;
        // Counts changes more than 2 pixels away from the edge's hit area, which leaves room for
        // the thicker line.
        if (!upper.adjusted(-2, -2, 2, 2).contains(x, y)) ++outside;
      }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0) << "only that edge";
  // The far left is near 1000 Hz, well away from both edges, so the move finds no mark and clears
  // the hot one.
  SendMouse(scale, QEvent::MouseMove, QPoint(2, scale->height() / 2), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(SpecDispState.iHotFilterMark, -1);
  UpdateFreqScaleImage(&MainObjects.Display, 0);
  // Compared as a whole: not one pixel of the highlight may remain.
  EXPECT_EQ(MainObjects.Display.Img_FreqScale1.Bitmap, plain);
  f.Options = 0;
  UConfig.FftFilter[0].FftFilterOptions = 0;
}

// A marker dragged while the configuration dialog is open is shown on its markers page; a closed
// dialog is left as it is.
TEST_F(ScaleMouseWindow, ADraggedMarkerIsShownInAnOpenConfigurationDialog) {
  T_FreqMarker& marker = UConfig.FreqMarkers[5];
  const T_FreqMarker kept = marker;
  std::strcpy(marker.Name, "shower");
  std::strcpy(marker.Type, "s");
  marker.SetProc[0] = marker.GetFunc[0] = '\0';
  marker.FreqIncludesVFO = 0;
  UConfig.FreqMarkersHidden = 0;
  FreqMarkerState[5] = T_MarkerState{};
  FreqMarkerState[5].CurrentPosition = 3000;
  FreqMarkerState[5].Changed = 1;
  Layout();
  auto* image = form->Grp_Spectra->findChild<QLabel*>("Img_FreqMarker5_0");
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(ShowConfigDialog(0, 0));
  auto* info = ConfigDlg()->Control<QLabel>("Lab_MarkerInfo");
  auto* sample = ConfigDlg()->Control<QPushButton>("Pnl_MarkerSample");
  ASSERT_NE(info, nullptr);
  ASSERT_NE(sample, nullptr);
  // Presses the middle of the image and moves it to x on the scale. The goal is mapped anew for
  // each call, because the first drag has moved the image.
  auto drag = [&](int x) {
    const QPoint from = image->geometry().center() - image->pos();
    SendMouse(image, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const QPoint to = image->mapFromGlobal(scale->mapToGlobal(QPoint(x, scale->height() / 2)));
    SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  };
  drag(600);
  EXPECT_TRUE(info->text().startsWith("shower: ")) << info->text().toStdString();
  // The dialog counts markers from 1, so entry 5 appears as Marker6.
  EXPECT_EQ(sample->text(), QString("Marker6"));
  // Hidden but not destroyed: the labels still exist, so the test can see whether they are filled.
  ConfigDlg()->hide();
  info->clear();
  drag(400);
  // The drag itself must work as before; it is the dialog alone that gets nothing.
  EXPECT_NEAR(FreqMarkerState[5].CurrentPosition, FreqAt(400), 1e-9);
  EXPECT_TRUE(info->text().isEmpty()) << "a closed dialog is not filled";
  // The pointers to its labels are not used after this.
  ConfigDlg_Destroy();
  marker = kept;
  FreqMarkerState[5].Changed = 1;
  Layout();
}

}  // namespace
