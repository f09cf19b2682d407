/*
 * Finds yellow runs by classifying the pixels of one row and keeping a single flag, and writes a
 * count on a view.
 */
#include "datatool/hrofft_count.h"

#include "datatool/echo_counter.h"

namespace varigon {

int hrofft_original_count(const Picture24& picture) {
  if (picture.height < 11) throw PictureError("The picture is too low for the HROFFT count.");
  const uint8_t* row = picture.row(picture.height - 10);
  int runs = 0;
  bool in_run = false;
  for (int x = 20; x <= picture.width - 10 && x < picture.width; ++x) {
    int b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
    bool black = r < 10 && g < 10 && b < 10;
    bool cyan = r < 10 && g > 240 && b > 240;
    bool other = r < 240 && g < 240 && b > 10;
    bool yellow = r > 240 && g > 240 && b < 10;
    // White between two yellow pixels keeps the run open, so yellow, white, yellow is one run,
    // while yellow, black, yellow is two.
    if (black || cyan || other) {
      in_run = false;
    } else if (yellow) {
      if (!in_run) ++runs;
      in_run = true;
    }
  }
  return runs;
}

void mark_hrofft_count(QImage& view, int count) {
  write_count_text(view, count, {12, 58}, {180, 58}, Qt::white);
}

}  // namespace varigon
