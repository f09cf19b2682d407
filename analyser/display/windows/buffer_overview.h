// The "Buffer Overview" under the main waterfall: the preview's picture with its indicator
// rectangle drawn over it. The main window places it and hands its mouse to the preview.
#pragma once

#include <QWidget>

#include "analyser/display/windows/spectrum_buffer_preview.h"

class TBufferOverview : public QWidget {
 public:
  TBufferOverview(T_PreviewImage* image, T_PreviewIndicator* indicator, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  T_PreviewImage* image_;
  T_PreviewIndicator* indicator_;
};
