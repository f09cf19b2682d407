// The traffic monitor of the debug window's "Comms" page: the radio control's protocol messages
// laid out in lines of one width, with a column header in front of the first message of a kind.
// The functions decide what the editor has to do; the window does it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analyser/common/debug_sources.h"

inline constexpr int TRAFFIC_MAX_LINES = 2560;  // lines the editor keeps
inline constexpr int TRAFFIC_LINES_PER_UPDATE = 100;
inline constexpr uint32_t TRAFFIC_HEADER_COLOUR = 0xFFFFFF;  // white

struct T_TrafficMonitorState {
  int cursor = -1;           // read cursor into the traffic ring; -1: from the oldest line
  int lastHeaderFlags = -1;  // type flags of the last header line; -1: none yet
  int rebuild = 0;           // lay out all lines anew (after a resize)
  int editorUsed = 0;        // lines were written into the editor
};

struct T_TrafficLine {
  std::string text;     // the analyser's text, `width` characters
  uint32_t backColour;  // Windows colour value
};

// What the editor has to do, in this order: clear, delete its first lines, append the lines.
struct T_TrafficUpdate {
  bool clear = false;
  int deleteFirstLines = 0;
  std::vector<T_TrafficLine> lines;
};

// Characters per line for an editor `editorWidth` pixels wide whose font draws "ABC4567890" in
// `tenCharactersWidth` pixels: 40..508.
int TrafficMonitor_LineWidth(int editorWidth, int tenCharactersWidth);

// Takes up to 100 new lines of the radio control for an editor of `editorLines` lines.
T_TrafficUpdate TrafficMonitor_Collect(T_TrafficMonitorState* state, const T_RigControlLink& rig,
                                       int editorLines, int width);
