/*
 * Keeps the strip as a queue of pixel columns. column_ is both the place where DrawChar and
 * SendImage write next and the number of columns still to be sent. FeedColumns takes column 0,
 * moves the picture left by one and lowers column_, while EraseLastChar uses the recorded widths
 * to step back at the other end. Areas without content must hold the NoData colour, because the
 * feeder finds the end of a column's data by it.
 */
#include "analyser/digimodes/windows/hell_strip.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "analyser/common/image_file.h"
#include "analyser/common/image_status.h"
#include "analyser/digimodes/digimode.h"

namespace {

const QColor NoData(0, 0, 255);
// A block is a 4-byte row count followed by up to 128 floats, so its content takes at most 4 + 4 *
// 128 = 516 bytes.
constexpr int BLOCK_FLOATS = 128;

}  // namespace

CHellStrip::CHellStrip(int width)
    : strip_(std::max(width, 1), HELL_STRIP_MIN_HEIGHT, QImage::Format_RGB32) {
  font_ = QFont("Liberation Mono");
  font_.setPixelSize(8);
  // A new QImage has undefined pixels, so it is filled before SetHeight may copy it.
  Clear();
  SetHeight(0);
}

void CHellStrip::SetFont(const char* name, int height, int style) {
  if (name != nullptr && name[0] != '\0') font_.setFamily(QString::fromLatin1(name));
  if (height < 0)
    font_.setPixelSize(-height);
  else if (height > 0)
    font_.setPixelSize(height);
  font_.setBold(style & 1);
  font_.setItalic(style & 2);
  font_.setUnderline(style & 4);
  SetHeight(0);
}

int CHellStrip::SetHeight(int minimum) {
  const int fontHeight = QFontMetrics(font_).height();
  const int h = std::clamp(std::max(fontHeight > 0 ? fontHeight : font_.pixelSize(), minimum),
                           HELL_STRIP_MIN_HEIGHT, HELL_STRIP_MAX_HEIGHT);
  // Growing adds "no data" rows at the bottom; shrinking cuts the lower rows off.
  if (h != strip_.height()) {
    QImage grown(strip_.width(), h, QImage::Format_RGB32);
    grown.fill(NoData);
    QPainter p(&grown);
    p.drawImage(0, 0, strip_);
    strip_ = grown;
  }
  return h;
}

void CHellStrip::Clear() {
  strip_.fill(NoData);
  column_ = 0;
  history_index_ = history_count_ = 0;
}

void CHellStrip::ClearRect(int x, int width) {
  QPainter p(&strip_);
  p.fillRect(x, 0, width, strip_.height(), NoData);
}

bool CHellStrip::DrawChar(int code, int cutTop) {
  const QString text(QChar(static_cast<uint16_t>(code & 0xFF)));
  const QFontMetrics metrics(font_);
  const int width = metrics.horizontalAdvance(text);
  const int height = metrics.height();
  // Keeps 128 columns free at the right: in a strip of 1024, a character 6 wide is drawn up to
  // column 889 and refused from 890.
  if (width + column_ + 128 >= strip_.width() || height > strip_.height()) return false;
  QPainter p(&strip_);
  // The whole column height is painted, so rows around the glyph are sent as background and not
  // taken for "no data".
  p.fillRect(column_, 0, width, strip_.height(), reverse_ ? Qt::white : Qt::black);
  p.setFont(font_);
  p.setPen(reverse_ ? Qt::black : Qt::white);
  p.drawText(column_, cutTop + metrics.ascent(), text);
  column_ += width;
  history_[history_index_] = {width, height, code};
  history_index_ = (history_index_ + 1) % HELL_HISTORY;
  history_count_ = std::min(history_count_ + 1, HELL_HISTORY);
  return true;
}

void CHellStrip::EraseLastChar() {
  if (history_count_ <= 0) return;
  // Steps back in the ring: from index 0 to (0 + 80 - 1) % 80 = 79.
  history_index_ = (history_index_ + HELL_HISTORY - 1) % HELL_HISTORY;
  --history_count_;
  const Drawn& d = history_[history_index_];
  // Once part of the character has been sent, column_ is smaller than its width. The history entry
  // is then dropped, but the remaining columns stay.
  if (d.width > 0 && d.height > 0 && column_ - d.width >= 0 && column_ - 1 < strip_.width()) {
    ClearRect(column_ - d.width, d.width);
    column_ -= d.width;
  }
}

bool CHellStrip::SendImage(const char* fileName, std::string* status) {
  T_Bitmap picture;
  if (!IMG_LoadBitmapFromFile(fileName, &picture)) {
    if (status != nullptr) *status = IMG_StatusText;
    return false;
  }
  const int w = std::min(picture.width(), strip_.width() - column_);
  if (w > 0) {
    // The height must change before the painter opens, because SetHeight can replace strip_.
    SetHeight(picture.height());
    QPainter p(&strip_);
    p.drawImage(QPoint(column_, 0), picture, QRect(0, 0, w, picture.height()));
    column_ += w;
  }
  return true;
}

void CHellStrip::FeedColumns(int channel) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  const int capacity =
      v->tx_block_capacity >= 1 && v->tx_block_capacity <= 32 ? v->tx_block_capacity : 32;
  int free = v->tx_block_head - v->tx_block_tail;
  // Handles wrap-around: head 2 and tail 30 with capacity 32 give -28 + 32 = 4. Equal indexes
  // count as a whole queue of free slots.
  if (free <= 0) free += capacity;
  while (column_ > 0 && free > 0) {
    int r = 0;
    // Searches upwards from the bottom, so r is the lowest row with data plus one, and 0 for an
    // empty column.
    for (int y = std::min(strip_.height() - 1, BLOCK_FLOATS - 1); y >= 0; --y) {
      if (QColor(strip_.pixel(0, y)) != NoData) {
        r = y + 1;
        break;
      }
    }
    uint8_t block[DIGIMODE_TX_BLOCK_SIZE] = {};
    const int32_t rows = r;
    std::memcpy(block, &rows, 4);
    for (int y = 0; y < r; ++y) {
      const QColor c(strip_.pixel(0, y));
      const float brightness =
          static_cast<float>((0.30 * c.red() + 0.59 * c.green() + 0.11 * c.blue()) / 255.0);
      std::memcpy(block + 4 + 4 * y, &brightness, 4);
    }
    // An empty column is dropped without using the queue. A refused block ends the loop before the
    // shift, so the same column is tried again on the next call.
    if (r > 0 && !Digimode_PutTxBlock(channel, block)) break;
    const QImage rest = strip_.copy(1, 0, strip_.width() - 1, strip_.height());
    strip_.fill(NoData);
    QPainter(&strip_).drawImage(0, 0, rest);
    column_ = std::max(column_ - 1, 0);
    --free;
  }
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  v->hell_pending = column_;
}
