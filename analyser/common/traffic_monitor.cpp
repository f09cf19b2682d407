/*
 * Works out an editor update from the radio control's waiting messages. TrafficMonitor_Collect
 * asks for their number, decides between clearing and trimming the editor, then formats message by
 * message, with NeedsHeader telling where a header goes in front. Cursor and last header flags
 * stay in the caller's state, so each call continues where the one before stopped.
 */
#include "analyser/common/traffic_monitor.h"

#include <algorithm>

namespace {

constexpr int kMinimumWidth = 40;
constexpr int kMaximumWidth = 508;
constexpr int kMeasuredCharacters = 10;
constexpr int kMinimumMeasure = 60;  // pixels; a narrower measure is taken as no measure

// TRAFFIC_NO_HEADER wins over TRAFFIC_HEADER. A new kind means a change between LAN and not LAN;
// other type bits do not matter.
bool NeedsHeader(const T_TrafficMonitorState& state, int flags) {
  if ((flags & TRAFFIC_NO_HEADER) || (flags & TRAFFIC_TYPE_MASK) == 0) return false;
  return state.lastHeaderFlags == -1 ||
         (flags & TRAFFIC_LAN) != (state.lastHeaderFlags & TRAFFIC_LAN) || (flags & TRAFFIC_HEADER);
}

}  // namespace

int TrafficMonitor_LineWidth(int editorWidth, int tenCharactersWidth) {
  int width = editorWidth / 11;
  if (tenCharactersWidth >= kMinimumMeasure) {
    // The 300 keeps 30 pixels free, in tenths: 1000 pixels at a measure of 70 give (10000 - 300) /
    // 70 = 138 characters.
    width = (editorWidth * kMeasuredCharacters - 300) / tenCharactersWidth;
  }
  return std::clamp(width, kMinimumWidth, kMaximumWidth);
}

T_TrafficUpdate TrafficMonitor_Collect(T_TrafficMonitorState* state, const T_RigControlLink& rig,
                                       int editorLines, int width) {
  T_TrafficUpdate update;
  if (!rig.TrafficCount || !rig.FormatTraffic) return update;
  // Has to precede the count, which depends on the cursor.
  if (state->rebuild) state->cursor = -1;
  int count = std::min(rig.TrafficCount(state->cursor), TRAFFIC_LINES_PER_UPDATE);
  if (count <= 0) return update;
  if (state->rebuild) {
    // Reached only when lines are waiting, so with an empty ring the request stays set for a later
    // call.
    state->rebuild = 0;
    state->lastHeaderFlags = -1;
    update.clear = true;
  } else {
    // With 2500 lines in the editor and 100 new ones, 2500 + 100 - 2560 = 40 old lines go.
    update.deleteFirstLines = std::clamp(editorLines + count - TRAFFIC_MAX_LINES, 0, editorLines);
  }
  std::vector<char> line(static_cast<size_t>(width) + 1);
  for (int i = 0; i < count; ++i) {
    int flags = 0;
    uint32_t colour = TRAFFIC_HEADER_COLOUR;
    line[0] = '\0';
    if (!rig.FormatTraffic(&state->cursor, line.data(), width, &flags, &colour)) break;
    if (NeedsHeader(*state, flags) && rig.TrafficHeader) {
      std::vector<char> header(static_cast<size_t>(width) + 1, '\0');
      rig.TrafficHeader(flags, header.data(), width);
      update.lines.push_back({header.data(), TRAFFIC_HEADER_COLOUR});
      state->lastHeaderFlags = flags;
    }
    update.lines.push_back({line.data(), colour});
    state->editorUsed = 1;
  }
  return update;
}
