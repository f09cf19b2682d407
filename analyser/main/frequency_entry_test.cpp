// The VFO field typed into and stepped, the wheel over the frequency scale and over a focused
// field, and the time slider's range and scroll offset, in the off-screen main window.
#include "analyser/main/frequency_entry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <QWheelEvent>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/display_peers.h"
#include "analyser/settings/machine_config.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/freq_scale_image.h"
#include "analyser/display/freq_scale_size.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/display/windows/buffer_overview.h"
#include "analyser/display/windows/spectrum_buffer_preview.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/buffer_preview.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/numeric_fields.h"
#include "analyser/settings/user_config.h"

namespace {

class FrequencyEntry : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form->iGuiUpdateNesting = 0;  // as after the start-up
    UConfig.PlainFreqInputFields = 0;
    UConfig.FreqInputFieldsNumDecimalPlaces = 0;
    UConfig.Sdr.NcoFreqHz = 0;
    UConfig.Sdr.Options = 0;
    T_SpectrumDisplayConfig& d = UConfig.Display[0];
    d.SpectrumStyleNPos = 1;
    d.SpectrumOrient = 0;
    d.SpectrumMirror = 0;
    d.Channels[0].FreqMin = 1000;
    d.Channels[0].FreqMax = 5000;
    d.Channels[0].OnePixelPerBin = 0;
    form->resize(1024, 700);
    QCoreApplication::processEvents();
    ArrangeDisplayImages(&MainObjects.Display, ARRANGE_RESIZE);
    UpdateFreqScaleImage(&MainObjects.Display, 0);
    form->ShowDisplayImages();
  }
  // A wheel notch over `target`; sent to the window, where a wheel event the pointed control
  // leaves alone arrives (a sent event does not climb to the parents as a real one does).
  void Wheel(QWidget* target, QPoint at, int delta) {
    const QPointF screen = target->mapToGlobal(QPointF(at));
    QWheelEvent event(form->mapFromGlobal(screen), screen, QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form, &event);
  }
  void Type(const char* text) {
    form->Ed_VFO->clear();
    QTest::keyClicks(form->Ed_VFO, text);
  }
};

TEST_F(FrequencyEntry, TypingAppliesWholeHertzAndPlainFieldsWaitForReturn) {
  Type("1234.7");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 1234);
  Type("7,1M");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7100000) << "a comma without a point is the decimal point";
  UConfig.PlainFreqInputFields = 1;
  Type("2500");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7100000) << "plain fields do not apply while typing";
  QTest::keyClick(form->Ed_VFO, Qt::Key_Up);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 7100000) << "nor step";
  QTest::keyClick(form->Ed_VFO, Qt::Key_Return);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 2500);
}

// Each value typed goes on to the receivers, also one that cuts to the present VFO; an input with
// a tuner turns the field lime when it takes the frequency, and a field that no receiver took
// shows the window's colour.
TEST_F(FrequencyEntry, TheTypedVfoGoesToTheReceiversAndTheFieldShowsWhoTookIt) {
  static int passed;
  passed = 0;
  SPECDISP_Peers.SdrIqApplyVfo = []() -> int {
    ++passed;
    return 0;
  };
  const QColor window = QApplication::palette(form->Ed_VFO).color(QPalette::Base);
  form->Ed_VFO->setText("1234.7");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 1234);
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(form->Ed_VFO->palette().color(QPalette::Base), window) << "no receiver took it";
  form->Ed_VFO->setText("1234.2");
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 1234);
  EXPECT_EQ(passed, 2) << "the same whole hertz still reach the receivers";

  ASSERT_NE(SoundDev, nullptr);
  char kept[sizeof MConfig.AudioInputDeviceOrDriver];
  SafeStrCopy(kept, MConfig.AudioInputDeviceOrDriver, sizeof kept);
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, "SDR-IQ / SDR-14", sizeof kept);
  form->Ed_VFO->setText("7000000.9");
  EXPECT_EQ(SoundDev->GetExtIOFrequency(), 7000000) << "the tuner gets whole hertz";
  EXPECT_EQ(form->Ed_VFO->palette().color(QPalette::Base), QColor(0, 255, 0)) << "lime";
  SafeStrCopy(MConfig.AudioInputDeviceOrDriver, kept, sizeof kept);
  form->Ed_VFO->setText("1000");
  EXPECT_EQ(form->Ed_VFO->palette().color(QPalette::Base), window);
  SPECDISP_Peers.SdrIqApplyVfo = nullptr;
}

TEST_F(FrequencyEntry, ArrowsAndTheWheelStepTheDigitAtTheCaret) {
  Type("1234567");
  form->Ed_VFO->setFocus();
  form->Ed_VFO->setCursorPosition(form->Ed_VFO->text().indexOf('4'));  // the thousands
  QTest::keyClick(form->Ed_VFO, Qt::Key_Up);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 1235567);
  // The field is written anew, the caret on the same digit: the wheel steps it again.
  QApplication::setActiveWindow(form);
  form->Ed_VFO->setFocus();
  ASSERT_TRUE(form->Ed_VFO->hasFocus());
  Wheel(form->Ed_VFO, QPoint(2, 2), -120);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 1234567);
  UConfig.PlainFreqInputFields = 1;
  Wheel(form->Ed_VFO, QPoint(2, 2), 120);
  EXPECT_EQ(UConfig.Sdr.NcoFreqHz, 1234567) << "plain fields do not step with the wheel";
  UConfig.PlainFreqInputFields = 0;

  // The focused span field steps its own digit at the caret: the span grows by that step.
  UpdateFrequencyControls(form, 0, 0);
  form->Ed_DispSpan->setFocus();
  ASSERT_TRUE(form->Ed_DispSpan->hasFocus());
  const QString text = form->Ed_DispSpan->text();
  form->Ed_DispSpan->setCursorPosition(text.indexOf('4'));  // the thousands of 4000 Hz
  const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  Wheel(form->Ed_DispSpan, QPoint(2, 2), 120);
  EXPECT_NEAR(c.FreqMax - c.FreqMin, 5000, 1e-6) << text.toStdString();
  EXPECT_NEAR((c.FreqMax + c.FreqMin) / 2, 3000, 1e-6) << "around the same centre";
}

TEST_F(FrequencyEntry, TheWheelOverTheScaleZoomsAroundThePointedFrequency) {
  UConfig.UseMousewheelToZoomOrScroll = 1;
  QLabel* scale = form->Img_FreqScale1;
  const QPoint at(300, scale->height() / 2);
  auto pointed = [&] {
    int part = 0, border = 0;
    return FreqScalePixelToFrequency(scale->width(), scale->height(), at.x(), at.y(), &part,
                                     &border);
  };
  const double f = pointed();
  const T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[0];
  Wheel(scale, at, 120);
  EXPECT_NEAR(c.FreqMin, f - 0.95 * (f - 1000), 1e-6);
  EXPECT_NEAR(c.FreqMax, f + 0.95 * (5000 - f), 1e-6);
  UpdateFreqScaleImage(&MainObjects.Display, 0);
  EXPECT_NEAR(pointed(), f, 1e-6) << "the pointed frequency stays";
  Wheel(scale, at, -120);
  EXPECT_NEAR(c.FreqMin, 1000, 1e-6);
  EXPECT_NEAR(c.FreqMax, 5000, 1e-6);
  UConfig.UseMousewheelToZoomOrScroll = 0;
  Wheel(scale, at, 120);
  EXPECT_NEAR(c.FreqMax, 5000, 1e-6) << "no zoom without the option";
}

TEST_F(FrequencyEntry, TheTimeSliderCoversTheBufferAndItsRightEndIsLive) {
  MainObjects.SpectrumBuffer.Free();  // holds nothing: fewer lines than the screen shows
  SpecMain_UpdateTimeSlider(form);
  EXPECT_EQ(form->TBR_Time->maximum(), 10) << "a buffer smaller than the screen";
  EXPECT_GE(form->TBR_Time->pageStep(), 10);
  form->TBR_Time->setValue(7);
  EXPECT_EQ(Analysis.iViewOffset, 7);
  form->TBR_Time->setValue(form->TBR_Time->minimum());
  EXPECT_EQ(Analysis.iViewOffset, 0);
  SpecMain_SetWaterfallScrollOffset(form, -3);
  EXPECT_EQ(Analysis.iViewOffset, 0);
  EXPECT_TRUE(form->TBR_Time->invertedAppearance()) << "offset 0 at the right end";
  MainObjects.SpectrumBuffer.Allocate(64 << 20, nullptr, 1, 8192, 0, 0);
  SpecMain_UpdateTimeSlider(form);
  EXPECT_EQ(form->TBR_Time->maximum(),
            MainObjects.SpectrumBuffer.GetCapacity() - SpecDispState.Analysers[0].iLineCapacity);
  MainObjects.SpectrumBuffer.Free();
}

// A resized window lays the displays out anew on the main timer's next tick: a channel shown
// one pixel per FFT bin (here the second part of a split scale, not the selected channel) keeps
// its start and spans as many bins as its part of the scale has pixels, and the caption tells the
// panel's size.
TEST_F(FrequencyEntry, AResizeKeepsOnePixelPerBinAndTellsThePanelSize) {
  UConfig.SampleRate = 48000;
  UConfig.SampleRateDivisor = 1;
  for (T_FftParams& set : UConfig.Fft[0].Params) set.NrOfSamples = 4096;
  UConfig.Display[0].SplitFreqScale = 1;
  UConfig.Display[0].SplitFreqPercent[0] = UConfig.Display[0].SplitFreqPercent[1] = 50;
  MainObjects.Display.iSelectedChannel = 0;
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[1];
  c.OnePixelPerBin = 1;
  c.FreqMin = 1000;
  c.FreqMax = 2000;
  const double bin = 48000.0 / 4096;
  for (int width : {900, 640}) {
    SCOPED_TRACE(width);
    form->fDeferredResize = 0;
    form->resize(width, 700);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->fDeferredResize, 1) << "the resize waits for the timer";
    form->FormResize();  // what the main timer's tick calls
    EXPECT_EQ(form->fDeferredResize, 0);
    form->ShowDisplayImages();
    EXPECT_DOUBLE_EQ(c.FreqMin, 1000);
    QLabel* scale = form->Img_FreqScale1;
    auto at = [scale](int x, int* part) {
      int border = 0;
      return FreqScalePixelToFrequency(scale->width(), scale->height(), x, scale->height() / 2,
                                       part, &border);
    };
    const int x = scale->width() * 3 / 4;
    int part = -1, part2 = -1;
    const double f = at(x, &part), f2 = at(x + 60, &part2);
    ASSERT_EQ(part, 1);
    ASSERT_EQ(part2, 1);
    EXPECT_NEAR(f2 - f, 60 * bin, bin / 2) << "one pixel, one bin";
    EXPECT_EQ(UConfig.Display[0].Channels[0].FreqMax, 5000) << "the other channel keeps its range";
    EXPECT_EQ(form->windowTitle(), QString("Resizing.. %1 * %2 pixels")
                                       .arg(form->Grp_Spectra->width())
                                       .arg(form->Grp_Spectra->height()));
  }
  c.OnePixelPerBin = 0;
  UConfig.Display[0].SplitFreqScale = 0;
}

// The indicator over the overview: dragged with any button it scrolls the waterfall to the
// pointed place of the buffer and follows; the slider and the overview's buttons move both.
TEST_F(FrequencyEntry, TheBufferIndicatorDragsTheWaterfallThroughTheBuffer) {
  MainObjects.SpectrumBuffer.Allocate(64 << 20, nullptr, 1, 8192, 0, 0);
  const int lines = GetWaterfallLineCapacity(MainObjects.Display.Img_Waterfall.Bitmap, 0);
  form->BottomControls->show();  // the overview takes its width in the shown bar
  QCoreApplication::processEvents();
  MainPreview_Attach(form, lines);
  MainPreview_Widget()->show();
  QCoreApplication::processEvents();
  SpecMain_SetWaterfallScrollOffset(form, 0);
  SpecMain_UpdateTimeSlider(form);
  QWidget* shape = form->Shp_BufferIndicator;
  ASSERT_TRUE(shape->isVisibleTo(form->Img_Timescale));
  const T_PreviewIndicator& indicator = MainPreview_Indicator();
  ASSERT_GT(indicator.width, 0);
  EXPECT_EQ(shape->geometry(),
            QRect(indicator.left, 0, indicator.width, form->Img_Timescale->height()));

  const int w = form->Img_Timescale->width();
  const int64_t capacity = MainObjects.SpectrumBuffer.GetCapacity();
  auto event = [&](QEvent::Type type, int x, Qt::MouseButton button) {
    const QPoint screen = form->Img_Timescale->mapToGlobal(QPoint(x, 5));
    QCursor::setPos(screen);
    QMouseEvent e(type, shape->mapFromGlobal(QPointF(screen)), QPointF(screen), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(shape, &e);
  };
  const int from = indicator.left + indicator.width / 2;
  event(QEvent::MouseMove, w / 2, Qt::NoButton);
  EXPECT_EQ(Analysis.iViewOffset, 0) << "no drag without a press";
  event(QEvent::MouseButtonPress, from, Qt::RightButton);
  event(QEvent::MouseMove, w / 2, Qt::RightButton);
  const int64_t expected = std::min<int64_t>(capacity * (w - w / 2) / w, capacity - lines);
  EXPECT_NEAR(Analysis.iViewOffset, expected, 1);
  EXPECT_EQ(form->TBR_Time->value(), Analysis.iViewOffset);
  EXPECT_EQ(SpectrumBufferPreview.GetScrollOffset(), Analysis.iViewOffset);
  EXPECT_EQ(shape->x(), indicator.left) << "the shape follows the indicator";
  EXPECT_LT(shape->x(), from);
  event(QEvent::MouseButtonRelease, w / 2, Qt::RightButton);
  const int kept = Analysis.iViewOffset;
  event(QEvent::MouseMove, w - 1, Qt::NoButton);
  EXPECT_EQ(Analysis.iViewOffset, kept) << "released";

  form->TBR_Time->setValue(0);
  EXPECT_EQ(SpectrumBufferPreview.GetScrollOffset(), 0) << "the overview follows the slider";
  form->findChild<QToolButton*>("Btn_FastRewnd")->click();
  EXPECT_EQ(Analysis.iViewOffset, SpectrumBufferPreview.GetWaterfallLineCount())
      << "the waterfall follows the overview's buttons";
  SpecMain_SetWaterfallScrollOffset(form, 0);
  MainObjects.SpectrumBuffer.Free();
}

// The question before an operation that needs "One Pixel per FFT bin" off: only Yes turns it off
// and lets the caller go on.
TEST_F(FrequencyEntry, OnlyYesTurnsOffOnePixelPerBin) {
  T_SpectrumChannelDisplay& c = UConfig.Display[0].Channels[1];
  c.OnePixelPerBin = 0;
  EXPECT_EQ(AskToTurnOffOnePixelPerBin(form, 1), 1) << "the option is off: no question";
  EXPECT_EQ(AskToTurnOffOnePixelPerBin(form, 6), 0);
  for (auto [button, result] : {std::pair{QMessageBox::No, 0}, std::pair{QMessageBox::Cancel, 0},
                                std::pair{QMessageBox::Yes, 1}}) {
    c.OnePixelPerBin = 1;
    static QString asked;
    QTimer::singleShot(0, [button = button] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          asked = box->text();
          box->button(button)->click();
        }
    });
    EXPECT_EQ(AskToTurnOffOnePixelPerBin(form, 1), result);
    EXPECT_EQ(c.OnePixelPerBin, result ? 0 : 1);
    EXPECT_TRUE(asked.contains("\"One Pixel per FFT bin\"")) << asked.toStdString();
  }
}

}  // namespace
