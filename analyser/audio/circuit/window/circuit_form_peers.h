// What the circuit window opens or asks of windows built above it; each owner fills its entries
// at start-up. An empty entry does nothing (or answers false / 0).
#pragma once

struct T_CircuitFormPeers {
  // The main window: a window by its number (11 input monitor, 12 output monitor, 13 generator).
  void (*ShowWindowByNumber)(int number) = nullptr;
  // A digimode terminal window, made when needed (flags 3: show and bring to front).
  void (*ShowTerminalForm)(int index, int flags) = nullptr;
  // The calibrator window on a page ("Sampling Rate Detector", "Frq Offset Detector"); with
  // dropResample its resampling combo box gets the focus and drops down.
  void (*ShowCalibrator)(const char* page, bool dropResample) = nullptr;
  // The configuration dialog on a page ("Audio I/O", "AD/DA Server", "Audio Files", ...).
  void (*ShowConfigDialog)(const char* page) = nullptr;
  // The stream-output and stream-server windows; whether the web stream or the server is on.
  void (*ShowStreamOutput)() = nullptr;
  void (*ShowStreamServer)() = nullptr;
  // The main window, the second spectrogram window, the time-domain scope window.
  void (*ShowMainWindow)() = nullptr;
  void (*ShowSecondSpectrogram)() = nullptr;
  void (*ShowScopeWindow)() = nullptr;
  // Whether the monitor scope window (0 input, 1 output) is shown.
  bool (*MonitorScopeVisible)(int which) = nullptr;
  // The generator window's controls from its settings, when it exists and is visible; its
  // caption.
  void (*RefreshGenerator)() = nullptr;
  void (*SetGeneratorCaption)(const char* caption) = nullptr;
  // The stream output (web stream or stream server): whether the web stream output is on and
  // whether the server is; the writer's state (0 passive .. 6 recording to file); the server's
  // connected listeners; the status text of the one shown. Empty: neither is on.
  bool (*WebStreamOutputOn)() = nullptr;
  bool (*StreamServerOn)() = nullptr;
  int (*StreamWriterState)() = nullptr;
  int (*StreamServerListeners)() = nullptr;
  const char* (*StreamStatusText)() = nullptr;
  // The start-up status line.
  void (*ShowStartupStatus)(const char* text) = nullptr;
  // Finds the text in the error history and selects it (true when found); the debug window's
  // page.
  bool (*ErrorHistoryFindAndSelect)(const char* text) = nullptr;
  void (*DebugWindowShowPage)(int page) = nullptr;
};
extern T_CircuitFormPeers CircuitForm_Peers;
