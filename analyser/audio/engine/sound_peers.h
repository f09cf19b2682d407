// What the sound module reads of the subsystems built on it: values that the main window sets
// and the services of the receivers, the GPS decoder, the frequency counter and the shutdown
// display. Each module fills its entries at start-up, in the GUI thread; an entry left empty gives
// the neutral behaviour documented beside it.
#pragma once

#include <atomic>

// The main window also hands down values: the file-input run state, the analysed file's rate and
// the closing flag of its close handler (members of SoundModule).

// The rate of the file being analysed: above 0 only while the run state is 1 or 2.
double SOUND_AnalysedFileRate();

struct T_SoundPeers {
  // Receivers (device classes -2 SDR-IQ/SDR-14 and -3 Perseus): the output rate the receiver
  // runs at for its configured filter or bit stream, 0 without its control object; whether it is
  // open and running.
  double (*ReceiverSampleRate)(int deviceClass) = nullptr;
  int (*ReceiverIsRunning)(int deviceClass) = nullptr;
  // GPS decoder (GpsDec_GetPosition): 1 with a valid fix. Without it no position is known.
  int (*GetGpsPosition)(double* latitude, double* longitude, double* height, double* speed,
                        int* updateCount, double* fixTime) = nullptr;
  // Spectrum module: (re)initialises the frequency counter (FreqCounter_Init).
  void (*FreqCounterInit)(int mode, int options, double triggerLevel, double hysteresis,
                          double gateTime, double holdoffTime) = nullptr;
  // Main window: a progress text while the program terminates (ShowShutdownProgress).
  void (*ShowShutdownProgress)(const char* text) = nullptr;
};
extern T_SoundPeers SOUND_Peers;
