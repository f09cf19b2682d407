/*
 * Fits a path into whatever width the layout grants: name_ holds the full string, and the label's
 * text is derived from it afresh on a new name or a resize, so a wider label brings the folders
 * back.
 */
#include "analyser/configdialog/file_name_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

TFileNameLabel::TFileNameLabel(const char* name) {
  setObjectName(name);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TFileNameLabel::SetFileName(const QString& name) {
  name_ = name;
  setToolTip(name);
  ShowElided();
  updateGeometry();
}

QSize TFileNameLabel::sizeHint() const {
  const QString own = name_.mid(name_.lastIndexOf('/') + 1);
  const QString shortest = own.size() < name_.size() ? QString::fromUtf8("…/") + own : own;
  const QSize plain = QLabel::sizeHint();
  // What QLabel adds around its text. Taking it from the text now on show keeps the hint the same
  // however far that text is elided.
  const int margins = plain.width() - fontMetrics().horizontalAdvance(text());
  return {fontMetrics().horizontalAdvance(shortest) + margins, plain.height()};
}

QSize TFileNameLabel::minimumSizeHint() const { return sizeHint(); }

void TFileNameLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  ShowElided();
}

void TFileNameLabel::ShowElided() {
  const QFontMetrics metrics = fontMetrics();
  const int room = contentsRect().width();
  const int slash = name_.lastIndexOf('/');
  const QString own = name_.mid(slash + 1);
  const int ownWidth = metrics.horizontalAdvance(name_.mid(slash));
  QString shown = name_;
  if (metrics.horizontalAdvance(name_) > room) {
    // The folder gives way first, the file's own name last.
    shown = slash >= 0 && ownWidth < room
                ? metrics.elidedText(name_.left(slash), Qt::ElideMiddle, room - ownWidth) +
                      name_.mid(slash)
                : metrics.elidedText(own, Qt::ElideRight, room);
  }
  // This also runs inside resizeEvent, and setText can ask for another layout, so an unchanged
  // text is not set again.
  if (shown != text()) setText(shown);
}
