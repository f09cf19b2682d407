// What the analyser's web pages need of modules built on them: the main window's screen capture,
// its colour legend and compass images and its newest spectra, and the pages of the stream
// server. Each module fills its entries at start-up, in the GUI thread; an entry left empty gives
// the neutral answer written beside it.
#pragma once

#include "analyser/settings/automation_settings.h"

struct T_HttpConnection;
struct T_SPECTRUM;

struct T_HttpAppPeers {
  // Renders the main window's spectrum display with the capture options into the file (JPEG
  // quality in percent): 1 when written. Empty: nothing is written (the engine then answers 404).
  int (*CaptureScreen)(const char* path, int jpegQuality,
                       const T_ScreenCaptureConfig* options) = nullptr;
  // Saves the main window's colour-legend bitmap to the file: 1 when written. Empty: nothing.
  int (*SaveColourLegend)(const char* path, int jpegQuality) = nullptr;
  // The height and width of the main window's colour-legend image. Empty: 0 x 0.
  void (*ColourLegendSize)(int* height, int* width) = nullptr;
  // Saves the main window's direction-finder compass image to the file: 1 when written.
  // Empty: nothing.
  int (*SaveCompassImage)(const char* path, int jpegQuality) = nullptr;
  // The main display's newest spectrum and its companion, for the interpreter's spectrum
  // functions. Empty: the interpreter's default spectra.
  T_SPECTRUM** NewestSpectrum = nullptr;
  T_SPECTRUM** NewestCompanion = nullptr;
  // The stream server's Ogg pages for "_audiostream.ogg", for a request (event 2) or a closing
  // connection (event 6): a status. Empty: the page is not served (14, unavailable).
  int (*AudioStreamPage)(T_HttpConnection* connection, int event) = nullptr;
};

extern T_HttpAppPeers HttpApp_Peers;
