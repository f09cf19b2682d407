// The colour group of the main window: the brightness and contrast (or saturation) sliders and
// their labels for the selected display channel, kept in step with the settings; each change
// rebuilds the adjusted palettes, gives them to the waterfall, repaints the colour legend and
// asks for the waterfall rebuild.
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <string>

#include "analyser/common/float_pattern.h"
#include "analyser/common/units.h"
#include "analyser/common/window_text.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/main/startup_state.h"

#include "analyser/display/color_legend.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/palettes.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/user_config.h"

namespace {

int ColourChannel() { return ClampPaletteIndex(0, MainObjects.Display.iSelectedChannel); }

// The sliders act on the settings the palette is built from: channel 0's for channels 0..3
// unless each channel has its own contrast.
T_SpectrumChannelDisplay& ChannelSettings() { return UConfig.Display[0].Channels[ColourChannel()]; }

// The visual AGC is switched for the displayed channel, whose waterfall reads it.
T_SpectrumChannelDisplay& AgcSettings() {
  return UConfig.Display[0].Channels[std::clamp(MainObjects.Display.iSelectedChannel, 0, 5)];
}

// The legend's mouse: the amplitude under the pointer, and the click into its scale rows.
class TLegendMouse : public QObject {
 public:
  explicit TLegendMouse(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (event->type() == QEvent::MouseMove)
        form_->Img_ColorLegendMouseMove(p.x(), p.y());
      else
        form_->Img_ColorLegendClick(p.y());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TAudalyx* form_;
};

std::string Pattern(const char* pattern, double value) {
  char text[64];
  FormatFloatPattern(pattern, value, text, sizeof text);
  return text;
}

}  // namespace

void TAudalyx::Img_ColorLegendMouseMove(int x, int y) {
  if (StartupState.fTerminating) return;
  const int channel = MainObjects.Display.iSelectedChannel;
  double min = 0, max = 0;
  int unit = 0;
  GetAmplitudeRange(0, channel, &min, &max, &unit);
  const int width = Img_ColorLegend->width();
  const double value = width < 1 ? 0.0 : min + (max - min) * x / width;
  std::string line = Pattern("##0.0", value) + UTL_GetUnitName(unit, 0);
  if (GetDisplayFftMode(0, channel) == 1) {
    const int height = std::max(1, Img_ColorLegend->height());
    line += Pattern("'  '000'\xB0'",
                    static_cast<double>(y) / height * (RdfSettings.AntennaSetup == 1 ? 180 : 360));
  }
  Mem_Cursor->setPlainText(AnalyserTextToQString(("Color Legend:\n" + line).c_str()));
}

// The lowest 23 rows (the scale) open the amplitude range of the channel's settings; the bar
// above them opens the palette menu at the pointer.
void TAudalyx::Img_ColorLegendClick(int y) {
  if (y <= Img_ColorLegend->height() - 24) {
    PopupAtPointer(PM_SpectrogramPalettes);
    return;
  }
  ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_Spectrum2", nullptr, "Ed_AmplMin");
}

void SpecMain_ApplyPalettes(TAudalyx* form, int analyser) {
  for (int channel = 0; channel < CFG_DISPLAY_PARTS; ++channel)
    BuildAdjustedPalette(analyser, channel);
  T_DisplayForm& d = MainObjects.Display;
  ApplyPaletteToBitmaps(&d);
  d.Img_ColorLegend.Rect = QRect(QPoint(0, 0), form->Img_ColorLegend->size());
  DrawColorLegend(&d.Img_ColorLegend, analyser, d.iSelectedChannel);
  form->Img_ColorLegend->setPixmap(QPixmap::fromImage(d.Img_ColorLegend.Bitmap));
  if (SPECMAIN_Peers.RedrawCompassImage) SPECMAIN_Peers.RedrawCompassImage(form);
  if (!(UConfig.Display[0].DrawingOptions & 0x4000)) RequestDisplayRedraw(0);
}

void TAudalyx::SpecMain_UpdateColorControls() {
  ++iGuiUpdateNesting;
  T_SpectrumChannelDisplay& c = ChannelSettings();
  c.ColorPalContrast = std::clamp(c.ColorPalContrast, 0, 255);
  c.ColorPalBrightness = std::clamp(c.ColorPalBrightness, 0, 255);
  const bool agc = AgcSettings().VisualAGCMode != 0;
  Lab_ColorPalBrightness->setText(agc ? "b" : "B");
  Lab_ColorPalBrightness->setToolTip(agc ? "click here to turn off AGC (currently on)"
                                         : "click here to turn on AGC (currently off)");
  SBR_Brightness->setValue(c.ColorPalBrightness);
  const bool saturation = UConfig.ContrastSliderUsage == 1;
  Label_ContrastOrSaturation->setText(saturation ? "S" : "C");
  SBR_Contrast->setValue(saturation ? c.ColorPalSaturation : c.ColorPalContrast);
  SBR_Contrast->setToolTip(saturation ? "Colour Saturation" : "Contrast");
  BuildAdjustedPalette(0, ColourChannel());
  SpecMain_ApplyPalettes(this, 0);
  iGuiUpdateNesting = std::max(0, iGuiUpdateNesting - 1);
}

void TAudalyx::SBR_BrightnessChange() {
  if (iGuiUpdateNesting != 0) return;
  ++iGuiUpdateNesting;
  ChannelSettings().ColorPalBrightness = SBR_Brightness->value();
  --iGuiUpdateNesting;
  SpecMain_UpdateColorControls();
}

void TAudalyx::SBR_ContrastChange() {
  if (iGuiUpdateNesting != 0) return;
  ++iGuiUpdateNesting;
  T_SpectrumChannelDisplay& c = ChannelSettings();
  (UConfig.ContrastSliderUsage == 1 ? c.ColorPalSaturation : c.ColorPalContrast) =
      SBR_Contrast->value();
  --iGuiUpdateNesting;
  SpecMain_UpdateColorControls();
}

void TAudalyx::BuildColorControls() {
  Img_ColorLegend->setMouseTracking(true);
  Img_ColorLegend->installEventFilter(new TLegendMouse(this));
  for (QScrollBar* slider : {SBR_Brightness, SBR_Contrast}) slider->setRange(0, 255);
  connect(SBR_Brightness, &QScrollBar::valueChanged, this, [this] { SBR_BrightnessChange(); });
  connect(SBR_Contrast, &QScrollBar::valueChanged, this, [this] { SBR_ContrastChange(); });
}
