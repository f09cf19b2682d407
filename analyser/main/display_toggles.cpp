// The display options of the first analyser that the view menu and the graph's and waterfall's
// popups flip: each item flips one setting and asks the displays to redo what it changes; the
// main timer repaints on its next tick. The two visibility items never hide both displays.
#include <QAction>
#include <QMenu>
#include <cstring>

#include "analyser/main/adapt_config.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/settings/user_config.h"

namespace {

// What a flip asks for.
constexpr int kRepaintGraph = 0x1;
constexpr int kRepaintScale = 0x2;
constexpr int kRebuildAll = 0x4;  // display-update mask 0xFFFF
constexpr int kRearrange = 0x8;   // layout-change bit 0x2

struct T_DisplayToggle {
  const char* name;
  int32_t T_SpectrumDisplayConfig::*field;
  int bits;  // 0: the field is flipped between 0 and 1 (any other value gives 0)
  int requests;
  bool checkedWhenClear;
};

using C = T_SpectrumDisplayConfig;
constexpr T_DisplayToggle kToggles[] = {
    {"MI_ShowMinMaxInGraph", &C::DrawingOptions, 0x001, 0, false},
    {"MI_SpectrumGraphAsBars", &C::DrawingOptions, 0x002, kRepaintGraph, false},
    {"MI_GraphCoarseDisplay", &C::DrawingOptions, 0x004, kRepaintGraph, false},
    {"MI_GraphPeakHold", &C::DrawingOptions, 0x008, kRepaintGraph, false},
    {"MI_MultiStrip", &C::DrawingOptions, 0x010, kRebuildAll | kRearrange, false},
    {"MI_GraphLongTermAvrg1", &C::DrawingOptions, 0x020, kRepaintGraph, false},
    {"MI_GraphLongTermAvrg2", &C::DrawingOptions, 0x020, kRepaintGraph, false},
    {"MI_GraphLongTermAvrg3", &C::DrawingOptions, 0x020, kRepaintGraph, false},
    {"MI_GraphMomentaryFFT", &C::DrawingOptions, 0x040, kRepaintGraph, false},
    {"MI_GRAPH_ShowNormalFft", &C::DrawingOptions, 0x080, kRepaintGraph, true},
    {"MI_GraphAutoRange", &C::DrawingOptions, 0x100, kRepaintGraph, false},
    {"MI_GraphShowRadioStations", &C::FreqScaleOptions, 0x20, kRepaintGraph | kRepaintScale, false},
    {"Menu_SpecAmplitudeScale", &C::AmplitudeGrid, 0, kRebuildAll, false},
    {"Menu_SpecFrequencyScale", &C::FrequencyGrid, 0, kRebuildAll, false},
    {"Menu_SpecRotated", &C::SpectrumOrient, 0, kRebuildAll | kRearrange, false},
    {"Menu_WaterRotated90", &C::SpectrumOrient, 0, kRebuildAll | kRearrange, false},
    {"Menu_WaterTimeScale", &C::WaterTimeGrid, 0x1, kRebuildAll, false},
    {"Menu_WaterFreqScale", &C::WaterFreqGrid, 0, kRebuildAll, false},
    {"MI_AmplBar", &C::AmplitudeBar, 0, kRebuildAll, false},
    {"MI_AmplBarOnOff", &C::AmplitudeBar, 0, kRebuildAll, false},
    {"MI_ViewAmplitudeBar", &C::AmplitudeBar, 0, kRebuildAll, false},
    {"MI_ViewCorrelogram", &C::CorrelogramVisible, 0, kRebuildAll, false},
};

const T_DisplayToggle* FindToggle(const char* name) {
  for (const T_DisplayToggle& t : kToggles)
    if (std::strcmp(t.name, name) == 0) return &t;
  return nullptr;
}

void Request(int requests) {
  if (requests & kRepaintGraph) MainObjects.Display.fGraphOutdated = true;
  if (requests & kRepaintScale) MainObjects.Display.fScaleOutdated = true;
  if (requests & kRebuildAll) DisplayUpdateMask = 0xFFFF;
  if ((requests & kRearrange) && Audalyx) Audalyx->fLayoutChanged |= 0x2;
}

void Flip(const T_DisplayToggle& t) {
  int32_t& value = UConfig.Display[0].*t.field;
  if (t.bits == 0)
    value = value == 0 ? 1 : 0;
  else
    value ^= t.bits;
  Request(t.requests);
}

// The visibility items: checked while their display shows.
struct T_VisibilityItem {
  const char* name;
  int hiddenStyle;  // SpectrumStyleNPos that hides the display
};
constexpr T_VisibilityItem kVisibility[] = {
    {"Menu_SpectrumGraphVisible", 0}, {"MI_SpecGraph2", 0},          {"MI_ViewSpectrumGraph", 0},
    {"Menu_WaterfallVisible", 3},     {"Menu_WaterfallVisible2", 3}, {"MI_ViewSpectrogram", 3}};

}  // namespace

QAction* AddMenuItem(QMenu* menu, const char* name, const char* caption,
                     std::function<void()> handler) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(name);
  QObject::connect(action, &QAction::triggered, menu, [handler] { handler(); });
  return action;
}

QAction* AddDisplayToggle(QMenu* menu, const char* name, const char* caption) {
  const T_DisplayToggle* toggle = FindToggle(name);
  QAction* action = AddMenuItem(menu, name, caption, [toggle] { Flip(*toggle); });
  action->setCheckable(true);
  return action;
}

bool DisplayToggleChecked(const char* name) {
  const T_SpectrumDisplayConfig& d = UConfig.Display[0];
  for (const T_VisibilityItem& v : kVisibility)
    if (std::strcmp(v.name, name) == 0) return d.SpectrumStyleNPos != v.hiddenStyle;
  const T_DisplayToggle* t = FindToggle(name);
  if (t == nullptr) return false;
  const int32_t value = d.*t->field;
  const bool set = t->bits == 0 ? value != 0 : (value & t->bits) != 0;
  return set != t->checkedWhenClear;
}

// Hiding the graph falls back to "Waterfall only", showing it again gives "both / Plot  right";
// the 3D view stays.
void TAudalyx::Menu_SpectrumGraphVisibleClick() {
  int32_t& style = UConfig.Display[0].SpectrumStyleNPos;
  if (style == 0)
    style = 2;
  else if (style >= 1 && style <= 3)
    style = 0;
  DisplayUpdateMask = 0xFFFF;
}

void TAudalyx::Menu_WaterfallVisibleClick() {
  int32_t& style = UConfig.Display[0].SpectrumStyleNPos;
  if (style >= 0 && style <= 2)
    style = 3;
  else if (style == 3)
    style = 2;
  DisplayUpdateMask = 0xFFFF;
}
