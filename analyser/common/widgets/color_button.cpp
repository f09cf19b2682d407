#include "analyser/common/widgets/color_button.h"

#include <QEvent>
#include <QPainter>

#include "analyser/common/widgets/edit_control.h"

namespace {

constexpr int kFocusInset = 4;

}  // namespace

TColorButton::TColorButton(QWidget* owner) : QPushButton(owner) {}

void TColorButton::SetColour(uint32_t* field, uint32_t colour) {
  if (*field == colour) return;
  *field = colour;
  update();
}

void TColorButton::SetBackColor(uint32_t colour) { SetColour(&backColor_, colour); }
void TColorButton::SetForeColor(uint32_t colour) { SetColour(&foreColor_, colour); }
void TColorButton::SetHoverColor(uint32_t colour) { SetColour(&hoverColor_, colour); }

QColor TColorButton::Resolve(uint32_t colour) const {
  if (colour == CL_BTN_FACE) return palette().color(QPalette::Button);
  if (colour == CL_BTN_TEXT) return palette().color(QPalette::ButtonText);
  return WindowsColourToQColor(colour);
}

// The button paints every one of its pixels in each of its states, so a new caption or colour
// repaints the button alone, not the panel behind it. The style's polish clears the flag; it is
// set again once the style is done.
bool TColorButton::event(QEvent* event) {
  const bool handled = QPushButton::event(event);
  if (event->type() == QEvent::Polish) setAttribute(Qt::WA_OpaquePaintEvent);
  return handled;
}

void TColorButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

void TColorButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  if (!defaultState_) {
    defaultState_ = true;
    update();
  }
}

void TColorButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  if (defaultState_) {
    defaultState_ = false;
    update();
  }
}

void TColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawButton(painter, rect());
}

void TColorButton::DrawButton(QPainter& painter, QRect r) {
  const QRect given = r;
  const QPalette& colours = palette();
  const bool focused = hasFocus();
  if (focused || defaultState_) {
    painter.setPen(colours.color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (isDown()) {
    painter.setPen(colours.color(QPalette::Dark));
    painter.setBrush(colours.color(QPalette::Button));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
    r.translate(1, 1);
  } else {
    // The raised frame of a push button: light and shadow lines, two pixels deep.
    painter.fillRect(r, colours.color(QPalette::Shadow));
    painter.fillRect(r.adjusted(0, 0, -1, -1), colours.color(QPalette::Light));
    painter.fillRect(r.adjusted(1, 1, -1, -1), colours.color(QPalette::Dark));
    painter.fillRect(r.adjusted(1, 1, -2, -2), colours.color(QPalette::Midlight));
    r.adjust(2, 2, -2, -2);
  }
  painter.fillRect(r, Resolve(backColor_));

  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setFont(font());
  if (!isEnabled()) {
    // Embossed: the caption in the light colour one pixel lower right, then in the shadow colour.
    QFontMetrics metrics(font());
    QPoint origin((r.width() - metrics.horizontalAdvance(text())) / 2,
                  (r.height() - metrics.height()) / 2 + metrics.ascent());
    painter.setPen(colours.color(QPalette::Light));
    painter.drawText(origin + QPoint(1, 1), text());
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawText(origin, text());
  } else {
    painter.setPen(Resolve(foreColor_));
    painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text());
  }

  if (focused && defaultState_) {
    // The dotted focus rectangle of the classic desktop.
    painter.setPen(QPen(colours.color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(given.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
  }
}
