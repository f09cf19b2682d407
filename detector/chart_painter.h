// A small chart painter of our own on QPainter, for the detector's few charts: a plot area with
// a back wall, a bottom axis and a left and a right axis (numbers or date-times, with ticks,
// minor ticks, labels and titles), a title, and series drawn as a fast line, bars or points. It
// paints on any QPainter, so a chart is shown by a widget and saved as a picture alike.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <string>
#include <vector>

namespace qvt {

struct TChartAxis {
  bool Visible = true;
  bool Automatic = false;  // Minimum and Maximum follow the values of the axis' series
  double Minimum = 0;
  double Maximum = 1;
  bool DateTime = false;  // values are date-times (days); LabelFormat is then "hh:mm"
  // Numbers: "0" integers, "#,##0." integers grouped by thousands, "#,##0.###" up to three
  // decimals.
  std::string LabelFormat = "#,##0.###";
  double Increment = 0;    // the least step between two labels (days on a date-time axis)
  int MinorTickCount = 0;  // minor ticks between two labels
  std::string Title;
};

enum class ESeriesKind { FastLine, Bar, Point };

struct TChartSeries {
  ESeriesKind Kind = ESeriesKind::FastLine;
  QColor Color;
  bool Active = true;        // an inactive series is neither drawn nor scaled to
  bool OnRightAxis = false;  // its values on the right axis, else on the left one
  int BarWidthPercent = 70;  // of the slot between two bars
  int CustomBarSize = 0;     // pixels of a bar's width; 0: from the percent
  int PointSize = 2;         // pixels of a point's circle
  std::vector<QPointF> Points;

  void Clear() { Points.clear(); }
  void AddXY(double X, double Y) { Points.emplace_back(X, Y); }
};

// Pixels kept free around the chart's contents.
struct TChartMargins {
  int Left = 4, Top = 4, Right = 4, Bottom = 4;
};

struct TChart {
  std::string Title;
  QFont TitleFont;
  int TitleTop = 8;  // pixels from the chart's top to the title's
  QFont AxisFont;    // labels and axis titles
  TChartAxis BottomAxis, LeftAxis, RightAxis;
  std::vector<TChartSeries> Series;
  bool BackWall = true;  // the plot area white in a grey frame, with grid lines
  TChartMargins Margins;
  QColor Color = QColor(240, 240, 240);  // of the chart's background

  void Paint(QPainter& Painter, QSize Size) const;
  // The chart painted into a picture of Size.
  QImage Picture(QSize Size) const;
  // Where Paint puts the plot area (back wall and series) and the bottom axis' title (empty
  // without one) in a chart of Size.
  QRect PlotArea(QSize Size) const;
  QRect BottomAxisTitleRect(QSize Size) const;
};

// A number as an axis label in Format (see TChartAxis::LabelFormat); "." is the decimal point
// and "," groups thousands.
std::string FormatAxisLabel(double Value, const std::string& Format);

}  // namespace qvt
