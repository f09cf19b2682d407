/*
 * Counts bright streaks in a box of a picture and draws the findings on a second image. The box is
 * chosen and checked before any pixel is read, then copied into a grey store with a mean per
 * column. The columns are scanned from left to right, and the hits merge into echoes that get
 * markers and a text. One latch lives on between columns and calls, so the order of columns and
 * pictures affects the counts.
 */
#include "datatool/echo_counter.h"

#include <QPainter>
#include <string>

#include "datatool/picture_painting.h"

namespace varigon {
namespace {

const QRgb kYellow = qRgb(255, 255, 0);

// sum / divisor rounded to the nearest whole number, halves to the even neighbour.
int rounded_half_even(int64_t sum, int64_t divisor) {
  // Needs a sum of 0 or more and a divisor above 0. 5 / 2 is a tie at 2, which is even and stays;
  // 7 / 2 is a tie at 3 and becomes 4.
  int64_t quotient = sum / divisor;
  int64_t twice_rest = 2 * (sum % divisor);
  if (twice_rest > divisor || (twice_rest == divisor && quotient % 2 != 0)) ++quotient;
  return static_cast<int>(quotient);
}

void set_view_pixel(QImage& view, int x, int y, QRgb colour) {
  // The marks of the first two box columns fall at x = -2 and -1 and are dropped here.
  if (x >= 0 && y >= 0 && x < view.width() && y < view.height()) view.setPixel(x, y, colour);
}

// A vertical line in column x from row y0 to row y1, both included, clipped to the view.
void vertical_line(QImage& view, int x, int y0, int y1) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) set_view_pixel(view, x, y, kYellow);
}

void draw_marker(QImage& view, const PictureKind& kind, const AnalysisBox& box, int column) {
  int p = column - box.left;
  int h = view.height();
  if (kind.png()) {
    if (p >= 20) vertical_line(view, p, h - 29, h - 1);
  } else if (!kind.qvt()) {
    vertical_line(view, p, h - 41, h - 1);
  } else {
    vertical_line(view, p, box.bottom, box.bottom + 40);
  }
}

}  // namespace

std::optional<AnalysisBox> analysis_box(const PictureKind& kind, int width, int height) {
  std::optional<AnalysisBox> box;
  if (kind.extension == ".jpg") box = AnalysisBox{20, width - 31, 50, height - 35};
  if (kind.qvt()) box = AnalysisBox{8, 593, 34, 289};
  if (kind.png()) box = AnalysisBox{20, 625, 96, 365};
  if (kind.extension != ".jpg" && !kind.png()) return std::nullopt;
  return box;
}

void check_box(const AnalysisBox& box, int width, int height) {
  auto size = std::to_string(width) + "x" + std::to_string(height);
  // Pixels are read from picture column 0, so the number of columns must fit the width, not the
  // right edge: a box 20..625 has 606 columns and fits a picture 610 wide.
  if (box.right < box.left || box.right - box.left + 1 > width)
    throw PictureError("The picture (" + size + ") is narrower than the block it is counted in (" +
                       std::to_string(box.right - box.left + 1) + " columns).");
  // The column mean is divided by bottom - top, which must not be 0. A ".jpg" 85 high has top and
  // bottom at 50 and is refused; 86 passes.
  if (box.bottom - box.top < 1 || box.top < 0)
    throw PictureError("The picture (" + size +
                       ") is too low to be counted: its box has fewer than two rows.");
  if (box.bottom >= height)
    throw PictureError("The picture (" + size + ") has fewer rows than its box needs (row " +
                       std::to_string(box.bottom) + ").");
  if (box.right >= kGreyStoreSide || box.bottom >= kGreyStoreSide)
    throw PictureError("The picture (" + size + ") is too large to be counted.");
}

int merge_echo_columns(const std::vector<int>& columns, int right, std::vector<int>* ends) {
  int count = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    ++count;
    if (i + 1 < columns.size()) {
      int gap = columns[i + 1] - columns[i];
      // A gap of 0, two runs in one column, is in neither range, so both runs count.
      if ((gap >= 1 && gap <= 3) || (right > 1000 && gap >= 4 && gap <= 6)) {
        --count;  // joins the next echo
        continue;
      }
    }
    if (ends) ends->push_back(columns[i]);
  }
  return count;
}

void EchoCounter::fill_grey_store(const Picture24& picture, const PictureKind& kind,
                                  const AnalysisBox& box) {
  box_columns_ = box.right - box.left + 1;
  box_rows_ = box.bottom - box.top + 1;
  grey_.resize(static_cast<size_t>(box_columns_) * box_rows_);
  for (int y = box.top; y <= box.bottom; ++y) {
    // The k-th pixel of the row is box column left + k: the block starts at picture column 0.
    const uint8_t* pixel = picture.row(y);
    uint8_t* out = grey_.data() + (y - box.top);
    for (int k = 0; k < box_columns_; ++k, pixel += 3, out += box_rows_) {
      int b = pixel[0], g = pixel[1], r = pixel[2];
      int grey = (r + g + b) / 3;
      if (kind.qvt() && grey > 80) grey = 255;
      if (kind.png() && r > g && r > b) grey = 255;
      if (kind.png() && g > r && g > b) grey = 128;
      *out = static_cast<uint8_t>(grey);
    }
  }
  means_.resize(box_columns_);
  for (int k = 0; k < box_columns_; ++k) {
    const uint8_t* column = grey_.data() + static_cast<size_t>(k) * box_rows_;
    int64_t sum = 0;
    for (int i = 0; i < box_rows_; ++i) sum += column[i];
    // 270 rows of grey 40 sum to 10800; divided by 269 that rounds to 40, and scan_column then
    // asks for more than 120. From a mean of 85 up the threshold is at least 255, which no pixel
    // can exceed.
    means_[k] = rounded_half_even(sum, box.bottom - box.top);
  }
}

void EchoCounter::scan_column(int x, const AnalysisBox& box, int echo_height, QImage& view,
                              EchoCount& result) {
  const int k = x - box.left;
  const uint8_t* column = grey_.data() + static_cast<size_t>(k) * box_rows_;
  const int threshold = 3 * means_[k];
  int counter = 0;
  for (int i = 0; i < box_rows_; ++i) {
    bool bright = column[i] > threshold;
    // A dark pixel takes one off the run instead of ending it. The latch opens when the counter
    // would fall below 0: after 20 bright pixels counted from 0, that is the 21st dark one.
    if (!bright) --counter;
    if (counter < 0) {
      counter = 0;
      latched_ = false;
    }
    if (bright) ++counter;
    if (counter >= 1) {
      raised_x_[counter] = k - 2;  // the marks stand two columns left of the pixels found
      raised_y_[counter] = box.top + i;
    }
    // The latch keeps a long run from counting again when its counter passes the echo height on
    // the way down.
    if (counter == echo_height && !latched_) {
      latched_ = true;
      result.echo_columns.push_back(x);
      for (int n = 1; n <= echo_height; ++n)
        set_view_pixel(view, raised_x_[n], raised_y_[n], kYellow);
    }
  }
}

EchoCount EchoCounter::count(const Picture24& picture, QImage& view, const PictureKind& kind,
                             int echo_height) {
  std::optional<AnalysisBox> box = analysis_box(kind, picture.width, picture.height);
  if (!box) throw PictureError("Only \".jpg\" and \".png\" pictures are counted.");
  check_box(*box, picture.width, picture.height);
  // At height 0 a dark pixel would match, since its counter can rest at 0.
  echo_height = std::max(echo_height, 1);
  EchoCount result;
  result.box = *box;
  // The strip is blackened before the scan and the markers, or it would paint over them. The inner
  // block ends this painter before write_count_text opens another on the same image.
  if (kind.png()) {
    QPainter painter(&view);
    painter.fillRect(QRect(QPoint(20, view.height() - 29), QPoint(628, view.height() - 1)),
                     Qt::black);
  }
  fill_grey_store(picture, kind, *box);
  // A run can be as long as the column and its slots start at 1, hence one more than the rows.
  raised_x_.assign(box_rows_ + 1, 0);
  raised_y_.assign(box_rows_ + 1, 0);
  for (int x = box->left; x <= box->right; ++x) scan_column(x, *box, echo_height, view, result);
  result.count = merge_echo_columns(result.echo_columns, box->right, &result.echo_ends);
  for (int column : result.echo_ends) draw_marker(view, kind, *box, column);
  QColor background = kind.png() ? QColor(Qt::white) : QColor(Qt::yellow);
  if (kind.qvt())
    write_count_text(view, result.count, {12, 5}, {480, 5}, background);
  else
    write_count_text(view, result.count, {12, 58}, {180, 58}, background);
  return result;
}

void write_count_text(QImage& view, int count, QPoint at, QPoint second, QColor background) {
  QPainter painter(&view);
  painter.setFont(picture_font());
  text_at(painter, at.x(), at.y(), " Huegrid count : " + std::to_string(count) + " ", Qt::black,
          &background);
  text_at(painter, second.x(), second.y(), " Last image processing ", Qt::black, &background);
}

}  // namespace varigon
