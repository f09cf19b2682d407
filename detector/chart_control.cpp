/*
 * Paints the referenced chart over the widget's current size; the chart must outlive the widget.
 */
#include "chart_control.h"

#include <QPainter>

namespace qvt {

TChartControl::TChartControl(QWidget* Parent, const TChart& Chart)
    : QWidget(Parent), Chart(Chart) {}

void TChartControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Chart.Paint(painter, size());
}

}  // namespace qvt
