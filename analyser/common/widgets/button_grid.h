// Buttons in rows of a fixed number of columns, placed by the grid itself instead of by a layout.
// A button whose caption changes asks its parent for a new layout; under a layout that is a pass
// over the whole window (the main window's clock and peak captions change many times a second).
// The grid tells its own layout about a new size only when the widest or tallest caption changed.
// Measuring a caption costs its text's shaping: captions that change in quick succession are
// measured at most four times a second (the first change at once, the rest within 250 ms); a
// grid that shows measures at once.
#pragma once

#include <QAbstractButton>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <vector>

class TButtonGrid : public QWidget {
 public:
  explicit TButtonGrid(int columns, QWidget* parent = nullptr);

  // Takes the button as a child, in reading order: along a row, then the next row.
  void AddButton(QAbstractButton* button);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSize CellHint() const;  // the widest and the tallest button's size hint
  void Measure();          // the cell from the buttons, the grid's layout told of a new one
  void MeasureWhenDue();
  int Rows() const;
  int HorizontalSpacing() const;
  int VerticalSpacing() const;
  void Place();

  int columns_;
  std::vector<QAbstractButton*> buttons_;
  QSize cell_;               // the cell size the grid's own layout was told last
  QTimer quiet_;             // runs for 250 ms after a measurement
  bool measureDue_ = false;  // a caption changed while the timer ran
};
