/*
 * Arranges child buttons in a grid and limits how often their captions are measured. A button's
 * LayoutRequest arrives in event(), which measures now or leaves that to the quiet timer, then
 * places the buttons. The measured size goes into cell_, which both sizeHint() and Place() read,
 * so a new cell is always followed by a Place().
 */
#include "analyser/common/widgets/button_grid.h"

#include <QEvent>
#include <QStyle>
#include <algorithm>

TButtonGrid::TButtonGrid(int columns, QWidget* parent)
    : QWidget(parent), columns_(std::max(columns, 1)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  quiet_.setSingleShot(true);
  quiet_.setInterval(250);
  connect(&quiet_, &QTimer::timeout, this, [this] {
    // With no change pending the timer just stays stopped, and the next change is measured at
    // once. Otherwise Measure() starts it again, which keeps two throttled measurements 250 ms
    // apart.
    if (!measureDue_) return;
    Measure();
    Place();
  });
}

void TButtonGrid::AddButton(QAbstractButton* button) {
  button->setParent(this);
  buttons_.push_back(button);
  cell_ = CellHint();
  updateGeometry();
  Place();
}

QSize TButtonGrid::CellHint() const {
  QSize cell(0, 0);
  for (const QAbstractButton* button : buttons_) cell = cell.expandedTo(button->sizeHint());
  return cell;
}

int TButtonGrid::Rows() const {
  // Rounds up: five buttons in two columns give (5 + 1) / 2 = 3 rows, and no buttons give 0.
  return static_cast<int>((buttons_.size() + columns_ - 1) / columns_);
}

int TButtonGrid::HorizontalSpacing() const {
  const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
  // A negative metric means that the style has no single spacing, so it is asked for the gap
  // between two push buttons.
  return spacing >= 0 ? spacing
                      : style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                               Qt::Horizontal, nullptr, this);
}

int TButtonGrid::VerticalSpacing() const {
  const int spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this);
  return spacing >= 0 ? spacing
                      : style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                               Qt::Vertical, nullptr, this);
}

QSize TButtonGrid::sizeHint() const {
  const int rows = Rows();
  // Without this an empty grid would get a negative height from rows - 1.
  if (rows == 0) return {0, 0};
  return {columns_ * cell_.width() + (columns_ - 1) * HorizontalSpacing(),
          rows * cell_.height() + (rows - 1) * VerticalSpacing()};
}

QSize TButtonGrid::minimumSizeHint() const { return sizeHint(); }

void TButtonGrid::Measure() {
  measureDue_ = false;
  quiet_.start();
  const QSize cell = CellHint();
  if (cell != cell_) {
    cell_ = cell;
    updateGeometry();
  }
}

void TButtonGrid::MeasureWhenDue() {
  if (quiet_.isActive()) {
    measureDue_ = true;
  } else {
    Measure();
  }
}

// A button asks for a new layout when its caption or font changed, but not while the grid is
// hidden: it is measured again when it shows.
bool TButtonGrid::event(QEvent* event) {
  if (event->type() == QEvent::Show) {
    Measure();
    Place();
  } else if (event->type() == QEvent::LayoutRequest) {
    MeasureWhenDue();
    Place();
    return true;
  }
  return QWidget::event(event);
}

void TButtonGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
}

// Columns of equal width share the grid's width; the row height is the tallest caption's.
void TButtonGrid::Place() {
  const int spacing = HorizontalSpacing();
  const int free = std::max(width() - (columns_ - 1) * spacing, 0);
  const int rowStep = cell_.height() + VerticalSpacing();
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int column = static_cast<int>(i % columns_);
    // Multiplying before dividing spreads the remainder: 100 free pixels in three columns give
    // edges 0, 33, 66 and 100, so the last column ends exactly at the free width.
    const int left = column * free / columns_ + column * spacing;
    const int right = (column + 1) * free / columns_ + column * spacing;
    buttons_[i]->setGeometry(left, static_cast<int>(i / columns_) * rowStep, right - left,
                             cell_.height());
  }
}
