// The popup menus of the spectrum graph, the waterfall and the frequency scale: their items, and
// the check marks set from the settings just before a popup opens.
#include <QAction>
#include <QMenu>

#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"

namespace {

QMenu* Popup(QWidget* owner, const char* name) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(name);
  return menu;
}

QMenu* SubMenu(QMenu* menu, const char* name, const char* caption) {
  QMenu* sub = menu->addMenu(QString::fromLatin1(caption));
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  return sub;
}

// Every checkable display item of the menu and its sub-menus takes its check mark.
void RefreshChecks(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->menu()) RefreshChecks(action->menu());
    if (action->isCheckable())
      action->setChecked(DisplayToggleChecked(action->objectName().toLatin1().constData()));
  }
}

void AddVisibilityItem(QMenu* menu, const char* name, const char* caption,
                       std::function<void()> handler) {
  AddMenuItem(menu, name, caption, std::move(handler))->setCheckable(true);
}

}  // namespace

void TAudalyx::BuildPopups() {
  auto fftSettings = [this] { ShowConfigPage(0, 0, "TS_FFT_Settings", nullptr, nullptr); };

  PopupSpectrum = Popup(this, "PopupSpectrum");
  QMenu* m = PopupSpectrum;
  AddDisplayToggle(m, "Menu_SpecAmplitudeScale", "Amplitude Grid");
  AddDisplayToggle(m, "Menu_SpecFrequencyScale", "Frequency Grid");
  AddVisibilityItem(m, "Menu_SpectrumGraphVisible", "Spectrum graph visible",
                    [this] { Menu_SpectrumGraphVisibleClick(); });
  AddVisibilityItem(m, "Menu_WaterfallVisible", "Waterfall visible",
                    [this] { Menu_WaterfallVisibleClick(); });
  AddDisplayToggle(m, "Menu_SpecRotated", "Rotated by 90 degrees");
  m->addSeparator();
  AddDisplayToggle(m, "MI_ShowMinMaxInGraph", "Emphasize max- AND MIN-values in graph");
  AddDisplayToggle(m, "MI_SpectrumGraphAsBars", "Spectrum graph as multi-coloured bars");
  AddDisplayToggle(m, "MI_GraphCoarseDisplay", "Coarse display (faster)");
  AddDisplayToggle(m, "MI_GraphAutoRange", "Automatic amplitude range");
  AddDisplayToggle(m, "MI_GraphPeakHold", "Show peak-hold graph");
  QMenu* lta = SubMenu(m, "MI_GraphLongTermAvrg1", "Long-term average");
  lta->menuAction()->setCheckable(true);
  AddDisplayToggle(lta, "MI_GraphLongTermAvrg2", "&Show in graph");
  AddDisplayToggle(m, "MI_GraphLongTermAvrg3", "show &Long-term average graph");
  AddDisplayToggle(m, "MI_GraphMomentaryFFT", "Show momentary FFT (not averaged)");
  AddDisplayToggle(m, "MI_GRAPH_ShowNormalFft", "Show normal FFT");
  AddDisplayToggle(m, "MI_GraphShowRadioStations", "Show radio stations");
  m->addSeparator();
  AddMenuItem(m, "Menu_PopSpectrumRef", "Spectrum reference ...",
              [this] { ShowConfigPage(0, iColorChannel, "TS_FreqResp", nullptr, nullptr); });
  AddMenuItem(m, "SG_Menu_FFTsettings", "FFT settings ...", fftSettings);
  connect(m, &QMenu::aboutToShow, this, [this] { PopupSpectrumPopup(); });

  Popup_Waterfall = Popup(this, "Popup_Waterfall");
  m = Popup_Waterfall;
  AddDisplayToggle(m, "Menu_WaterTimeScale", "Time grid");
  AddDisplayToggle(m, "Menu_WaterFreqScale", "Frequency grid");
  AddDisplayToggle(m, "Menu_WaterRotated90", "Rotated by 90 degrees");
  AddVisibilityItem(m, "Menu_WaterfallVisible2", "Waterfall visible",
                    [this] { Menu_WaterfallVisibleClick(); });
  AddVisibilityItem(m, "MI_SpecGraph2", "Spectrum graph visible",
                    [this] { Menu_SpectrumGraphVisibleClick(); });
  QMenu* bar = SubMenu(m, "MI_AmplBar", "Amplitude bar");
  bar->menuAction()->setCheckable(true);
  AddDisplayToggle(bar, "MI_AmplBarOnOff", "Toggle on/off");
  AddDisplayToggle(m, "MI_MultiStrip", "multi-strip spectrogram");
  m->addSeparator();
  AddMenuItem(m, "WF_Menu_FFTsettings", "FFT settings ...", fftSettings);
  connect(m, &QMenu::aboutToShow, this, [this] { Popup_WaterfallPopup(); });

  Popup_FreqScale = Popup(this, "Popup_FreqScale");
  AddMenuItem(Popup_FreqScale, "FS_Menu_FFTsettings", "FFT settings ...", fftSettings);
}

void TAudalyx::PopupSpectrumPopup() { RefreshChecks(PopupSpectrum); }

void TAudalyx::Popup_WaterfallPopup() { RefreshChecks(Popup_Waterfall); }
