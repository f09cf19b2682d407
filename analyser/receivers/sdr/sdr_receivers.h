// The receivers as the rest of the analyser sees them: the one SDR-14 family object and the one
// Perseus object, the sound thread's start and configuration of them, and what the audio engine
// and the debug window read of them. The main window makes the objects at start-up
// (SdrReceivers_Create), registers this module (SdrReceivers_RegisterWithPeers) and deletes the
// objects at exit (SdrReceivers_Delete).
#pragma once

#include <memory>

#include "analyser/receivers/sdr/perseus_ctrl.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

struct T_SdrReceivers {
  std::unique_ptr<CSDR14Ctrl> sdr14;      // "SDR14Dev"
  std::unique_ptr<CPerseusCtrl> perseus;  // "PerseusDev"
  T_ByteLinkFactory usbLinks = nullptr;   // USB links of the SDR-14 family (null: libftdi1)
};
extern T_SdrReceivers SdrReceivers;

void SdrReceivers_Create();
// Logs "Deleting SDR14Dev..." and "Deleting PerseusDev..." and deletes them.
void SdrReceivers_Delete();
// When the sound thread ends: the SDR-14 family stopped and closed, Perseus input stopped.
void SdrReceivers_CloseAll();

// With 0 stops the SDR-14 family receiver and gives 1. Otherwise makes the object when missing,
// opens it over TCP (SDR Options bit 0x1000) or USB with the remote address and the A/D clock of
// the settings, checks the clock it reports, sets rate index, mode, VFO and gains, starts it and
// gives whether it runs. The tuned NCO frequency goes to the audio engine.
int StartSdrIq(int start);
// The Perseus front end from the settings, in the order folder, bit stream, VFO, attenuator,
// preselector, preamplifier; then open when not open and start the input (SOUND_ConfigurePerseus).
void Perseus_ConfigureFromSettings();

// For the sound thread's receiver input (device class -2 SDR-IQ/SDR-14, -3 Perseus): start
// (StartSdrIq (1) or Perseus_ConfigureFromSettings), stop, read up to count pairs all or nothing
// waiting at most timeoutMs (pairs, 0 none yet, -1 no ring or no object), the NCO frequency.
int SdrReceivers_Start(int deviceClass);
void SdrReceivers_Stop(int deviceClass);
int SdrReceivers_ReadSamples(int deviceClass, float* i, float* q, int count, int timeoutMs);
double SdrReceivers_NcoFrequency(int deviceClass);
double SdrReceivers_SampleRate(int deviceClass);
int SdrReceivers_IsRunning(int deviceClass);

// Fills SOUND_Peers' receiver entries, SOUND_ConfigurePerseus, the debug window's receiver
// entries and the line trackers SdrUsb, SdrTcp, SdrFifo, Perseus and PerseusUSB.
void SdrReceivers_RegisterWithPeers();
