// A chart of the main window: paints a chart model that the window keeps. It takes no mouse
// input (no zooming or panning).
#pragma once

#include <QWidget>

#include "chart_painter.h"

namespace qvt {

class TChartControl : public QWidget {
 public:
  TChartControl(QWidget* Parent, const TChart& Chart);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  const TChart& Chart;
};

}  // namespace qvt
