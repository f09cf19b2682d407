// The display popups' items that act on their own: the editors of the six user entries (in
// "Options" > "Customize menus"), the digimode frequency and the station lists of the graph and
// scale popups, the amplitude bar's configuration, and the palette editor of the Options menu.
#include <QAction>
#include <QMenu>
#include <functional>
#include <string>

#include "analyser/common/date_time_format.h"
#include "analyser/common/float_pattern.h"
#include "analyser/common/units.h"
#include "analyser/common/window_text.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/digimodes/digimode.h"
#include "analyser/digimodes/windows/terminal_windows.h"
#include "analyser/display/display_ranges.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/freq_axis.h"
#include "analyser/display/freq_scale_layout.h"
#include "analyser/display/mark_texts.h"
#include "analyser/main/macro_button_editor.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/pointer_text.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kCaptionDigits = 7;        // significant digits of the clicked frequency in captions
constexpr double kSameFrequency = 1e-6;  // Hz: range ends this close count as equal

int Selected() { return MainObjects.Display.iSelectedChannel; }

// A value with that many significant digits: the number's field holds the digits and the point.
std::string Significant(int digits, int unit, double value) {
  return FormatWithUnit(digits + 1, unit, value);
}

// A marker item can be used only when its name and its procedure begin with a printable
// character other than the blank.
bool Printable(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 33 && code <= 127;
}

// The user entries' editors: item, caption, entry and the editor's title.
struct T_EntryEditItem {
  const char* name;
  const char* caption;
  int entry;
  const char* title;
};
constexpr T_EntryEditItem kEntryEditItems[] = {
    {"MI_EditSpectrumPopupMenu1", "Spectrum graph popup, entry #1 ...", 0,
     "User defined entry #1 in the SPECTRUM GRAPH popup menu"},
    {"MI_EditSpectrumPopupMenu2", "Spectrum graph popup, entry #2 ...", 1,
     "User defined entry #2 in the SPECTRUM GRAPH popup menu"},
    {"MI_EditFScalePopup1", "Frequency scale popup, entry #1 ...", 2,
     "User defined entry #1 in the FREQUENCY SCALE popup menu"},
    {"MI_EditFScalePopup2", "Frequency scale popup, entry #2 ...", 3,
     "User defined entry #2 in the FREQUENCY SCALE popup menu"},
    {"MI_EditWaterfallPopup1", "Waterfall popup, entry #1 ...", 4,
     "User defined entry #1 in the WATERFALL popup menu"},
    {"MI_EditWaterfallPopup2", "Waterfall popup, entry #2 ...", 5,
     "User defined entry #2 in the WATERFALL popup menu"},
};

// A caption that shows every character of the text ("&" is no mnemonic there).
QString PlainCaption(const char* text) {
  return AnalyserTextToQString(text).replace('&', QStringLiteral("&&"));
}

// The caption of the window's item of that name, when there is one.
void SetCaption(QObject* window, const char* name, const std::string& caption) {
  if (QAction* item = window->findChild<QAction*>(name))
    item->setText(AnalyserTextToQString(caption.c_str()));
}

// An item placed before another one of the menu (at its end when there is none).
QAction* InsertMenuItem(QMenu* menu, QAction* before, const char* name, const char* caption,
                        std::function<void()> handler) {
  auto* action = new QAction(QString::fromLatin1(caption), menu);
  action->setObjectName(name);
  QObject::connect(action, &QAction::triggered, menu, [handler] { handler(); });
  menu->insertAction(before, action);
  return action;
}

}  // namespace

void SpecMain_EditPopupUserEntry(const char* title, int entry) {
  if (entry < 0 || entry >= CFG_USER_MENU_ITEMS) return;
  auto* editor = new TMacroButtonEditor(Audalyx);
  editor->Edit(title, MACRO_EDIT_MENU_ITEM, &UserMenuItems[entry]);
  delete editor;
}

void TAudalyx::BuildPopupItems() {
  QMenu* customize = MI_Options->addMenu("Customize menus");
  customize->setObjectName("MI_CustomizeMenus");
  customize->menuAction()->setObjectName("MI_CustomizeMenus");
  for (const T_EntryEditItem& e : kEntryEditItems) {
    AddMenuItem(customize, e.name, e.caption,
                [e] { SpecMain_EditPopupUserEntry(e.title, e.entry); });
  }
  AddMenuItem(MI_Options, "EditWaterfallColorPalette1", "Edit Waterfall Color &Palette",
              [this] { EditWaterfallColorPalette1Click(); });

  // The digimode frequency stands before the markers of the scale's popup.
  InsertMenuItem(Popup_FreqScale, findChild<QAction*>("Pop_SetMarker1"), "Pop_SetDecoderFreq",
                 "Set digimode frequency", [this] { Pop_SetDecoderFreqClick(); });
  connect(Popup_FreqScale, &QMenu::aboutToShow, this, [this] { Popup_FreqScalePopup(); });

  // The station lists follow the graph popup's item that shows them.
  const QList<QAction*> items = PopupSpectrum->actions();
  const qsizetype shown = items.indexOf(findChild<QAction*>("MI_GraphShowRadioStations"));
  QAction* before = shown >= 0 ? items.value(shown + 1) : nullptr;
  QAction* lists = InsertMenuItem(PopupSpectrum, before, "MI_Graph_RadioStationFilename", "",
                                  [this] { MI_Graph_RadioStationFilenameClick(); });
  connect(PopupSpectrum, &QMenu::aboutToShow, this,
          [lists] { lists->setText(PlainCaption(UConfig.FrequencyListFile)); });
  for (const char* name : {"Menu_PopSpectrumRef", "MI_LTA_AGC"}) {
    if (QAction* item = findChild<QAction*>(name)) item->setCheckable(true);
  }
  connect(PopupSpectrum, &QMenu::aboutToShow, this, [this] { SpectrumPopupCaptions(); });
  connect(Popup_Waterfall, &QMenu::aboutToShow, this, [this] { WaterfallPopupCaptions(); });

  if (QMenu* bar = findChild<QMenu*>("MI_AmplBar")) {
    AddMenuItem(bar, "MI_ConfigureAmplBar", "Configure...", [this] { MI_ConfigureAmplBarClick(); });
  }
}

void TAudalyx::SpectrumPopupCaptions() {
  SetCaption(this, "SG_Menu_FFTsettings", GetFftSettingsMenuCaption(Selected()));
  char count[32];
  FormatFloatPattern("#0", CLI_LtaRows[0].count, count, sizeof count);
  SetCaption(this, "MI_LTA_Clear",
             std::string("&Clear (restart integration, currently N=") + count + " )");
  if (QAction* item = findChild<QAction*>("Menu_PopSpectrumRef"))
    item->setChecked(UConfig.SpectrumRefVisible != 0);
  if (QAction* item = findChild<QAction*>("MI_LTA_AGC"))
    item->setChecked((UConfig.Display[0].LongTermAvrgOptions & 0x02) != 0);
}

void TAudalyx::WaterfallPopupCaptions() {
  SetCaption(this, "WF_Menu_FFTsettings", GetFftSettingsMenuCaption(Selected()));
  char note[64], time[32];
  FormatFloatPattern("'Add a note for '####0.0' Hz, '", dblClickedFreq, note, sizeof note);
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss", dblClickedTime, time);
  SetCaption(this, "PWMenu_AddNoteForClickedPos", std::string(note) + time);
}

void TAudalyx::Popup_FreqScalePopup() {
  const int channel = Selected();
  SetCaption(this, "FS_Menu_FFTsettings", GetFftSettingsMenuCaption(channel));
  const int unit = GetFreqAxisUnitCode(0, channel);
  const bool hz = unit == UNIT_Hz;
  const std::string f = Significant(kCaptionDigits, unit, dblClickedFreq);
  auto set = [this](const char* name, const std::string& caption, bool enabled) {
    QAction* item = findChild<QAction*>(name);
    item->setText(AnalyserTextToQString(caption.c_str()));
    item->setEnabled(enabled);
  };
  set("Pop_ZoomIn", "Zoom in on " + f, true);
  set("Pop_Center1PixPerBin",
      "Center on " + f + " with 1 pixel / bin (" +
          Significant(4, unit, GetDisplayChannelBinWidth(channel)) + ")",
      true);
  set("Pop_SetDecoderFreq", "Set digimode frequency to " + f, hz);
  const char* const markers[] = {"Pop_SetMarker1", "Pop_SetMarker2", "Pop_SetMarker3"};
  for (int m = 0; m < 3; ++m) {
    const T_FreqMarker& marker = UConfig.FreqMarkers[m];
    set(markers[m], "Set Marker " + std::to_string(m + 1) + " (" + marker.Name + ") to " + f,
        hz && Printable(marker.Name[0]) && Printable(marker.SetProc[0]));
  }
  set("PM_FScale_SetVFO", "Set radio's VFO/NCO to " + f, hz);
  set("PM_FScale_SetFilter1Center", "Set Filter 1 center to " + f, hz);
  set("PM_FScale_SetFilter2Center", "Set Filter 2 center to " + f, hz);

  double lo = 0, hi = 0;
  GetDisplayFreqRange(0, channel, &lo, &hi, 1);
  const T_SpectrumChannelDisplay& shown = UConfig.Display[0].Channels[channel];
  const bool zoomed = shown.FreqMin > lo + kSameFrequency || shown.FreqMax < hi - kSameFrequency;
  findChild<QAction*>("Pop_FScale_ZoomOutHalf")->setEnabled(zoomed);
  set("Pop_FScaleZoomOutComplete",
      "Zoom out completely (-> " + Significant(5, unit, lo) + " ... " + Significant(5, unit, hi) +
          " )",
      zoomed);

  const int split = UConfig.Display[0].SplitFreqScale;
  set("Pop_SplitFreqScale",
      split == 0 && HasSecondChannelPart(0)
          ? "(Automatically split scale, " + std::to_string(CFG_CountActiveChannels(0)) +
                " channels)"
          : std::string("Split frequency scale"),
      true);
}

void TAudalyx::Pop_SetDecoderFreqClick() {
  ShowTerminalForm(0, 3);
  Digimode_SetCenterFreq(0, static_cast<float>(dblClickedFreq));
}

void TAudalyx::MI_ConfigureAmplBarClick() {
  ShowConfigPage(0, Selected(), "TS_Spectrum2", nullptr, nullptr);
}

void TAudalyx::MI_Graph_RadioStationFilenameClick() {
  SelectStationFrequencyLists(*this, UConfig.FrequencyListFile);
}

void TAudalyx::EditWaterfallColorPalette1Click() { EditColorPalette1Click(); }
