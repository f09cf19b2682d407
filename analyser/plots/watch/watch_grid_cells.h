// How the watch list's cells are drawn: the "Nr" column in each channel's pen colour, the other
// cells plain or highlighted when selected, single-line and vertically centred, and, while the
// plotter is split into two diagrams, a line where the lower diagram's channels begin. Rows are
// counted by their place on screen (the rows can be moved), as the channels are.
#pragma once

#include <QStyledItemDelegate>

class QTableView;

// 0x00BBGGRR as a Qt colour.
QColor WatchColour(uint32_t colour);

class TWatchGridCells : public QStyledItemDelegate {
 public:
  explicit TWatchGridCells(QTableView* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  QTableView* grid_;
};
