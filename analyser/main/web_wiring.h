// The main window's entries in the web pages' and the web receiver's peer tables: the screen
// capture, the colour legend and the compass as image pages, the newest spectra for the
// interpreter pages, and the VFO that web clients tune.
#pragma once

class TAudalyx;

void Startup_RegisterWebPages(TAudalyx* form);
