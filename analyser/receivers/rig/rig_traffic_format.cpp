// The lines of the traffic monitor: an entry laid out in columns of the column options, and the
// header line of a kind of entries.
#include <cstdio>
#include <cstring>

#include "analyser/common/date_time_format.h"
#include "analyser/common/string_append.h"
#include "analyser/receivers/rig/rig_traffic.h"

namespace {

// Bits of the column word, combined freely: 0x27 shows time, direction, length and comments.
constexpr int kColTime = 0x1, kColDirection = 0x2, kColLength = 0x4, kColSeq = 0x8, kColSeqB = 0x10,
              kColComments = 0x20;

// Writes within a line of `width` characters (the buffer holds width + 1 bytes).
struct T_LineWriter {
  char* start;
  char* p;
  char* end;  // start + width + 1
  int column() const { return static_cast<int>(p - start); }
  // Pads up to an absolute column of the line, not by a number of spaces.
  void pad(int column) { StrPadWithSpaces(&p, end, column - this->column()); }
  void text(const char* s) { StrAppendString(&p, end, s); }
};

// The first matching kind sets the colour: text, sent, neither sent nor received, UDP, awaited
// reply, other received frames. Category 0 and 64 then override it, which is why a plain text
// entry ends up grey.
uint32_t ColourOf(const T_RigTrafficEntry& e) {
  const bool hasText = e.text[0] != '\0';
  uint32_t colour;
  if (e.flags & RIG_TRAFFIC_TEXT_ENTRY)
    colour = 0x7F00FF;
  else if (e.flags & RIG_TRAFFIC_SENT)
    colour = 0x00FFFF;
  else if (!(e.flags & RIG_TRAFFIC_RECEIVED))
    colour = 0xC0C0C0;
  else if (e.flags & RIG_TRAFFIC_UDP)
    colour = hasText ? 0xC0FF7F : 0x007FFF;
  else if (e.flags & RIG_TRAFFIC_REPLY)
    colour = 0x7FFF7F;
  else
    colour = 0xFFFF00;
  const int category = e.flags & 0xFF;
  if (category == 0)
    colour = 0xC0C0C0;
  else if (category == 64)
    colour = 0xFF00FF;
  // Clears one bit in each colour part to darken client traffic: 0x7FFF7F becomes 0x3FBF3F.
  if ((e.port == 1 || e.port == 2) && e.count > 0) colour &= 0xBFBFBF;
  return colour;
}

void AppendTime(T_LineWriter& w, double time) {
  char text[32];
  UTL_FormatDateAndTime("hh:mm:ss.s", time, text);
  w.text(text);
  w.text(" ");
}

// Each column notes where it ends before it writes and pads up to there, so a value that does not
// apply leaves a gap and the next column stays in place. Order and widths must match the header
// line.
void AppendByteColumns(T_LineWriter& w, const T_RigTrafficEntry& e, int columns) {
  char field[16];
  if (columns & kColDirection) {
    const bool sent = e.flags & RIG_TRAFFIC_SENT;
    if (e.port == 1 || e.port == 2)
      std::snprintf(field, sizeof field, "%c%d ", sent ? 't' : 'r', e.port);
    else
      std::snprintf(field, sizeof field, "%s ", sent ? "TX" : "RX");
    const int to = w.column() + 3;
    w.text(field);
    w.pad(to);
  }
  const bool udp = e.flags & RIG_TRAFFIC_UDP;
  // The entry's count may exceed what was stored, so it is limited before any byte is read.
  const int stored = e.count < RIG_TRAFFIC_BYTES ? e.count : RIG_TRAFFIC_BYTES;
  if (columns & kColSeq) {
    const int to = w.column() + 5;
    if (udp && stored > 7) {
      // This sequence is stored low byte first: bytes 34 12 show as 1234.
      std::snprintf(field, sizeof field, "%04X", e.bytes[6] | (e.bytes[7] << 8));
      w.text(field);
    }
    w.pad(to);
  }
  if (columns & kColSeqB) {
    const int to = w.column() + 5;
    if (udp && stored > 20 && RigTraffic_HasSecondSeq(e.count, e.source)) {
      // The second one is stored high byte first: bytes 12 34 show as 1234.
      std::snprintf(field, sizeof field, "%04X", (e.bytes[19] << 8) | e.bytes[20]);
      w.text(field);
    }
    w.pad(to);
  }
  if (columns & kColLength) {
    const int to = w.column() + 4;
    // Three hex digits, so 120 bytes show as 078 and lengths from 4096 on lose their upper part.
    std::snprintf(field, sizeof field, "%03X", e.count & 0xFFF);
    w.text(field);
    w.pad(to);
  }
}

// Writes as many bytes as leave room for the category name and the comment. In 80 columns a
// 120-byte frame of category "other" without comment reserves 8, so the limit is 72. Starting at
// column 12, 19 bytes fit, then the dots fill columns 69 to 71 and "(other) " ends the line
// exactly.
void AppendBytes(T_LineWriter& w, const T_RigTrafficEntry& e, int width, int columns) {
  const int category = e.flags & 0xFF;
  const int textLength = static_cast<int>(std::strlen(e.text));
  int reserve = 0;
  if ((columns & kColComments) && textLength > 0) reserve += textLength + 2;
  // The 3 stands for the brackets and the space around the name; category 30 is shown without a
  // name.
  if (category != 30)
    reserve += static_cast<int>(std::strlen(RigTraffic_CategoryName(category))) + 3;
  if (reserve == 0) reserve = 32;
  const int limit = width - reserve;
  const int stored = e.count < RIG_TRAFFIC_BYTES ? e.count : RIG_TRAFFIC_BYTES;
  char field[8];
  for (int i = 0; i < stored; ++i) {
    // The last byte needs no room for dots after it, unless the frame was longer than what is
    // stored.
    const bool last = i == stored - 1 && e.count <= RIG_TRAFFIC_BYTES;
    if (w.column() + 3 + (last ? 0 : 3) > limit) {
      w.text(".. ");
      return;
    }
    std::snprintf(field, sizeof field, "%02X ", e.bytes[i]);
    w.text(field);
  }
  if (e.count > stored) w.text(".. ");
}

void AppendComment(T_LineWriter& w, const T_RigTrafficEntry& e, int width, int columns) {
  const int category = e.flags & 0xFF;
  if (category != 30) {
    char name[32];
    std::snprintf(name, sizeof name, "(%s) ", RigTraffic_CategoryName(category));
    w.text(name);
  }
  const int textLength = static_cast<int>(std::strlen(e.text));
  if (!(columns & kColComments) || textLength == 0) return;
  // A comment that does not fit is left out whole, not cut.
  if (w.column() + textLength + 2 > width) return;
  // Comments end at the right edge but start at least 16 columns before it, so short ones line up:
  // in 80 columns "read VFO freq" would start at 65 and is moved to 64, while a text of 30
  // characters starts at 48.
  int from = width - (textLength + 2);
  if (from > width - 16) from = width - 16;
  if (from > w.column()) w.pad(from);
  w.text("; ");
  w.text(e.text);
}

}  // namespace

// The line buffer must hold size + 1 bytes. Returns 0 when the reader has caught up, otherwise 1
// with the index moved on. The entry is a copy, so the layout runs without the log's lock.
int RigControl_FormatTraffic(T_RigControl* rig, int* readerIndex, char* line, int size, int* flags,
                             uint32_t* colour) {
  T_RigTrafficEntry e;
  if (!rig || size <= 0 || !RigTraffic_ReadEntry(rig, readerIndex, &e)) return 0;
  const int columns = RigTraffic_Flags().columns.load();
  T_LineWriter w{line, line, line + size + 1};
  *line = '\0';
  const int category = e.flags & 0xFF;
  // Entries of category 0 are shown as plain text even if they carry bytes.
  const bool withBytes = e.count > 0 && category != 0;
  char number[16];
  if (withBytes)
    std::snprintf(number, sizeof number, "%4d", e.number % 10000);
  else
    number[0] = '\0';
  w.text(number);
  w.pad(5);
  if (columns & kColTime) AppendTime(w, e.time);
  if (withBytes) {
    AppendByteColumns(w, e, columns);
    AppendBytes(w, e, size, columns);
    AppendComment(w, e, size, columns);
  } else {
    w.text(" ");
    w.text(e.text);
  }
  w.pad(size);
  if (flags) *flags = e.flags;
  if (colour) *colour = ColourOf(e);
  return 1;
}

void RigControl_TrafficHeader(int flags, char* line, int size) {
  if (size <= 0) return;
  const int columns = RigTraffic_Flags().columns.load();
  T_LineWriter w{line, line, line + size + 1};
  *line = '\0';
  const bool udp = flags & RIG_TRAFFIC_UDP;
  w.text("; Nr ");
  if (columns & kColTime) w.text("hh:mm:ss.s ");
  if (columns & kColDirection) w.text("tr ");
  if (columns & kColSeq) w.text("seq. ");
  if (columns & kColSeqB) w.text("seqB ");
  if (columns & kColLength) w.text(udp ? "UDP " : "len ");
  if (udp) {
    // These labels cover bytes 0 to 15 at three columns each; the loop then numbers the bytes from
    // 16 (hex 10) as far as the line reaches.
    w.text("|-IcomLen-| |typ| |seq| |-sent_id-| |-rcvd_id-|");
    char field[8];
    for (int byte = 16; w.column() + 3 <= size; ++byte) {
      std::snprintf(field, sizeof field, " %02X", byte & 0xFF);
      w.text(field);
    }
  } else if (flags & RIG_TRAFFIC_CIV) {
    w.text("CiV |pre| to fm parameters..  postamble=FD   ");
  } else {
    w.text("len generic hex data, type unknown");
  }
  w.pad(size);
}
