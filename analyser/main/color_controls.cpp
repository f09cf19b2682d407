// The colour group of the main window: the brightness and contrast (or saturation) sliders and
// their labels for the selected display channel, kept in step with the settings; each change
// rebuilds the adjusted palettes, gives them to the waterfall, repaints the colour legend and
// asks for the waterfall rebuild.
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

#include "analyser/display/color_legend.h"
#include "analyser/display/display_layout.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/palettes.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/settings/user_config.h"

namespace {

int ColourChannel() { return ClampPaletteIndex(0, MainObjects.Display.iSelectedChannel); }

T_SpectrumChannelDisplay& ChannelSettings() {
  return UConfig.Display[0].Channels[std::clamp(MainObjects.Display.iSelectedChannel, 0, 5)];
}

}  // namespace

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
  SBR_Brightness->setValue(c.ColorPalBrightness);
  SBR_Contrast->setValue(UConfig.ContrastSliderUsage == 1 ? c.ColorPalSaturation
                                                          : c.ColorPalContrast);
  SBR_Contrast->setToolTip(UConfig.ContrastSliderUsage == 1 ? "Colour Saturation" : "Contrast");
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
  for (QScrollBar* slider : {SBR_Brightness, SBR_Contrast}) slider->setRange(0, 255);
  connect(SBR_Brightness, &QScrollBar::valueChanged, this, [this] { SBR_BrightnessChange(); });
  connect(SBR_Contrast, &QScrollBar::valueChanged, this, [this] { SBR_ContrastChange(); });
}
