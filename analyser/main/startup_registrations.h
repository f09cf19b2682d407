// What the start-up connects before the modules run: every registration the areas offer (the
// audio transports and plug-in host before CSound is made, the interpreter's parts before
// CLI_Init, the modems before Digimode_Init, the debug window) and the main window's entries in
// the other modules' peer tables.
#pragma once

class TAudalyx;

void Startup_RegisterModules(TAudalyx* form);
