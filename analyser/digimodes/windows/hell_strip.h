// The Hell transmit strip: text is drawn into a picture strip with the Hell font, pictures are
// pasted in, and the strip is handed to the Hell modem column by column from its left end, each
// column as the brightness of its pixels. Blue (0, 0, 255) means "no data". GUI thread.
#pragma once

#include <QFont>
#include <QImage>
#include <string>

inline constexpr int HELL_STRIP_MIN_HEIGHT = 8;
inline constexpr int HELL_STRIP_MAX_HEIGHT = 128;
inline constexpr int HELL_HISTORY = 80;  // characters that can be erased again

class CHellStrip {
 public:
  explicit CHellStrip(int width = 1024);

  const QImage& Image() const { return strip_; }
  int Column() const { return column_; }
  int Width() const { return strip_.width(); }
  int Height() const { return strip_.height(); }

  // The font: the face name (empty: kept), the height (0: kept; negative: character height in
  // pixels) and the style bits (1 bold, 2 italic, 4 underline); the strip's height follows.
  void SetFont(const char* name, int height, int style);
  const QFont& Font() const { return font_; }
  // h = the font's height, at least `minimum`, limited to 8..128; an area that became visible is
  // cleared. Gives h.
  int SetHeight(int minimum);
  // Clears to "no data", the column to 0 and the history empty.
  void Clear();
  // Draws the character at the column (at cut_top) when it fits: true when drawn.
  bool DrawChar(int code, int cutTop);
  // Takes the newest character out of the history and clears its columns.
  void EraseLastChar();
  // Pastes a .bmp or .jpg picture at the column, cut at the strip's right end; false (with the
  // loader's status text) when it cannot be loaded.
  bool SendImage(const char* fileName, std::string* status);
  // Reverse video: black text on white (on) or white text on black (off).
  void SetReverseVideo(bool on) { reverse_ = on; }
  // Hands columns to the channel's block queue while there are columns and free slots.
  void FeedColumns(int channel);

 private:
  void ClearRect(int x, int width);

  QImage strip_;
  QFont font_;
  int column_ = 0;
  bool reverse_ = false;
  struct Drawn {
    int width, height, code;
  } history_[HELL_HISTORY] = {};
  int history_index_ = 0;
  int history_count_ = 0;
};
