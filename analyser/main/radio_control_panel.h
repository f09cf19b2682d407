// The control panel of the radio that feeds the input: the SDR-IQ or Perseus panel for those
// receivers, an audio-I/O or ExtIO library's own panel for a library input, else the TRX Control
// page of the configuration dialog. The receiver panels' placement records whether the panel was
// open, so that start-up and every configuration change bring it back. GUI thread.
#pragma once

class TAudalyx;

// Opens the panel that fits the configured input device, on tab 0 or 1 (other values leave the
// receiver panel's page); whether a panel was shown. The configuration dialog counts as shown.
int ShowRadioControlPanel(int tab);
// Whether the receiver panels' placement is marked visible (the panel was open when the settings
// were saved, or has been opened since).
bool RadioControlPanelWasOpen();
// The items "SDR control panel" (View) and "&SDR settings (software-defined radio)" (Options).
void RadioControlPanel_AddMenuItems(TAudalyx* form);
// The configuration dialog's way to the panel.
void Startup_RegisterRadioControlPanel();
