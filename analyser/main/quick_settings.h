// The "Quick Settings" menu's shared prompts (sampling rate, audio centre frequency, the
// sample-rate calibration), the user entries and the presets' own steps. GUI thread; the
// questions are modal.
#pragma once

class QWidget;

// The input device is neither an SDR-IQ/SDR-14 nor a PERSEUS receiver.
bool SpecMain_IsSoundcardInput();
// Asks whether to choose another sampling rate (not when the user silenced it): YESNO_YES (also
// when not asked), YESNO_NO or YESNO_CANCEL; on Yes the rate list picks the new SampleRate.
int SpecMain_AskChangeSampleRate(QWidget* window);
// The list of supported rates with the preselected one; the chosen rate, 0 when cancelled.
int SpecMain_SelectSampleRate(QWidget* window, int preselected);
// Asks for the audio centre frequency (an interpreter expression; start: the given one, else the
// FFT's centre, else terminal 1's receive frequency, else 650 Hz); false on Cancel. "Remember this
// answer" stores it as PrefRxAudioCenterFreq.
bool SpecMain_AskAudioCenterFreq(QWidget* window, double* frequency, int helpContext);
// Asks whether to turn on the sample-rate calibration and sets the calibrator up; true on Yes.
bool SpecMain_AskSrCalibration(QWidget* window);
// Loads user entry 0..9's settings file and puts it into the recent files.
void SpecMain_LoadUserMenuEntry(QWidget* window, int index);
// Loads a user-settings file (load mode 2) and puts it into the recent files; a missing file is
// named in a message and changes nothing (false).
bool SpecMain_LoadProfile(QWidget* window, const char* fileName);
