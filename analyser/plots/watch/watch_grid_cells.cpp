/*
 * Paints the cells of the watch list straight from the shared Watch.plot state, so a colour or
 * split change there shows only once the grid repaints.
 */
#include "analyser/plots/watch/watch_grid_cells.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include "analyser/common/colour_names.h"
#include "analyser/plots/watch/watch_state.h"

// Red sits in the lowest byte: 0x0000FF gives QColor(255, 0, 0).
QColor WatchColour(uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

TWatchGridCells::TWatchGridCells(QTableView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void TWatchGridCells::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  // The place on screen, not the model row, picks the channel, so colours and split line stay put
  // when rows are moved.
  const int channel = grid_->verticalHeader()->visualIndex(index.row());
  const QRect r = option.rect;
  const QPalette& palette = option.palette;
  QColor text = palette.color(QPalette::Text);
  painter->save();
  // Tested before the selection, so a selected number cell keeps its pen colour.
  if (index.column() == WATCH_COL_NR && channel >= 0 && channel < WATCH_CHANNELS) {
    const uint32_t pen = Watch.plot.channels[channel].colour;
    painter->fillRect(r, WatchColour(pen));
    text = WatchColour(GetContrastColor(pen));
  } else if (option.state & QStyle::State_Selected) {
    painter->fillRect(r, palette.color(QPalette::Highlight));
    text = palette.color(QPalette::HighlightedText);
  } else {
    painter->fillRect(r, palette.color(QPalette::Base));
  }
  painter->setFont(option.font);
  painter->setPen(text);
  painter->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  if (Watch.plot.split) {
    // Row firstChannelOfDiagram2 (from 1) holds the upper diagram's last channel.
    painter->setPen(palette.color(QPalette::Text));
    // With 2, the cells of row 1 draw their bottom edge and those of row 2 their top edge, counted
    // from 0.
    const int first = Watch.plot.firstChannelOfDiagram2;
    if (channel == first - 1) painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (channel == first) painter->drawLine(r.left(), r.top(), r.right(), r.top());
  }
  painter->restore();
}
