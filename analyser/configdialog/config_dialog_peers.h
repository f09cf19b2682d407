// What the configuration dialog reaches of the modules above it or not built yet: the main window
// (its form, its request word, the integrity check, the spectrum buffer and the spectra), the
// signal taps of the circuit window, the sound thread's objects and the panels of the receivers.
// Each module fills its entries at start-up, in the GUI thread; an entry left empty gives the
// neutral behaviour documented beside it, so the dialog runs without those modules.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/audio/device/device_names.h"

class QWidget;
class CSpectrumBuffer;
struct T_SPECTRUM;

// One entry of a list of signal taps: the text shown and the tap (or pair) code.
struct T_TapListEntry {
  std::string Text;  // Windows-1252
  int Code;
};

// What the dialog asks of the main window's displays.
inline constexpr int CONFIG_REQUEST_TIME_SCROLLBAR = 0x1;  // the waterfall's time scroll bar
inline constexpr int CONFIG_REQUEST_LAYOUT = 0x2;          // the display images laid out anew
inline constexpr int CONFIG_REQUEST_FREQ_SCALE = 0x4;      // the frequency scale repainted
inline constexpr int CONFIG_REQUEST_SPECTRUM_GRAPH = 0x8;  // the spectrum graph repainted
inline constexpr int CONFIG_REQUEST_SPECTROGRAM = 0x10;  // the spectrogram redrawn from the buffer

struct T_ConfigDlgPeers {
  // ---- Main window ----
  // The owner of the dialog. Empty: the dialog has no owner.
  QWidget* (*MainForm)() = nullptr;
  // The main window's word of update requests (bit 0x10 the dialog's FFT information, 0x20 its
  // controls, 0xFFFF every display). Empty: the dialog asks nothing of the displays.
  uint16_t* DisplayUpdateRequests = nullptr;
  // The settings guard-word check with the module letter and checkpoint. Empty: no check.
  void (*CheckIntegrity)(char module, int checkpoint) = nullptr;
  // The main spectrum buffer (its open file's size, re-allocation). Empty: no buffer exists.
  CSpectrumBuffer* (*SpectrumBuffer)() = nullptr;
  // The spectrum of the display that the size of one buffer line is taken from, and the display's
  // four spectra: current, long-term average, peak holding and reference (the dB-reference
  // expression reads the first with the second as its companion). Empty: none (one kByte a line;
  // the interpreter's default spectra).
  T_SPECTRUM* (*CurrentSpectrum)() = nullptr;
  T_SPECTRUM** (*DisplaySpectra)() = nullptr;
  // A spectrum of the display a reference is copied from (0 current, 1 long-term average,
  // 2 peak holding), and the holder of the display's reference. Empty: none (nothing is copied,
  // loaded or edited).
  const T_SPECTRUM* (*SourceSpectrum)(int which) = nullptr;
  T_SPECTRUM** (*ReferenceSpectrum)() = nullptr;

  // A line of the start-up status ("creating config dialog"). Empty: none is shown.
  void (*StatusLine)(const char* text) = nullptr;

  // Asks the main window for work on its displays (bits of its request word: the waterfall's
  // time scroll bar, the display layout, the frequency scale, the spectrum graph). Empty: none.
  void (*MainWindowRequests)(int requests) = nullptr;  // CONFIG_REQUEST_* bits
  // Loads the station frequency lists of a list of files joined by ", ". Empty: none loaded.
  void (*LoadFrequencyLists)(const char* list) = nullptr;

  // ---- Signal taps (circuit window) ----
  // The taps present with the current channel configuration, a bit per code. Empty: none.
  uint32_t (*AvailableTapMask)() = nullptr;
  // The list of a source combo (options 1 tap 0, 2 stereo pairs, 4 rates, 8 display order).
  // Empty: no list; the combo stays empty and disabled, and the stored tap is kept.
  std::vector<T_TapListEntry> (*TapList)(uint32_t mask, int options) = nullptr;
  // The tap code of a list entry's text (up to a comma); -1 unknown. Empty: -1.
  int (*TapDisplayNameToCode)(const char* text) = nullptr;
  // The output taps the recorder may take (GetOutputChannelMask). Empty: none.
  uint32_t (*OutputTapMask)() = nullptr;
  // The sample-rate calibration window on its page "Frq Offset Detector". Empty: no window.
  void (*ShowFoCalibrator)() = nullptr;
  // The circuit window draws itself anew with the applied settings. Empty: no window to draw.
  void (*RequestCircuitRedraw)() = nullptr;

  // ---- Sound thread ----
  // The ASIO (JACK) handle the sound object holds, -1 none. Empty: -1.
  int (*SoundAsioHandle)() = nullptr;
  // Input buffering of the sound object: samples a buffer, buffers, percent filled. Empty: zeros.
  void (*InputBufferInfo)(int* bufferSize, int* buffers, int* percentFilled) = nullptr;
  // The four channel mixers' Hilbert filters designed anew from their settings. Empty: nothing
  // (the chain designs them when it is set up).
  void (*RedesignChannelMixers)() = nullptr;
  // The recorder: clears its pending trigger when "triggered" was on before and is off now.
  // Empty: the recorder keeps its state.
  void (*ClearRecorderTriggerIfIdle)(int previousFlags) = nullptr;
  // The direction finder's tables rebuilt before its next spectrum. Empty: nothing to rebuild.
  void (*RequestDfRecalc)() = nullptr;
  // The direction finder reads its calibration file again. Empty: nothing to read.
  void (*RequestCdfReload)() = nullptr;
  // The circuit window shown; with `triggerMenu` its trigger menu at the mouse. Empty: none.
  void (*ShowCircuitWindow)(bool triggerMenu) = nullptr;
  // The circuit window shown with its menu of that name ("Popup_ADC", "PM_Trigger") at the
  // mouse. Empty: the circuit window as ShowCircuitWindow shows it.
  void (*ShowCircuitMenu)(const char* menu) = nullptr;
  // The sample-rate calibration window on its page "Sampling Rate Detector". Empty: no window.
  void (*ShowSrCalibrator)() = nullptr;

  // The last error code of the audio-file layer (0 none). Empty: 0.
  int (*AudioFileLastError)() = nullptr;

  // ---- Wave devices and receivers ----
  // The wave devices of a direction, device number = index (the device layer's list). Empty:
  // none.
  std::vector<T_WaveDeviceName> (*WaveInputDevices)() = nullptr;
  std::vector<T_WaveDeviceName> (*WaveOutputDevices)() = nullptr;
  // The control form of an audio-I/O library (direction 0 input, 1 output), the receiver's
  // control panel, the web stream's panel. Empty: nothing is shown.
  void (*ShowAudioLibraryControl)(int direction) = nullptr;
  void (*ShowRadioControlPanel)() = nullptr;
  void (*ShowWebstreamPanel)() = nullptr;
  // The Perseus panel on its options tab. Empty: nothing.
  void (*ShowPerseusOptions)() = nullptr;
};
extern T_ConfigDlgPeers ConfigDlg_Peers;

// Set by modules that changed a setting the dialog shows (the audio-file player's sample rate);
// the dialog's status timer then refreshes the controls, and UpdateControls clears it.
extern std::atomic<int> ConfigDlgNeedsRefresh;
