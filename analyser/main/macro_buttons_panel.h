// The 16 programmable buttons of the main window's control panel: a left click runs the button's
// command, a right click (or a command that is only a REM) opens the macro-button editor; the
// main timer refreshes their captions and colours. Scripts set the colours through the
// interpreter's "button" object.
#pragma once

#include "analyser/main/main_window.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_value.h"

class TColorButton;

// The buttons' colours as 0xRRGGBB, a negative value for the normal button face: the one a script
// wants and the one the refresh applied last.
struct T_MacroButtonColours {
  int iWanted[MAIN_MACRO_BUTTONS];
  int iApplied[MAIN_MACRO_BUTTONS];
};
extern T_MacroButtonColours MacroButtonColours;

// Sets every colour back to the button face.
void MacroButtons_ResetColours();

// The filter that hands a mouse press on a macro button to TAudalyx::Btn_MacroBtnMouseDown (made
// once for all buttons, owned by the form).
QObject* MacroButtons_ClickFilter(TAudalyx* form);

// The button number at the end of a component name: from the first character that is not above
// '9', its decimal digits ("Btn_Macro12" gives 12); 0 without digits.
int MacroButtonNumberFromName(const char* name);

// Runs the command of button `index` (0..15) or, for the right button, a command that is empty or
// a REM, opens the editor on it. Other indices are ignored.
void SpecMain_RunOrEditMacro(TAudalyx* form, Qt::MouseButton button, int index);
// The refresh pass of the main timer, on the display frames of a window that can be seen:
// captions that are due, colours that changed. Captions are made only for buttons that can be
// seen; an expression of literals and operators only is evaluated again only when its text
// changes, one that reads only the newest spectra's peaks when a new spectrum came in or the
// sample rate or VFO frequency changed.
void SpecMain_UpdateMacroButtons(TAudalyx* form);
// Btn_Macro1 .. Btn_Macro15 for the indices 0..14, Btn_Macro16 for every other index.
TColorButton* SpecMain_GetMacroButton(TAudalyx* form, int index);

// The interpreter's "button" object: "button[n].color" (n 1..16, 0 or none: the button clicked
// last) read as an int or assigned. Errors -10 missing "]", -11 no such button, -6 missing ".".
int EvalButtonObject(T_CLI_Context* context, T_CLI_Value* value);
