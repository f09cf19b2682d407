/*
 * Paints each picture on demand with QPainter onto a fresh transparent pixmap. CircuitPicture
 * picks a drawing helper by kind and passes it the blade positions or fill colour. Each helper
 * sets its own pen and draws at fixed pixel positions.
 */
#include "analyser/audio/circuit/window/circuit_pictures.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The helpers use literal coordinates from 0 to 21, so changing this size alone would not rescale
// the drawings.
constexpr int kSize = 22;

// A switch: a pivot on the left, two contacts on the right; the blade to one of them or open.
void DrawSwitch(QPainter& p, int blade) {
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(0, 11, 5, 11);
  p.drawEllipse(QPoint(6, 11), 1, 1);
  p.drawLine(17, 4, 21, 4);
  p.drawLine(17, 18, 21, 18);
  // The sign of blade picks the end point: 1 reaches the upper contact, -1 the lower, and 0 stops
  // at (16, 11), between them.
  const QPoint tip = blade > 0 ? QPoint(17, 4) : blade < 0 ? QPoint(17, 18) : QPoint(16, 11);
  p.drawLine(QPoint(6, 11), tip);
}

// The generator switch: two blades, down (connected) or up, for left and right.
void DrawGeneratorSwitch(QPainter& p, bool leftDown, bool rightDown) {
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(11, 0, 11, 4);
  p.drawLine(4, 21, 4, 17);
  p.drawLine(18, 21, 18, 17);
  // A lowered blade meets its terminal at y 17; a raised one ends at y 8, clear of it.
  p.drawLine(QPoint(11, 4), leftDown ? QPoint(4, 17) : QPoint(2, 8));
  p.drawLine(QPoint(11, 4), rightDown ? QPoint(18, 17) : QPoint(20, 8));
}

void DrawAmplifier(QPainter& p, const QColor& fill) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(fill);
  p.drawPolygon(QPolygon({QPoint(2, 2), QPoint(20, 11), QPoint(2, 20)}));
}

}  // namespace

QPixmap CircuitPicture(T_CircuitPicture kind) {
  QPixmap picture(kSize, kSize);
  // A new QPixmap has undefined content, so the fill must precede any painting.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  switch (kind) {
    case PIC_SWITCH_DOWN_BOTH:
      DrawGeneratorSwitch(p, true, true);
      break;
    case PIC_SWITCH_DOWN_LEFT:
      DrawGeneratorSwitch(p, true, false);
      break;
    case PIC_SWITCH_DOWN_RIGHT:
      DrawGeneratorSwitch(p, false, true);
      break;
    case PIC_SWITCH_DOWN_NONE:
      DrawGeneratorSwitch(p, false, false);
      break;
    case PIC_SWITCH_UP_LEFT:
      DrawSwitch(p, 1);
      break;
    case PIC_SWITCH_UP_RIGHT:
      DrawSwitch(p, -1);
      break;
    case PIC_DAC_OPEN:
      DrawSwitch(p, 0);
      break;
    case PIC_DAC_UP:
      DrawSwitch(p, 1);
      break;
    case PIC_DAC_DOWN:
      DrawSwitch(p, -1);
      break;
    case PIC_AMPLIF_ON:
      DrawAmplifier(p, QColor(0, 255, 0));
      break;
    case PIC_AMPLIF_OFF:
      DrawAmplifier(p, QColor(192, 192, 192));
      break;
    case PIC_AMPLIF_SEL:
      DrawAmplifier(p, QColor(0, 255, 255));
      break;
    // PIC_COUNT ends here and yields a fully transparent picture.
    default:
      break;
  }
  return picture;
}
