// What the GPS window asks of the windows above it. The main window fills the entries at start-up;
// an entry left empty does nothing.
#pragma once

struct T_GpsWindowPeers {
  // The sample-rate calibrator's window (ShowSRCalibForm), which decodes NMEA from the soundcard.
  void (*ShowSRCalibForm)() = nullptr;
  // The configuration dialog (ShowConfigDialog) on its page "System", sub-page "Loc, Timezone,
  // Time source".
  void (*ShowTimeSourceSettings)() = nullptr;
};
extern T_GpsWindowPeers GpsWindowPeers;
