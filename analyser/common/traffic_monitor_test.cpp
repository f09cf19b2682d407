/*
 * Tests the line layout of the traffic monitor without a radio or a window. FakeRig supplies a
 * link whose three functions read the global g_ring; a test fills the ring, collects with a fresh
 * state and checks the returned update together with the state left behind.
 */
#include "analyser/common/traffic_monitor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// A fake traffic ring: each message has a text and type flags.
struct FakeMessage {
  std::string text;
  int flags;
};
// Global because the link's functions get no context argument. A test that collects has to fill it
// first, or it sees the messages of the test before.
std::vector<FakeMessage> g_ring;

// Here the cursor is an index into g_ring, and a negative one means that everything is still
// unread.
int FakeCount(int cursor) { return static_cast<int>(g_ring.size()) - (cursor < 0 ? 0 : cursor); }

// Formats one message and moves the cursor behind it; at the end it returns 0 and leaves
// everything untouched. The index added to the colour makes each message's line recognisable.
int FakeFormat(int* cursor, char* line, int width, int* flags, uint32_t* colour) {
  int index = *cursor < 0 ? 0 : *cursor;
  if (index >= static_cast<int>(g_ring.size())) return 0;
  // Pads the text with blanks to exactly `width` characters; snprintf's size includes the NUL,
  // hence the + 1.
  std::snprintf(line, static_cast<size_t>(width) + 1, "%-*s", width, g_ring[index].text.c_str());
  *flags = g_ring[index].flags;
  *colour = 0x00FF00 + static_cast<uint32_t>(index);
  *cursor = index + 1;
  return 1;
}

void FakeHeader(int flags, char* line, int width) {
  std::snprintf(line, static_cast<size_t>(width) + 1, "%-*s", width,
                (flags & TRAFFIC_LAN) ? "LAN header" : "CI-V header");
}

T_RigControlLink FakeRig() {
  T_RigControlLink rig{};
  rig.TrafficCount = FakeCount;
  rig.FormatTraffic = FakeFormat;
  rig.TrafficHeader = FakeHeader;
  return rig;
}

std::vector<std::string> Texts(const T_TrafficUpdate& update) {
  std::vector<std::string> texts;
  for (const T_TrafficLine& line : update.lines) {
    // Removes the padding. For a line of blanks only, find_last_not_of gives npos, and npos + 1
    // wraps to 0, so the text becomes empty.
    texts.push_back(line.text.substr(0, line.text.find_last_not_of(' ') + 1));
  }
  return texts;
}

TEST(TrafficMonitor, LineWidthFromTheEditorAndItsFont) {
  EXPECT_EQ(TrafficMonitor_LineWidth(1100, 0), 100);   // no measure: width / 11
  EXPECT_EQ(TrafficMonitor_LineWidth(1100, 59), 100);  // too narrow a measure counts as none
  EXPECT_EQ(TrafficMonitor_LineWidth(1000, 70), 138);  // (1000 * 10 - 300) / 70
  // Both limits: (1000 - 300) / 70 = 10 is raised to 40, and below (100000 - 300) / 60 = 1661 is
  // cut to 508.
  EXPECT_EQ(TrafficMonitor_LineWidth(100, 70), 40);
  EXPECT_EQ(TrafficMonitor_LineWidth(10000, 60), 508);
}

TEST(TrafficMonitor, HeadersBeforeTheFirstLineOfAKindAndWhereAsked) {
  g_ring = {{"civ 1", TRAFFIC_CIV | 1},
            {"civ 2", TRAFFIC_CIV | 1},
            {"lan 1", TRAFFIC_LAN | 2},
            {"lan no header", TRAFFIC_LAN | TRAFFIC_NO_HEADER | 3},
            {"untyped", TRAFFIC_HEADER},  // low byte 0: never a header
            {"lan again", TRAFFIC_LAN | TRAFFIC_HEADER | 2},
            {"no header wins", TRAFFIC_NO_HEADER | TRAFFIC_HEADER | 1},
            {"civ 3", TRAFFIC_CIV | 1}};
  T_TrafficMonitorState state;
  T_TrafficUpdate update = TrafficMonitor_Collect(&state, FakeRig(), 1, 50);
  EXPECT_FALSE(update.clear);
  EXPECT_EQ(update.deleteFirstLines, 0);
  // Eight messages give twelve lines. "lan again" has a header because its flag asks for one, and
  // "civ 3" because the last header was a LAN one; the messages without a header between them do
  // not change that memory.
  EXPECT_EQ(Texts(update),
            (std::vector<std::string>{"CI-V header", "civ 1", "civ 2", "LAN header", "lan 1",
                                      "lan no header", "untyped", "LAN header", "lan again",
                                      "no header wins", "CI-V header", "civ 3"}));
  EXPECT_EQ(update.lines[0].backColour, TRAFFIC_HEADER_COLOUR);
  EXPECT_EQ(update.lines[1].backColour, 0x00FF00u);
  EXPECT_EQ(update.lines[1].text.size(), 50u);
  // One behind the last of the eight messages.
  EXPECT_EQ(state.cursor, 8);
  EXPECT_TRUE(state.editorUsed);
  // Nothing new: nothing to do.
  update = TrafficMonitor_Collect(&state, FakeRig(), 13, 50);
  EXPECT_TRUE(update.lines.empty());
  EXPECT_FALSE(update.clear);
}

TEST(TrafficMonitor, KeepsAtMost2560LinesAndTakes100AtATime) {
  g_ring.assign(300, {"civ", TRAFFIC_CIV | TRAFFIC_NO_HEADER | 1});
  T_TrafficMonitorState state;
  // Leaves 100 of the 300 messages unread, exactly one update's worth.
  state.cursor = 200;
  T_TrafficUpdate update = TrafficMonitor_Collect(&state, FakeRig(), 2500, 40);
  EXPECT_EQ(update.deleteFirstLines, 40);
  EXPECT_EQ(update.lines.size(), 100u);
  // Now all 300 are unread, but 100 are taken; 20 + 100 lines are far below the limit, so the
  // negative difference is clamped to 0.
  state.cursor = 0;
  EXPECT_EQ(TrafficMonitor_Collect(&state, FakeRig(), 20, 40).deleteFirstLines, 0);
}

TEST(TrafficMonitor, RebuildLaysOutAllLinesAnewWithAHeader) {
  g_ring = {{"lan 1", TRAFFIC_LAN | 2}, {"lan 2", TRAFFIC_LAN | 2}};
  T_TrafficMonitorState state;
  TrafficMonitor_Collect(&state, FakeRig(), 1, 60);
  // After a resize the window asks for a rebuild from the oldest line.
  state.rebuild = 1;
  T_TrafficUpdate update = TrafficMonitor_Collect(&state, FakeRig(), 3, 45);
  EXPECT_TRUE(update.clear);
  EXPECT_EQ(update.deleteFirstLines, 0);
  // The rebuild forgets the last header too, so the header comes again although the kind did not
  // change.
  EXPECT_EQ(Texts(update), (std::vector<std::string>{"LAN header", "lan 1", "lan 2"}));
  EXPECT_EQ(update.lines[1].text.size(), 45u);
  EXPECT_FALSE(state.rebuild);
}

}  // namespace
