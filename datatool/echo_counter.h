// Counting meteor echoes in a spectrogram picture: a box of the picture is turned into grey
// values, each column's mean sets its brightness threshold, a run of bright pixels of the echo
// height down a column is an echo column, and echo columns close together make one echo. The
// echoes found are marked on the view's copy of the picture, never on the pixels analysed.
//
// The counting keeps on purpose what makes its counts comparable with the bulletin's existing
// data: the "counted" latch is not reset at a new column or picture, the block analysed starts
// at the picture's column 0 whatever the box's left edge, and the column mean is divided by the
// number of rows less one.
#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "datatool/picture24.h"

namespace varigon {

// A picture's kind: the extension of its file and its name tag ([NF] of PROCESS.INI).
struct PictureKind {
  std::string extension;  // ".jpg" or ".png"
  std::string tag;        // "QVT" for the detector's captures

  bool png() const { return extension == ".png"; }
  bool qvt() const { return tag == "QVT"; }
};

// The analysed box in box coordinates: columns left..right, rows top..bottom, all included.
struct AnalysisBox {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  bool operator==(const AnalysisBox&) const = default;
};

// The box of a picture of `width` x `height`: analyser screenshots (".jpg") 20, W - 31, 50,
// H - 35; detector captures (tag "QVT") 8, 593, 34, 289; HROFFT pictures (".png") 20, 625, 96,
// 365, a later rule replacing an earlier one. nullopt for any other extension.
std::optional<AnalysisBox> analysis_box(const PictureKind& kind, int width, int height);

// The box columns and rows the grey store can hold (0..10000).
inline constexpr int kGreyStoreSide = 10001;

// Refuses, with the reason for the user, a picture that `box` cannot be counted in: a block
// wider than the picture, a box lower than its last row, fewer than two rows (no mean) or box
// coordinates beyond the grey store.
void check_box(const AnalysisBox& box, int width, int height);

// The echoes that the echo columns (box columns in the order found) make: a column followed by
// one 1 to 3 columns further (4 to 6 too when `right` is beyond 1000) joins the next echo; any
// other column, and the last, ends one. `ends` receives the columns that end an echo.
int merge_echo_columns(const std::vector<int>& columns, int right,
                       std::vector<int>* ends = nullptr);

struct EchoCount {
  int count = 0;
  AnalysisBox box;
  std::vector<int> echo_columns;  // box columns, in the order found
  std::vector<int> echo_ends;     // box columns that end an echo; each has its marker
};

class EchoCounter {
 public:
  // Counts the echoes of `picture` with echo height `echo_height` (1 or more) and marks them on
  // `view`, a copy of the picture of the same size: the pixels that made each echo column in
  // yellow, a yellow marker line per echo, and the count's text. Throws PictureError when the
  // picture's kind has no box or the box does not fit (check_box).
  EchoCount count(const Picture24& picture, QImage& view, const PictureKind& kind, int echo_height);

  // The "counted" latch as the last count left it.
  bool latched() const { return latched_; }

 private:
  void fill_grey_store(const Picture24& picture, const PictureKind& kind, const AnalysisBox& box);
  void scan_column(int x, const AnalysisBox& box, int echo_height, QImage& view, EchoCount& result);

  bool latched_ = false;  // kept across columns and pictures
  int box_columns_ = 0;
  int box_rows_ = 0;
  std::vector<uint8_t> grey_;  // the grey store of the current picture, column after column
  std::vector<int> means_;     // rounded mean of each box column
  std::vector<int> raised_x_;  // per run counter value, the position that set it
  std::vector<int> raised_y_;
};

// Writes " Huegrid count : N " at `at` and " Last image processing " at `second` in black on
// `background` (the count's text on the view).
void write_count_text(QImage& view, int count, QPoint at, QPoint second, QColor background);

}  // namespace varigon
