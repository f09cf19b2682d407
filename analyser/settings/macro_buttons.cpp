/*
 * Supplies the start values of two global button arrays, which CFG_TakeModuleRecords copies out
 * and CFG_GiveModuleRecords overwrites whole after a load.
 */
#include "analyser/settings/macro_buttons.h"

namespace {

// What the buttons show before any settings are loaded.
constexpr T_MacroButton Button(const char* caption, const char* commands = "") {
  // Clearing the whole record first ends both texts, as the loops stop before copying the
  // terminating zero.
  T_MacroButton button{};
  for (int i = 0; caption[i] != '\0'; ++i) button.Exprs[i] = caption[i];
  for (int i = 0; commands[i] != '\0'; ++i) button.Commands[i] = commands[i];
  button.Options = 3;
  return button;
}

}  // namespace

// Entries 6 to 16 pass no commands, so their Commands text stays empty.
T_MacroButton MacroButtons[CFG_MACRO_BUTTONS] = {
    Button("\"Capture now\"", "capture(\"capt\"+str(\"YYMMDDhhmm\",now)+\".jpg\")"),
    Button("\"Time:  \"+str(\"hh:mm:ss.s\",now)"),
    Button("\"peak at \"+str(\"###0.00 Hz\",peak_f(200,2500))"),
    Button("\"Pause\"", "sp.pause=1 // spectrum analyser pause"),
    Button("\"Continue\"", "sp.pause=0 // spectrum analyser resume"),
    Button("\"Button #6\""),
    Button("\"Button #7\""),
    Button("\"Button #8\""),
    Button("\"Button #9\""),
    Button("\"Button #10\""),
    Button("\"Button #11\""),
    Button("\"Button #12\""),
    Button("\"Button #13\""),
    Button("\"Button #14\""),
    Button("\"Button #15\""),
    Button("\"Button #16\""),
};

// Static storage starts zeroed, so these captions are empty strings.
T_MacroButton UserMenuItems[CFG_USER_MENU_ITEMS];
