// The popup menus of the spectrum graph, the waterfall and the frequency scale: their items, and
// the check marks set from the settings just before a popup opens.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <cstring>
#include <string>

#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/unit_format.h"
#include "analyser/common/window_text.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/settings/user_config.h"

namespace {

// As a Qt child of the owner, the menu is deleted with it and needs no delete of its own.
QMenu* Popup(QWidget* owner, const char* name) {
  auto* menu = new QMenu(owner);
  menu->setObjectName(name);
  return menu;
}

// The name goes to the sub-menu and to the action that represents it in the parent menu. The
// action needs it because findChild<QAction*>("MI_AmplBar") and RefreshChecks both work with the
// action's object name, not the menu's.
QMenu* SubMenu(QMenu* menu, const char* name, const char* caption) {
  QMenu* sub = menu->addMenu(QString::fromLatin1(caption));
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  return sub;
}

// Every checkable display item of the menu and its sub-menus takes its check mark.
void RefreshChecks(QMenu* menu) {
  // An action with a sub-menu is followed into it and then still tested itself, because the action
  // of a sub-menu can be checkable too, as with MI_GraphLongTermAvrg1 and MI_AmplBar.
  for (QAction* action : menu->actions()) {
    if (action->menu()) RefreshChecks(action->menu());
    if (action->isCheckable())
      action->setChecked(DisplayToggleChecked(action->objectName().toLatin1().constData()));
  }
}

std::string Pattern(const char* pattern, double value) {
  char text[96];
  FormatFloatPattern(pattern, value, text, sizeof text);
  return text;
}

QString Caption(const std::string& text) { return AnalyserTextToQString(text.c_str()); }

// The clicked frequency with 7 significant digits (a field of 8: digits and point) and the
// selected channel's unit.
std::string ClickedWithUnit(double value) {
  char text[48];
  UTL_FormatValueWithUnit(text, 40, 8 | UNIT_FORMAT_BLANK,
                          GetFreqAxisUnitCode(0, MainObjects.Display.iSelectedChannel), value);
  std::string s(text);
  // Strips the padding of the fixed-width field, so that the caption has no gap before the number.
  // If the text were all blanks, find_first_not_of would return npos and erase would leave an
  // empty string.
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// For items that need a click handler of their own but show a check mark like the display toggles.
// Qt flips the mark on a click; the next opening sets it again from the settings through
// RefreshChecks.
void AddVisibilityItem(QMenu* menu, const char* name, const char* caption,
                       std::function<void()> handler) {
  AddMenuItem(menu, name, caption, std::move(handler))->setCheckable(true);
}

}  // namespace

// Sets caption and visibility of one user-defined item just before its popup opens. The caption is
// the result of evaluating the entry's expression, so it can change from one opening to the next.
// The index is used as it comes; the popups here pass 0 to 5.
void SpecMain_UpdatePopupUserEntry(QAction* item, int entry) {
  const T_MacroButton& e = UserMenuItems[entry];
  bool visible = true;
  // The counter is shared by all entries and counts refreshed placeholder items, not openings.
  // Counted from 0, a popup with two placeholder entries uses up 1 and 2 and shows both; at the
  // next opening they get 3 and 4 and are hidden. Without a main window object the item stays
  // visible.
  if (std::strcmp(e.Exprs, CFG_USER_MENU_PLACEHOLDER) == 0 && Audalyx)
    visible = ++Audalyx->iPopupHintCount < 3;
  // An entry without an expression is hidden and its old caption is left alone, as nobody sees it.
  if (e.Exprs[0] == '\0') {
    item->setVisible(false);
    return;
  }
  char caption[81] = "";
  // The cast matters where char is signed: a byte of 128 or more would be negative there and pass
  // the test. Text starting with such a byte is not evaluated and leaves the caption empty.
  if (static_cast<unsigned char>(e.Exprs[0]) < 128) {
    T_CLI_Context* context = CLI_GetContext(6, e.Exprs);
    CLI_SetSpectrumSource(nullptr, nullptr);
    const int result = CLI_EvalStringExpression(context, caption, sizeof caption);
    CLI_ReleaseContext(context);
    // A failed expression shows its error text as the caption, so the user sees in the menu itself
    // what is wrong with the entry.
    if (result < 0) {
      std::strncpy(caption, CLI_ErrorCodeToString(result), 80);
      // strncpy writes no terminator when the error text has 80 characters or more.
      caption[80] = '\0';
    }
  }
  item->setText(AnalyserTextToQString(caption));
  item->setVisible(visible);
}

// Runs the commands of a user entry when its item is clicked. An index out of range is ignored.
// The context is taken and released within the call, and its first argument is 1 here against 6
// for the caption's evaluation.
void SpecMain_ExecPopupUserEntry(int entry) {
  if (entry < 0 || entry >= CFG_USER_MENU_ITEMS) return;
  T_CLI_Context* context = CLI_GetContext(1, UserMenuItems[entry].Commands);
  CLI_ExecuteLine(context);
  CLI_ReleaseContext(context);
}

// Uses the same number pattern as the caption that PopupSpectrumPopup gives this item, so the
// clipboard receives the number the menu showed, without the unit. Change both patterns together.
void TAudalyx::MI_Spc_CopyFreqToClipboardClick() {
  QApplication::clipboard()->setText(Caption(Pattern("####0.0###", dblClickedFreq)));
}

// The same as the scale popup's item: the VFO field shows it, the web display follows.
void TAudalyx::PM_WFall_SetVFOClick() { PM_FScale_SetVFOClick(); }

// Creates the three popups with their fixed items. The object names are more than labels: the
// handlers run at opening find their items by name, and RefreshChecks passes the name to
// DisplayToggleChecked. If an item is renamed here alone, findChild returns null and the setText
// call on it crashes. Empty or provisional captions are filled in at opening.
void TAudalyx::BuildPopups() {
  // Each menu item that uses this handler keeps its own copy, so it outlives this function; it
  // captures the window pointer alone.
  auto fftSettings = [this] { ShowConfigPage(0, 0, "TS_FFT_Settings", nullptr, nullptr); };

  PopupSpectrum = Popup(this, "PopupSpectrum");
  QMenu* m = PopupSpectrum;
  // The user entries are shared out by index: 0 and 1 to the spectrum graph, 2 and 3 to the
  // frequency scale, 4 and 5 to the waterfall. The index given here must match the one in the
  // refresh at opening, or an item would show one entry's caption and run another's commands.
  AddMenuItem(m, "MI_SPC_User1", "", [] { SpecMain_ExecPopupUserEntry(0); });
  AddMenuItem(m, "MI_SPC_User2", "", [] { SpecMain_ExecPopupUserEntry(1); });
  AddMenuItem(m, "MI_Spc_SetCrs1", "Set cursor #1 (red)", [] {});
  AddMenuItem(m, "MI_Spc_SetCrs2", "Set cursor #2 (green)", [] {});
  AddMenuItem(m, "MI_Spc_CopyFreqToClipboard", "Copy",
              [this] { MI_Spc_CopyFreqToClipboardClick(); });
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
  // Lets the entry that opens the sub-menu carry a check mark itself, which RefreshChecks sets by
  // the name MI_GraphLongTermAvrg1.
  lta->menuAction()->setCheckable(true);
  AddDisplayToggle(lta, "MI_GraphLongTermAvrg2", "&Show in graph");
  AddDisplayToggle(m, "MI_GraphLongTermAvrg3", "show &Long-term average graph");
  AddDisplayToggle(m, "MI_GraphMomentaryFFT", "Show momentary FFT (not averaged)");
  AddDisplayToggle(m, "MI_GRAPH_ShowNormalFft", "Show normal FFT");
  AddDisplayToggle(m, "MI_GraphShowRadioStations", "Show radio stations");
  m->addSeparator();
  // The lambda holds the window pointer, so iColorChannel is read at the click and the page opens
  // for the channel current then, not the one at build time.
  AddMenuItem(m, "Menu_PopSpectrumRef", "Spectrum reference ...",
              [this] { ShowConfigPage(0, iColorChannel, "TS_FreqResp", nullptr, nullptr); });
  AddMenuItem(m, "SG_Menu_FFTsettings", "FFT settings ...", fftSettings);
  AddMenuItem(m, "Menu_SpecPlotConfig", "Display settings ...", [this] {
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel, "TS_Spectrum1", nullptr, nullptr);
  });
  AddMenuItem(m, "Menu_SpecHelp", "Help", [] { HELP_ShowHelpContext(175); });
  // aboutToShow is emitted before the menu appears, so captions and check marks are up to date
  // when the user sees them.
  connect(m, &QMenu::aboutToShow, this, [this] { PopupSpectrumPopup(); });

  Popup_Waterfall = Popup(this, "Popup_Waterfall");
  m = Popup_Waterfall;
  AddMenuItem(m, "MI_WF_User1", "", [] { SpecMain_ExecPopupUserEntry(4); });
  AddMenuItem(m, "MI_WF_User2", "", [] { SpecMain_ExecPopupUserEntry(5); });
  AddMenuItem(m, "PM_WFall_SetVFO", "Set radio's VFO/NCO", [this] { PM_WFall_SetVFOClick(); });
  AddMenuItem(m, "PWMenu_CDFAngle", "(CDF not enabled)", [] {});
  AddMenuItem(m, "PWMenu_FixCrs1", "Fix Cursor 1", [] {});
  AddMenuItem(m, "PWMenu_AddNoteForClickedPos", "Add marker for <time,freq>",
              [this] { PWMenu_AddNoteForClickedPosClick(); });
  AddMenuItem(m, "PWMenu_UnlockCrs", "Unlock cursor", [] {});
  AddDisplayToggle(m, "Menu_WaterTimeScale", "Time grid");
  AddDisplayToggle(m, "Menu_WaterFreqScale", "Frequency grid");
  AddDisplayToggle(m, "Menu_WaterRotated90", "Rotated by 90 degrees");
  // Same handler as in the spectrum popup but a different object name, which keeps a lookup by
  // name unambiguous.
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
  // The page is chosen at the click: style 4 opens TS_Spectrum4, other styles TS_Spectrum1.
  AddMenuItem(m, "Menu_WaterConfig", "Display settings ...", [this] {
    ShowConfigPage(0, MainObjects.Display.iSelectedChannel,
                   UConfig.Display[0].SpectrumStyleNPos == 4 ? "TS_Spectrum4" : "TS_Spectrum1",
                   nullptr, nullptr);
  });
  AddMenuItem(m, "Menu_WaterHelp", "Help", [] { HELP_ShowHelpContext(180); });
  connect(m, &QMenu::aboutToShow, this, [this] { Popup_WaterfallPopup(); });

  Popup_FreqScale = Popup(this, "Popup_FreqScale");
  AddMenuItem(Popup_FreqScale, "MI_FSC_User1", "", [] { SpecMain_ExecPopupUserEntry(2); });
  AddMenuItem(Popup_FreqScale, "MI_FSC_User2", "", [] { SpecMain_ExecPopupUserEntry(3); });
  AddMenuItem(Popup_FreqScale, "FS_Menu_FFTsettings", "FFT settings ...", fftSettings);
  // This popup's refresh covers just its two user entries; the items added above it carry no check
  // marks.
  connect(Popup_FreqScale, &QMenu::aboutToShow, this, [this] {
    SpecMain_UpdatePopupUserEntry(findChild<QAction*>("MI_FSC_User1"), 2);
    SpecMain_UpdatePopupUserEntry(findChild<QAction*>("MI_FSC_User2"), 3);
  });
  AddScaleCommands();
  AddCursorOptions();
}

// Writes the clicked frequency into the captions, then refreshes the user entries and the check
// marks. dblClickedFreq must therefore be set before the popup is opened.
void TAudalyx::PopupSpectrumPopup() {
  const double f = dblClickedFreq;
  const std::string hz = Pattern("####0.0' Hz'", f);
  findChild<QAction*>("MI_Spc_SetCrs1")->setText(Caption("Set cursor #1 (red) to " + hz));
  findChild<QAction*>("MI_Spc_SetCrs2")->setText(Caption("Set cursor #2 (green) to " + hz));
  findChild<QAction*>("MI_Spc_CopyFreqToClipboard")
      ->setText(Caption("Copy " + Pattern("####0.0###", f) + " [Hz] to clipboard"));
  SpecMain_UpdatePopupUserEntry(findChild<QAction*>("MI_SPC_User1"), 0);
  SpecMain_UpdatePopupUserEntry(findChild<QAction*>("MI_SPC_User2"), 1);
  RefreshChecks(PopupSpectrum);
}

void TAudalyx::Popup_WaterfallPopup() {
  const double f = dblClickedFreq;
  SpecMain_UpdatePopupUserEntry(findChild<QAction*>("MI_WF_User1"), 4);
  SpecMain_UpdatePopupUserEntry(findChild<QAction*>("MI_WF_User2"), 5);
  findChild<QAction*>("PM_WFall_SetVFO")
      ->setText(Caption("Set radio's VFO/NCO to " + ClickedWithUnit(f)));
  findChild<QAction*>("PWMenu_FixCrs1")
      ->setText(Caption(Pattern("'Fix Cursor 1 at '####0.0' Hz'", f)));
  // Unlocking is offered only while bit 0 of the first cursor's flags is set.
  findChild<QAction*>("PWMenu_UnlockCrs")->setEnabled((SpecDispState.Cursors[0].iFlags & 0x1) != 0);
  const T_SpectrumDisplayConfig& d = UConfig.Display[0];
  QAction* bar = findChild<QAction*>("MI_AmplBar");
  // The caption is built from the base text each time, so the suffixes do not pile up over several
  // openings. With the bar switched off, "currently off" wins even if plotter channels are
  // selected.
  std::string caption = "Amplitude bar";
  if (!d.AmplitudeBar)
    caption += " (currently off)";
  else if (d.AmplBarShowChannelsFromWatchWindow != 0)
    caption += " (with plotter channels)";
  bar->setText(Caption(caption));
  RefreshChecks(Popup_Waterfall);
}
