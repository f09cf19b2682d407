// The live analyser pump of the first analyser: decides from the analysis time which FFT block
// of the big sample buffers is due, reads it from every channel, has the FFT made, turns the
// output into spectrum records, averages several FFTs into one waterfall line when asked,
// stores every finished line and paints the graph, the new waterfall lines and the time label.
// GUI thread (main timer).
#pragma once

struct T_DisplayForm;

inline constexpr int PUMP_LIVE = 0;
inline constexpr int PUMP_FILE = 1;

// What the pump asks of the main window: the view's time label, the conditional actions "on
// FFT", the FFT export, the read-out cursor at the mouse position. Empty entries do nothing.
struct T_PumpHooks {
  void (*ShowViewTime)(const char* text) = nullptr;
  void (*RunConditionalActions)() = nullptr;
  void (*ExportOnTimer)() = nullptr;
  void (*UpdateCursorReadout)() = nullptr;
};
extern T_PumpHooks PumpHooks;

// Makes at most maxLines waterfall lines (mode PUMP_LIVE or PUMP_FILE); true when it made any.
bool UpdateSpectrumDisplays(T_DisplayForm* form, int maxLines, int mode);
// The live driver: the line limit by the waterfall's line rate (smooth scrolling), then the pump.
void UpdateLiveAnalysis(T_DisplayForm* form);
